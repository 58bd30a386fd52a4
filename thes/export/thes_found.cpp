// The words `thes` finds that are no key: the words of the phrases, and
// WordNet's irregular forms, each answered as thes_answer.cpp answers it.
#include "thes_found.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "thes_base_forms.h"
#include "thes_morph.h"
#include "thes_suggest.h"

namespace thes {
namespace {

bool separator(char c) { return c == ' ' || c == '-'; }

// The phrases (keys with a blank or a hyphen) by each word they hold.
class Phrase_index {
public:
    explicit Phrase_index(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            if (std::none_of(key.begin(), key.end(), separator)) continue;
            for (std::size_t at = 0; at < key.size();) {
                std::size_t end = at;
                while (end < key.size() && !separator(key[end])) ++end;
                if (end > at) {
                    auto& phrases = by_word_[std::string_view(key).substr(at, end - at)];
                    if (phrases.empty() || phrases.back() != key) phrases.push_back(key);
                }
                at = end + 1;
            }
        }
    }

    // The words of the phrases, in byte order.
    std::vector<std::string> words() const {
        std::vector<std::string> all;
        for (const auto& [word, phrases] : by_word_) all.emplace_back(word);
        std::sort(all.begin(), all.end());
        return all;
    }

    // The phrases that hold any of these (as thes_suggest.h's holds_word
    // tells), each once, in byte order.
    std::vector<std::string> holding(const std::vector<std::string>& words) const {
        std::vector<std::string> found;
        for (const std::string& word : words) {
            std::size_t first = 0;
            while (first < word.size() && !separator(word[first])) ++first;
            auto at = by_word_.find(std::string_view(word).substr(0, first));
            if (at == by_word_.end()) continue;
            for (const std::string_view phrase : at->second)
                if (phrase != word && holds_word(phrase, word)) found.emplace_back(phrase);
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

private:
    std::unordered_map<std::string_view, std::vector<std::string_view>> by_word_;
};

}  // namespace

std::vector<Lookup> found_words(const Whole_thesaurus& whole) {
    const std::vector<std::string> keys = whole.keys();
    const Phrase_index phrases(keys);
    Morphology morphology;
    // Each word once, in byte order, and whether it is an irregular form.
    std::map<std::string, bool> words;
    for (std::string& word : phrases.words())
        if (!whole.has(word)) words.emplace(std::move(word), false);
    for (std::string& form : morphology.irregular_forms())
        if (!whole.has(form)) words[std::move(form)] = true;

    std::vector<std::string> asked;
    for (const auto& [word, irregular] : words) asked.push_back(word);
    std::vector<std::vector<std::string>> all_bases = base_forms_of(asked, morphology);

    std::vector<Lookup> found;
    std::size_t i = 0;
    for (const auto& [word, irregular] : words) {
        Lookup lookup;
        lookup.asked = lookup.key = word;
        std::vector<std::string>& bases = all_bases[i++];
        for (const std::string& base : bases)
            if (whole.has(base)) lookup.shown.push_back(base);
        if (!lookup.shown.empty()) {
            // A regular form is left to the reader's own stemming.
            if (!irregular) continue;
            lookup.kind = Lookup::Kind::base_forms;
            found.push_back(std::move(lookup));
            continue;
        }
        // Then, as the lookup goes, the keys whose base form it is, an
        // adverb's adjectives, and last the phrases that hold it.
        lookup.kind =
            formed_keys(word, morphology, [&whole](const std::string& key) { return whole.has(key); }, lookup.shown);
        if (lookup.kind == Lookup::Kind::miss) {
            bases.insert(bases.begin(), word);
            lookup.shown = phrases.holding(bases);
            if (lookup.shown.empty()) continue;
            lookup.kind = Lookup::Kind::phrases;
        }
        found.push_back(std::move(lookup));
    }
    return found;
}

}  // namespace thes
