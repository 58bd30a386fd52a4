// The scale of relatedness: the kinds of level at which two places of
// words meet in the thesaurus (tree_levels.h), from the closest (one
// segment) to none, and the score of two words that meet at one.
//
// The score says how much more often the two words meet there than
// chance would have them: the odds that two places drawn at random meet
// at that level or closer (the table meeting_odds of the load) are q, and
// words of n1 and n2 places have about n1 x n2 times q to meet so by
// chance; the score is ln(1 / q) - ln(n1 x n2), the information of the
// meeting less what the many places of the words explain, and 0 where
// that is not above 0. Two words that meet at that level in k places
// (segments, heads, linked pairs of heads) score 1 - 1/k more. On the
// real e-text one segment is worth at most 9.97 (q = 0.000047), a head
// 6.49, a class 1.65: "car" and "automobile" (2 places each) meet in one
// segment and score 8.59; "light" (26 places) and "dark" (10) meet under
// a group of heads (4.06) and score 0.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tree_levels.h"

namespace thes {

using qz::heading_level;
using qz::Level;

// The score of words of `places1` and `places2` places that meet at a
// level whose odds are `odds`, in `shared` places; 0 for odds of 0 or
// none.
double chance_score(double odds, std::size_t places1, std::size_t places2, std::size_t shared);

// A score as written: "18", "16.5", "16.67" (two decimals at most).
std::string score_text(double score);

}  // namespace thes
