// The findings of a load: every inconsistency the loader meets, each
// written at once as one row of the `findings` table, counted by kind, and
// the first few of each kind kept for the report on standard output.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qz_writer.h"

namespace qz {

enum class Kind {
    unfit_line,
    undeclared_link,
    unknown_class,
    misfit_argument,
    declared_twice,
    shared_number,
    dangling_cross_ref,
    foreign_trace,
    dangling_reference,
    unread_reference,
    unused_index_entry,
    unindexed_word_key,
    empty_group,
    empty_segment,
    dictionary_mismatch,
};
constexpr int kind_count = 15;

// The `kind` value of the table and the title of the report.
struct Kind_name {
    const char* key;
    const char* title;
};
const Kind_name& kind_name(Kind kind);

struct Example {
    std::string file;
    std::uint64_t line;
    std::string text;    // UTF-8
    std::string detail;  // UTF-8
};

class Findings {
public:
    static constexpr std::size_t examples_kept = 5;

    explicit Findings(Row_writer& writer);

    // `text` and `detail` are code page 437 bytes, as read; `line` 0 stands
    // for a finding about a whole file.
    void add(Kind kind, std::string_view file, std::uint64_t line, std::string_view text, std::string_view detail);

    std::uint64_t count(Kind kind) const { return counts_[static_cast<int>(kind)]; }
    const std::vector<Example>& examples(Kind kind) const { return examples_[static_cast<int>(kind)]; }

private:
    Row_writer& out_;
    int insert_;
    std::array<std::uint64_t, kind_count> counts_{};
    std::array<std::vector<Example>, kind_count> examples_;
    std::string text_utf8_, detail_utf8_;
};

}  // namespace qz
