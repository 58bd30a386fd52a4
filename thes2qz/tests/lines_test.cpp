// The line classifier: kinds of lines, the fix-up rules, comment blocks,
// heading runs, blank-line state and the one line of give-back.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "R_load.h"
#include "support.h"

namespace {

using Delivered = std::vector<std::pair<Kind, std::string>>;

// Every line and kind classify_line delivers until End.
Delivered classify_all(std::vector<std::string> lines) {
    // The fixture takes over the lines, so each call starts from a fresh block and no blank-line,
    // comment or saved-line state leaks from one case into the next.
    test::Block_fixture f(std::move(lines));
    Delivered out;
    // The text has to be copied out before the next call, because classify_line overwrites
    // block.line each time.
    for (Kind k = classify_line(f.block); k != End; k = classify_line(f.block)) out.emplace_back(k, f.block.line);
    // Reaching End must clear block.line, and asking again must give End again, so a caller may
    // safely call once more after the input has run out.
    EXPECT_EQ(f.block.line, "");
    EXPECT_EQ(classify_line(f.block), End);
    return out;
}

struct Line_case {
    const char* name;
    std::vector<std::string> input;
    Delivered expected;
};

TEST(LineClassifier, ClassifiesByTheFirstMatchingRule) {
    // The kind depends on position as well as text. In "heading run" the blank makes "SECTION I" a
    // Heading, and "lower" and even "N. x" stay Headings until "#5. y" ends the run, after which
    // "z" is a Word again. Marks also need exact indentation: "N." counts as a NounMark with two
    // spaces before it, but not with one or none.
    const std::vector<Line_case> cases = {
        {"trimmed, blank lines skipped", {"  \t", "", "\tlower case\t "}, {{Word, "lower case"}}},
        {"head entry", {"     #1. Existence.-- N."}, {{HeadNumber, "#1. Existence.-- N."}}},
        {"223. is a head entry", {"223. Sample."}, {{HeadNumber, "223. Sample."}}},
        {"N. indented by two", {"  N. sample words"}, {{NounMark, "N. sample words"}}},
        {"N. indented by one", {" N. sample words"}, {{Word, "N. sample words"}}},
        {"N. after a blank", {"", "N. sample words"}, {{Heading, "N. sample words"}}},
        {"V. after a blank", {"", "V. to be"}, {{VerbMark, "V. to be"}}},
        {"four-character marks", {"Adj. a", "Adv. a", "Phr. a", "Int. a"},
         {{AdjMark, "Adj. a"}, {AdvMark, "Adv. a"}, {PhrMark, "Phr. a"}, {IntMark, "Int. a"}}},
        {"Adj. alone is too short", {"Adj.", "", "Adj."}, {{Word, "Adj."}, {Heading, "Adj."}}},
        {"quote starts a word line", {"\"a\" b"}, {{Word, "\"a\" b"}}},
        {"heading run", {"", "SECTION I", "lower", "N. x", "#5. y", "z"},
         {{Heading, "SECTION I"}, {Heading, "lower"}, {Heading, "N. x"}, {HeadNumber, "#5. y"}, {Word, "z"}}},
        {"2. S heads without a blank", {"2. Sample heading", "3. x", "#1"},
         {{Heading, "2. Sample heading"}, {Heading, "3. x"}, {HeadNumber, "#1"}}},
        {"3. x is a word line", {"3. x"}, {{Word, "3. x"}}},
        {"high bytes are not letters", {"\xE9t\xE9"}, {{Word, "\xE9t\xE9"}}},
        {"high bytes after a blank", {"", "\xE9t\xE9"}, {{Heading, "\xE9t\xE9"}}},
    };
    for (const Line_case& c : cases) {
        // The trace puts the row's name into a failure message, and since EXPECT_EQ does not stop
        // the test, the remaining rows still run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classify_all(c.input), c.expected);
    }
}

TEST(LineClassifier, FixUpRulesRepairOrDropLines) {
    // A dropped line never reaches the output, but it can change how the following one is
    // classified. With "x V. desire; y", that line and the two after it go: after one blank "Next"
    // comes out as a Word, after two blanks as a Heading. Without a blank before it the rule does
    // not apply and the line is kept.
    const std::vector<Line_case> cases = {
        {"Or p drops the next line", {"Or perhaps", "dropped", "kept"}, {{Word, "kept"}}},
        {"CONT is prefixed", {"CONTINUED", "", "CONTINUED"}, {{Word, "4. CONTINUED"}, {Heading, "4. CONTINUED"}}},
        {"Myth is prefixed", {"Mythology"}, {{Word, "2. Mythology"}}},
        {"V. desire; after one blank", {"", "x V. desire; y", "d1", "d2", "Next"}, {{Word, "Next"}}},
        {"V. desire; after two blanks", {"", "", "x V. desire; y", "d1", "d2", "Next"}, {{Heading, "Next"}}},
        {"V. desire; without a blank", {"x V. desire;"}, {{Word, "x V. desire;"}}},
        {"1The after a blank", {"", "1The x", "dropped", "Next"}, {{Heading, "Next"}}},
        {"[not after a blank", {"", "[not x", "dropped", "next"}, {{Word, "next"}}},
        {"1The without a blank", {"1The x", "kept"}, {{Word, "1The x"}, {Word, "kept"}}},
        {"drop at the end of the input", {"", "1The x"}, {}},
    };
    for (const Line_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classify_all(c.input), c.expected);
    }
}

