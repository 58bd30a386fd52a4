// Suggestions for a key not found, and JSON strings.
#include <gtest/gtest.h>

#include "thes_json.h"
#include "thes_suggest.h"
#include "json_reader.h"

namespace {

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

// Words people can type: no key without a letter, none that begins with
// a digit or a mark or holds one unless the word asked for does, none
// that the spelling dictionary marks.
TEST(Suggestions, OnlyWordsPeopleCanType) {
    const std::vector<std::string_view> keys = {"'", "1st", "a$", "a1", "coin", "coon", "corn", "o'clock", "-a"};
    EXPECT_EQ(thes::suggestions("coan", keys), (std::vector<std::string>{"coin", "corn"}));
    EXPECT_EQ(thes::suggestions("a", keys), (std::vector<std::string>{}));
    EXPECT_EQ(thes::suggestions("a2", keys), (std::vector<std::string>{"a$", "a1", "-a"}));
    EXPECT_EQ(thes::suggestions("o'clok", keys), (std::vector<std::string>{"o'clock"}));
}

// Within a tier the word that stands most often comes first; the phrases
// that hold the word itself are answers, not suggestions.
TEST(Suggestions, ByFrequencyWithinATierAndPhrasesOfTheWord) {
    thes::Suggester s("lght", {"lit"});
    for (const std::string_view k : {"left", "lift", "light", "light up", "lit up", "night", "sight"}) s.add(k);
    const auto count = [](const std::string& k) -> std::int64_t { return k == "sight" ? 9 : k == "left" ? 5 : 1; };
    // One edit; then two edits or a phrase with a word one edit away, by frequency, then by shared start.
    EXPECT_EQ(s.result(count), (std::vector<std::string>{"light", "sight", "left", "lift", "light up"}));
    EXPECT_EQ(s.phrases(), std::vector<std::string>{"lit up"});
    EXPECT_TRUE(thes::holds_word("so to speak", "speak"));
    EXPECT_TRUE(thes::holds_word("well-spoken", "well"));
    EXPECT_FALSE(thes::holds_word("speaker", "speak"));
}

TEST(Json, StringsAreEscapedAndReadBack) {
    const std::string cases[] = {"plain", "quote \" and \\ backslash", "sans fa\x0Don", "tab\there",
                                 "\xC3\xA7" "a", "\xE2\x88\x9E", "\x7F"};
    for (const std::string& text : cases)
        EXPECT_EQ(qz_test::parse_json(thes::json_string(text)).text, text) << text;
    // Bytes that are not UTF-8 become U+FFFD, one for each byte, so the
    // document stays valid; controls are escaped, the rest of UTF-8 kept.
    const std::string replaced = "\xEF\xBF\xBD";
    EXPECT_EQ(thes::json_string("a\xC3" "b\xFF\xED\xA0\x80"), "\"a" + replaced + "b" + replaced + replaced + replaced + replaced + "\"");
    EXPECT_EQ(thes::json_string("tab\t\x01\xC3\xA7"), "\"tab\\t\\u0001\xC3\xA7\"");
}

}  // namespace
