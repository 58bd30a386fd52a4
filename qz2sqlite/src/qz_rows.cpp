// The rows of a load: one INSERT per table, its parameters bound in order.
#include "qz_rows.h"

#include <algorithm>
#include <vector>

#include "cp437.h"
#include "lookup_key.h"
#include "qz_schema.h"

namespace qz {

// Writes the rows of a load through one Row_writer. The constructor prepares every INSERT, which
// needs the tables to exist, and keeps the number of each. A method then hands all its values to
// row() at once or, where a value may be NULL, calls begin, gives the values one by one and calls
// end. Values are matched to parameters by order alone, so the calls must follow the INSERT. Texts
// in code page 437 pass through three scratch buffers shared by all methods. Statements come in
// rising order, objects once their facts are complete, and the indexes after the rows.
Load_rows::Load_rows(Row_writer& writer)
    : out_(writer),
      insert_statement_(out_.prepare("INSERT INTO statements VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")),
      insert_file_(out_.prepare("INSERT INTO files(id, name, lines) VALUES(?1, ?2, ?3)")),
      insert_class_(out_.prepare("INSERT INTO classes(id, name, genlk, file_id, line) VALUES(?1, ?2, ?3, ?4, ?5)")),
      insert_class_member_(
          out_.prepare("INSERT INTO class_members(class_id, position, link, role) VALUES(?1, ?2, ?3, ?4)")),
      insert_link_(out_.prepare("INSERT INTO links(id, name, file_id, line) VALUES(?1, ?2, ?3, ?4)")),
      insert_role_(
          out_.prepare("INSERT INTO link_roles(link_id, position, role, type, class) VALUES(?1, ?2, ?3, ?4, ?5)")),
      insert_category_(out_.prepare("INSERT INTO categories(id, name, file_id, line) VALUES(?1, ?2, ?3, ?4)")),
      insert_member_(
          out_.prepare("INSERT INTO category_members(category, member, file_id, line) VALUES(?1, ?2, ?3, ?4)")),
      insert_frequency_(out_.prepare("INSERT INTO frequencies(dictionary, rank, key, count, position, file_id, "
                                     "line) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")),
      // Objects come in the order of their ids, from 1, into an empty table:
      // SQLite gives each its id without looking it up.
      insert_object_(out_.prepare("INSERT INTO objects(name, class, parent_id, seq, file_id, line, key) "
                                  "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")),
      insert_key_list_(out_.prepare("INSERT INTO key_list(keys) VALUES(?1)")),
      insert_ref_(out_.prepare("INSERT INTO segment_refs(segment_id, word_seq, kind, target, target_id, gloss, "
                               "file_id, line, group_id, words_before) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                               "?10)")),
      insert_label_(out_.prepare("INSERT INTO word_labels(statement_id, word_id, segment_id, word_seq, label, kind, "
                                 "code, text, group_id, word_number) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")) {}

// The view may stand in scratch_[slot], so it holds only until the same slot is used again. Slots
// run from 0 to 2.
std::string_view Load_rows::utf8(std::string_view cp437, int slot) { return to_utf8(cp437, scratch_[slot]); }

void Load_rows::file(std::uint32_t id, std::string_view name, std::uint64_t lines) {
    out_.row(insert_file_, id, utf8(name, 0), lines);
}

void Load_rows::class_declaration(std::uint64_t id, std::string_view name, std::string_view genlk, Place at) {
    out_.begin(insert_class_);
    out_.integer(static_cast<std::int64_t>(id));
    out_.text(utf8(name, 0));
    // The NULL has to be given, not skipped: without it the file id would land in genlk and each
    // later value one column too early.
    if (genlk.empty())
        out_.null();
    else
        out_.text(utf8(genlk, 1));
    out_.integer(at.file);
    out_.integer(static_cast<std::int64_t>(at.line));
    out_.end();
}

void Load_rows::class_member(std::uint64_t class_id, std::uint64_t position, std::string_view link,
                             std::string_view role) {
    // Both views are alive during the one call, so they need different slots; with the same slot
    // the second conversion could overwrite the first text.
    out_.row(insert_class_member_, class_id, position, utf8(link, 0), utf8(role, 1));
}

void Load_rows::link(std::uint64_t id, std::string_view name, Place at) {
    out_.row(insert_link_, id, utf8(name, 0), at.file, at.line);
}

void Load_rows::link_role(std::uint64_t link_id, std::uint64_t position, std::string_view role,
                          std::string_view type, std::string_view cls) {
    out_.begin(insert_role_);
    out_.integer(static_cast<std::int64_t>(link_id));
    out_.integer(static_cast<std::int64_t>(position));
    out_.text(utf8(role, 0));
    out_.text(utf8(type, 1));
    if (cls.empty())
        out_.null();
    else
        out_.text(utf8(cls, 2));
    out_.end();
}

void Load_rows::category(std::uint64_t id, std::string_view name, Place at) {
    out_.row(insert_category_, id, utf8(name, 0), at.file, at.line);
}

void Load_rows::category_member(std::string_view category, std::string_view member, Place at) {
    // The category is stored by its name, not by an id, so a member's row does not depend on a row
    // in categories.
    out_.row(insert_member_, utf8(category, 0), utf8(member, 1), at.file, at.line);
}

void Load_rows::statement(std::uint64_t seq, Place at, int indent, std::string_view link, const Bound* args,
                          int count) {
    // Statements come in the order of their positions. A position one past
    // the last is the id SQLite gives a row whose id is NULL, without
    // looking it up (one more than the largest id in the table).
    out_.begin(insert_statement_);
    // After statement 41, position 42 is written as NULL and SQLite numbers it 42, while position
    // 45 is written as 45 and leaves a gap. last_statement_ starts at 0, so a first position of 1
    // takes the short way too. Positions must rise: a repeated one would break the primary key.
    if (seq == last_statement_ + 1)
        out_.null();
    else
        out_.integer(static_cast<std::int64_t>(seq));
    last_statement_ = seq;
    out_.integer(at.file);
    out_.integer(static_cast<std::int64_t>(at.line));
    out_.integer(indent);
    out_.text(utf8(link, 0));
    // Always fills three pairs of columns, object then text, whatever the count. Object 7 followed
    // by the text "12" gives 7, NULL, NULL, "12", NULL, NULL.
    for (int i = 0; i < 3; ++i) {
        // Tested first, so that args is not read past its `count` entries.
        if (i >= count) {
            out_.null();
            out_.null();
        } else if (args[i].object) {
            out_.integer(args[i].object);
            out_.null();
        } else {
            out_.null();
            // Up to three texts of one statement share slot 1, which relies on text() being done
            // with its view when it returns.
            out_.text(utf8(args[i].text, 1));
        }
    }
    out_.end();
}

void Load_rows::frequency(const char* dictionary, std::uint64_t rank, std::string_view key_utf8,
                          std::uint64_t count, bool overflow, std::uint64_t position, std::uint32_t file_id,
                          std::uint64_t line) {
    out_.begin(insert_frequency_);
    out_.text(dictionary);
    out_.integer(static_cast<std::int64_t>(rank));
    // Goes in without utf8(), which would encode its non-ASCII characters a second time.
    out_.text(key_utf8);
    if (overflow)
        out_.null();
    else
        out_.integer(static_cast<std::int64_t>(count));
    out_.integer(static_cast<std::int64_t>(position));
    out_.integer(file_id);
    out_.integer(static_cast<std::int64_t>(line));
    out_.end();
}

// The INSERT carries no id, so the loop has to write every object from 1 up without a gap. A
// skipped object would shift all later ids away from those that statements, parent_id and the
// other tables refer to.
void Load_rows::objects(const Object_table& objects, const Class_table& classes) {
    std::vector<std::string> class_names(classes.size());
    // Each class name is converted once here instead of once per object. Class ids count from 0,
    // object ids from 1.
    for (Class_id c = 0; c < classes.size(); ++c) append_utf8(class_names[c], classes[c].name);
    std::vector<std::string> keys_with_places;
    for (Object_id id = 1; id <= objects.size(); ++id) {
        const Object_facts& facts = objects.facts(id);
        // This view is used again for the lookup key below, so slot 0 must not be reused within
        // the loop.
        const std::string_view name = utf8(objects.name(id), 0);
        out_.begin(insert_object_);
        out_.text(name);
        out_.text(class_names[objects.cls(id)]);
        if (facts.parent)
            out_.integer(facts.parent);
        else
            out_.null();
        // Position, file and line are stored together or not at all; an object that is used but
        // never declared has NULL in all three.
        if (facts.flags & declared_flag) {
            out_.integer(static_cast<std::int64_t>(facts.seq));
            out_.integer(facts.declared.file);
            out_.integer(static_cast<std::int64_t>(facts.declared.line));
        } else {
            out_.null();
            out_.null();
            out_.null();
        }
        // Words and phrases (of a word statement or of the word index) have
        // a lookup key.
        if (facts.flags & (word_key | indexed | index_word)) {
            std::string key = lookup_key(name);
            out_.text(key);
            // Moved only after the row has taken the key. An object with just one of the other two
            // flags has a key in its row but adds none to key_list.
            if (facts.flags & word_key) keys_with_places.push_back(std::move(key));
        } else {
            out_.null();
        }
        out_.end();
    }
    key_list(keys_with_places);
}

void Load_rows::key_list(std::vector<std::string>& keys) {
    // A row of at most this many bytes fits a page of the file (4 KiB), so
    // that a reader gets its text where it stands, without a copy.
    constexpr std::size_t row_bytes = 3500;
    // Sorting comes first because std::unique drops only neighbours that are equal. Different
    // words can share a lookup key.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::string row;
    for (const std::string& key : keys) {
        if (key.empty()) continue;  // the key of an empty word: nothing to suggest
        // The 1 counts the line break between keys: a row of 3490 bytes still takes a key of 9
        // (3500 in all), but a key of 10 starts a new row. A single key longer than the limit is
        // not split and gets a row to itself.
        if (!row.empty() && row.size() + 1 + key.size() > row_bytes) {
            out_.row(insert_key_list_, std::string_view(row));
            row.clear();
        }
        if (!row.empty()) row += '\n';
        row += key;
    }
    // Writes the last, partly filled row; with no keys at all there is nothing to write.
    if (!row.empty()) out_.row(insert_key_list_, std::string_view(row));
}

void Load_rows::segment_ref(Object_id segment, Object_id group, std::uint64_t after, std::size_t words_before,
                            const char* kind, std::string_view target, Object_id target_head,
                            const std::optional<std::string>& gloss, std::uint32_t file_id, std::uint64_t line) {
    out_.begin(insert_ref_);
    out_.integer(segment);
    if (after)
        out_.integer(static_cast<std::int64_t>(after));
    else
        out_.null();
    out_.text(kind);
    // The target is kept as text even when its head was found, so a reference without a head still
    // says what it named.
    out_.text(utf8(target, 0));
    if (target_head)
        out_.integer(target_head);
    else
        out_.null();
    // A missing gloss becomes NULL, while one that is present but empty stays an empty text.
    if (gloss)
        out_.text(utf8(*gloss, 1));
    else
        out_.null();
    out_.integer(file_id);
    out_.integer(static_cast<std::int64_t>(line));
    out_.integer(group);
    out_.integer(static_cast<std::int64_t>(words_before));
    out_.end();
}

void Load_rows::word_label(std::uint64_t source, Object_id word, Object_id segment, Object_id group,
                           std::uint64_t after, std::size_t number, const Label& label, std::string_view written) {
    out_.begin(insert_label_);
    out_.integer(static_cast<std::int64_t>(source));
    out_.integer(word);
    // Without a segment the label has no place, and segment_id, word_seq, group_id and word_number
    // are all NULL. The test is made twice because the label's own columns stand between the two
    // pairs.
    if (segment) {
        out_.integer(segment);
        out_.integer(static_cast<std::int64_t>(after));
    } else {
        out_.null();
        out_.null();
    }
    out_.text(label.name);
    out_.text(label.kind);
    // Reads the first character, so label.code must point to a string; an empty one is stored as
    // NULL.
    if (*label.code)
        out_.text(label.code);
    else
        out_.null();
    out_.text(utf8(written, 0));
    if (segment) {
        out_.integer(group);
        out_.integer(static_cast<std::int64_t>(number));
    } else {
        out_.null();
        out_.null();
    }
    out_.end();
}

// Has to follow the last row of objects, segment_refs and word_labels, or the remaining rows would
// be added to the finished indexes one at a time.
void Load_rows::indexes() { out_.exec(indexes_sql); }

}  // namespace qz
