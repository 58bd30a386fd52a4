// The word tokenizer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "R_load.h"
#include "support.h"
#include "token_test_support.h"

namespace {

using test::Block_fixture;
using test::read_paragraph;
using test::Token;

// One paragraph of input, given line by line, and the full token sequence it must produce. `lines`
// needs at least one entry, because expect_words calls front() on it.
struct Word_case {
    std::vector<std::string> lines;
    std::vector<Token> tokens;
};

// Compares whole sequences, so a missing or surplus token fails as well as a wrong one. A mismatch
// doesn't stop the loop, and the trace shows which case failed.
void expect_words(const std::vector<Word_case>& cases) {
    for (const Word_case& c : cases) {
        SCOPED_TRACE("first line '" + c.lines.front() + "'");
        EXPECT_EQ(read_paragraph(c.lines, get_word), c.tokens);
    }
}

// Accepted spellings all come out with the text "&c.", even a bare "&" that ends the paragraph. In
// "&, x y. z" everything through the period after "y" is absorbed, leaving only "z". "&cv." yields
// a separate kind whose text is just "&".
TEST(WordTokenTest, EtcForms) {
    expect_words({
        {{"&c. x"}, {{Etc, "&c."}, {Word, "x"}}},
        {{"& c. x"}, {{Etc, "&c."}, {Word, "x"}}},
        {{"x &c"}, {{Word, "x"}, {Etc, "&c."}}},
        {{"x &"}, {{Word, "x"}, {Etc, "&c."}}},
        {{"&. x"}, {{Etc, "&c."}, {Word, "x"}}},
        {{"&, x y. z"}, {{Etc, "&c."}, {Word, "z"}}},
        {{"&cv. x"}, {{EtcVerb, "&"}, {Word, "x"}}},
        {{"&c. v."}, {{Etc, "&c."}, {Word, "v"}, {Period, "."}}},
        {{"& Co."}, {{Ampersand, "&"}, {Word, "Co"}, {Period, "."}}},
        {{"7c. x"}, {{Etc, "&c."}, {Word, "x"}}},
    });
}

// Starting with a digit doesn't settle the kind: "3rd" is a Word but "4th" a Number, and "360\xF8"
// is a Word but "90\xF8" a Number.
TEST(WordTokenTest, DigitInitialWords) {
    expect_words({
        {{"1st 2nd 3rd 4th"}, {{Word, "1st"}, {Word, "2nd"}, {Word, "3rd"}, {Number, "4th"}}},
        {{"2nd-rate"}, {{Word, "2nd-rate"}}},
        {{"45\xF8 180\xF8 360\xF8 90\xF8"},
         {{Word, "45\xF8"}, {Word, "180\xF8"}, {Word, "360\xF8"}, {Number, "90\xF8"}}},
        {{"12mo 4to 123 07"}, {{Number, "12mo"}, {Number, "4to"}, {Number, "123"}, {Number, "07"}}},
        // A word only because of a trailing control character is a number here.
        {{"123\f x"}, {{Number, "123"}, {Word, "x"}}},
        {{"18-20"}, {{Number, "18"}, {Hyphen, "-"}, {Number, "20"}}},
    });
}

// A single letter with its period absorbs what follows across the space, so "B. minor" becomes
// "B.minor". A hyphen at a line end joins with the next line, while "well-," keeps its hyphen
// because a comma follows.
TEST(WordTokenTest, AbbreviationsAndHyphenatedWords) {
    expect_words({
        {{"e. g., x"}, {{Word, "e.g."}, {Comma, ","}, {Word, "x"}}},
        {{"A. B. C.;"}, {{Word, "A.B.C."}, {Semicolon, ";"}}},
        {{"B. minor"}, {{Word, "B.minor"}}},
        {{"e.g. the"}, {{Word, "e.g.the"}}},
        // Part-of-speech letters keep their period apart.
        {{"N. v. n"}, {{Word, "N"}, {Period, "."}, {Word, "v"}, {Period, "."}, {Word, "n"}}},
        // An abbreviation is never hyphenated on.
        {{"e.-x"}, {{Word, "e."}, {Hyphen, "-"}, {Word, "x"}}},
        {{"x-ray well-known-ish"}, {{Word, "x-ray"}, {Word, "well-known-ish"}}},
        {{"well-, x"}, {{Word, "well-"}, {Comma, ","}, {Word, "x"}}},
        {{"well-", "known"}, {{Word, "well-known"}}},
        {{"#12-13"}, {{Word, "#12"}, {Hyphen, "-"}, {Number, "13"}}},
        {{"a -- b"}, {{Word, "a"}, {Dash, "--"}, {Word, "b"}}},
    });
}

// Angle text is rebuilt with a space after each inner token, hence "<a b >", and a group still
// open at the paragraph's end is closed. Comment spans nest: in the fifth case the first "-->"
// closes only the inner span, so "c" is dropped too.
TEST(WordTokenTest, AngleGroupsAndCommentSpans) {
    expect_words({
        {{"<a b> <> x"}, {{Angled, "<a b >"}, {Angled, "<>"}, {Word, "x"}}},
        {{"x <a"}, {{Word, "x"}, {Angled, "<a >"}}},
        // Inside an angle group the tokens are taken raw.
        {{"x <a <-- b>"}, {{Word, "x"}, {Angled, "<a <-- b >"}}},
        {{"x <-- note --> word"}, {{Word, "x"}, {Word, "word"}}},
        {{"x <-- a <-- b --> c --> d"}, {{Word, "x"}, {Word, "d"}}},
        {{"x --> y"}, {{Word, "x"}, {CommentClose, "-->"}, {Word, "y"}}},
        {{"\"a b\" c"}, {{Quoted, "a b"}, {Word, "c"}}},
    });
}

TEST(WordTokenTest, ParagraphEndingInsideACommentSpan) {
    Block_fixture f({"x <-- a"});
    classify_line(f.block);
    std::string text;
    EXPECT_EQ(get_word(f.block, text), Word);
    // The unclosed span swallows "a" and reports End, with the opener left in `text`; the next
    // call also returns End but clears it.
    EXPECT_EQ(get_word(f.block, text), End);
    EXPECT_EQ(text, "<--");
    EXPECT_EQ(get_word(f.block, text), End);
    EXPECT_EQ(text, "");
}

TEST(WordTokenTest, GivenBackWordComesBeforeTheCharacterTokenBehindIt) {
    Block_fixture f({"e. g., x"});
    classify_line(f.block);
    std::string text;
    EXPECT_EQ(get_word(f.block, text), Word);
    f.block.word_consumed = false;  // the "," that ended it is pending below
    // The same word is returned again, and the comma waits its turn instead of being lost or
    // overtaking it.
    EXPECT_EQ(get_word(f.block, text), Word);
    EXPECT_EQ(text, "e.g.");
    EXPECT_EQ(get_word(f.block, text), Comma);
    EXPECT_EQ(get_word(f.block, text), Word);
    EXPECT_EQ(text, "x");
}

TEST(WordTokenTest, ExpectWord) {
    Block_fixture f({"xy. z"});
    classify_line(f.block);
    std::string text;
    // A mismatch returns 0 and leaves "xy" for the next get_word; the later match returns 1 and
    // consumes the period.
    EXPECT_EQ(expect_word(f.block, Period), 0);
    EXPECT_EQ(get_word(f.block, text), Word);
    EXPECT_EQ(text, "xy");
    EXPECT_EQ(expect_word(f.block, Period), 1);
    EXPECT_EQ(get_word(f.block, text), Word);
    EXPECT_EQ(text, "z");
}

TEST(WordTokenTest, PendingWordIsDroppedWhenTheNextLineIsTaken) {
    Block_fixture f({"a", "#2 b"});
    classify_line(f.block);
    std::string text;
    get_word(f.block, text);
    EXPECT_EQ(get_word(f.block, text), End);
    f.block.word_consumed = false;
    // Taking the new line discards the token given back just above, so reading starts at "#2".
    // Classifying the line doesn't consume its head.
    EXPECT_EQ(classify_line(f.block), HeadNumber);
    EXPECT_EQ(get_word(f.block, text), Word);
    EXPECT_EQ(text, "#2");
}

// Exactly one unaccented letter qualifies, in either case, except n and v, whose periods must stay
// separate tokens.
TEST(WordTokenTest, LetterAbbreviations) {
    for (const char* yes : {"a", "e", "z", "A", "B", "Z"}) EXPECT_TRUE(is_letter_abbreviation(yes)) << yes;
    for (const char* no : {"n", "v", "N", "V", "ab", "", "1", "#", "\xE9"})
        EXPECT_FALSE(is_letter_abbreviation(no)) << no;
}

}  // namespace
