// Line classifier: the bottom of source reading.
//
// classify_line reads the e-text a line at a time, skips blank lines,
// applies the fix-up rules for the few irregular lines of the e-text,
// follows "<--" ... "-->" comment blocks and gives every other line a kind:
// Heading, HeadNumber, a part-of-speech mark (NounMark to IntMark) or Word
// (a continuation line). It keeps one line of give-back: a caller clears
// line_consumed right after a delivery and the next call delivers the same
// line and kind again. Every call drops a given-back character or word
// token.
#include "R_load.h"

namespace {

// The values a non-blank line is classified by, taken after trimming.
struct First_chars {
    char first = '\0';
    std::string_view two;         // "" below 2 characters
    std::string_view three;       // "" below 3 characters
    std::string_view last_three;  // "" below 3 characters
    std::string_view four;        // "" below 5 characters (five, not four)
};

First_chars first_chars_of(const std::string& line) {
    First_chars f;
    std::string_view text(line);
    f.first = text[0];
    if (text.size() >= 2) f.two = text.substr(0, 2);
    if (text.size() >= 3) {
        f.three = text.substr(0, 3);
        f.last_three = text.substr(text.size() - 3);
    }
    if (text.size() >= 5) f.four = text.substr(0, 4);
    return f;
}

// Reads the next line into block.line; false at the end of the input.
bool read_raw_line(Load_block& block) {
    block.line.clear();
    return block.input.read_line(block.line) >= 0;
}

void discard_lines(Load_block& block, int count) {
    std::string dropped;
    for (int i = 0; i < count; ++i) block.input.read_line(dropped);
}

void note_blank_line(Load_block& block) {
    if (block.after_blank) block.after_two_blanks = true;
    block.after_blank = true;
}

enum class Fix_up { classify, read_on };

// The fix-up rules, tried in order; may rewrite or drop the line.
Fix_up apply_fix_ups(Load_block& block, const First_chars& f) {
    if (f.four == "Or p") {
        discard_lines(block, 1);
        return Fix_up::read_on;
    }
    if (f.four == "CONT") {
        block.line.insert(0, "4. ");
        return Fix_up::classify;
    }
    if (f.four == "Myth") {
        block.line.insert(0, "2. ");
        return Fix_up::classify;
    }
    if (!block.after_blank) return Fix_up::classify;
    if (block.line.find("V. desire;") != std::string::npos) {
        discard_lines(block, 2);
        block.after_blank = block.after_two_blanks;
        return Fix_up::read_on;
    }
    if (f.four == "1The" || f.four == "[not") {
        discard_lines(block, 1);
        return Fix_up::read_on;
    }
    return Fix_up::classify;
}

// A mark that opens a part-of-speech paragraph, by its first four characters.
struct Mark_rule {
    const char* four;
    Kind kind;
};

constexpr Mark_rule four_char_marks[] = {
    {"Adj.", AdjMark}, {"Adv.", AdvMark}, {"Phr.", PhrMark}, {"Int.", IntMark},
};

// The classification rules, tried in order; the first that matches decides.
Kind classify_text(Load_block& block, const First_chars& f, int indent_column) {
    // A line that is only "%" frames a section heading in the e-text; it is
    // passed over like a comment so that it cannot swallow the next line.
    if (block.line == "%") return Comment;
    if (f.last_three == "-->" || f.last_three == "--.") {
        block.in_comment = false;
        return Comment;
    }
    if (f.three == "<--") {
        block.in_comment = true;
        return Comment;
    }
    if (block.in_comment) return Comment;
    if (f.first == '#' || f.four == "223.") return HeadNumber;
    if (block.saved_kind == Heading) return Heading;
    if (is_lower_letter(f.first) || f.first == '"') return Word;
    if (f.two == "V.") return VerbMark;
    if (f.two == "N." && indent_column > 2) return NounMark;
    for (const Mark_rule& rule : four_char_marks)
        if (f.four == rule.four) return rule.kind;
    if (block.after_blank) return Heading;
    if (f.four == "2. S") return Heading;
    return Word;
}

}  // namespace

Kind classify_line(Load_block& block) {
    block.token_consumed = true;
    block.word_consumed = true;
    if (!block.line_consumed) {
        block.line = block.saved_line;
        block.line_consumed = true;
        return block.saved_kind;
    }
    for (;;) {
        if (!read_raw_line(block)) return End;
        int indent_column = 1;
        skip_blanks(block.line, indent_column);
        trim_text(block.line);
        if (block.line.empty()) {
            note_blank_line(block);
            continue;
        }
        block.column = 1;
        First_chars f = first_chars_of(block.line);
        if (apply_fix_ups(block, f) == Fix_up::read_on) continue;
        // Rules 2 and 3 may have prefixed the line: classify the new text.
        f = first_chars_of(block.line);
        Kind kind = classify_text(block, f, indent_column);
        if (kind != Comment) {
            block.after_blank = false;
            block.after_two_blanks = false;
            block.saved_line = block.line;
            block.saved_kind = kind;
        }
        block.line_consumed = true;
        return kind;
    }
}

Kind next_continuation_line(Load_block& block) {
    for (;;) {
        Kind kind = classify_line(block);
        if (kind == End || kind == Word) return kind;
        if (kind == Comment || kind == CommentOpen || kind == CommentClose) continue;
        block.line_consumed = false;
        return End;
    }
}
