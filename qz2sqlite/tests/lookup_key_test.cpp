// The lookup key of a name, and the suggestions for a key not found.
#include <gtest/gtest.h>

#include "lookup_key.h"
#include "thes_json.h"
#include "thes_suggest.h"
#include "json_reader.h"

namespace {

TEST(LookupKey, FoldsCaseDropsControlBytesAndMarksCollapsesBlanks) {
    const std::pair<std::string, std::string> cases[] = {
        {"love", "love"},
        {"Love", "love"},
        {"LOVE|", "love"},
        {"clem|", "clem"},
        {"dilection|", "dilection"},
        {"sans fa\x0Don", "sans faon"},   // a carriage return inside
        {"f\x08te", "fte"},               // a backspace
        {"nev\x02" "e", "neve"},
        {"  matter   of  fact ", "matter of fact"},
        {"a \x0D b", "a b"},
        {"a|b", "ab"},
        {"tab\tbed", "tabbed"},           // a tab is a control byte too
        {"", ""},
        {"|", ""},
        {" \x01 ", ""},
        {"\xC3\x87" "a \xC3\x89" "t\xC3\x89", "\xC3\xA7" "a \xC3\xA9" "t\xC3\xA9"},  // Ça ÉtÉ
        {"\xC3\x84\xC3\x85\xC3\x86\xC3\x91\xC3\x96\xC3\x9C", "\xC3\xA4\xC3\xA5\xC3\xA6\xC3\xB1\xC3\xB6\xC3\xBC"},
        {"\xC3\x97", "\xC3\x97"},         // the multiplication sign is no letter
        {"\xC3\x9F", "\xC3\x9F"},         // sharp s has no capital here
        {"\xCE\xA3\xCE\xA9\xCE\x93", "\xCF\x83\xCF\x89\xCE\xB3"},  // Greek capitals of code page 437
        {"\xCE\xA2", "\xCE\xA2"},         // no letter at U+03A2
        {"\xE2\x88\x9E", "\xE2\x88\x9E"}, // three-byte characters stay
        {"A\xC3", "a\xC3"},               // a cut character stays as it is
        {"\xC3Z", "\xC3z"},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(qz::lookup_key(name), key) << name;
}

TEST(Suggestions, EditDistanceCountsSwapsAsOneAndStopsPastTheLimit) {
    const std::tuple<std::string, std::string, std::size_t> cases[] = {
        {"light", "light", 0}, {"lght", "light", 1},  {"ligth", "light", 1}, {"lihgt", "light", 1},
        {"light", "night", 1}, {"lit", "light", 2},  {"light", "lights", 1}, {"", "ab", 2},
        {"abc", "", 3},        {"dark", "light", 3},  {"abcdef", "badcfe", 3},
    };
    for (const auto& [a, b, d] : cases) {
        EXPECT_EQ(thes::edit_distance(a, b, 2), d) << a << " " << b;
        EXPECT_EQ(thes::edit_distance(b, a, 2), d) << b << " " << a;
    }
}

TEST(Suggestions, NearKeysFirstThenKeysThatBeginTheSameWay) {
    const std::vector<std::string_view> keys = {"alight", "bight", "eight", "left",   "light",
                                                "lighten", "lighthouse", "lightly", "night", "zebra"};
    // One edit: light; two: left (shares "l"), then alight, bight, eight.
    EXPECT_EQ(thes::suggestions("lght", keys), (std::vector<std::string>{"light", "left", "alight", "bight", "eight"}));
    EXPECT_EQ(thes::suggestions("lighthous", keys), (std::vector<std::string>{"lighthouse", "light", "lighten", "lightly"}));
    EXPECT_EQ(thes::suggestions("lightnin", keys), (std::vector<std::string>{"lighten", "light", "lighthouse", "lightly"}));
    EXPECT_EQ(thes::suggestions("qqqqq", keys), (std::vector<std::string>{}));
    EXPECT_EQ(thes::suggestions("zz", keys), (std::vector<std::string>{}));
}

TEST(Json, StringsAreEscapedAndReadBack) {
    const std::string cases[] = {"plain", "quote \" and \\ backslash", "sans fa\x0Don", "tab\there",
                                 "\xC3\xA7" "a", "\xE2\x88\x9E", "\x7F"};
    for (const std::string& text : cases)
        EXPECT_EQ(qz_test::parse_json(thes::json_string(text)).text, text) << text;
    // Bytes that are not UTF-8 become U+FFFD, so the document stays valid.
    EXPECT_EQ(thes::json_string("a\xC3" "b\xFF\xED\xA0\x80"), "\"a\\ufffdb\\ufffd\\ufffd\\ufffd\\ufffd\"");
}

}  // namespace
