// The kinds of level of the thesaurus's tree.
#include "tree_levels.h"

namespace qz {

// Places headings and heads in the tree by simple tests on their text. The three keywords need
// their trailing space, so "CLASSES" falls through to `heads`, as does whatever else matches no
// test.
Level heading_level(std::string_view name) {
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    if (name.starts_with("CLASS ")) return Level::in_class;
    if (name.starts_with("DIVISION ")) return Level::division;
    if (name.starts_with("SECTION ")) return Level::section;
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    // "2. SENSATION" stops with `digits` 1 at the full stop; "2 SENSATION" has none there and
    // becomes `heads`.
    if (digits > 0 && digits < name.size() && name[digits] == '.') return Level::sub_heading;
    return Level::heads;
}

int class_of_number(std::string_view number) {
    int n = 0;
    // Five digits at most keep `n` below 100000, so a long number cannot overflow.
    for (std::size_t i = 0; i < number.size() && i < 5 && number[i] >= '0' && number[i] <= '9'; ++i)
        n = n * 10 + (number[i] - '0');
    constexpr int last_of_class[] = {179, 315, 449, 599, 819, 1000};
    // The first bound not below `n` wins: 420 passes 179 and 315, stops at 449 with `c` 2, and
    // gives 3.
    for (int c = 0; c < 6; ++c)
        if (n >= 1 && n <= last_of_class[c]) return c + 1;
    return 0;
}

const char* level_name(Level level) {
    switch (level) {
    case Level::segment: return "segment";
    case Level::group: return "group";
    case Level::part_of_speech: return "part of speech";
    case Level::head: return "head";
    case Level::heads: return "group of heads";
    case Level::sub_heading: return "sub-heading";
    case Level::section: return "section";
    case Level::division: return "division";
    case Level::in_class: return "class";
    case Level::none: break;
    }
    return "";
}

}  // namespace qz
