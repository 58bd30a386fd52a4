// The levels of the thesaurus's tree, as the loader and thes both read
// them: the kinds of level at which two places of words can meet, the
// kind of a heading by its name, and the class of a head by its number.
//
// Near to far: the segment, the group, the part of speech (paragraph),
// the head; then the headings of the e-text by their kind: a group of
// heads (a heading below a numbered one, or below a section that has no
// numbered ones: "-I- LIGHT IN GENERAL", "INTERNAL CONDITIONS"), a
// numbered sub-heading ("2. SENSATION"), a section, a division, a class;
// and nothing. The e-text has headings for classes II to VI, which hold
// exactly the heads numbered 180 to 315, 316 to 449, 450 to 599, 600 to
// 819 and 820 to 1000; it has none for class I (1 to 179), so a head with
// no class heading above it counts under the class of its number.
#pragma once

#include <string_view>

namespace qz {

enum class Level { none, in_class, division, section, sub_heading, heads, head, part_of_speech, group, segment };

// The kind of level of a heading, by its name as the e-text writes it:
// CLASS, DIVISION, SECTION, a number and a full stop, or else a group of
// heads.
Level heading_level(std::string_view name);

// The class of a head by its number ("420" is class III): 1 to 6, or 0
// for a number outside them.
int class_of_number(std::string_view number);

// The name of a level, as the database and thes give it: "segment",
// "group", "part of speech", "head", "group of heads", "sub-heading",
// "section", "division", "class"; "" for none.
const char* level_name(Level level);

}  // namespace qz
