// The whole thesaurus read in one pass, for the exports: every head with
// its headings, every group with its segments and words, and every
// lookup key with its places, grouped and ranked by head exactly as
// `thes WORD` shows them (Thesaurus::lookup, then rank_heads); and the
// words that are no key but that `thes` finds all the same (thes_found.h).
//
// Reading it all at once costs a few queries over the whole file instead
// of a lookup per key (57,000 on the real e-text).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "thes_data.h"

namespace thes {

// The spellings of a key's words that keep their accents
// (qz::lower_spelling) where they differ from the key, each once, in the
// order of the places: what a reader that folds letter case but not
// accents needs as entries of their own ("café" beside "cafe").
std::vector<std::string> accented_spellings(const std::string& key, const std::vector<Head_places>& heads);

class Whole_thesaurus {
public:
    explicit Whole_thesaurus(Thesaurus& t);

    // The heads in the order of the e-text, each with its path.
    const std::vector<Head>& heads() const { return heads_; }
    // The groups of each head (by the head's index in heads()), in order.
    const std::vector<std::vector<Group>>& groups() const { return groups_; }
    // The cross references of each head: "opp 100" and the like.
    const std::vector<std::vector<std::string>>& cross_refs() const { return cross_refs_; }
    // The descriptions of each head.
    const std::vector<std::vector<std::string>>& descriptions() const { return descriptions_; }

    // Gives every lookup key that has a place, in byte order, with its
    // places by head, ranked as `thes KEY` ranks them; `heads` is valid
    // only while `take` runs, which may move from it. Keys that are empty
    // are left out.
    void each_key(const std::function<void(const std::string& key, std::vector<Head_places>& heads)>& take) const;

    std::size_t key_count() const { return keys_.size(); }
    // Whether a key has a place.
    bool has(const std::string& key) const { return keys_.count(key) > 0; }
    // Every key in byte order.
    std::vector<std::string> keys() const;

    // The places of these keys by head, ranked for the word asked, as
    // `thes WORD` has them when it shows those keys for it (its base forms,
    // or the phrases that hold it).
    std::vector<Head_places> places_of(const std::vector<std::string>& keys, const std::string& asked) const;

    // The place of a group: its head's index in heads() and its own in
    // groups() of that head.
    std::pair<std::size_t, std::size_t> group_at(std::int64_t group_id) const { return group_at_.at(group_id); }
    // The paragraph (the head's words of one part of speech) that each
    // group of a head stands in, by the groups' indexes.
    const std::vector<std::int64_t>& paragraphs(std::size_t head) const { return paragraphs_[head]; }

private:
    struct Where {
        std::int64_t seq;
        std::size_t head, group, segment;  // indexes in heads_, groups_[head], its segments
        std::string word;
        const std::string* key;  // the key it stands under in keys_
    };
    std::vector<Head> heads_;
    std::vector<std::vector<Group>> groups_;
    std::vector<std::vector<std::string>> cross_refs_, descriptions_;
    std::vector<std::vector<std::int64_t>> paragraphs_;
    std::unordered_map<std::int64_t, std::pair<std::size_t, std::size_t>> group_at_;
    std::map<std::string, std::vector<Where>> keys_;

    // The places, in the order of the file, by head in the order of each
    // head's first place, ranked for `asked`.
    void by_head(const std::vector<const Where*>& places, const std::vector<std::string>& keys,
                 const std::string& asked, std::vector<Head_places>& heads) const;
};

}  // namespace thes
