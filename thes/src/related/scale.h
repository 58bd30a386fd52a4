// The scale of relatedness: the kinds of level at which two places of
// words meet in the thesaurus, from the closest (one segment) to none,
// and the score of each.
//
// Near to far: the segment, the group, the part of speech (paragraph),
// the head; then the headings of the e-text by their kind: a group of
// heads (the headings below a numbered one, or below a section that has
// no numbered ones: "-I- LIGHT IN GENERAL", "INTERNAL CONDITIONS"), a
// numbered sub-heading ("2. SENSATION"), a section, a division, a class;
// and nothing. Two heads that the book links (a cross reference, a pair
// of opposites) meet as two heads under one group of heads do. Each kind
// scores two more than the next farther one: 0 for nothing up to 18 for
// one segment. Two words that meet at a level in more than one place
// (two segments, three heads) score more, by 1 - 1/n for n places, which
// stays below the next level's score.
#pragma once

#include <string>
#include <string_view>

#include "tree_levels.h"

namespace thes {

using qz::heading_level;
using qz::Level;

// The score of words meeting at a level in `shared` places.
double level_score(Level level, std::size_t shared);

// A score as written: "18", "16.5", "16.67" (two decimals at most).
std::string score_text(double score);

}  // namespace thes
