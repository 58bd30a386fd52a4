// Suggestions: a bounded edit distance over every key, then shared starts.
#include "thes_suggest.h"

#include <algorithm>
#include <bit>
#include <cstdint>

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

constexpr std::size_t limit = 2, shortest_start = 2;

// Which bytes a text holds, folded into 64 classes. An edit changes at
// most two classes, so texts two edits apart differ in at most four.
std::uint64_t byte_classes(std::string_view text) {
    std::uint64_t mask = 0;
    for (const char c : text) mask |= std::uint64_t{1} << (static_cast<unsigned char>(c) & 63);
    return mask;
}

std::size_t shared_start(std::string_view a, std::string_view b) {
    return std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
}

}  // namespace

Suggester::Suggester(std::string_view key) : key_(key), classes_(byte_classes(key)) {}

void Suggester::add(std::string_view k) {
    if (k == key_) return;
    const std::size_t start = shared_start(key_, k);
    // Keys come in order, so those that share `n` bytes or more come in
    // order too; the first 2 * max_suggestions of them are all that can be
    // wanted, whatever the closer keys took already.
    if (start >= shortest_start && by_start_.size() <= start) by_start_.resize(start + 1);
    for (std::size_t n = shortest_start; n <= start; ++n)
        if (by_start_[n].size() < 2 * max_suggestions) by_start_[n].emplace_back(k);
    if ((k.size() > key_.size() ? k.size() - key_.size() : key_.size() - k.size()) > limit) return;
    if (std::popcount(byte_classes(k) ^ classes_) > 2 * static_cast<int>(limit)) return;
    const std::size_t d = edit_distance(key_, k, limit);
    if (d >= 1 && d <= limit) near_.push_back({d, start, std::string(k)});
}

std::vector<std::string> Suggester::result() const {
    std::vector<const Near*> near;
    for (const Near& n : near_) near.push_back(&n);
    // The keys came in order, so a stable sort keeps that order within a rank.
    std::stable_sort(near.begin(), near.end(), [](const Near* a, const Near* b) {
        return a->distance != b->distance ? a->distance < b->distance : a->start > b->start;
    });
    std::vector<std::string> result;
    for (const Near* n : near) {
        if (result.size() == max_suggestions) break;
        result.push_back(n->key);
    }
    // Then the keys that share the longest start, then a shorter one, ...
    for (std::size_t n = by_start_.size(); n-- > shortest_start && result.size() < max_suggestions;)
        for (const std::string& k : by_start_[n]) {
            if (result.size() == max_suggestions) break;
            if (std::find(result.begin(), result.end(), k) == result.end()) result.push_back(k);
        }
    return result;
}

std::vector<std::string> suggestions(std::string_view key, const std::vector<std::string_view>& keys) {
    Suggester suggester(key);
    for (const std::string_view k : keys) suggester.add(k);
    return suggester.result();
}

}  // namespace thes
