// The trace read line by line against the segments, words and labels of
// the load (qz_trace.h).
//
// The lines it reads, each after its indent of tabs:
//   "\t\t\t\tPARAG:..." and "\t\t\t\t GRP:..."   a paragraph or group begins
//   "\t\t\t\t  Sgm:" + the segment's path         the next segment
//   "\t\t\t\t\t&c." + reference                   a cross reference
//   "\t\t\t\t\t=>[" + text + "]"                  a bracketed text
//   "\t\t\t\t\t=>..." and "\t\t\t\t\t  ???>..."   other texts, passed over
//   "\t\t\t\t\t" + word                           the next word of the segment
// Every other line (headings, heads, errors) is passed over.
#include "qz_trace.h"

namespace qz {
namespace {

constexpr std::string_view paragraph_mark = "\t\t\t\tPARAG:";
constexpr std::string_view group_mark = "\t\t\t\t GRP:";
constexpr std::string_view segment_mark = "\t\t\t\t  Sgm:";
constexpr std::string_view item_mark = "\t\t\t\t\t";
constexpr std::string_view ref_mark = "&c.";
constexpr std::string_view bracket_mark = "=>[";
constexpr std::string_view other_marks[] = {"=>", "  ???>"};

// A name less the "#2", "#3", ... that the converter gives a repeated
// name, at the end of each of its parts.
std::string without_renames(std::string_view name) {
    std::string out;
    std::size_t i = 0;
    while (i < name.size()) {
        if (name[i] == '#') {
            std::size_t j = i + 1;
            while (j < name.size() && name[j] >= '0' && name[j] <= '9') ++j;
            if (j > i + 1 && (j == name.size() || name[j] == '\\')) {
                i = j;
                continue;
            }
        }
        out += name[i++];
    }
    return out;
}

// The runs of letters and digits (and of bytes over 127) of a text, one
// blank between them: what a label's text keeps whether the converter
// blanked out its punctuation or not.
std::string skeleton(std::string_view text) {
    std::string out;
    bool gap = false;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        const bool kept = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0x80;
        if (!kept) {
            gap = true;
            continue;
        }
        if (gap && !out.empty()) out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

// A head's number as the e-text writes it: digits and at most one letter.
bool head_number(std::string_view text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0 || digits > 9) return false;
    return digits == text.size() || (digits + 1 == text.size() && text[digits] >= 'a' && text[digits] <= 'z');
}

std::string quoted_text(std::string_view s) { return "'" + std::string(s) + "'"; }

// A trace line as a finding shows it: without the tabs that indent it.
std::string_view without_indent(std::string_view line) {
    while (line.starts_with('\t')) line.remove_prefix(1);
    return line;
}

}  // namespace

Trace_reader::Trace_reader(const Object_table& objects, const std::vector<Trace_segment>& segments,
                           const std::vector<Trace_source>& sources)
    : objects_(objects), segments_(segments), sources_(sources) {}

void Trace_reader::part(std::uint64_t line, std::string_view text, std::string why) {
    if (parted_) return;
    parted_ = true;
    parting_line_ = line;
    parting_text_ = std::string(without_indent(text));
    parting_ = std::move(why);
    refs_.clear();
    label_places_.clear();
    bracket_.reset();
}

void Trace_reader::line(std::string_view text, std::uint64_t number) {
    if (parted_) return;
    if (bracket_) settle_bracket(text);
    if (text.starts_with(paragraph_mark) || text.starts_with(group_mark)) {
        close_segment(number, text);
        in_segment_ = false;
    } else if (text.starts_with(segment_mark)) {
        segment_line(text.substr(segment_mark.size()), number, text);
    } else if (text.starts_with(item_mark)) {
        const std::string_view item = text.substr(item_mark.size());
        if (item.starts_with(ref_mark)) {
            ref_line(item.substr(ref_mark.size()), number, text);
        } else if (item.starts_with(bracket_mark) && item.ends_with(']')) {
            if (in_segment_ && next_word_ > 0) {
                const std::size_t segment = next_segment_ - 1;
                const Trace_word& word = segments_[segment].words[next_word_ - 1];
                bracket_ = Label_place{segment, word.seq, next_word_,
                                       std::string(item.substr(bracket_mark.size(),
                                                               item.size() - bracket_mark.size() - 1))};
                bracket_word_ = word.word;
            }
        } else if (!item.starts_with(other_marks[0]) && !item.starts_with(other_marks[1])) {
            word_line(item, number, text);
        }
    }
}

// A bracketed text after a word is the label of that word when the next
// Source statement names that word with that text, unless the next line
// makes it a group's or segment's title.
void Trace_reader::settle_bracket(std::string_view next_line) {
    Label_place place = std::move(*bracket_);
    bracket_.reset();
    for (const std::string_view mark : {group_mark, segment_mark})
        if (next_line.starts_with(mark)) {
            const std::string_view path = next_line.substr(mark.size());
            const std::size_t slash = path.rfind('\\');
            if (skeleton(path.substr(slash == std::string_view::npos ? 0 : slash + 1)) == skeleton(place.written))
                return;
        }
    if (next_source_ >= sources_.size()) return;
    const Trace_source& source = sources_[next_source_];
    if (source.word != bracket_word_ || skeleton(source.text) != skeleton(place.written)) return;
    label_places_.push_back(std::move(place));
    ++next_source_;
}

void Trace_reader::close_segment(std::uint64_t number, std::string_view text) {
    if (!in_segment_) return;
    const Trace_segment& segment = segments_[next_segment_ - 1];
    if (next_word_ != segment.words.size())
        part(number, text,
             "the trace gives " + std::to_string(next_word_) + " words of the segment " +
                 quoted_text(objects_.name(segment.id)) + ", which has " + std::to_string(segment.words.size()));
}

void Trace_reader::segment_line(std::string_view path, std::uint64_t number, std::string_view text) {
    close_segment(number, text);
    if (parted_) return;
    if (next_segment_ >= segments_.size())
        return part(number, text,
                    "the trace has more segments than the " + std::to_string(segments_.size()) +
                        " of the class files");
    const Trace_segment& segment = segments_[next_segment_];
    const std::string name = without_renames(objects_.name(segment.id));
    if (path.empty() || !name.ends_with(path) || name.size() == path.size())
        return part(number, text,
                    "segment " + std::to_string(next_segment_ + 1) + " of the trace is " + quoted_text(path) +
                        ", of the class files " + quoted_text(objects_.name(segment.id)));
    ++next_segment_;
    in_segment_ = true;
    next_word_ = 0;
}

void Trace_reader::word_line(std::string_view word, std::uint64_t number, std::string_view text) {
    if (!in_segment_) return part(number, text, "a word outside any segment");
    const Trace_segment& segment = segments_[next_segment_ - 1];
    if (next_word_ >= segment.words.size())
        return part(number, text,
                    "the segment " + quoted_text(objects_.name(segment.id)) + " has " +
                        std::to_string(segment.words.size()) + " words in the class files, and more in the trace");
    const std::string_view stated = objects_.name(segment.words[next_word_].word);
    if (stated != word)
        return part(number, text,
                    "word " + std::to_string(next_word_ + 1) + " of the segment " +
                        quoted_text(objects_.name(segment.id)) + " is " + quoted_text(word) +
                        " in the trace, " + quoted_text(stated) + " in the class files");
    ++next_word_;
}

// "&c." then: "(" gloss ") " when there is one; then " " and a number,
// "->" and an inline part of speech ("adj."), or "???" and what could
// not be read.
void Trace_reader::ref_line(std::string_view rest, std::uint64_t number, std::string_view text) {
    if (!in_segment_) return part(number, text, "a cross reference outside any segment");
    Trace_ref ref;
    ref.segment = next_segment_ - 1;
    ref.after = next_word_ > 0 ? segments_[ref.segment].words[next_word_ - 1].seq : 0;
    ref.words_before = next_word_;
    ref.line = number;
    ref.text = std::string(without_indent(text));
    if (rest.starts_with('(')) {
        const std::size_t close = rest.find(')');
        if (close != std::string_view::npos) {
            ref.gloss = std::string(rest.substr(1, close - 1));
            rest.remove_prefix(close + 1);
            if (rest.starts_with(' ')) rest.remove_prefix(1);
        }
    }
    if (rest.starts_with(' ')) {
        ref.target = std::string(rest.substr(1));
        ref.kind = head_number(ref.target) ? Trace_ref::Kind::head : Trace_ref::Kind::unread;
    } else if (rest.starts_with("->")) {
        rest.remove_prefix(2);
        while (rest.ends_with('.')) rest.remove_suffix(1);
        ref.target = std::string(rest);
        ref.kind = Trace_ref::Kind::part_of_speech;
    } else {
        if (rest.starts_with("???")) rest.remove_prefix(3);
        ref.target = std::string(rest);
    }
    refs_.push_back(std::move(ref));
}

void Trace_reader::end(std::uint64_t last_line) {
    if (parted_) return;
    if (bracket_) settle_bracket({});
    // Cut short: the segments it has whole.
    const bool whole = !in_segment_ || next_word_ == segments_[next_segment_ - 1].words.size();
    const std::size_t complete = whole ? next_segment_ : next_segment_ - 1;
    if (complete < segments_.size())
        return part(last_line, {},
                    "the trace ends after " + std::to_string(complete) + " of the " +
                        std::to_string(segments_.size()) + " segments of the class files");
    if (next_source_ < sources_.size()) label_places_.clear();
}

}  // namespace qz
