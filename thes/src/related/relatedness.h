// How closely two words are related: the pair of their places that meet
// at the closest level of the thesaurus (scale.h), its score, and where
// they meet.
//
// Each word stands for the keys that its lookup shows (thes_answer.h):
// the word itself, its base forms, the keys whose base form it is, an
// adverb's adjective, or the phrases that hold it; their places together
// are the word's. Two places meet at their nearest common segment,
// group, part of speech (paragraph), head, or heading; a head with no
// class heading above it counts under the class of its number (the
// e-text has no heading for class I). Where they meet in no closer way,
// two heads that the book links meet as two heads under one group of
// heads: a cross reference from a segment of the one to the other
// (the table segment_refs, where the database has it), else a pair of
// opposite heads (thes_opposites.h). The closest pair decides, the first
// in the order of the e-text among equals; the number of places at its
// level where the two words meet (the segments, groups, headings or
// linked pairs of heads) adds to its score, which weighs the meeting
// against the odds of meeting so by chance (scale.h).
//
// A Relatedness reads what it needs when it first needs it, and keeps it
// for the next pair of words: the headings of each head, which heads
// refer to it, and its neighbours in the order of the e-text (only
// neighbours, and the pairs the e-text marks, can be opposites).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "related/scale.h"
#include "thes_data.h"
#include "thes_morph.h"
#include "thes_opposites.h"

namespace thes {

struct Relation {
    double score = 0;
    Level level = Level::none;
    std::size_t shared = 0;  // the places at that level where the two meet; 0 for none
    std::size_t places1 = 0, places2 = 0;  // the places of each word
    // segment, group, part of speech, head, group of heads, cross
    // reference, opposites, sub-heading, section, division, class; ""
    // when they meet nowhere
    std::string meets;
    // The name of the object where they meet ("CLASS I" for a class with
    // no heading; the referring head for a cross reference, the first
    // head for opposites); "" when they meet nowhere.
    std::string place;
    Place first, second;
    Head first_head, second_head;
};

class Relatedness {
public:
    Relatedness(Thesaurus& t, Morphology& morphology);
    ~Relatedness();
    Relatedness(const Relatedness&) = delete;
    Relatedness& operator=(const Relatedness&) = delete;

    // The closest pair of places of the two sets of keys; false when
    // either set has no place.
    bool relate(const std::vector<std::string>& keys1, const std::vector<std::string>& keys2, Relation& out);

private:
    struct Ids {
        std::int64_t seq, segment, group, paragraph, head;
    };
    struct Heading {
        std::int64_t id;  // a class with no heading: minus its number
        Level level;
    };
    std::vector<Ids> places(const std::vector<std::string>& keys);
    const std::vector<Heading>& headings(std::int64_t head);
    // How the book links two heads: "cross reference", "opposites", or
    // null; `from` receives the head that refers (the first for opposites).
    const char* link(std::int64_t a, std::int64_t b, std::int64_t& from);
    const std::vector<std::string>& referrers(std::int64_t head);
    struct Head_order {
        std::int64_t ref = 0;  // its Ref statement
        std::string number;
        std::int64_t previous = -1, next = -1;  // the heads beside it (0: none), -1 until read
    };
    Head_order& order(std::int64_t head);
    std::int64_t neighbour(std::int64_t head, bool next);
    Pairing_head pairing_head(std::int64_t head);
    bool opposites(std::int64_t a, std::int64_t b);
    const std::string& name(std::int64_t id);
    // The odds of meeting at a level by chance (the table meeting_odds).
    double odds(Level level);

    Thesaurus& t_;
    Morphology& morphology_;
    std::optional<bool> has_refs_;
    std::optional<std::array<double, static_cast<int>(Level::segment) + 1>> odds_;
    std::optional<std::vector<std::pair<std::string, std::string>>> marked_;
    std::map<std::int64_t, std::vector<Heading>> headings_;
    std::map<std::int64_t, std::vector<std::string>> referrers_;  // the names of the segments
    std::map<std::int64_t, std::string> names_;
    std::map<std::int64_t, Head_order> order_;
};

}  // namespace thes
