// What thes answers for each word asked: the places of the word itself;
// else those of its base forms (an inflected form: "went" shows "go");
// else those of the keys whose base form it is ("woodland" shows
// "woodlands"); else, for an adverb, those of its adjective
// ("haphazardly" shows "haphazard"); else those of the phrases that hold
// it ("speak" shows "speak of", "so to speak", ...); else suggestions. A word found as it is names its base
// forms that are in the thesaurus too ("running": see also "run"). The
// heads come ranked (thes_rank.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "thes_data.h"
#include "thes_morph.h"

namespace thes {

struct Lookup {
    enum class Kind { word, base_forms, inflected_forms, adjective, phrases, miss };
    std::string asked, key;
    Kind kind = Kind::miss;
    std::vector<std::string> shown;     // the keys whose places are shown
    std::vector<std::string> see_also;  // base forms in the thesaurus of a word found as it is
    std::vector<Head_places> heads;     // empty for a miss
    std::vector<std::string> suggestions;
    bool modern = false;        // obsolete words were left out (thes_modern.h)
    std::size_t left_out = 0;   // how many
};

// For a word that is no key and none of whose base forms is one: the keys
// whose base form it is ("woodland": woodlands), else, for an adverb, its
// adjectives ("haphazardly": haphazard), added to `shown`; `has` tells
// whether a key has a place. The kind of answer they make
// (inflected_forms, adjective), or a miss when there are none.
Lookup::Kind formed_keys(const std::string& key, Morphology& morphology,
                         const std::function<bool(const std::string&)>& has, std::vector<std::string>& shown);

// Looks up every word; the words not found share one reading of the keys.
std::vector<Lookup> look_up(Thesaurus& t, Morphology& morphology, const std::vector<std::string>& words);

// The keys that `look_up` would show for each word, in `shown`, without
// their places: what --related and --choose score. The misses get their
// suggestions.
// `keys_only` false: the phrases' places are read too (as look_up does).
std::vector<Lookup> find_keys(Thesaurus& t, Morphology& morphology, const std::vector<std::string>& words,
                              bool keys_only = true);

// What a word being typed offers, the list under the search box: the keys
// that `look_up` would show for it (the word itself, then its base forms
// that are in the thesaurus; else those base forms; else the phrases that
// hold it) or else suggest, without reading their places.
std::vector<std::string> offers(Thesaurus& t, Morphology& morphology, const std::string& word);

}  // namespace thes
