// The findings of a load: rows of `findings`, counts and first examples.
#include "qz_findings.h"

#include "cp437.h"

namespace qz {
namespace {

// Indexed by the numeric value of Kind, so the rows must keep the order of the enumeration. A new
// kind needs its row at the same position and a larger kind_count; a row left out would leave null
// pointers at the end.
constexpr std::array<Kind_name, kind_count> names = {{
    {"unfit_line", "lines that fit no form"},
    {"undeclared_link", "statements whose link is not declared"},
    {"unknown_class", "classes that no declaration or category names"},
    {"misfit_argument", "arguments that do not fit their role's type"},
    {"declared_twice", "objects declared twice"},
    {"shared_number", "head numbers used by two heads"},
    {"dangling_cross_ref", "cross references that name no existing head"},
    {"foreign_trace", "traces that do not belong to the class files"},
    {"dangling_reference", "references of the trace to a head or part of speech that is not there"},
    {"unread_reference", "references of the trace that the converter could not read"},
    {"unused_index_entry", "word index entries whose word key no class file uses"},
    {"unindexed_word_key", "word keys of the class files that the word index lacks"},
    {"empty_group", "groups without words"},
    {"empty_segment", "segments without words"},
    {"dictionary_mismatch", "dictionary figures that do not add up"},
}};

}  // namespace

const Kind_name& kind_name(Kind kind) { return names[static_cast<int>(kind)]; }

// The statement is prepared once and its number reused by each add. The writer is held by
// reference and must outlive this object.
Findings::Findings(Row_writer& writer)
    : out_(writer), insert_(writer.prepare("INSERT INTO findings(kind, file, line, text, detail) VALUES(?1, ?2, ?3, ?4, ?5)")) {}

void Findings::add(Kind kind, std::string_view file, std::uint64_t line, std::string_view text,
                   std::string_view detail) {
    const int k = static_cast<int>(kind);
    ++counts_[k];
    // Text and detail have separate buffers because both converted views are in use until the row
    // is written.
    const std::string_view text_utf8 = to_utf8(text, text_utf8_);
    const std::string_view detail_utf8 = to_utf8(detail, detail_utf8_);
    // The values follow the order of ?1 to ?5 in the statement.
    out_.begin(insert_);
    out_.text(names[k].key);
    out_.text(file);
    if (line)
        out_.integer(static_cast<std::int64_t>(line));
    else
        out_.null();
    out_.text(text_utf8);
    out_.text(detail_utf8);
    out_.end();
    // Past the fifth example only the row and the count are added. The strings are copied because
    // the next call reuses the buffers.
    if (examples_[k].size() < examples_kept)
        examples_[k].push_back({std::string(file), line, std::string(text_utf8), std::string(detail_utf8)});
}

}  // namespace qz
