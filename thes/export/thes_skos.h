// The pieces of the SKOS export (thes_skos.cpp writes it): Turtle's
// literals escaped as Turtle requires, parts of IRIs made safe, and
// statements grouped by subject ("<s> p o ; p o ."), counted as the
// triples they are; and the names of the thesaurus's parts that its IRIs
// and labels are made of.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "thes_book.h"
#include "thes_export.h"

namespace thes::skos {

// A string literal, with a language tag when one is given ("en" gives
// "..."@en): `"`, `\`, newline, return and tab escaped by their short
// forms, every other control character (C0, DEL and C1) as \u00XX, each
// byte that is not part of valid UTF-8 as U+FFFD; other characters as
// they are.
std::string literal(std::string_view text, std::string_view language = "");

// A part of an IRI's path: letters, digits and "-._~" as they are, every
// other byte percent-encoded, so that no part holds a '/' of its own.
std::string iri_part(std::string_view text);

// Writes statements by subject into a file, counting the triples.
class Turtle {
public:
    explicit Turtle(Export_file& out) : out_(out) {}
    // Starts the statements of a subject, given as it is written ("<...>").
    void subject(std::string_view term);
    // One predicate and object of the current subject, each as written.
    void add(std::string_view predicate, std::string_view object);
    // Ends the current subject's statements.
    void end();
    std::uint64_t triples() const { return triples_; }

private:
    Export_file& out_;
    std::uint64_t triples_ = 0;
    bool first_ = true;
};

// The number of a class by its heading's numeral ("CLASS III ..." is 3),
// 0 when the name is no class's.
int class_number(const std::string& name);

// The paths of the book's nodes ("" for the top): a class by its number
// (class/3), a heading by its place under the one above it (class/3/2 is
// the second under class III); a node above the heads that is no class
// by its place among them (top/1).
std::vector<std::string> node_paths(const Book& book);

// The parts of a head's names joined by '-' ("Melody-Concord") that are
// words of its own entry: the e-text's "Melody. Concord." is stored so,
// but so is a name with a hyphen of its own ("Mid-course").
std::vector<std::string> other_names(const std::string& names, const std::vector<Group>& groups);

// The number that a cross reference ("opp 100") names: its last word.
std::string referred_number(const std::string& reference);

// Where a group stands: its paragraph's name and its place there.
struct Group_place {
    std::string paragraph;
    std::int64_t place = 0;
};

struct Paragraph {
    std::string name;  // "N", "Adj#2"
    // The groups by their indexes in the head's groups, with their places.
    std::vector<std::pair<std::size_t, std::int64_t>> groups;
};

// A head's paragraphs in the order of their first group.
std::vector<Paragraph> paragraphs_of(const std::vector<Group>& groups,
                                     const std::unordered_map<std::int64_t, Group_place>& place_of);

// A paragraph's part of an IRI: '#' (the second paragraph of a part of
// speech, "Adj#2") becomes '-'.
std::string paragraph_part(std::string name);

// A paragraph's part of speech: its name up to any '#'.
std::string paragraph_pos(const std::string& name);

}  // namespace thes::skos
