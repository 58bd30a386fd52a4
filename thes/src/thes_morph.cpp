// WordNet's morphology, through its C library.
#include "thes_morph.h"

#include <wn.h>

#include <algorithm>
#include <cstring>
#include <cctype>
#include <iterator>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "lookup_key.h"

namespace thes {
namespace {

// The library copies a word into buffers of WORDBUF bytes without looking
// at its length; a longer key is no inflected form anyway.
constexpr std::size_t longest_word = 64;

// The library keeps its state (open files, the place of morphstr's next
// answer) in globals: one thread at a time uses it.
std::mutex library;
// WordNet's antonyms, by the word as the library matches it, sorted
// (written at build time by tools/antonyms.cpp).
struct Antonym {
    const char* word;
    const char* antonym;
};
constexpr Antonym antonym_table[] = {
#include "antonyms.inc"
};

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
    std::vector<std::string> found;
    if (key.empty() || key.size() > longest_word || !available()) return found;
    // The forms of the key that the library looks up (its getindex): as it
    // is (lower case, without an adjective marker), underscores as
    // hyphens, hyphens as underscores, without either, without full stops.
    std::string as_is = key.substr(0, key.find('('));
    std::transform(as_is.begin(), as_is.end(), as_is.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string forms[5] = {as_is, as_is, as_is, "", ""};
    std::replace(forms[1].begin(), forms[1].end(), '_', '-');
    std::replace(forms[2].begin(), forms[2].end(), '-', '_');
    for (const char c : as_is) {
        if (c != '_' && c != '-') forms[3] += c;
        if (c != '.') forms[4] += c;
    }
    for (int i = 0; i < 5; ++i) {
        if (forms[i].empty() || (i > 0 && forms[i] == forms[0])) continue;
        const auto [from, to] = std::equal_range(std::begin(antonym_table), std::end(antonym_table), Antonym{forms[i].c_str(), ""},
                                                 [](const Antonym& a, const Antonym& b) { return std::strcmp(a.word, b.word) < 0; });
        for (auto it = from; it != to; ++it)
            if (std::find(found.begin(), found.end(), it->antonym) == found.end()) found.emplace_back(it->antonym);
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

std::vector<std::string> Morphology::irregular_forms() {
    if (!available()) return {};
    std::set<std::string> forms;
    {
        const std::lock_guard lock(library);
        // Where the library opens its exception lists ("verb.exc": "went go").
        const std::string folder = SetSearchdir();
        for (const char* list : {"noun", "verb", "adj", "adv"}) {
            std::ifstream in(folder + "/" + list + ".exc");
            std::string line;
            while (std::getline(in, line)) {
                std::string form = line.substr(0, line.find(' '));
                std::replace(form.begin(), form.end(), '_', ' ');
                if (std::string key = qz::lookup_key(form); !key.empty()) forms.insert(std::move(key));
            }
        }
    }
    return {forms.begin(), forms.end()};
}

}  // namespace thes
