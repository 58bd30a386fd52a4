// The answers of --related and --choose as JSON (thes_json.h says how it
// is written):
//
//   {"related": {"words", "keys", "found", "lookups", "score", "shared", "meets", "place",
//                "places": [...]}}, or with "missing" in place of the score
//   {"choose": {"word", "key", "found", "answer", "looked_up", "best", "options": [...]}}
#pragma once

#include <string>
#include <vector>

#include "related/choose.h"
#include "related/relatedness.h"
#include "thes_answer.h"

namespace thes {

// `relation` is null when a word of the two is not found (its lookup is a
// miss, with its suggestions) or they have no score.
std::string json_relation(const Lookup& first, const Lookup& second, const Relation* relation);
std::string json_choices(const Lookup& word, const std::vector<Lookup>& options, const std::vector<Choice>& choices);

}  // namespace thes
