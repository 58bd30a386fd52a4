// The pairs of opposite heads, as Roget set them side by side (Light and
// Darkness): the browser shows each head's opposite, and the relatedness
// counts two opposite heads as linked.
//
// Two heads form a pair when the e-text marks one as the other's opposite
// ("{opp. 100}", a cross reference "opp"), or when they follow each other
// under the same heading and their names are opposites: a name of the one
// is a name of the other with a negating prefix (Existence, Inexistence),
// or WordNet gives it as an antonym of the other's, any word of the
// antonym's synonym set counting (light: "dark, darkness"; love: hate).
// Neighbours that match are paired from the first of a run on: in a run
// of three that match (A B C), A goes with B and C alone, so that each
// head has one opposite and it has that head as its own.
//
// The heads are known by their places in the order of the e-text (all of
// the book's, or a run of neighbours); what the pairing needs of each (its
// names and the heading it stands right under) is asked of the caller,
// only for the heads it looks at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "thes_morph.h"

namespace thes {

class Thesaurus;

struct Pairing_head {
    std::string names;      // "Light", "Melody-Concord"
    std::int64_t node = 0;  // the heading it stands right under (any value that tells headings apart)
};

class Opposites {
public:
    // `numbers`: the heads' numbers in the order of the e-text; `marked`:
    // the pairs of numbers the e-text marks "opp"; `head(i)`: what the
    // pairing needs of the head at place i.
    Opposites(std::vector<std::string> numbers, std::vector<std::pair<std::string, std::string>> marked,
              std::function<Pairing_head(std::size_t)> head);
    // The place of the head with this number, if any.
    std::optional<std::size_t> place(const std::string& number) const;
    // The head that forms a pair with the head at place h, if any.
    std::optional<std::size_t> opposite(std::size_t h, Morphology& morphology) const;

private:
    bool pair(std::size_t a, std::size_t b, Morphology& morphology) const;
    bool paired_with_next(std::size_t h, Morphology& morphology) const;

    std::vector<std::string> numbers_;
    std::vector<std::pair<std::string, std::string>> marked_;
    std::function<Pairing_head(std::size_t)> head_;
};

// The numbers of the pairs of heads that the e-text marks "opp", as the
// Rel statements of the database hold them.
std::vector<std::pair<std::string, std::string>> marked_opposites(Thesaurus& t);

}  // namespace thes
