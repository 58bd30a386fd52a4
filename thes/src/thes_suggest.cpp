// Suggestions and phrases: a bounded edit distance over every key, the
// words of phrases, then shared starts.
#include "thes_suggest.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "thes_marked.h"

namespace thes {

// The optimal string alignment distance (adjacent swaps count one), row by
// row, given up as soon as a whole row exceeds the limit.
std::size_t edit_distance(std::string_view a, std::string_view b, std::size_t limit) {
    const std::size_t over = limit + 1;
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) return over;
    // Three rows, kept from call to call: most keys are looked at with rows
    // already long enough.
    thread_local std::vector<std::size_t> before, previous, current;
    before.resize(b.size() + 1);
    previous.resize(b.size() + 1);
    current.resize(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        std::size_t row_best = current[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            std::size_t d = std::min({previous[j] + 1, current[j - 1] + 1, change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d = std::min(d, before[j - 2] + 1);
            current[j] = d;
            row_best = std::min(row_best, d);
        }
        if (row_best > limit) return over;
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return std::min(previous[b.size()], over);
}

namespace {

constexpr std::size_t limit = 2, shortest_start = 2, kept_per_start = 2 * max_suggestions;

// The class of each byte (bytes folded into 64 classes, one bit each),
// and whether it separates the words of a phrase (a blank or a hyphen):
// one table look-up a byte, in the loop that sees every byte of every key.
struct Byte_table {
    std::uint64_t class_bit[256];
    bool separates[256];
};
constexpr Byte_table byte_table = [] {
    Byte_table t{};
    for (int c = 0; c < 256; ++c) {
        t.class_bit[c] = std::uint64_t{1} << (c & 63);
        t.separates[c] = c == ' ' || c == '-';
    }
    return t;
}();

// Which bytes a text holds, folded into 64 classes. An edit changes at
// most two classes, so texts two edits apart differ in at most four.
std::uint64_t byte_classes(std::string_view text) {
    std::uint64_t mask = 0;
    for (const char c : text) mask |= byte_table.class_bit[static_cast<unsigned char>(c)];
    return mask;
}

std::size_t shared_start(std::string_view a, std::string_view b) {
    return std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
}

std::size_t length_difference(std::string_view a, std::string_view b) {
    return a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
}

bool letter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
bool separator(char c) { return byte_table.separates[static_cast<unsigned char>(c)]; }

// Whether a key holds only what a word people type holds: it begins with
// a letter (a byte of a character beyond ASCII counts as one) and has
// nothing but letters, blanks, hyphens, apostrophes and full stops.
bool plain(std::string_view k) {
    if (k.empty() || !(letter(k[0]) || static_cast<unsigned char>(k[0]) >= 0x80)) return false;
    for (const char c : k)
        if (!letter(c) && static_cast<unsigned char>(c) < 0x80 && !separator(c) && c != '\'' && c != '.') return false;
    return true;
}

bool has_letter(std::string_view k) {
    return std::any_of(k.begin(), k.end(), [](char c) { return letter(c) || static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

bool holds_word(std::string_view key, std::string_view word) {
    if (word.empty()) return false;
    for (std::size_t at = key.find(word); at != std::string_view::npos; at = key.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || separator(key[at - 1])) && (end == key.size() || separator(key[end]))) return true;
    }
    return false;
}

Suggester::Suggester(std::string_view key, std::vector<std::string> bases)
    : key_(key), bases_(std::move(bases)), classes_(byte_classes(key)), plain_(plain(key)) {
    for (const std::string& base : bases_) base_classes_.push_back(byte_classes(base));
}

bool Suggester::wanted(std::string_view k) const {
    return has_letter(k) && (!plain_ || plain(k)) && !marked_not_to_suggest(k);
}

void Suggester::add(std::string_view k) {
    if (k == key_) return;
    // One look at the bytes: which classes they hold, and whether the key
    // is a phrase. A word of the key's lacks none of the key's classes;
    // a word one edit away lacks one at most, and so does its phrase.
    std::uint64_t classes = 0;
    bool phrase = false;
    for (const char c : k) {
        const auto byte = static_cast<unsigned char>(c);
        classes |= byte_table.class_bit[byte];
        phrase |= byte_table.separates[byte];
    }
    if (phrase) {
        bool own = (classes_ & ~classes) == 0 && holds_word(k, key_);
        for (std::size_t b = 0; b < bases_.size() && !own; ++b)
            own = (base_classes_[b] & ~classes) == 0 && holds_word(k, bases_[b]);
        if (own) {
            phrases_.emplace_back(k);
            return;
        }
    }
    // Most keys differ from the key at their first byte.
    const std::size_t start = k.empty() || key_.empty() || k[0] != key_[0] ? 0 : shared_start(key_, k);
    if (start >= shortest_start && by_start_.size() <= start) by_start_.resize(start + 1);
    bool may_be_wanted = true, checked = false;
    // Keys come in order, so those that share `n` bytes or more come in
    // order too; the first few of them are all that can be wanted.
    for (std::size_t n = shortest_start; n <= start; ++n)
        if (by_start_[n].size() < kept_per_start) {
            if (!checked) may_be_wanted = wanted(k), checked = true;
            if (may_be_wanted) by_start_[n].emplace_back(k);
        }
    if (length_difference(k, key_) <= limit && std::popcount(classes ^ classes_) <= 2 * static_cast<int>(limit)) {
        const std::size_t d = edit_distance(key_, k, limit);
        if (d >= 1 && d <= limit && (checked ? may_be_wanted : wanted(k)))
            near_.push_back({static_cast<int>(d), start, std::string(k)});
        if (d <= limit) return;
    }
    // A phrase with a word one edit away: "speek" finds "speak of".
    const std::uint64_t missing = classes_ & ~classes;  // more than one bit: more than one edit
    if (!phrase || key_.size() < 3 || (missing & (missing - 1)) != 0) return;
    for (std::size_t at = 0; at < k.size();) {
        std::size_t end = at;
        while (end < k.size() && !separator(k[end])) ++end;
        const std::string_view word = k.substr(at, end - at);
        if (length_difference(word, key_) <= 1 && std::popcount(byte_classes(word) ^ classes_) <= 2 &&
            edit_distance(key_, word, 1) == 1) {
            if (wanted(k)) near_.push_back({2, start, std::string(k)});
            return;
        }
        at = end + 1;
    }
}

void Suggester::add_row(std::string_view keys) {
    for (std::size_t at = 0; at < keys.size();) {
        std::size_t end = keys.find('\n', at);
        if (end == std::string_view::npos) end = keys.size();
        add(keys.substr(at, end - at));
        at = end + 1;
    }
}

std::vector<std::string> Suggester::result(const std::function<std::int64_t(const std::string&)>& frequency) const {
    std::vector<Candidate> all = near_;
    // Then the keys that share the longest start, then a shorter one, ...
    for (std::size_t n = by_start_.size(); n-- > shortest_start;)
        for (const std::string& k : by_start_[n]) all.push_back({3, n, k});
    std::vector<std::pair<const Candidate*, std::int64_t>> ranked;
    for (const Candidate& c : all) {
        const bool known = std::any_of(ranked.begin(), ranked.end(), [&](const auto& r) { return r.first->key == c.key; });
        if (!known) ranked.emplace_back(&c, 0);
    }
    // Only the tiers that can give a suggestion need their frequencies.
    std::size_t needed = 0;
    for (int tier = 1; tier <= 3 && needed < max_suggestions; ++tier)
        for (auto& [c, count] : ranked)
            if (c->tier == tier) {
                count = frequency(c->key);
                ++needed;
            }
    // The candidates came in order, so a stable sort keeps it within a rank.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        if (a.first->tier != b.first->tier) return a.first->tier < b.first->tier;
        if (a.first->tier == 3 && a.first->start != b.first->start) return a.first->start > b.first->start;
        if (a.second != b.second) return a.second > b.second;
        return a.first->start > b.first->start;
    });
    std::vector<std::string> result;
    for (std::size_t i = 0; i < ranked.size() && result.size() < max_suggestions; ++i) result.push_back(ranked[i].first->key);
    return result;
}

std::vector<std::string> suggestions(std::string_view key, const std::vector<std::string_view>& keys) {
    Suggester suggester(key);
    for (const std::string_view k : keys) suggester.add(k);
    return suggester.result([](const std::string&) { return std::int64_t{0}; });
}

}  // namespace thes
