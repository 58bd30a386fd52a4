// Character tokenizer: the lowest token layer.
//
// Cuts the current line into character tokens: punctuation marks, the
// comment brackets "<--", "-->" and "--.", the dashes "--" and "-", quoted
// texts, words and numbers. Characters that fit none of these are dropped.
//
// What callers can rely on:
// - get_char_token keeps one token of give-back: clearing token_consumed
//   right after a read makes the next read deliver that token again.
// - A paragraph runs on over its continuation lines; when it has no more
//   tokens, End (with the text "") comes back on every call until a parser
//   moves the line classifier on to the next line.
// - get_token_skip_comments skips "<--" ... "-->" spans, nested to any
//   depth, with a depth count rather than recursion, so a damaged e-text
//   cannot exhaust the stack.
#include "R_load.h"

namespace {

constexpr Char_set word_start_chars{
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789#'"};

// The marks that are one token of one character whatever follows them.
// "<" and "-" look ahead and are decided in punctuation_at.
struct Single_mark {
    char mark;
    Kind kind;
};

constexpr Single_mark single_marks[] = {
    {',', Comma},        {'.', Period},    {'&', Ampersand},    {'^', Caret},
    {':', Colon},        {')', CloseParen}, {']', CloseBracket}, {'}', CloseBrace},
    {'(', OpenParen},    {'[', OpenBracket}, {'{', OpenBrace},   {'|', Bar},
    {'>', Greater},      {';', Semicolon}, {'=', Equals},       {'*', Asterisk},
    {'~', Tilde},        {'!', Exclamation}, {'?', Question},   {'%', Percent},
    {'@', At},
};

// The kind of each single mark by byte; End for every other byte.
class Single_mark_table {
public:
    constexpr Single_mark_table() : kinds_{} {
        for (const Single_mark& m : single_marks) kinds_[static_cast<unsigned char>(m.mark)] = m.kind;
    }
    constexpr Kind kind_of(char c) const { return kinds_[static_cast<unsigned char>(c)]; }

private:
    Kind kinds_[256];
};

constexpr Single_mark_table single_mark_kinds;

// A punctuation token: its kind and the characters it takes (0: none).
struct Mark {
    Kind kind;
    int length;
};

// The punctuation token that starts with `c`, given the two characters
// after it (NUL past the end of the line).
Mark punctuation_at(char c, char next, char after_next) {
    if (c == '<') return (next == '-' && after_next == '-') ? Mark{CommentOpen, 3} : Mark{Less, 1};
    if (c == '-') {
        if (next != '-') return {Hyphen, 1};
        if (after_next == '>' || after_next == '.') return {CommentClose, 3};
        // Of three or more "-" only the first is taken; the rest is the
        // next token.
        if (after_next == '-') return {Hyphen, 1};
        return {Dash, 2};
    }
    Kind kind = single_mark_kinds.kind_of(c);
    return {kind, kind == End ? 0 : 1};
}

bool all_digits(const std::string& text) {
    for (char c : text)
        if (!is_digit(c)) return false;
    return true;
}

void drop_trailing_controls(std::string& text) {
    std::size_t length = text.size();
    while (length > 0 && is_blank_or_control(text[length - 1])) --length;
    text.resize(length);
}

// A word or number from `column` up to the next word delimiter, which is
// left for the next call. The number test looks at the characters as
// scanned, so a word that ends in a control character is no number even
// though the control character is trimmed from its text.
Kind read_word_or_number(Load_block& block, std::string& text) {
    char stop;
    scan_until(block.line, block.column, word_delimiters, text, stop);
    if (stop != '\0') --block.column;
    const bool number = all_digits(text);
    drop_trailing_controls(text);
    return number ? Number : Word;
}

// A quoted text after the opening quote at `column`, without its quotes.
// It ends at the closing quote (consumed), before a "[" (left for the next
// call), or at the end of the line, in which case it runs on over one
// continuation line, if the next line is one.
Kind read_quoted(Load_block& block, std::string& text) {
    ++block.column;
    char stop;
    scan_until(block.line, block.column, quote_stops, text, stop);
    if (stop == '"') return Quoted;
    if (stop == '[') {
        --block.column;
        return Quoted;
    }
    if (next_continuation_line(block) > 0) {
        std::string rest;
        scan_until(block.line, block.column, quote_stops, rest, stop);
        text += ' ';
        text += rest;
        if (stop == '[') --block.column;
    }
    return Quoted;
}

}  // namespace

Kind next_char_token(Load_block& block, std::string& text) {
    if (!block.line_consumed) return End;  // the line is given back: nothing to read
    const std::string& line = block.line;
    const int length = static_cast<int>(line.size());
    for (;;) {
        const char c = skip_blanks(line, block.column);
        if (c == '\0') {
            text.clear();
            return End;
        }
        const int start = block.column;
        const char next = start < length ? line[start] : '\0';
        const char after_next = start + 1 < length ? line[start + 1] : '\0';
        if (c == '"') return read_quoted(block, text);
        const Mark mark = punctuation_at(c, next, after_next);
        if (mark.length > 0) {
            block.column += mark.length;
            text.assign(line, start - 1, mark.length);
            return mark.kind;
        }
        if (word_start_chars.has(c)) return read_word_or_number(block, text);
        ++block.column;  // a character outside the tables is dropped
    }
}

Kind get_char_token(Load_block& block, std::string& text) {
    if (!block.token_consumed) {
        block.token_consumed = true;
        text = block.token_text;
        return block.token_kind;
    }
    text.clear();
    Kind kind;
    while ((kind = next_char_token(block, text)) == End && next_continuation_line(block) > 0) {
    }
    block.token_text = text;
    block.token_kind = kind;
    return kind;
}

Kind get_token_skip_comments(Load_block& block, std::string& text) {
    Kind kind = get_char_token(block, text);
    std::string skipped;
    while (kind == CommentOpen) {
        // Skip to the "-->" that closes this span; every "<--" inside opens
        // a span that must close first.
        int depth = 1;
        while (depth > 0) {
            const Kind inner = get_char_token(block, skipped);
            if (inner == End) return End;  // `text` still holds "<--"
            if (inner == CommentOpen) ++depth;
            if (inner == CommentClose) --depth;
        }
        kind = get_char_token(block, text);
    }
    return kind;
}

int expect_char_token(Load_block& block, Kind kind, std::string& text) {
    if (get_char_token(block, text) == kind) return 1;
    block.token_consumed = false;
    return 0;
}

Kind skip_to_char_token(Load_block& block, Kind kind) {
    std::string skipped;
    Kind read;
    do {
        read = get_char_token(block, skipped);
    } while (read != kind && read != End);
    return read;
}
