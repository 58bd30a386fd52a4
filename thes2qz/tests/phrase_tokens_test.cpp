// The phrase tokenizer.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "R_load.h"
#include "support.h"

namespace {

using test::Block_fixture;

// One phrase token with the items it leaves in phrase_words.
struct Phrase {
    Kind kind;
    std::string text;
    // Left empty for marks and punctuation. Since the comparison covers all three members, a case
    // such as {Period, "."} also asserts that the token left nothing in phrase_words.
    std::vector<std::string> words = {};
    bool operator==(const Phrase&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Phrase.
// The kind prints as its number, not its name.
void PrintTo(const Phrase& phrase, std::ostream* out) {
    *out << "{" << static_cast<int>(phrase.kind) << ", \"" << phrase.text << "\", [";
    for (const std::string& word : phrase.words) *out << " \"" << word << "\"";
    *out << " ]}";
}

// Takes one token and copies phrase_words at once, so a later call cannot change a phrase already
// returned.
Phrase next_phrase(Load_block& block) {
    Phrase phrase{End, ""};
    phrase.kind = get_phrase(block, phrase.text);
    phrase.words = block.phrase_words;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The count is checked on every call, End included.
    EXPECT_EQ(block.phrase_count, static_cast<int>(block.phrase_words.size())) << phrase.text;
    return phrase;
}

// The phrases of the paragraph that starts at the first of `lines`, up to
// (not including) the first End.
std::vector<Phrase> phrases(const std::vector<std::string>& lines) {
    Block_fixture f(lines);
    // Must come before the first get_phrase: it takes the line from which the paragraph's phrases
    // are then read.
    classify_line(f.block);
    std::vector<Phrase> result;
    // The bound turns a tokenizer that never reaches End into a failed comparison instead of a
    // hang. A case can therefore expect at most 100 phrases.
    for (int i = 0; i < 100; ++i) {
        Phrase phrase = next_phrase(f.block);
        if (phrase.kind == End) break;
        result.push_back(phrase);
    }
    return result;
}

struct Phrase_case {
    std::vector<std::string> lines;
    std::vector<Phrase> phrases;
};

void expect_phrases(const std::vector<Phrase_case>& cases) {
    for (const Phrase_case& c : cases) {
        // Every case fails at the same EXPECT_EQ, so the trace tells which one it was. It calls
        // front(), so a case needs at least one line.
        SCOPED_TRACE("first line '" + c.lines.front() + "'");
        EXPECT_EQ(phrases(c.lines), c.phrases);
    }
}

// Marks come back in one standard spelling whatever the input: "phr." gives "Phr." and "v" gives
// "v.". After "#12", a capitalized word, as in "#12 Existence", leaves a head number, while the
// lower-case "the" makes "#12" the first word of a phrase.
TEST(PhraseTokenTest, PartOfSpeechWordsAndHeadNumbers) {
    expect_phrases({
        {{"N. word"}, {{NounMark, "N."}, {Word, "word", {"word"}}}},
        {{"phr. x"}, {{PhrMark, "Phr."}, {Word, "x", {"x"}}}},
        {{"Adj x"}, {{AdjMark, "Adj."}, {Word, "x", {"x"}}}},
        {{"V. Adv. Int. Phr. n. v adj. adv."},
         {{VerbMark, "V."}, {AdvMark, "Adv."}, {IntMark, "Int."}, {PhrMark, "Phr."},
          {InlineNoun, "n."}, {InlineVerb, "v."}, {InlineAdj, "adj."}, {InlineAdv, "adv."}}},
        // Only the first word of a phrase is a part-of-speech word.
        {{"word v."}, {{Word, "word v", {"word", "v"}}, {Period, "."}}},
        {{"#12. Existence."}, {{HeadNumber, "#12"}, {Word, "Existence", {"Existence"}}, {Period, "."}}},
        {{"#12 the end"}, {{Word, "#12 the end", {"#12", "the", "end"}}}},
        {{"#12 Existence"}, {{HeadNumber, "#12"}, {Word, "Existence", {"Existence"}}}},
        {{"#12"}, {{HeadNumber, "#12"}}},
    });
}

// A comma ends a phrase but is never returned itself, so "a, , b" gives just two phrases. A line
// break does not end one: "a b" and "c d;" join into "a b c d".
TEST(PhraseTokenTest, PhrasesAndSingleTokens) {
    expect_phrases({
        {{"to be or not, to be;"},
         {{Word, "to be or not", {"to", "be", "or", "not"}}, {Word, "to be", {"to", "be"}}, {Semicolon, ";"}}},
        {{"a b", "c d;"}, {{Word, "a b c d", {"a", "b", "c", "d"}}, {Semicolon, ";"}}},
        {{"ten 10"}, {{Word, "ten", {"ten"}}, {Number, "10"}}},
        {{"self-evident truth"}, {{Word, "self-evident truth", {"self-evident", "truth"}}}},
        // A word beginning with "#" starts a phrase of its own.
        {{"a #2 b"}, {{Word, "a", {"a"}}, {Word, "#2 b", {"#2", "b"}}}},
        {{"\"a b\" x"}, {{Quoted, "\"a b\""}, {Word, "x", {"x"}}}},
        {{"&cv. &c. x"}, {{EtcVerb, "&c. v."}, {Etc, "&c."}, {Word, "x", {"x"}}}},
        {{"a, , b"}, {{Word, "a", {"a"}}, {Word, "b", {"b"}}}},
        {{"- ; . x"}, {{Hyphen, "-"}, {Semicolon, ";"}, {Period, "."}, {Word, "x", {"x"}}}},
        {{"<x> 5 : !"}, {{Angled, "<x >"}, {Number, "5"}, {Colon, ":"}, {Exclamation, "!"}}},
    });
}

// A comma stays inside the group, but a semicolon ends it and is returned next. In "(a; b)" the
// ")" is then no longer part of a group and comes out as CloseParen.
TEST(PhraseTokenTest, ParenthesizedGroups) {
    expect_phrases({
        {{"(a, b)"}, {{Parenthesized, "a, b", {"a", ",", "b"}}}},
        {{"(see 12) x"}, {{Parenthesized, "see 12", {"see", "12"}}, {Word, "x", {"x"}}}},
        {{"(0 and 1)"}, {{Parenthesized, "0 and 1", {"0", "and", "1"}}}},
        // An item beginning with 1 to 9 ends the group, with or without ")".
        {{"(12 x)"}, {{Parenthesized, "12", {"12"}}, {Word, "x", {"x"}}, {CloseParen, ")"}}},
        {{"(a; b)"}, {{Parenthesized, "a", {"a"}}, {Semicolon, ";"}, {Word, "b", {"b"}}, {CloseParen, ")"}}},
        {{"(a} b)"}, {{Parenthesized, "a} b", {"a", "}", "b"}}}},
        {{"(a] b"}, {{Parenthesized, "a", {"a"}}, {Word, "b", {"b"}}}},
        // Quotes are dropped, and punctuation is appended without a blank.
        {{"(&c. \"q\" xy.)"}, {{Parenthesized, "&c.q xy.", {"&c.", "q", "xy", "."}}}},
        {{"(a", "b"}, {{Parenthesized, "a b", {"a", "b"}}}},
    });
}

// Here "}" and ")" both close the group and are dropped, whereas "}" inside parentheses is kept as
// an item. The end of the paragraph also closes an open group, as in "[a".
TEST(PhraseTokenTest, BracketedGroups) {
    expect_phrases({
        {{"[Lat.]"}, {{Bracketed, "Lat.", {"Lat", "."}}}},
        {{"[a badge]"}, {{Bracketed, "a", {"a"}}, {Word, "badge", {"badge"}}, {CloseBracket, "]"}}},
        {{"[badge]"}, {{Bracketed, "badge", {"badge"}}}},
        {{"[]"}, {{Bracketed, ""}}},
        {{"[a, b 3]"}, {{Bracketed, "a, b 3", {"a", ",", "b", "3"}}}},
        {{"[a b) c"}, {{Bracketed, "a b", {"a", "b"}}, {Word, "c", {"c"}}}},
        {{"[a} c"}, {{Bracketed, "a", {"a"}}, {Word, "c", {"c"}}}},
        {{"[a"}, {{Bracketed, "a", {"a"}}}},
    });
}

// The group stops at the author even when more items follow: "[a Byron x]" leaves "x" and "]" as
// tokens of their own. A "]" directly after an exact name is taken with the group, as in "[Milton]
// x".
TEST(PhraseTokenTest, BracketedGroupsEndAtAnAuthor) {
    expect_phrases({
        // The first author's extra letter stays in the item only, and the
        // "]" is not looked for.
        {{"[Shakespeares] x"},
         {{Bracketed, "Shakespeare", {"Shakespeares"}}, {CloseBracket, "]"}, {Word, "x", {"x"}}}},
        {{"[see Shakespeares]"}, {{Bracketed, "see Shakespeare", {"see", "Shakespeares"}}, {CloseBracket, "]"}}},
        {{"[Milton] x"}, {{Bracketed, "Milton", {"Milton"}}, {Word, "x", {"x"}}}},
        {{"[a Byron x]"}, {{Bracketed, "a Byron", {"a", "Byron"}}, {Word, "x", {"x"}}, {CloseBracket, "]"}}},
        {{"[Shakespeare]"}, {{Bracketed, "Shakespeare", {"Shakespeare"}}}},
    });
}

TEST(PhraseTokenTest, EndRepeatsUntilTheNextLineIsTaken) {
    Block_fixture f({"a b,", "c;", "#2 x"});
    classify_line(f.block);
    EXPECT_EQ(next_phrase(f.block), (Phrase{Word, "a b", {"a", "b"}}));
    EXPECT_EQ(next_phrase(f.block), (Phrase{Word, "c", {"c"}}));
    EXPECT_EQ(next_phrase(f.block), (Phrase{Semicolon, ";"}));
    // Asking again after End neither moves on to the "#2" line nor leaves items behind;
    // phrase_words is empty each time.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(next_phrase(f.block), (Phrase{End, "***END OF FILE***"}));

    // The line is classified as a head, yet its first phrase is a Word, because the tokenizer
    // looks at the lower-case "x" after the number.
    EXPECT_EQ(classify_line(f.block), HeadNumber);
    EXPECT_EQ(next_phrase(f.block), (Phrase{Word, "#2 x", {"#2", "x"}}));
}

// The span opened by "<--" is never closed, so its text is skipped and End follows "x" directly.
TEST(PhraseTokenTest, ParagraphEndingInsideACommentSpan) {
    EXPECT_EQ(phrases({"x <-- a"}), (std::vector<Phrase>{{Word, "x", {"x"}}}));
}

TEST(PhraseTokenTest, GivingBackAfterAPhraseChangesNothing) {
    Block_fixture f({"to be; x"});
    classify_line(f.block);
    EXPECT_EQ(next_phrase(f.block).text, "to be");
    // Clearing the flag asks for the last word again. After a whole phrase this must neither
    // repeat "be" nor skip the ";".
    f.block.word_consumed = false;
    EXPECT_EQ(next_phrase(f.block), (Phrase{Semicolon, ";"}));
    EXPECT_EQ(next_phrase(f.block), (Phrase{Word, "x", {"x"}}));
}

// Etc folds into Word but EtcVerb does not, so the two must not be treated alike.
TEST(PhraseTokenTest, FoldKind) {
    for (Kind kind : {Number, Word, Etc}) EXPECT_EQ(fold_kind(kind), Word) << kind;
    for (Kind kind : {End, Quoted, EtcVerb, HeadNumber, Period, Angled}) EXPECT_EQ(fold_kind(kind), kind);
}

}  // namespace
