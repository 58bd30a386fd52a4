// The pieces of Turtle that the SKOS export writes: literals escaped as
// Turtle requires, parts of IRIs made safe, and statements grouped by
// subject ("<s> p o ; p o ."), counted as the triples they are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "thes_export.h"

namespace thes::skos {

// A string literal, with a language tag when one is given ("en" gives
// "..."@en): `"`, `\`, newline, return and tab escaped by their short
// forms, every other control byte (and DEL) as \u00XX; other bytes
// (UTF-8) as they are.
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

}  // namespace thes::skos
