// WordNet's morphology, through its C library.
#include "thes_morph.h"

#include <wn.h>

#include <algorithm>
#include <cstring>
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
