// The rows of a load: the one place where the tables that hold what the
// files say get their rows (files, classes, class_members, links,
// link_roles, categories, category_members, statements, frequencies,
// objects, key_list, segment_refs and word_labels; the findings write
// their own, the report writes `loaded`).
//
// Each function writes one row, or the rows of one kind, through the row
// writer, in the order it is called. Texts are given as read (code page
// 437 bytes) and stored as UTF-8, unless a parameter says it is UTF-8
// already. A column added to one of these tables is added here: the
// INSERT below and the function that fills it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qz_labels.h"
#include "qz_names.h"
#include "qz_writer.h"

namespace qz {

// A statement's argument as stored: an object, or a text when `object` is 0.
struct Bound {
    Object_id object = 0;
    std::string_view text;
};

class Load_rows {
public:
    explicit Load_rows(Row_writer& writer);

    void file(std::uint32_t id, std::string_view name, std::uint64_t lines);
    // `genlk` "" is stored as NULL.
    void class_declaration(std::uint64_t id, std::string_view name, std::string_view genlk, Place at);
    void class_member(std::uint64_t class_id, std::uint64_t position, std::string_view link, std::string_view role);
    void link(std::uint64_t id, std::string_view name, Place at);
    // `cls` "" (a role typed STR) is stored as NULL.
    void link_role(std::uint64_t link_id, std::uint64_t position, std::string_view role, std::string_view type,
                   std::string_view cls);
    void category(std::uint64_t id, std::string_view name, Place at);
    void category_member(std::string_view category, std::string_view member, Place at);

    // One statement: its position in the load, place, indent, link and its
    // `count` arguments (the others NULL).
    void statement(std::uint64_t seq, Place at, int indent, std::string_view link, const Bound* args, int count);

    // One dictionary entry; `key_utf8` is UTF-8 already; `count` is stored
    // as NULL when `overflow`.
    void frequency(const char* dictionary, std::uint64_t rank, std::string_view key_utf8, std::uint64_t count,
                   bool overflow, std::uint64_t position, std::uint32_t file_id, std::uint64_t line);

    // Every object of the load, in the order of their ids, once their facts
    // (holder, declaration) are known: the one place `objects` rows are
    // written. Words and phrases get their lookup key (lookup_key.h), and
    // the keys of those that stand in a word statement make `key_list`.
    void objects(const Object_table& objects, const Class_table& classes);

    // A cross reference of a segment (of `group`), after the word statement
    // `after` (0, stored as NULL: before its first word) and so after
    // `words_before` of its words; `target` 0 (no head) is stored as NULL.
    void segment_ref(Object_id segment, Object_id group, std::uint64_t after, std::size_t words_before,
                     const char* kind, std::string_view target, Object_id target_head,
                     const std::optional<std::string>& gloss, std::uint32_t file_id, std::uint64_t line);
    // A usage label of a word (its Source statement at `source`), at the
    // place of the word statement `after`, word `number` of `segment` (of
    // `group`); `segment` 0 for none.
    void word_label(std::uint64_t source, Object_id word, Object_id segment, Object_id group, std::uint64_t after,
                    std::size_t number, const Label& label, std::string_view written);

    // Builds the indexes that wait for the objects (qz_schema.h).
    void indexes();

private:
    std::string_view utf8(std::string_view cp437, int slot);
    // The keys, sorted byte by byte, each once, one a line, in rows that
    // each fit a page; an empty key is left out.
    void key_list(std::vector<std::string>& keys);

    Row_writer& out_;
    const int insert_statement_, insert_file_, insert_class_, insert_class_member_, insert_link_, insert_role_,
        insert_category_, insert_member_, insert_frequency_, insert_object_, insert_key_list_, insert_ref_,
        insert_label_;
    std::string scratch_[3];
    std::uint64_t last_statement_ = 0;  // the position of the statement written last
};

}  // namespace qz
