// The thesaurus as a book to browse: its classes and the headings under
// them (divisions, sections, numbered headings, as the e-text nests them)
// down to the heads, with the number of heads and words under each; each
// head's neighbours in the order of the e-text; and its opposite, where
// two heads form one of Roget's pairs (Light and Darkness; thes_opposites.h).
//
// The tree is read once, whole, and never changes: one Book may be read
// by many threads. A head with no class heading above it stands under the
// class of its number, as in the relatedness (thes_data.h): the e-text
// has no heading for class I.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "thes_data.h"
#include "thes_morph.h"
#include "thes_opposites.h"

namespace thes {

struct Book_head {
    std::int64_t id = 0;
    std::string number, names;
    std::size_t words = 0;  // the places of words and phrases in its entry
    std::size_t node = 0;   // the heading it stands right under
};

struct Book_node {
    std::string name;                // "" for the top
    std::size_t parent = 0;          // the top is its own parent
    std::vector<std::size_t> children;
    std::vector<std::size_t> heads;  // right under it, in order
    std::size_t head_count = 0, word_count = 0;  // under it at any depth
};

class Book {
public:
    // `count_words` false leaves the counts of words at 0, for a reader
    // that needs none of them: counting them reads every place again.
    explicit Book(Thesaurus& t, bool count_words = true);
    // Its opposites read its own heads: a Book stays where it was made.
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    // nodes()[0] is the top; every node's index is its address (/browse/N).
    const std::vector<Book_node>& nodes() const { return nodes_; }
    const std::vector<Book_head>& heads() const { return heads_; }
    // The head with this number, in the order of the e-text.
    std::optional<std::size_t> head(const std::string& number) const;
    // The nodes from the top's child down to this one.
    std::vector<std::size_t> path(std::size_t node) const;
    // The head that forms a pair with head `h`, if any: the one the
    // e-text marks as its opposite, else a neighbour under the same
    // heading named as its opposite (thes_opposites.h says how). Each head
    // of a pair is the other's opposite.
    std::optional<std::size_t> opposite(std::size_t h, Morphology& morphology) const {
        return opposites_.opposite(h, morphology);
    }

private:
    std::vector<Book_node> nodes_;
    std::vector<Book_head> heads_;
    Opposites opposites_;
};

}  // namespace thes
