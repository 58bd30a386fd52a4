// The marked words, built into the program: a sorted list, searched.
#include "thes_marked.h"

#include <algorithm>
#include <iterator>

namespace thes {
namespace {

constexpr std::string_view marked[] = {
#include "marked_words.inc"
    "",  // so that the list is never empty
};

}  // namespace

bool marked_not_to_suggest(std::string_view key) {
    return !key.empty() && std::binary_search(std::begin(marked), std::end(marked) - 1, key);
}

}  // namespace thes
