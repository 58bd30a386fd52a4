// WordNet's morphology, through its C library.
#include "thes_morph.h"

#include <wn.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "lookup_key.h"

namespace thes {
namespace {

// The library copies a word into buffers of WORDBUF bytes without looking
// at its length; a longer key is no inflected form anyway.
constexpr std::size_t longest_word = 64;

// The library keeps its state (open files, the place of morphstr's next
// answer) in globals: one thread at a time uses it.
std::mutex library;
// The antonyms of the keys asked for so far, under the same lock.
std::map<std::string, std::vector<std::string>> antonyms_asked;

// A key as the library takes it: in a buffer of its own, ended by a NUL.
struct Word {
    explicit Word(const std::string& key) {
        std::memcpy(text, key.data(), key.size());
        text[key.size()] = '\0';
    }
    char text[longest_word + 1];
};

}  // namespace

bool Morphology::available() {
    if (state_ == 0) {
        const std::lock_guard lock(library);
        state_ = wninit() == 0 ? 1 : -1;
    }
    return state_ == 1;
}

std::vector<std::string> Morphology::base_forms(const std::string& key) {
    std::vector<std::string> forms;
    if (key.empty() || key.size() > longest_word || !available()) return forms;
    const std::lock_guard lock(library);
    for (const int pos : {NOUN, VERB, ADJ, ADV}) {
        Word word(key);
        // The first base form, then the next ones until there are no more.
        for (char* form = morphstr(word.text, pos); form; form = morphstr(nullptr, pos)) {
            std::string base(form);
            std::replace(base.begin(), base.end(), '_', ' ');  // WordNet's blanks
            if (base != key && std::find(forms.begin(), forms.end(), base) == forms.end()) forms.push_back(base);
        }
    }
    return forms;
}

std::vector<std::string> Morphology::antonyms(const std::string& key) {
    if (key.empty() || key.size() > longest_word || !available()) return {};
    const std::lock_guard lock(library);
    auto [known, added] = antonyms_asked.try_emplace(key);
    std::vector<std::string>& found = known->second;
    if (!added) return found;
    for (const int pos : {NOUN, VERB, ADJ, ADV}) {
        Word word(key);
        // Each sense of the word, with the sets of its antonyms linked to it.
        SynsetPtr senses = findtheinfo_ds(word.text, pos, ANTPTR, ALLSENSES);
        for (SynsetPtr sense = senses; sense; sense = sense->nextss)
            for (SynsetPtr antonym = sense->ptrlist; antonym; antonym = antonym->nextss)
                for (int i = 0; i < antonym->wcount; ++i) {
                    std::string w = antonym->words[i];
                    std::replace(w.begin(), w.end(), '_', ' ');
                    w = qz::lookup_key(w);
                    if (std::find(found.begin(), found.end(), w) == found.end()) found.push_back(std::move(w));
                }
        if (senses) free_syns(senses);
    }
    return found;
}

std::vector<std::string> Morphology::adjectives(const std::string& key) {
    std::vector<std::string> found;
    if (key.empty() || key.size() > longest_word || !available()) return found;
    const std::lock_guard lock(library);
    Word word(key);
    // Each sense of the adverb; a pertainym is a pointer from one word of
    // the sense's set (pfrm, from 1; 0 for all of them) to one word of an
    // adjective's set (pto), or to all of it.
    SynsetPtr senses = findtheinfo_ds(word.text, ADV, PERTPTR, ALLSENSES);
    for (SynsetPtr sense = senses; sense; sense = sense->nextss)
        for (int p = 0; p < sense->ptrcount; ++p) {
            if (sense->ptrtyp[p] != PERTPTR || (sense->pfrm[p] != 0 && sense->pfrm[p] != sense->whichword)) continue;
            char none[] = "";
            SynsetPtr adjective = read_synset(sense->ppos[p], sense->ptroff[p], none);
            for (int i = 0; adjective && i < adjective->wcount; ++i) {
                if (sense->pto[p] != 0 && i + 1 != sense->pto[p]) continue;
                std::string w = adjective->words[i];
                std::replace(w.begin(), w.end(), '_', ' ');
                // An adjective may be marked "(a)" or "(p)" for where it stands.
                if (const std::size_t mark = w.find('('); mark != std::string::npos) w.resize(mark);
                w = qz::lookup_key(w);
                if (!w.empty() && w != key && std::find(found.begin(), found.end(), w) == found.end())
                    found.push_back(std::move(w));
            }
            if (adjective) free_synset(adjective);
        }
    if (senses) free_syns(senses);
    return found;
}

bool Morphology::is_base_form(const std::string& key, const std::string& form) {
    const std::vector<std::string> bases = base_forms(form);
    return std::find(bases.begin(), bases.end(), key) != bases.end();
}

std::vector<std::string> inflections(const std::string& key) {
    std::vector<std::string> forms;
    if (key.size() < 2 || key.size() > longest_word) return forms;
    auto add = [&](std::string form) {
        if (form != key && std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(std::move(form));
    };
    auto vowel = [](char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; };
    const char last = key.back(), before = key[key.size() - 2];
    const std::string stem = key.substr(0, key.size() - 1);
    for (const char* suffix : {"s", "es", "ed", "ing", "er", "est"}) add(key + suffix);
    if (last == 'e')  // love: loves, loved, loving, later, latest
        for (const char* suffix : {"d", "r", "st", "ing"}) add((suffix[0] == 'i' ? stem : key) + suffix);
    if (last == 'y' && !vowel(before))  // carry: carries, carried; happy: happier, happiest
        for (const char* suffix : {"ies", "ied", "ier", "iest"}) add(stem + suffix);
    if (!vowel(last) && last != 'w' && last != 'x' && last != 'y' && vowel(before) &&
        (key.size() < 3 || !vowel(key[key.size() - 3])))  // big: bigger, biggest; run: running
        for (const char* suffix : {"ed", "ing", "er", "est"}) add(key + last + suffix);
    return forms;
}

}  // namespace thes
