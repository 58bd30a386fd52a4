// Suggestions for a word that is not in the thesaurus: up to five lookup
// keys near the one asked for.
//
// First the keys one edit away, then those two edits away (an edit is a
// byte put in, left out, changed, or two neighbours swapped: "lght" is
// one edit from "light", "ligth" too); within a distance, those that
// share a longer start with the asked key first, then in order. Then, to
// fill up, the keys that begin the same way: those that share the longest
// start with it that any key shares, in order, then a start one byte
// shorter, down to two bytes. Every key is
// looked at once, most of them only by two cheap tests (their lengths,
// and which bytes they hold), and none is kept that cannot be suggested,
// so that a miss costs little more than reading the keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace thes {

constexpr std::size_t max_suggestions = 5;

// The edit distance of `a` and `b` when it is at most `limit`, else limit + 1.
std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t limit);

// Gathers the suggestions for `key` from every key of the thesaurus, given
// once each, in byte order, in one pass: a key is kept only when it may be
// suggested, so the keys can be read a piece at a time and let go.
class Suggester {
public:
    explicit Suggester(std::string_view key);
    void add(std::string_view k);
    std::vector<std::string> result() const;

private:
    struct Near {
        std::size_t distance, start;
        std::string key;
    };
    std::string key_;
    std::uint64_t classes_;
    std::vector<Near> near_;
    // by_start_[n]: the first keys, in order, that share at least n bytes
    // with the key (as many as can be wanted); from n = 2 up.
    std::vector<std::vector<std::string>> by_start_;
};

// `keys`: every key, each once, in order.
std::vector<std::string> suggestions(std::string_view key, const std::vector<std::string_view>& keys);

}  // namespace thes
