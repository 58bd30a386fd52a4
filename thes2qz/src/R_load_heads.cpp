// Head entry parser: one numbered head with all its paragraphs.
//
// The head entry line carries the number, an optional cross reference in
// braces, the name or names, up to two bracketed descriptions, a dash, a
// part-of-speech mark and the start of the first paragraph. The parser
// fills the head fields of the Load_block, has write_head write the head's
// statements, and hands each part-of-speech paragraph to parse_paragraph.
// It returns when a line no longer belongs to the head; a heading or head
// entry line that ends it is given back for the driver.
#include <cstdio>
#include <string>

#include "R_bra.h"
#include "R_load.h"

namespace {

// Prints the head entry line right-aligned in 25 columns after a tab.
void print_entry_line(const std::string& line) {
    std::string shown = "\t";
    if (line.size() < 25) shown.append(25 - line.size(), ' ');
    shown += line;
    shown += '\n';
    std::fwrite(shown.data(), 1, shown.size(), stdout);
}

void clear_head_fields(Load_block& block) {
    for (std::string* field : {&block.head_name, &block.head_name2, &block.desc1, &block.desc2,
                               &block.head_number, &block.rel1, &block.rel2, &block.rel3, &block.pos})
        field->clear();
}

struct Mark_pos {
    Kind mark;
    const char* pos;
};

// The part of speech that a mark line opens as a further paragraph. A
// phrase mark is absent: later phrase paragraphs are skipped.
constexpr Mark_pos further_paragraph_marks[] = {
    {NounMark, "N"}, {VerbMark, "V"}, {AdjMark, "Adj"}, {AdvMark, "Adv"}, {IntMark, "Int"},
};

const char* further_paragraph_pos(Kind kind) {
    for (const Mark_pos& entry : further_paragraph_marks)
        if (entry.mark == kind) return entry.pos;
    return nullptr;
}

bool is_pos_mark(Kind kind) { return kind >= NounMark && kind <= IntMark; }

bool is_dash(Kind kind) { return kind == Hyphen || kind == Dash; }

// The states of the reader of names, descriptions and the first part of
// speech on the head entry line.
enum class Step { first, name, after_name, after_name2, description, separator, mark_ahead, mark, done };

class Head_line_reader {
public:
    Head_line_reader(Load_block& block, out_Stream& trace) : block_(block), trace_(trace) {}

    void run() {
        Step step = Step::first;
        while (step != Step::done) step = advance(step);
    }

private:
    Step advance(Step step) {
        switch (step) {
            case Step::first: return first();
            case Step::name: return name();
            case Step::after_name: return after_name();
            case Step::after_name2: return after_name2();
            case Step::description: return description();
            case Step::separator: return separator();
            case Step::mark_ahead: read();
                return Step::mark;
            case Step::mark: return mark();
            case Step::done: break;
        }
        return Step::done;
    }

    void read() { kind_ = get_phrase(block_, text_); }

    // A leading bracketed text is the first description; a dash at once
    // means the head has no name.
    Step first() {
        read();
        if (kind_ == Bracketed) {
            block_.desc1 = text_;
            expect_word(block_, Period);
            read();
            return Step::name;
        }
        if (kind_ == Dash) {
            block_.head_name = "Vigor";
            return Step::mark_ahead;
        }
        return Step::name;
    }

    Step name() {
        if (kind_ == Word) {
            block_.head_name = text_;
        } else {
            report_error(block_, trace_, 555);
            block_.head_name = "???";
        }
        expect_word(block_, Period);
        return Step::after_name;
    }

    Step after_name() {
        read();
        if (is_dash(kind_)) return Step::mark_ahead;
        if (kind_ == Word) {
            block_.head_name2 = text_;
            return Step::after_name2;
        }
        if (kind_ == Bracketed) return Step::description;
        if (kind_ == NounMark) return Step::mark;
        return Step::after_name2;
    }

    Step after_name2() {
        expect_word(block_, Period);
        if (!block_.desc2.empty()) return Step::separator;
        read();
        if (is_dash(kind_)) return Step::mark_ahead;
        if (kind_ == Bracketed) return Step::description;
        report_error(block_, trace_, 777);
        return Step::separator;
    }

    // A further description fills desc1, then desc2 (a third replaces the second).
    Step description() {
        (block_.desc1.empty() ? block_.desc1 : block_.desc2) = text_;
        expect_word(block_, Period);
        return block_.head_name2.empty() ? Step::after_name : Step::separator;
    }

    Step separator() {
        if (!expect_word(block_, Dash) && !expect_word(block_, Hyphen)) report_error(block_, trace_, 888);
        return Step::mark_ahead;
    }

    // The part of speech of the first paragraph. A phrase standing where the
    // mark belongs makes a noun paragraph; the phrase itself yields no word.
    Step mark() {
        if (is_pos_mark(kind_)) {
            block_.pos = text_.substr(0, text_.size() - 1);
            expect_word(block_, Period);
        } else if (kind_ == Word) {
            block_.pos = "N";
        } else if (kind_ == Bracketed) {
            return Step::description;
        } else {
            report_error(block_, trace_, 999);
        }
        return Step::done;
    }

    Load_block& block_;
    out_Stream& trace_;
    Kind kind_ = End;
    std::string text_;
};

void read_head_number(Load_block& block) {
    std::string token;
    get_word(block, token);
    block.head_number = (!token.empty() && token[0] == '#') ? token.substr(1) : token;
    expect_word(block, Period);
    expect_word(block, Period);
}

// The head's further paragraphs, each opened by a mark line; continuation
// lines of a skipped phrase paragraph are skipped with it.
void parse_further_paragraphs(Load_block& block, out_Stream& trace) {
    for (;;) {
        Kind kind = next_line_kind(block);
        if (kind == Word || kind == PhrMark) continue;
        const char* pos = further_paragraph_pos(kind);
        if (pos == nullptr) {
            if (kind == Heading || kind == HeadNumber) block.line_consumed = false;
            return;
        }
        expect_word(block, Word);
        expect_word(block, Period);
        parse_paragraph(block, trace, pos);
    }
}

}  // namespace

int parse_head_entry(Load_block& block, out_Stream& trace) {
    print_entry_line(block.line);
    clear_head_fields(block);
    read_head_number(block);
    parse_cross_ref(block, trace, block.rel1, block.rel2, block.rel3);
    Head_line_reader(block, trace).run();
    write_head(block, trace);
    const std::string first_pos = block.pos;
    parse_paragraph(block, trace, first_pos);
    parse_further_paragraphs(block, trace);
    return 1;
}

int parse_cross_ref(Load_block& block, out_Stream& trace, std::string& first, std::string& second,
                    std::string& third) {
    if (!expect_word(block, OpenBrace)) return 0;
    if (get_word(block, first) != Word) {
        report_error(block, trace, 444);
        return 1;
    }
    expect_word(block, Period);
    if (fold_kind(get_word(block, second)) != Word) {
        report_error(block, trace, 444);
        return 1;
    }
    if (expect_word(block, CloseBrace)) return 1;
    expect_word(block, Comma);
    if (fold_kind(get_word(block, third)) == Word && expect_word(block, CloseBrace)) return 2;
    report_error(block, trace, 444);
    return 1;
}
