// What a word that is no key finds in the list of every key: the phrases
// that hold it as one of their words ("speak" is in "speak of", "so to
// speak", ...), and the keys near it to suggest.
//
// Every key is looked at once, in one pass, most of them only by cheap
// tests (their lengths, and which bytes they hold), and none is kept that
// cannot be wanted, so that a miss costs little more than reading the
// keys. Suggestions are words people can type: a key is passed over when
// it has no letter, when it begins with anything but a letter or holds a
// digit or a mark other than a blank, hyphen, apostrophe or full stop
// (unless the word asked for holds one too), and when a spelling
// dictionary marks it as not to be suggested (thes_marked.h). They come
// in tiers: keys one edit away (an edit is a byte put in, left out,
// changed, or two neighbours swapped: "lght" is one edit from "light",
// "ligth" too); then keys two edits away, and phrases that hold a word
// one edit away; then keys that begin the same way, the longest shared
// start first. Within a tier the word that stands most often in the
// thesaurus comes first (its frequency, given by the caller), then the
// one that shares a longer start with the word asked for, then the order
// of the keys.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace thes {

constexpr std::size_t max_suggestions = 5;

// The edit distance of `a` and `b` when it is at most `limit`, else limit + 1.
std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t limit);

// Whether `word` is one of the words of the phrase `key` (words are
// separated by blanks and hyphens).
bool holds_word(std::string_view key, std::string_view word);

class Suggester {
public:
    // `key`: the lookup key asked for; `bases`: its base forms, whose
    // phrases count as its own.
    explicit Suggester(std::string_view key, std::vector<std::string> bases = {});
    // Every key of the thesaurus, each once, in byte order: one at a time,
    // or in rows of keys one a line.
    void add(std::string_view k);
    void add_row(std::string_view keys);
    // The phrases that hold the word or a base form, in byte order.
    const std::vector<std::string>& phrases() const { return phrases_; }
    // The suggestions, best first; `frequency` gives how often a key stands
    // in the thesaurus.
    std::vector<std::string> result(const std::function<std::int64_t(const std::string&)>& frequency) const;

private:
    struct Candidate {
        int tier;           // 1 one edit, 2 two edits or a phrase with a word one edit away, 3 a shared start
        std::size_t start;  // the bytes it shares with the key at the start
        std::string key;
    };
    bool wanted(std::string_view k) const;

    std::string key_;
    std::vector<std::string> bases_;
    std::vector<std::uint64_t> base_classes_;
    std::uint64_t classes_;
    bool plain_;  // the key asked for holds only what a suggestion may hold
    std::vector<Candidate> near_;
    std::vector<std::string> phrases_;
    // by_start_[n]: the first keys, in order, that share at least n bytes
    // with the key (as many as can be wanted); from n = 2 up.
    std::vector<std::vector<std::string>> by_start_;
};

// `keys`: every key, each once, in order; no frequencies (all equal).
std::vector<std::string> suggestions(std::string_view key, const std::vector<std::string_view>& keys);

}  // namespace thes
