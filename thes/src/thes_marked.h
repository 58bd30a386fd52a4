// Words a spelling dictionary marks as not to be suggested: Hunspell's
// en_US marks slurs and vulgarities with its NOSUGGEST flag. The list is
// taken from the dictionary when thes is built (tools/marked_words.cpp);
// thes never suggests one of them unless the person typed it.
#pragma once

#include <string_view>

namespace thes {

// Whether the word with this lookup key is marked.
bool marked_not_to_suggest(std::string_view key);

}  // namespace thes
