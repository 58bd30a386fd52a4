// WordNet's morphology, through its C library.
#include "thes_morph.h"

#include <wn.h>

#include <algorithm>
#include <cstring>

namespace thes {
namespace {

// The library copies a word into buffers of WORDBUF bytes without looking
// at its length; a longer key is no inflected form anyway.
constexpr std::size_t longest_word = 64;

}  // namespace

bool Morphology::available() {
    if (state_ == 0) state_ = wninit() == 0 ? 1 : -1;
    return state_ == 1;
}

std::vector<std::string> Morphology::base_forms(const std::string& key) {
    std::vector<std::string> forms;
    if (key.empty() || key.size() > longest_word || !available()) return forms;
    for (const int pos : {NOUN, VERB, ADJ, ADV}) {
        char word[longest_word + 1];
        std::memcpy(word, key.data(), key.size());
        word[key.size()] = '\0';
        // The first base form, then the next ones until there are no more.
        for (char* form = morphstr(word, pos); form; form = morphstr(nullptr, pos)) {
            std::string base(form);
            std::replace(base.begin(), base.end(), '_', ' ');  // WordNet's blanks
            if (base != key && std::find(forms.begin(), forms.end(), base) == forms.end()) forms.push_back(base);
        }
    }
    return forms;
}

}  // namespace thes
