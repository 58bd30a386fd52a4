// The order of a word's heads: the sense a person most likely means first.
//
// 1. "name": heads whose name is the word (#420 Light for light, #897 Love
//    for love), in the order of the e-text.
// 2. "places": then the heads where the word, and the phrases built on it
//    in the groups where it stands, stand most often (#189 Abode for
//    house: house, and seven phrases such as "country house" in its
//    groups).
// 3. "order": among heads that count the same, the order of the e-text.
// Each head gets its reason (`rank`) and its count.
#pragma once

#include <string>
#include <vector>

#include "thes_data.h"

namespace thes {

// `keys`: the lookup keys whose places the heads hold; `word`: the key
// asked for (a head named after it comes first too).
void rank_heads(std::vector<Head_places>& heads, const std::vector<std::string>& keys, const std::string& word);

}  // namespace thes
