// Character scanners and the character tokenizer.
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

// ---------------------------------------------------------------------------
// Scanners

struct Scan_case {
    std::string text;
    // Positions count from 1, so 1 is the first character and the length plus 1 is the end of the
    // text, as 6 is for "to be".
    int position;
    std::string taken;
    // The character that ended the scan, or '\0' when the text ran out first.
    char stop;
    int position_after;
    // The value the scanner returns, which equals the length of the taken text.
    int count;
};

// In "to be" from 1 the scan takes "to", meets the blank at 3 and leaves the position at 4, past
// it. At the end of the text there is no stop to consume, so the position rests at 6 and a further
// scan from there takes nothing and stays.
TEST(ScannerTest, ScanUntilTakesUpToTheStopAndConsumesIt) {
    constexpr Char_set blank{" "};
    const Scan_case cases[] = {
        {"to be", 1, "to", ' ', 4, 2},
        {"to be", 4, "be", '\0', 6, 2},
        {"to be", 6, "", '\0', 6, 0},
        {" to", 1, "", ' ', 2, 0},  // a stop at once is still consumed
        {"", 1, "", '\0', 1, 0},
    };
    for (const Scan_case& c : cases) {
        SCOPED_TRACE("'" + c.text + "' from " + std::to_string(c.position));
        int position = c.position;
        // Both outputs start with wrong values, so a scan that takes nothing passes only if it
        // clears the text and sets the stop itself.
        std::string taken = "old";
        char stop = 'x';
        EXPECT_EQ(scan_until(c.text, position, blank, taken, stop), c.count);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(stop, c.stop);
        EXPECT_EQ(position, c.position_after);
    }
}

// Taking digits from "123ab" consumes the "a" at 4 and leaves 5. In "abc" nothing is taken, so the
// position stays at 1 and the caller can still read the "a" some other way.
TEST(ScannerTest, ScanWhileConsumesTheStopOnlyAfterTakingSomething) {
    const Scan_case cases[] = {
        {"123ab", 1, "123", 'a', 5, 3},
        {"abc", 1, "", 'a', 1, 0},
        {"x12", 2, "12", '\0', 4, 2},
        {"12", 3, "", '\0', 3, 0},
    };
    for (const Scan_case& c : cases) {
        SCOPED_TRACE("'" + c.text + "' from " + std::to_string(c.position));
        int position = c.position;
        std::string taken;
        char stop = 'x';
        EXPECT_EQ(scan_while(c.text, position, digit_chars, taken, stop), c.count);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(stop, c.stop);
        EXPECT_EQ(position, c.position_after);
    }
}

// Tabs count as blanks. The character returned is not consumed: the position stays on the "x" at
// 4, and on the length plus 1 when nothing but blanks is left.
TEST(ScannerTest, SkipBlanksStopsAtTheFirstOtherCharacter) {
    int position = 1;
    EXPECT_EQ(skip_blanks(" \t x", position), 'x');
    EXPECT_EQ(position, 4);
    position = 1;
    EXPECT_EQ(skip_blanks(" \t", position), '\0');
    EXPECT_EQ(position, 3);
}

// The two functions differ on "#": a text containing it still has no delimiter, yet replacing
// delimiters overwrites it. The loop tries the 21 characters they share, and the last text adds
// "#" to make 22.
TEST(ScannerTest, DelimiterSets) {
    EXPECT_TRUE(has_no_delimiter(""));
    EXPECT_TRUE(has_no_delimiter("a-b c.d"));
    EXPECT_TRUE(has_no_delimiter("a#b"));
    EXPECT_FALSE(has_no_delimiter("a,b"));
    for (char c : std::string("=:,;&*@^~!?%()[]<>{}\""))
        EXPECT_FALSE(has_no_delimiter(std::string("a") + c)) << c;

    std::string text = "a#b(c)";
    // The result is the length of the text, 6, and not the number of characters replaced, which is
    // 3 here.
    EXPECT_EQ(replace_delimiters(text, '-'), 6);
    EXPECT_EQ(text, "a-b-c-");
    text = "a-b c.d'e/f";
    // Hyphen, blank, period, apostrophe and slash are left as they are.
    replace_delimiters(text, ' ');
    EXPECT_EQ(text, "a-b c.d'e/f");
    text = "#=:,;&*@^~!?%()[]<>{}\"";
    replace_delimiters(text, ' ');
    EXPECT_EQ(text, std::string(22, ' '));
}

