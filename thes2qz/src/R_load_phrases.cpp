// Phrase tokenizer: the top token layer, the one the thesaurus parsers read.
//
// Turns word tokens into the units of a paragraph: part-of-speech marks,
// head numbers, runs of words (phrases), quoted texts, "&c." and "&c. v.",
// bracketed and parenthesised groups, and single punctuation.
//
// What callers can rely on:
// - Every get_phrase starts by clearing phrase_words and phrase_count; a
//   phrase or a group leaves its items there, and phrase_count is their
//   number. Every other result leaves them empty.
// - Commas between items never come out.
// - End ("***END OF FILE***") comes at the end of every paragraph and keeps
//   coming until the parser moves on to the next line.
// - The token that ended a phrase is pending at the word level, so giving
//   the word level back once more changes nothing.
#include <string_view>

#include "R_load.h"

namespace {

constexpr std::string_view end_text = "***END OF FILE***";
constexpr std::string_view etc_verb_text = "&c. v.";
// Not the first item of a bracketed group: ends the group and is read again.
constexpr std::string_view badge_word = "badge";

// Part-of-speech words, matched case-sensitively against the whole first
// word of a phrase.
struct Part_of_speech {
    std::string_view word;
    Kind kind;
    std::string_view mark;
};

constexpr Part_of_speech parts_of_speech[] = {
    {"N", NounMark, "N."},       {"V", VerbMark, "V."},       {"Adj", AdjMark, "Adj."},
    {"Adv", AdvMark, "Adv."},    {"Phr", PhrMark, "Phr."},    {"phr", PhrMark, "Phr."},
    {"Int", IntMark, "Int."},    {"n", InlineNoun, "n."},     {"v", InlineVerb, "v."},
    {"adj", InlineAdj, "adj."},  {"adv", InlineAdv, "adv."},
};

const Part_of_speech* part_of_speech(const std::string& word) {
    for (const Part_of_speech& entry : parts_of_speech)
        if (word == entry.word) return &entry;
    return nullptr;
}

void add_item(Load_block& block, const std::string& item) {
    block.phrase_words.push_back(item);
    ++block.phrase_count;
}

// Words, numbers and "&c." are set off by a blank from what precedes them
// in a group; other items are appended directly.
void separate_item(Kind kind, std::string& text) {
    if (fold_kind(kind) == Word && !text.empty()) text += ' ';
}

// After "#12" without a period: the head number starts a phrase when a
// word in lower case follows. The token after it stays pending.
bool head_number_starts_phrase(Load_block& block) {
    if (expect_word(block, Period)) return false;
    std::string next;
    const Kind kind = get_word(block, next);
    block.word_consumed = false;
    return kind == Word && !next.empty() && is_lower_letter(next[0]);
}

// Runs on from the first word in `text` over the Word tokens that follow;
// a word beginning with "#" or any other token ends the phrase and stays
// pending.
void collect_phrase(Load_block& block, std::string& text) {
    add_item(block, text);
    std::string word;
    while (get_word(block, word) == Word && !word.starts_with('#')) {
        text += ' ';
        text += word;
        add_item(block, word);
    }
    block.word_consumed = false;
}

Kind read_word_phrase(Load_block& block, std::string& text) {
    if (const Part_of_speech* entry = part_of_speech(text)) {
        text.assign(entry->mark);
        expect_word(block, Period);
        return entry->kind;
    }
    if (text[0] == '#' && !head_number_starts_phrase(block)) return HeadNumber;
    collect_phrase(block, text);
    return Word;
}

bool is_group_close(Kind kind) { return kind == CloseBracket || kind == CloseParen || kind == CloseBrace; }

// The items after "[" up to a closing "]", ")" or "}" (consumed), a later
// "badge" (given back) or an author's name, which ends the group.
void read_bracketed_group(Load_block& block, std::string& text) {
    text.clear();
    std::string item;
    for (Kind kind; (kind = get_word(block, item)) > End;) {
        if (fold_kind(kind) == Word && !text.empty() && item == badge_word) {
            block.word_consumed = false;
            return;
        }
        separate_item(kind, text);
        if (is_group_close(kind)) return;
        if (item == quoted_authors[0]) {
            // Written with one extra letter: the text drops it, the item keeps
            // it, and the "]" is left for the caller.
            text.append(item, 0, item.size() - 1);
            add_item(block, item);
            return;
        }
        text += item;
        add_item(block, item);
        if (item == quoted_authors[1] || item == quoted_authors[2]) {
            expect_word(block, CloseBracket);
            return;
        }
    }
}

// The items after "(" up to a closing ")" or "]" (consumed), a ";" (given
// back at the character level) or an item beginning with a digit 1 to 9,
// after which a ")" is consumed if it follows. A "}" is an ordinary item.
void read_parenthesized_group(Load_block& block, std::string& text) {
    text.clear();
    std::string item;
    for (Kind kind; (kind = get_word(block, item)) > End;) {
        if (kind == Semicolon) {
            block.token_consumed = false;
            return;
        }
        separate_item(kind, text);
        if (kind == CloseParen || kind == CloseBracket) return;
        text += item;
        add_item(block, item);
        if (!item.empty() && is_nonzero_digit(item[0])) {
            expect_char_token(block, CloseParen, item);
            return;
        }
    }
}

}  // namespace

Kind get_phrase(Load_block& block, std::string& text) {
    text.clear();
    block.phrase_words.clear();
    block.phrase_count = 0;
    Kind kind;
    do {
        kind = get_word(block, text);
    } while (kind == Comma);
    switch (kind) {
        case End:
            text.assign(end_text);
            return End;
        case Quoted:
            text.insert(0, 1, '"');
            text += '"';
            return Quoted;
        case EtcVerb:
            text.assign(etc_verb_text);
            return EtcVerb;
        case OpenBracket:
            read_bracketed_group(block, text);
            return Bracketed;
        case OpenParen:
            read_parenthesized_group(block, text);
            return Parenthesized;
        case Word:
            return read_word_phrase(block, text);
        default:
            // "&c.", ".", ";", "-" and every other token keep the word
            // token's text.
            return kind;
    }
}

Kind fold_kind(Kind kind) { return (kind == Number || kind == Word || kind == Etc) ? Word : kind; }
