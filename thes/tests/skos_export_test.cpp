// The pieces of Turtle that the SKOS export writes, where the e-text's
// words cannot reach them (the converter keeps no quote or backslash in
// a word): every literal and IRI part stays one token that a Turtle
// parser reads back as it was.
#include <gtest/gtest.h>

#include "thes_skos.h"

namespace {

TEST(SkosTurtle, LiteralsEscapeWhatTurtleRequires) {
    const std::pair<std::string, std::string> cases[] = {
        {"light", "\"light\"@en"},
        {"say \"yes\"", "\"say \\\"yes\\\"\"@en"},
        {"a\\b", "\"a\\\\b\"@en"},
        {"one\ntwo\r\tthree", "\"one\\ntwo\\r\\tthree\"@en"},
        {std::string("nev\x02" "e\x7F\x1F", 7), "\"nev\\u0002e\\u007F\\u001F\"@en"},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\"@en"},  // UTF-8 as it is
        {"csi\xC2\x9B" "x\xFFy\xC3", "\"csi\\u009Bx\xEF\xBF\xBDy\xEF\xBF\xBD\"@en"},  // C1 escaped; U+FFFD for no UTF-8
        {"", "\"\"@en"},
    };
    for (const auto& [text, written] : cases) EXPECT_EQ(thes::skos::literal(text, "en"), written);
    EXPECT_EQ(thes::skos::literal("420"), "\"420\"");
}

TEST(SkosTurtle, IriPartsHoldNoSlashOrDotStep) {
    const std::pair<std::string, std::string> cases[] = {
        {"420", "420"}, {"108a", "108a"}, {"Adj-2", "Adj-2"}, {"a/b", "a%2Fb"}, {"a b>", "a%20b%3E"},
        {".", "%2E"},   {"..", "%2E%2E"}, {"1.5", "1.5"},     {"\xC3\xA9", "%C3%A9"},
    };
    for (const auto& [text, written] : cases) EXPECT_EQ(thes::skos::iri_part(text), written);
}

}  // namespace