// ---------------------------------------------------------------------------
// Character tokens

std::vector<Token> char_tokens(const std::vector<std::string>& lines) {
    return read_paragraph(lines, get_char_token);
}

// One paragraph and the tokens it must give. The closing End is not listed, so a paragraph without
// tokens has an empty list.
struct Token_case {
    std::vector<std::string> lines;
    std::vector<Token> tokens;
};

void expect_cases(const std::vector<Token_case>& cases,
                  std::vector<Token> (*read)(const std::vector<std::string>&)) {
    for (const Token_case& c : cases) {
        // The trace reads the first line, so a case needs at least one.
        SCOPED_TRACE("first line '" + c.lines.front() + "'");
        EXPECT_EQ(read(c.lines), c.tokens);
    }
}

// Of three hyphens the first stands alone, which leaves the other two free to form a dash or, with
// a following ">", a comment close: "--->x" gives "-", "-->", "x". A period after two hyphens
// closes a comment as well, and "<-" without a second hyphen falls apart into "<" and "-".
TEST(CharTokenTest, PunctuationAndItsLookAhead) {
    expect_cases(
        {
            {{"--- x"}, {{Hyphen, "-"}, {Dash, "--"}, {Word, "x"}}},
            {{"--->x"}, {{Hyphen, "-"}, {CommentClose, "-->"}, {Word, "x"}}},
            {{"a --. b"}, {{Word, "a"}, {CommentClose, "--."}, {Word, "b"}}},
            {{"a --"}, {{Word, "a"}, {Dash, "--"}}},
            {{"a -"}, {{Word, "a"}, {Hyphen, "-"}}},
            {{"<-x"}, {{Less, "<"}, {Hyphen, "-"}, {Word, "x"}}},
            {{"x <-- y <"}, {{Word, "x"}, {CommentOpen, "<--"}, {Word, "y"}, {Less, "<"}}},
            {{"well-known e.g."},
             {{Word, "well"}, {Hyphen, "-"}, {Word, "known"},
              {Word, "e"}, {Period, "."}, {Word, "g"}, {Period, "."}}},
            {{",.&^:)]}([{|>;=*~!?%@"},
             {{Comma, ","}, {Period, "."}, {Ampersand, "&"}, {Caret, "^"}, {Colon, ":"},
              {CloseParen, ")"}, {CloseBracket, "]"}, {CloseBrace, "}"}, {OpenParen, "("},
              {OpenBracket, "["}, {OpenBrace, "{"}, {Bar, "|"}, {Greater, ">"},
              {Semicolon, ";"}, {Equals, "="}, {Asterisk, "*"}, {Tilde, "~"},
              {Exclamation, "!"}, {Question, "?"}, {Percent, "%"}, {At, "@"}}},
        },
        char_tokens);
}

// A run of digits alone is a Number; one other character, as in "12mo" or "#12", makes it a Word.
// A hyphen ends the run, so the "13" of "#12-13" is judged afresh and is a Number. A "+" or "/"
// that stands alone yields no token.
TEST(CharTokenTest, WordsNumbersAndDroppedCharacters) {
    expect_cases(
        {
            {{"123 12mo #12 'tis don't"},
             {{Number, "123"}, {Word, "12mo"}, {Word, "#12"}, {Word, "'tis"}, {Word, "don't"}}},
            {{"#12-13"}, {{Word, "#12"}, {Hyphen, "-"}, {Number, "13"}}},
            // "/", "+", "$", "_" and "|" stay inside a word; "|" alone is a Bar.
            {{"a/b+c$d_e|f |g"}, {{Word, "a/b+c$d_e|f"}, {Bar, "|"}, {Word, "g"}}},
            // Bytes of 0x80 and above never start a word but stay inside one.
            {{"\xE9t\xE9 180\xF8"}, {{Word, "t\xE9"}, {Word, "180\xF8"}}},
            {{"x + / y"}, {{Word, "x"}, {Word, "y"}}},
            {{"+ /"}, {}},
            {{"a\tb"}, {{Word, "a"}, {Word, "b"}}},
            // The form feed is trimmed from the text but still fails the number test.
            {{"123\f x"}, {{Word, "123"}, {Word, "x"}}},
        },
        char_tokens);
}

