// What thes answers for each word asked: the places of the word itself;
// else those of its base forms (an inflected form: "went" shows "go");
// else those of the phrases that hold it ("speak" shows "speak of", "so
// to speak", ...); else suggestions. A word found as it is names its base
// forms that are in the thesaurus too ("running": see also "run"). The
// heads come ranked (thes_rank.h).
#pragma once

#include <string>
#include <vector>

#include "thes_data.h"
#include "thes_morph.h"

namespace thes {

struct Lookup {
    enum class Kind { word, base_forms, phrases, miss };
    std::string asked, key;
    Kind kind = Kind::miss;
    std::vector<std::string> shown;     // the keys whose places are shown
    std::vector<std::string> see_also;  // base forms in the thesaurus of a word found as it is
    std::vector<Head_places> heads;     // empty for a miss
    std::vector<std::string> suggestions;
    bool modern = false;        // obsolete words were left out (thes_modern.h)
    std::size_t left_out = 0;   // how many
};

// Looks up every word; the words not found share one reading of the keys.
std::vector<Lookup> look_up(Thesaurus& t, Morphology& morphology, const std::vector<std::string>& words);

// Whether each word has a place, as it is or by a base form (then `shown`
// holds the key that has): what --related needs. The misses get their
// suggestions.
std::vector<Lookup> find_keys(Thesaurus& t, Morphology& morphology, const std::vector<std::string>& words);

// What a word being typed offers, the list under the search box: the keys
// that `look_up` would show for it (the word itself, then its base forms
// that are in the thesaurus; else those base forms; else the phrases that
// hold it) or else suggest, without reading their places.
std::vector<std::string> offers(Thesaurus& t, Morphology& morphology, const std::string& word);

}  // namespace thes
