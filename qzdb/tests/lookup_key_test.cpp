// The lookup key of a name: the one key function of the loader and thes.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "lookup_key.h"

namespace {

TEST(LookupKey, FoldsCaseAndAccentsDropsControlBytesAndMarksCollapsesBlanks) {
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
        {"\xC3\x87" "a \xC3\x89" "t\xC3\x89", "ca ete"},  // Ça ÉtÉ: accents folded
        {"caf\xC3\xA9", "cafe"},            // café
        {"\xC3\x84\xC3\x85\xC3\x86\xC3\x91\xC3\x96\xC3\x9C", "aaaenou"},
        {"\xC3\xA0\xC3\xA2\xC3\xA8\xC3\xAF\xC3\xB4\xC3\xB9\xC3\xBF\xC3\xB8", "aaeiouyo"},
        {"\xC3\x90\xC3\x9E", "\xC3\xB0\xC3\xBE"},  // Ð and Þ have no accent to fold: their small letters
        {"\xC3\x97", "\xC3\x97"},         // the multiplication sign is no letter
        {"\xC3\x9F", "ss"},                 // sharp s folds as Unicode folds it
        {"\xCE\xA3\xCE\xA9\xCE\x93", "\xCF\x83\xCF\x89\xCE\xB3"},  // Greek capitals of code page 437
        {"\xCE\xA2", "\xCE\xA2"},         // no letter at U+03A2
        {"\xE2\x88\x9E", "\xE2\x88\x9E"}, // three-byte characters stay
        {"A\xC3", "a\xC3"},               // a cut character stays as it is
        {"\xC3Z", "\xC3z"},
        {"\xC3\xA9\xFF\xCC\x81", "e\xFF"},  // a byte that is not UTF-8 cuts the text; the rest is folded
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(qz::lookup_key(name), key) << name;
}

// However a person types a character, it has one key: composed or as a
// letter and combining marks, in a compatibility form, in either case.
TEST(LookupKey, FoldsCanonicalAndCompatibilityForms) {
    const std::pair<std::string, std::string> cases[] = {
        {"cafe\xCC\x81", "cafe"},              // e and a combining acute accent
        {"CAFE\xCC\x81", "cafe"},
        {"CAF\xC3\x89", "cafe"},
        {"\xEF\xAC\x81ne", "fine"},           // the ligature fi
        {"\xEF\xBC\xAC\xEF\xBD\x89ght", "light"},  // full-width L and i
        {"matter\xC2\xA0of  fact", "matter of fact"},  // a no-break space is a blank
        {"ca\xC2\xAD" "fe", "cafe"},              // a soft hyphen is ignorable
        {"\xE2\x80\xAE" "cafe", "cafe"},          // so is a direction override
        {"o\xCC\x88\xCC\xA3", "o"},          // two marks on one letter
        {"\xE1\xBA\x9E", "ss"},               // the capital sharp s
        {"\xCE\x9B\xCE\x8C\xCE\x93\xCE\x9F\xCE\xA3", "\xCE\xBB\xCE\xBF\xCE\xB3\xCE\xBF\xCF\x83"},  // ΛΌΓΟΣ: λογοσ
        {"\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82", "\xCE\xBB\xCE\xBF\xCE\xB3\xCE\xBF\xCF\x83"},  // λόγος, its final sigma too
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(qz::lookup_key(name), key) << name;
}

// The lower spelling folds as the key does but keeps the accents: it
// differs from the key only where a name holds a character that is not
// ASCII.
TEST(LookupKey, TheLowerSpellingKeepsAccents) {
    const std::pair<std::string, std::string> cases[] = {
        {"Caf\xC3\xA9|", "caf\xC3\xA9"},                          // Café| to café
        {"\xC3\x87" "a \xC3\x89" "t\xC3\x89", "\xC3\xA7" "a \xC3\xA9" "t\xC3\xA9"},  // Ça ÉtÉ to ça été
        {"\xC3\x86on \xC3\x98re", "\xC3\xA6on \xC3\xB8re"},         // Æ and Ø to æ and ø
        {"\xC3\x97 \xC3\x9F \xC3\xBF", "\xC3\x97 \xC3\x9F \xC3\xBF"},   // ×, ß and ÿ stay
        {"\xCE\xA3\xCE\xA9", "\xCF\x83\xCF\x89"},                  // Greek capitals as in the key
        {"  Light  of\x02 Day ", "light of day"},                  // no accent: the key itself
        {"Cafe\xCC\x81", "caf\xC3\xA9"},                           // a combining accent, composed
        {"\xEF\xAC\x81n\xC3\x89", "fin\xC3\xA9"},                  // ﬁnÉ to finé
    };
    for (const auto& [name, spelling] : cases) EXPECT_EQ(qz::lower_spelling(name), spelling) << name;
}

}  // namespace