// A quote that runs on to the next line is joined to it by one blank, even when nothing follows
// the opening mark: a line ending in the mark and then "two" give " two".
TEST(CharTokenTest, QuotedTexts) {
    expect_cases(
        {
            {{"say \"a b\" c"}, {{Word, "say"}, {Quoted, "a b"}, {Word, "c"}}},
            // A "[" ends a quote and is the next token; the quote after "]"
            // then opens a new quoted text.
            {{"one \"a [x]\" b"},
             {{Word, "one"}, {Quoted, "a "}, {OpenBracket, "["}, {Word, "x"},
              {CloseBracket, "]"}, {Quoted, " b"}}},
            {{"A \"one", "two\" three"}, {{Word, "A"}, {Quoted, "one two"}, {Word, "three"}}},
            {{"x \"", "two\" y"}, {{Word, "x"}, {Quoted, " two"}, {Word, "y"}}},
            // Only one continuation line: the quote stops at its end.
            {{"x \"one", "two three", "four"},
             {{Word, "x"}, {Quoted, "one two three"}, {Word, "four"}}},
            {{"x \"one", "two [y]"},
             {{Word, "x"}, {Quoted, "one two "}, {OpenBracket, "["}, {Word, "y"},
              {CloseBracket, "]"}}},
            // The next line does not continue the paragraph: the quote ends here.
            {{"x \"one", "#2 next"}, {{Word, "x"}, {Quoted, "one"}}},
        },
        char_tokens);
}

// A line starting with a head number ends the paragraph, except inside a comment that began on an
// earlier line: there "#2 inside" is passed over and "b" still belongs to the paragraph.
TEST(CharTokenTest, ParagraphRunsOverContinuationAndCommentLines) {
    expect_cases(
        {
            {{"a b", "c d", "#2 head"}, {{Word, "a"}, {Word, "b"}, {Word, "c"}, {Word, "d"}}},
            {{"a", "<-- note -->", "b"}, {{Word, "a"}, {Word, "b"}}},
            {{"a", "<-- note", "#2 inside", "-->", "b"}, {{Word, "a"}, {Word, "b"}}},
        },
        char_tokens);
}

TEST(CharTokenTest, EndOfParagraphIsStickyUntilTheNextLineIsTaken) {
    Block_fixture f({"a", "b", "#2 head"});
    // The first line has to be classified before tokens can be read from it.
    classify_line(f.block);
    std::string text;
    EXPECT_EQ(get_char_token(f.block, text), Word);
    EXPECT_EQ(get_char_token(f.block, text), Word);
    EXPECT_EQ(text, "b");
    for (int i = 0; i < 3; ++i) {
        // Refilled on each round, to show that End empties the text every time it is given.
        text = "stale";
        EXPECT_EQ(get_char_token(f.block, text), End);
        EXPECT_EQ(text, "");
    }
    // Finding the end meant reading ahead to "#2 head". That line stays pending, so the next
    // classification takes it instead of fetching another, and its tokens start from "#2".
    EXPECT_FALSE(f.block.line_consumed);

    EXPECT_EQ(classify_line(f.block), HeadNumber);
    EXPECT_EQ(get_char_token(f.block, text), Word);
    EXPECT_EQ(text, "#2");
}

TEST(CharTokenTest, EndOfInputIsSticky) {
    Block_fixture f({"a"});
    classify_line(f.block);
    std::string text;
    EXPECT_EQ(get_char_token(f.block, text), Word);
    EXPECT_EQ(get_char_token(f.block, text), End);
    EXPECT_EQ(get_char_token(f.block, text), End);
    EXPECT_EQ(f.block.line, "");
}