TEST(LineClassifier, CommentLines) {
    // Inside an open block the text no longer decides the kind, so "#1. inside" is a Comment.
    // Fix-ups still come first: "Or perhaps" drops "closing -->", the block never sees its end,
    // and "still inside" is a Comment too.
    const std::vector<Line_case> cases = {
        {"one-line comment", {"<-- note -->", "x"}, {{Comment, "<-- note -->"}, {Word, "x"}}},
        {"block", {"<-- open", "#1. inside", "close -->", "x"},
         {{Comment, "<-- open"}, {Comment, "#1. inside"}, {Comment, "close -->"}, {Word, "x"}}},
        {"--. closes too", {"<-- open", "a --.", "x"}, {{Comment, "<-- open"}, {Comment, "a --."}, {Word, "x"}}},
        {"text ending --. is a comment", {"word --."}, {{Comment, "word --."}}},
        {"fix-ups run inside a block", {"<-- open", "Or perhaps", "closing -->", "still inside"},
         {{Comment, "<-- open"}, {Comment, "still inside"}}},
        {"unclosed block runs to the end", {"<-- open", "#1. x", "N. y"},
         {{Comment, "<-- open"}, {Comment, "#1. x"}, {Comment, "N. y"}}},
        {"a lone % is a comment", {"%", "x"}, {{Comment, "%"}, {Word, "x"}}},
    };
    for (const Line_case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classify_all(c.input), c.expected);
    }
}

// A "%" line framing a heading changes no classifier state: the heading
// still follows a blank line and the head entry after it is not swallowed
// into the heading run.
TEST(LineClassifier, PercentLinesLeaveTheStateAlone) {
    // "2. BEING" can only be a Heading here if the blank before the "%" still counts, since a
    // numbered line such as "3. x" is a plain Word without one.
    EXPECT_EQ(classify_all({"x", "", "%", "2. BEING", "%", "", "#3. y"}),
              (Delivered{{Word, "x"}, {Comment, "%"}, {Heading, "2. BEING"}, {Comment, "%"}, {HeadNumber, "#3. y"}}));
    test::Block_fixture f({"", "%"});
    EXPECT_EQ(classify_line(f.block), Comment);
    EXPECT_TRUE(f.block.after_blank);
    // The "%" is delivered without being recorded as the saved line, so both fields keep their
    // empty values.
    EXPECT_EQ(f.block.saved_kind, End);
    EXPECT_EQ(f.block.saved_line, "");
}

TEST(LineClassifier, GivesBackOneLine) {
    test::Block_fixture f({"  N. first", "second"});
    EXPECT_EQ(classify_line(f.block), NounMark);
    f.block.column = 4;
    // Clearing line_consumed is the request to get the same line again on the next call.
    f.block.line_consumed = false;
    f.block.token_consumed = false;
    f.block.word_consumed = false;
    // Overwriting the text shows that the line given back comes from a saved copy, not from
    // whatever the caller left in block.line.
    f.block.line = "changed";
    EXPECT_EQ(classify_line(f.block), NounMark);
    EXPECT_EQ(f.block.line, "N. first");
    // A line given back keeps the caller's column, 4 here, whereas a newly read line starts at
    // column 1.
    EXPECT_EQ(f.block.column, 4);
    // Giving the line back sets all three flags again, so it happens once and the next call moves
    // on to "second".
    EXPECT_TRUE(f.block.line_consumed);
    EXPECT_TRUE(f.block.token_consumed);
    EXPECT_TRUE(f.block.word_consumed);
    EXPECT_EQ(classify_line(f.block), Word);
    EXPECT_EQ(f.block.column, 1);
    // An unconsumed token alone does not bring the line back: the call goes on to End and sets the
    // flag.
    f.block.token_consumed = false;
    EXPECT_EQ(classify_line(f.block), End);
    EXPECT_TRUE(f.block.token_consumed);
}

TEST(LineClassifier, ContinuationLines) {
    test::Block_fixture f({"  N. x", "y", "<-- c -->", "z", "#2. next"});
    EXPECT_EQ(classify_line(f.block), NounMark);
    EXPECT_EQ(next_continuation_line(f.block), Word);
    EXPECT_EQ(f.block.line, "y");
    // The comment line between "y" and "z" is skipped without being reported.
    EXPECT_EQ(next_continuation_line(f.block), Word);
    EXPECT_EQ(f.block.line, "z");
    // "#2. next" cannot continue the paragraph, so the result is End and the line is left
    // unconsumed. Asking again gives End without moving past it, and next_line_kind then delivers
    // it as a HeadNumber.
    EXPECT_EQ(next_continuation_line(f.block), End);
    EXPECT_FALSE(f.block.line_consumed);
    EXPECT_EQ(next_continuation_line(f.block), End);
    EXPECT_EQ(next_line_kind(f.block), HeadNumber);
    EXPECT_EQ(f.block.line, "#2. next");
    // End has two meanings, told apart by line_consumed: false when a line is waiting to be read
    // again, true when the input is finished.
    EXPECT_EQ(next_continuation_line(f.block), End);
    EXPECT_TRUE(f.block.line_consumed) << "nothing to give back at the end";
}

}  // namespace
