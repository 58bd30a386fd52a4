// Word tokenizer: the middle token layer.
//
// Reads character tokens and joins the forms the e-text writes with
// punctuation inside a word: "&c." and its variants, one-letter
// abbreviations and initials ("e.g.", "A.B.C."), hyphenated words and angle
// groups ("<" ... ">"). Words that begin with a digit are ordinals or degree
// measures, which stay words, or else numbers. Comment spans before a word
// token are skipped.
//
// What callers can rely on:
// - get_word keeps one word token of give-back (word_consumed), stacked on
//   the character level's: behind a given-back word token there may be the
//   character token that ended it, and the two come back in text order.
// - CommentOpen and Less never come out: spans are skipped, and "<" always
//   opens an angle group. End comes with "" (or "<--" when the paragraph
//   ends inside a comment span).
#include <array>
#include <string_view>

#include "R_load.h"

namespace {

constexpr std::string_view etc_text = "&c.";
// "&c" as the e-text sometimes misprints it.
constexpr std::string_view etc_misprint = "7c";
// The word that, right after "&", makes "&c. v.".
constexpr std::string_view etc_verb_word = "cv";

// Words that begin with a digit and still are words: the ordinals and the
// degree measures (0xF8 is the degree sign of code page 437).
constexpr std::array<std::string_view, 6> digit_words{"1st",     "2nd",     "3rd",
                                                      "180\xF8", "360\xF8", "45\xF8"};

bool is_digit_word(const std::string& text) {
    for (std::string_view form : digit_words)
        if (text == form) return true;
    return false;
}

// After "&": a one-letter word ("&c.", "& c.") gives "&c.", and so does
// anything but a word, which drops everything up to and including the next
// period ("&.", "&, x y."); "&cv." gives the "&c. v." token; before any
// other word "&" stays "&" and the word is read again next.
Kind read_ampersand(Load_block& block, std::string& text) {
    std::string next;
    if (!expect_char_token(block, Word, next)) {
        skip_to_char_token(block, Period);
        text.assign(etc_text);
        return Etc;
    }
    if (next.size() == 1) {
        expect_char_token(block, Period, next);
        text.assign(etc_text);
        return Etc;
    }
    if (next == etc_verb_word) {
        expect_char_token(block, Period, next);
        return EtcVerb;  // the text stays "&"
    }
    block.token_consumed = false;
    return Ampersand;
}

// Joins "letter . letter . ..." after the one-letter word in `text`.
// Returns false when no period follows the first letter (the word may
// still be hyphenated); true when the abbreviation is complete.
bool join_abbreviation(Load_block& block, std::string& text) {
    std::string next;
    for (;;) {
        if (!expect_char_token(block, Period, next)) return false;
        text += '.';
        if (!expect_char_token(block, Word, next)) return true;
        text += next;
        if (!is_letter_abbreviation(next)) return true;
    }
}

// Joins "-word" parts after the word in `text`; a hyphen followed by no
// word stays at the end.
void join_hyphenated(Load_block& block, std::string& text) {
    std::string next;
    while (expect_char_token(block, Hyphen, next)) {
        text += '-';
        if (!expect_char_token(block, Word, next)) return;
        text += next;
    }
}

Kind read_word(Load_block& block, std::string& text) {
    if (is_digit(text[0])) {
        if (text == etc_misprint) {
            skip_to_char_token(block, Period);
            text.assign(etc_text);
            return Etc;
        }
        if (!is_digit_word(text)) return Number;
    }
    if (is_letter_abbreviation(text) && join_abbreviation(block, text)) return Word;
    if (text[0] != '#') join_hyphenated(block, text);
    return Word;
}

// "<" and the raw character tokens up to ">" or the end of the paragraph,
// each followed by a blank; closed with ">" in either case.
Kind read_angle_group(Load_block& block, std::string& text) {
    text.assign(1, '<');
    std::string inner;
    for (Kind kind = get_char_token(block, inner); kind != Greater && kind != End;
         kind = get_char_token(block, inner)) {
        text += inner;
        text += ' ';
    }
    text += '>';
    return Angled;
}

}  // namespace

Kind get_word(Load_block& block, std::string& text) {
    if (!block.word_consumed) {
        block.word_consumed = true;
        text = block.word_text;
        return block.word_kind;
    }
    Kind kind = get_token_skip_comments(block, text);
    if (kind == Ampersand) {
        kind = read_ampersand(block, text);
    } else if (kind == Word) {
        kind = read_word(block, text);
    } else if (kind == Less) {
        kind = read_angle_group(block, text);
    }
    block.word_text = text;
    block.word_kind = kind;
    return kind;
}

int expect_word(Load_block& block, Kind kind) {
    std::string scratch;
    if (get_word(block, scratch) == kind) return 1;
    block.word_consumed = false;
    return 0;
}

bool is_letter_abbreviation(const std::string& text) {
    if (text.size() != 1) return false;
    const char c = text[0];
    if (c >= 'a' && c <= 'z') return c != 'n' && c != 'v';
    if (c >= 'A' && c <= 'Z') return c != 'N' && c != 'V';
    return false;
}
