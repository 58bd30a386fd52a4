// Paragraph parser: the text of one part of speech within a head, from
// after its mark to the end of the paragraph (the token stream's End).
//
// A period closes a group, a semicolon closes a segment, commas separate
// words and phrases. The parser names groups (by a bracketed title or a
// number) and segments (by a bracketed title, the word that opens them or
// a number), writes their objects and one word statement per word or
// phrase, sends other bracketed texts to the remarks file, counts words and
// word keys, and traces everything it reads.
#include <string>

#include "R_bra.h"
#include "R_load.h"

namespace {

// The longest quoted text (quotes included) that is used as a word, and
// the longest bracketed text with delimiters that can still be a title.
constexpr std::size_t max_quoted_word = 60;
constexpr std::size_t max_delimited_title = 40;

bool is_inline_mark(Kind kind) { return kind >= InlineVerb && kind <= InlineAdv; }

class Paragraph_parser {
public:
    Paragraph_parser(Load_block& block, out_Stream& trace) : block_(block), trace_(trace) {}

    void start(const std::string& pos) {
        block_.group_path.clear();
        block_.segment_path.clear();
        block_.last_word.clear();
        block_.pos = pos;
        write_line_of(trace_, {"\t\t\t\tPARAG:", block_.head_name, "->", pos});
        write_parag(block_);
    }

    void run() {
        for (;;) {
            Kind kind = read_token();
            switch (kind) {
                case End: return;
                case Period: close_group(); break;
                case Semicolon: close_segment(); break;
                case Quoted: quoted(); break;
                case Bracketed: bracketed(); break;
                default: ordinary(kind); break;
            }
        }
    }

private:
    // A cross reference in braces, or else the next phrase.
    Kind read_token() {
        for (std::string* field : {&rel1_, &rel2_, &rel3_}) field->clear();
        if (parse_cross_ref(block_, trace_, rel1_, rel2_, rel3_) != 0) return CrossRef;
        return get_phrase(block_, text_);
    }

    void close_group() {
        new_group_ = true;
        block_.group_path.clear();
        block_.segment_path.clear();
        block_.last_word.clear();
    }

    void close_segment() {
        new_segment_ = true;
        block_.segment_path.clear();
        block_.last_word.clear();
    }

    void open_group(const std::string& name) {
        ++group_count_;
        block_.group_path.assign(1, '\\');
        block_.group_path += block_.pos;
        block_.group_path += '\\';
        block_.group_path += name;
        new_group_ = false;
        segment_count_ = 0;
        close_segment();  // the new group has no segment yet
        write_line_of(trace_, {"\t\t\t\t GRP:", block_.group_path});
        write_group(block_);
    }

    void open_segment(const std::string& name) {
        block_.segment_path.assign(block_.group_path);
        block_.segment_path += '\\';
        block_.segment_path += name;
        block_.last_word.clear();
        write_line_of(trace_, {"\t\t\t\t  Sgm:", block_.segment_path});
        new_segment_ = false;
        write_segm(block_);
    }

    // A short quoted text is used as a word, blanked and trimmed.
    void quoted() {
        write_line_of(trace_, {"\t\t\t\t\t=>", text_});
        if (text_.size() > max_quoted_word) return;
        replace_delimiters(text_, ' ');
        trim_text(text_);
        ordinary(Word);
    }

    // A bracketed text titles a group or a segment when one is due and it
    // fits; otherwise it is a remark.
    void bracketed() {
        write_line_of(trace_, {"\t\t\t\t\t=>[", text_, "]"});
        const bool has_delimiter = !has_no_delimiter(text_);
        if (new_group_) {
            if (has_delimiter && text_.size() > max_delimited_title) {
                write_remark(block_, text_);
                return;
            }
            if (has_delimiter) replace_delimiters(text_, '-');
            open_group(text_);
        } else if (new_segment_ && !has_delimiter) {
            ++segment_count_;
            open_segment(text_);
        } else {
            write_remark(block_, text_);
        }
    }

    void ordinary(Kind kind) {
        if (new_group_) open_group(std::to_string(group_count_ + 1));
        if (kind == Word) replace_delimiters(text_, '-');
        if (new_segment_) {
            ++segment_count_;
            open_segment(kind == Word ? text_ : std::to_string(segment_count_));
        }
        switch (kind) {
            case Word: word(); break;
            case Etc: etc_reference(); break;
            case Parenthesized: write_line_of(trace_, {"\t\t\t\t\t=>(", text_, ")"}); break;
            case Angled: write_line_of(trace_, {"\t\t\t\t\t=></", text_, "/>"}); break;
            case CrossRef: write_line_of(trace_, {"\t\t\t\t\t=>{", rel1_, ",", rel2_, ",", rel3_, "}"}); break;
            case Exclamation: trace_.write_line("\t\t\t\t\t=>!"); break;
            default: write_line_of(trace_, {"\t\t\t\t\t  ???>", text_}); break;
        }
    }

    // A word statement for the word or phrase, and its counts.
    void word() {
        key_.assign(text_);
        key_ += ':';
        key_ += block_.pos;
        if (!text_.empty()) key_ += text_[0];
        write_line_of(trace_, {"\t\t\t\t\t", text_});
        write_word(block_, key_);
        for (int i = 0; i < block_.phrase_count; ++i) count_word(block_.program, block_.phrase_words[i]);
        count_phrase(block_.program, key_);
    }

    // "&c." and what it refers to: a number, an inline part of speech, or
    // (after a parenthesised hint) either of those; anything else is traced
    // after "???".
    void etc_reference() {
        expect_word(block_, Period);
        std::string line = "\t\t\t\t\t" + text_;
        expect_word(block_, Period);
        std::string reference;
        Kind kind = get_phrase(block_, reference);
        if (kind == Parenthesized) {
            line += "(" + reference + ") ";
            kind = get_phrase(block_, reference);
        }
        if (kind == Number || kind == Word) {
            line += " ";
        } else if (is_inline_mark(kind)) {
            line += "->";
        } else {
            line += "???";
        }
        write_line_of(trace_, {line, reference});
    }

    Load_block& block_;
    out_Stream& trace_;
    bool new_group_ = true;
    bool new_segment_ = true;
    int group_count_ = 0;
    int segment_count_ = 0;
    std::string text_;
    std::string rel1_, rel2_, rel3_;
    std::string key_;  // the word key being written
};

}  // namespace

int parse_paragraph(Load_block& block, out_Stream& trace, const std::string& pos) {
    Paragraph_parser parser(block, trace);
    parser.start(pos);
    parser.run();
    return End;
}
