// Answers: the word, its base forms, the phrases that hold it, suggestions.
#include "thes_answer.h"

#include <memory>

#include "lookup_key.h"
#include "thes_rank.h"
#include "thes_suggest.h"

namespace thes {
namespace {

// The base forms of a key that have a place.
std::vector<std::string> bases_with_places(Thesaurus& t, Morphology& morphology, const std::string& key,
                                           std::vector<std::string>* all = nullptr) {
    std::vector<std::string> found;
    for (std::string& base : morphology.base_forms(key)) {
        // Copied into `found` before it is moved into `all`; the other way round, `found` would
        // get a string already emptied. Both lists keep the order that the morphology gives.
        if (t.has(base)) found.push_back(base);
        if (all) all->push_back(std::move(base));
    }
    return found;
}

// For every lookup still a miss, the phrases that hold it or suggestions,
// from one reading of the keys; `phrases`: whether a phrase is an answer,
// `places`: whether to read the phrases' places.
void read_keys(Thesaurus& t, std::vector<Lookup>& lookups, std::vector<std::vector<std::string>>& bases,
               bool phrases, bool places = true) {
    std::vector<std::pair<std::size_t, std::unique_ptr<Suggester>>> misses;
    // A lookup is still a miss when its caller set no other kind. Its index is kept with its
    // suggester because `lookups` also holds words already found.
    for (std::size_t i = 0; i < lookups.size(); ++i)
        if (lookups[i].kind == Lookup::Kind::miss)
            misses.emplace_back(i, std::make_unique<Suggester>(lookups[i].key, phrases ? bases[i] : std::vector<std::string>{}));
    // Going through all the keys is the costly part, so it is skipped when every word was found.
    if (misses.empty()) return;
    // Three misses still cost one pass: each row is shown to all three suggesters.
    t.each_key_row([&](std::string_view keys) {
        for (auto& miss : misses) miss.second->add_row(keys);
    });
    for (auto& [i, suggester] : misses) {
        Lookup& l = lookups[i];
        if (phrases && !suggester->phrases().empty()) {
            l.kind = Lookup::Kind::phrases;
            l.shown = suggester->phrases();
            // `offers` shows only the phrases themselves, so it saves the lookup and ranking of
            // their places.
            if (!places) continue;
            l.heads = t.lookup(l.shown);
            rank_heads(l.heads, l.shown, l.key);
        } else {
            // Also reached by `find_keys` when phrases exist, since there a phrase is not an
            // answer.
            l.suggestions = suggester->result([&](const std::string& key) { return t.frequency(key); });
        }
    }
}

}  // namespace

std::vector<Lookup> look_up(Thesaurus& t, Morphology& morphology, const std::vector<std::string>& words) {
    std::vector<Lookup> lookups;
    std::vector<std::vector<std::string>> bases;
    for (const std::string& word : words) {
        Lookup l;
        l.asked = word;
        l.key = qz::lookup_key(word);
        std::vector<std::string> all_bases;
        l.heads = t.lookup({l.key});
        // Done even when the word has places of its own: its base forms then become `see_also`.
        // For "went", which is found by its base form, they supply the answer: `shown` is "go" and
        // the heads are those of "go".
        const std::vector<std::string> found = bases_with_places(t, morphology, l.key, &all_bases);
        if (!l.heads.empty()) {
            l.kind = Lookup::Kind::word;
            l.shown = {l.key};
            l.see_also = found;
        } else if (!found.empty()) {
            l.kind = Lookup::Kind::base_forms;
            l.shown = found;
            l.heads = t.lookup(found);
        }
        if (!l.heads.empty()) rank_heads(l.heads, l.shown, l.key);
        lookups.push_back(std::move(l));
        // One entry for each word, found or not, because `read_keys` takes `bases[i]` for
        // `lookups[i]`.
        bases.push_back(std::move(all_bases));
    }
    read_keys(t, lookups, bases, true);
    return lookups;
}

std::vector<Lookup> find_keys(Thesaurus& t, Morphology& morphology, const std::vector<std::string>& words) {
    std::vector<Lookup> lookups;
    // Stays a list of empty lists: `read_keys` does not look into it when phrases are no answer.
    std::vector<std::vector<std::string>> bases(words.size());
    for (const std::string& word : words) {
        Lookup l;
        l.asked = word;
        l.key = qz::lookup_key(word);
        // Asks only whether the key is there and reads no places, so `heads` stays empty in these
        // results.
        if (t.has(l.key)) {
            l.kind = Lookup::Kind::word;
            l.shown = {l.key};
        } else if (const std::vector<std::string> found = bases_with_places(t, morphology, l.key); !found.empty()) {
            l.kind = Lookup::Kind::base_forms;
            // Just the first base form with a place, so that each word found stands for exactly
            // one key.
            l.shown = {found.front()};
        }
        lookups.push_back(std::move(l));
    }
    read_keys(t, lookups, bases, false);
    return lookups;
}

std::vector<std::string> offers(Thesaurus& t, Morphology& morphology, const std::string& word) {
    std::vector<Lookup> lookups(1);
    // Stays valid because the vector never grows; `read_keys` changes this same element, and the
    // last line reads the result through it.
    Lookup& l = lookups[0];
    l.asked = word;
    l.key = qz::lookup_key(word);
    std::vector<std::vector<std::string>> bases(1);
    const std::vector<std::string> found = bases_with_places(t, morphology, l.key, &bases[0]);
    if (t.has(l.key)) {
        // The word itself comes first, then its base forms.
        std::vector<std::string> keys = {l.key};
        keys.insert(keys.end(), found.begin(), found.end());
        return keys;
    }
    if (!found.empty()) return found;
    // Reached only when neither the word nor a base form has a place. All base forms are in
    // `bases[0]` by now, for the search of phrases.
    read_keys(t, lookups, bases, true, false);
    return l.kind == Lookup::Kind::phrases ? l.shown : l.suggestions;
}

}  // namespace thes