TEST(CharTokenTest, GiveBackDeliversTheSameTokenOnceAcrossLines) {
    Block_fixture f({"a b", "c"});
    classify_line(f.block);
    std::string text;
    get_char_token(f.block, text);
    // Clearing this flag gives the last token back. The next read returns it again with its text,
    // and the read after that moves on to "b".
    f.block.token_consumed = false;
    EXPECT_EQ(get_char_token(f.block, text), Word);
    EXPECT_EQ(text, "a");
    get_char_token(f.block, text);
    EXPECT_EQ(get_char_token(f.block, text), Word);  // crosses onto "c"
    f.block.token_consumed = false;
    EXPECT_EQ(get_char_token(f.block, text), Word);
    EXPECT_EQ(text, "c");
    EXPECT_EQ(get_char_token(f.block, text), End);
}

// A mismatch returns 0 but still fills in the text, and leaves the token to be read again: "x"
// fails as a Period and then succeeds as a Word. Skipping passes over "a" and consumes the
// semicolon itself, so "b" comes next.
TEST(CharTokenTest, ExpectAndSkipTo) {
    Block_fixture f({"x. a ; b"});
    classify_line(f.block);
    std::string text;
    EXPECT_EQ(expect_char_token(f.block, Period, text), 0);
    EXPECT_EQ(text, "x");
    EXPECT_EQ(expect_char_token(f.block, Word, text), 1);
    EXPECT_EQ(expect_char_token(f.block, Period, text), 1);
    EXPECT_EQ(skip_to_char_token(f.block, Semicolon), Semicolon);
    EXPECT_EQ(get_char_token(f.block, text), Word);
    EXPECT_EQ(text, "b");

    Block_fixture g({"a b"});
    classify_line(g.block);
    // When the wanted kind does not occur, the skip stops at End and returns that, so callers must
    // check the result.
    EXPECT_EQ(skip_to_char_token(g.block, Period), End);
}

// ---------------------------------------------------------------------------
// Comment spans

std::vector<Token> tokens_skipping_comments(const std::vector<std::string>& lines) {
    return read_paragraph(lines, get_token_skip_comments);
}

// Spans nest, so a close ends the innermost open one: in "x <-- a <-- b --> c --> d" the "c" is
// still inside the outer span. Several spans in a row are skipped by a single read.
TEST(CharCommentSpanTest, SpansAreSkippedWhole) {
    expect_cases(
        {
            {{"x <-- note --> word"}, {{Word, "x"}, {Word, "word"}}},
            {{"x <-- a <-- b --> c --> d"}, {{Word, "x"}, {Word, "d"}}},
            {{"x <-- a --> <-- b --> c"}, {{Word, "x"}, {Word, "c"}}},
            {{"x <-- a", "b --> c"}, {{Word, "x"}, {Word, "c"}}},
            // A close outside any span is an ordinary token.
            {{"x --> y"}, {{Word, "x"}, {CommentClose, "-->"}, {Word, "y"}}},
        },
        tokens_skipping_comments);
}

TEST(CharCommentSpanTest, ParagraphEndingInsideASpanGivesEndWithTheOpener) {
    Block_fixture f({"x <-- a <-- b --> c", "#2 next"});
    classify_line(f.block);
    std::string text;
    EXPECT_EQ(get_token_skip_comments(f.block, text), Word);
    EXPECT_EQ(get_token_skip_comments(f.block, text), End);
    // Two openers and one close leave the outer span open. The opener as the text of End tells
    // this apart from an ordinary end of paragraph, but just once: the next End has an empty text.
    EXPECT_EQ(text, "<--");
    EXPECT_EQ(get_token_skip_comments(f.block, text), End);
    EXPECT_EQ(text, "");
}

// Skipping spans the way the e-text's comment syntax reads naturally: a
// span skips nested spans by reading on through this same operation.
Kind skip_comments_recursively(Load_block& block, std::string& text) {
    Kind kind = get_char_token(block, text);
    // A loop and not a single test, because another span may follow directly after the close.
    while (kind == CommentOpen) {
        // Kept apart from the caller's text, which must still hold "<--" if the paragraph ends
        // inside the span.
        std::string inner_text;
        Kind inner;
        do {
            // The nested call swallows inner spans whole, so a close that comes back here belongs
            // to this span.
            inner = skip_comments_recursively(block, inner_text);
            if (inner == End) return End;
        } while (inner != CommentClose);
        kind = get_char_token(block, text);
    }
    return kind;
}

