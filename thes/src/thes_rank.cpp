// Ranking heads: by name, by how often the word stands there, by order.
#include "thes_rank.h"

#include <algorithm>

#include "lookup_key.h"
#include "thes_suggest.h"

namespace thes {
namespace {

bool one_of(const std::string& key, const std::vector<std::string>& keys) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Whether one of the head's names ("Truth-Fact": Truth and Fact) is a word.
bool named(const Head& head, const std::vector<std::string>& words) {
    for (std::size_t at = 0; at <= head.names.size();) {
        std::size_t end = head.names.find('-', at);
        if (end == std::string::npos) end = head.names.size();
        if (one_of(qz::lookup_key(head.names.substr(at, end - at)), words)) return true;
        at = end + 1;
    }
    return false;
}

// The places, and the words of the places' groups (each group once) that
// are phrases built on one of the words.
std::size_t count_in(const Head_places& h, const std::vector<std::string>& keys, const std::vector<std::string>& words) {
    std::size_t count = h.places.size();
    std::vector<std::int64_t> groups;
    for (const Place& p : h.places) {
        if (std::find(groups.begin(), groups.end(), p.group.id) != groups.end()) continue;
        groups.push_back(p.group.id);
        for (const Segment& s : p.group.segments)
            for (const std::string& w : s.words) {
                const std::string key = qz::lookup_key(w);
                if (one_of(key, keys)) continue;
                if (std::any_of(words.begin(), words.end(), [&](const std::string& word) { return holds_word(key, word); }))
                    ++count;
            }
    }
    return count;
}

}  // namespace

void rank_heads(std::vector<Head_places>& heads, const std::vector<std::string>& keys, const std::string& word) {
    std::vector<std::string> words = keys;
    if (!one_of(word, words)) words.push_back(word);
    for (Head_places& h : heads) {
        h.count = count_in(h, keys, words);
        h.rank = named(h.head, words) ? "name" : "order";
    }
    std::stable_sort(heads.begin(), heads.end(), [](const Head_places& a, const Head_places& b) {
        if ((a.rank == "name") != (b.rank == "name")) return a.rank == "name";
        return a.rank != "name" && a.count > b.count;
    });
    // A head ahead of a later one because it counts more stands by its places.
    for (std::size_t i = 0; i < heads.size(); ++i) {
        if (heads[i].rank == "name") continue;
        for (std::size_t j = i + 1; j < heads.size(); ++j)
            if (heads[j].count < heads[i].count) {
                heads[i].rank = "places";
                break;
            }
    }
}

}  // namespace thes
