// The answers of --related and --choose as text for people: the score,
// where the two words meet, and (for --related) both places.
#pragma once

#include <string>
#include <vector>

#include "related/choose.h"
#include "related/relatedness.h"
#include "thes_text.h"

namespace thes {

// Where two related words meet, as a sentence without its full stop
// ("they meet under the heading -I- LIGHT IN GENERAL, a group of heads").
std::string where_they_meet(const Relation& relation);
// Where two words meet but score 0, that so many places would meet so by
// chance ("no more often than chance would have words of 26 and 10 places
// meet so"); else "".
std::string chance_note(const Relation& relation);
std::string show_relation(const std::string& asked1, const std::string& asked2, const Relation& relation,
                          const Style& style);
// The question word and its best options on the first line, then each
// option with its rank, score and where they meet; the misses' suggestions.
std::string show_choices(const Lookup& word, const std::vector<Lookup>& options, const std::vector<Choice>& choices);

}  // namespace thes
