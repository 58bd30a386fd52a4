// Ranking the options of a synonym question.
#include "related/choose.h"

#include <algorithm>

namespace thes {

// Scores each option against the word with Relatedness, then sorts and ranks the results, each
// keeping its index in options so that callers can find its Lookup again.
std::vector<Choice> choose(Relatedness& r, const Lookup& word, const std::vector<Lookup>& options) {
    std::vector<Choice> choices;
    for (std::size_t i = 0; i < options.size(); ++i) {
        Choice c;
        c.option = i;
        Relation relation;
        if (word.kind != Lookup::Kind::miss && options[i].kind != Lookup::Kind::miss &&
            r.relate(word.shown, options[i].shown, relation))
            c.relation = std::move(relation);
        choices.push_back(std::move(c));
    }
    std::stable_sort(choices.begin(), choices.end(), [](const Choice& a, const Choice& b) {
        // Scored choices go first, which the ranking loop below relies on.
        if (a.relation.has_value() != b.relation.has_value()) return a.relation.has_value();
        return a.relation && a.relation->score > b.relation->score;
    });
    // Stops at the first choice without a score; the rest keep rank 0. Scores 9, 7, 7, 4 get ranks
    // 1, 2, 2, 4.
    for (std::size_t i = 0; i < choices.size() && choices[i].relation; ++i)
        choices[i].rank = i > 0 && choices[i].relation->score == choices[i - 1].relation->score ? choices[i - 1].rank
                                                                                                 : i + 1;
    return choices;
}

}  // namespace thes