// For each line, read as a paragraph of its own: every token up to and
// including the first End, texts included.
template <class Read>
std::vector<std::vector<Token>> paragraphs_through_end(const std::vector<std::string>& lines, Read read) {
    Block_fixture f(lines);
    std::vector<std::vector<Token>> paragraphs;
    std::string text;
    // Each paragraph is read up to its End before the next line is classified; classification
    // itself gives End when the input is used up.
    while (classify_line(f.block) != End) {
        std::vector<Token>& tokens = paragraphs.emplace_back();
        Kind kind;
        do {
            kind = read(f.block, text);
            // End is stored too, so that comparisons cover its text, which shows whether a span
            // was left open.
            tokens.push_back({kind, text});
        } while (kind != End);
    }
    return paragraphs;
}

template <class Read>
std::vector<Token> tokens_through_end(const std::string& line, Read read) {
    // A line that starts no paragraph makes at() throw instead of reading past an empty list.
    return paragraphs_through_end(std::vector<std::string>{line}, read).at(0);
}

TEST(CharCommentSpanTest, SameResultAsRecursiveSkippingForEverySequenceUpToSeven) {
    // Every sequence of up to seven of the pieces, each on a head number
    // line of its own so that each line is a paragraph.
    const char* const pieces[] = {"<--", "-->", "a"};
    std::vector<std::string> lines;
    for (int length = 1; length <= 7; ++length) {
        // The digits form a base 3 counter, lowest digit first, where each digit picks a piece.
        // Lengths 1 to 7 give 3 + 9 + ... + 2187 = 3279 lines.
        std::vector<int> digits(length, 0);
        for (;;) {
            std::string line = "#1";
            for (int d : digits) line += std::string(" ") + pieces[d];
            // The last word is delivered when the spans before it are closed, and is swallowed
            // when one is still open.
            lines.push_back(line + " z");
            // Adds one with carry: 2, 0 becomes 0, 1. When all digits were 2 the carry runs off
            // the end, i reaches the length and the sequences of this length are done.
            int i = 0;
            while (i < length && ++digits[i] == 3) digits[i++] = 0;
            if (i == length) break;
        }
    }
    const auto skipped = paragraphs_through_end(lines, get_token_skip_comments);
    const auto expected = paragraphs_through_end(lines, skip_comments_recursively);
    // Stops the test unless each line made exactly one paragraph; otherwise the loop below would
    // pair results with the wrong lines or index past the end.
    ASSERT_EQ(skipped.size(), lines.size());
    ASSERT_EQ(expected.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(skipped[i], expected[i]) << lines[i];
}

// A reader that calls itself for nested spans would need a call frame for each of the million
// levels at once, so the skipping has to keep track of depth without recursion.
TEST(CharCommentSpanTest, AMillionNestedSpansNeedNoDeepStack) {
    constexpr int depth = 1000000;
    std::string line = "x";
    // Each level adds 8 characters, 4 for its opener and 4 for its close, blanks included; the 16
    // cover the words around them.
    line.reserve(8 * depth + 16);
    for (int i = 0; i < depth; ++i) line += " <--";
    line += " inside";
    for (int i = 0; i < depth; ++i) line += " -->";
    const std::string closed = line + " z";
    EXPECT_EQ(tokens_through_end(closed, get_token_skip_comments),
              (std::vector<Token>{{Word, "x"}, {Word, "z"}, {End, ""}}));

    // One close short: the paragraph ends inside the outermost span.
    std::string open = line.substr(0, line.size() - 4);
    // Dropping the last 4 characters removes one " -->", so a single missing close among a million
    // hides the rest of the paragraph.
    EXPECT_EQ(tokens_through_end(open, get_token_skip_comments),
              (std::vector<Token>{{Word, "x"}, {End, "<--"}}));
}

}  // namespace
