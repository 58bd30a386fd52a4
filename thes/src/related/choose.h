// A synonym question: which of the options is closest to the word
// ("enormously: tremendously, decidedly, uniquely, appropriately"). Each
// option is scored against the word (relatedness.h); the options are
// ranked by score, best first, those of equal score sharing a rank in the
// order given; an option not in the thesaurus has no score and comes
// last. The answer is the options of the first rank.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "related/relatedness.h"
#include "thes_answer.h"

namespace thes {

struct Choice {
    std::size_t option = 0;            // its place among the options, from 0
    std::optional<Relation> relation;  // none for an option not in the thesaurus
    std::size_t rank = 0;              // 1 for the best; 0 for no score
};

// `word`: the lookup of the word; `options`: those of the options. No
// choice has a score when the word is a miss.
std::vector<Choice> choose(Relatedness& r, const Lookup& word, const std::vector<Lookup>& options);

}  // namespace thes
