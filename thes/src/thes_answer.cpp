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

// Which keys answer the word of `l` (its asked and key set), short of the
// phrases that hold it: the word itself, its base forms, the keys whose
// base form it is, an adverb's adjectives. `l.kind` stays a miss when none
// has a place; `bases` receives every base form of the word.
void choose_keys(Thesaurus& t, Morphology& morphology, Lookup& l, std::vector<std::string>& bases) {
    const std::vector<std::string> found = bases_with_places(t, morphology, l.key, &bases);
    if (t.has(l.key)) {
        l.kind = Lookup::Kind::word;
        l.shown = {l.key};
        l.see_also = found;
        return;
    }
    if (!found.empty()) {
        l.kind = Lookup::Kind::base_forms;
        l.shown = found;
        return;
    }
    l.kind = formed_keys(l.key, morphology, [&t](const std::string& key) { return t.has(key); }, l.shown);
}

Lookup started(const std::string& word) {
    Lookup l;
    l.asked = word;
    l.key = qz::lookup_key(word);
    return l;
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

Lookup::Kind formed_keys(const std::string& key, Morphology& morphology,
                         const std::function<bool(const std::string&)>& has, std::vector<std::string>& shown) {
    for (const std::string& form : inflections(key))
        if (has(form) && morphology.is_base_form(key, form)) shown.push_back(form);
    if (!shown.empty()) return Lookup::Kind::inflected_forms;
    for (const std::string& adjective : morphology.adjectives(key))
        if (has(adjective)) shown.push_back(adjective);
    return shown.empty() ? Lookup::Kind::miss : Lookup::Kind::adjective;
}

std::vector<Lookup> look_up(Thesaurus& t, Morphology& morphology, const std::vector<std::string>& words) {
    std::vector<Lookup> lookups = find_keys(t, morphology, words, false);
    for (Lookup& l : lookups)
        if (l.kind != Lookup::Kind::miss && l.kind != Lookup::Kind::phrases) {
            l.heads = t.lookup(l.shown);
            rank_heads(l.heads, l.shown, l.key);
        }
    return lookups;
}

std::vector<Lookup> find_keys(Thesaurus& t, Morphology& morphology, const std::vector<std::string>& words,
                              bool keys_only) {
    std::vector<Lookup> lookups;
    std::vector<std::vector<std::string>> bases(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        lookups.push_back(started(words[i]));
        choose_keys(t, morphology, lookups.back(), bases[i]);
    }
    read_keys(t, lookups, bases, true, !keys_only);
    return lookups;
}

std::vector<std::string> offers(Thesaurus& t, Morphology& morphology, const std::string& word) {
    const Lookup l = find_keys(t, morphology, {word}).front();
    if (l.kind == Lookup::Kind::miss) return l.suggestions;
    std::vector<std::string> keys = l.shown;
    keys.insert(keys.end(), l.see_also.begin(), l.see_also.end());
    return keys;
}

}  // namespace thes
