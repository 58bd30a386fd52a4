// The converter's trace (out_stre.txt) read beside the class files, for
// the two things only the trace tells: the cross references of the
// e-text's groups ("truth &c. 494", "positiveness &c. adj."), and the
// place of each usage label (remarks.qz ties a label to a word and its
// part of speech, which may stand in several places; the trace has it
// right after the word it follows).
//
// The trace lists the segments in the order of the segment declarations
// of the class files, each with its words in the order of their word
// statements: they are matched one for one, the segment's name checked
// against the declared one (less the "#2" that makes a repeated name new)
// and each word against its statement's word. At the first line where
// trace and class files part, the trace gives nothing at all: no
// reference is ever put on a wrong segment. Labels are matched in the
// order of remarks.qz's Source statements, each to the bracketed text
// that follows the same word with the same text.
//
// Texts are the files' bytes (code page 437).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qz_names.h"

namespace qz {

struct Trace_word {
    std::uint64_t seq = 0;  // the word statement's position in the load
    Object_id word = 0;
};

// A segment declaration of a class file, with its word statements.
struct Trace_segment {
    Object_id id = 0;
    std::vector<Trace_word> words;
};

// A Source statement of remarks.qz: a label of a word.
struct Trace_source {
    std::uint64_t seq = 0;
    Object_id word = 0;
    std::string text;
    Place at;
};

struct Trace_ref {
    std::size_t segment = 0;  // index of the segment
    std::uint64_t after = 0;  // the word statement it follows; 0 before the segment's first word
    std::size_t words_before = 0;  // how many of the segment's words come before it
    enum class Kind { head, part_of_speech, unread } kind = Kind::unread;
    std::string target;       // "494", "604a"; "adj", "v", "n", "adv"; as written when unread
    std::optional<std::string> gloss;
    std::uint64_t line = 0;
    std::string text;         // the trace line, for findings
};

// Where the trace puts a label: right after a word statement.
struct Label_place {
    std::size_t segment = 0;
    std::uint64_t after = 0;
    std::size_t word_number = 0;  // that word's place in its segment, from 1
    std::string written;          // the bracketed text as the e-text has it
};

class Trace_reader {
public:
    Trace_reader(const Object_table& objects, const std::vector<Trace_segment>& segments,
                 const std::vector<Trace_source>& sources);

    void line(std::string_view text, std::uint64_t number);
    void end(std::uint64_t last_line);

    // Whether the trace belongs to the class files; when not, the line
    // where they part (0 for the end of the trace) and how.
    bool belongs() const { return !parted_; }
    std::uint64_t parting_line() const { return parting_line_; }
    const std::string& parting() const { return parting_; }
    std::string_view parting_text() const { return parting_text_; }

    // The references, when the trace belongs.
    const std::vector<Trace_ref>& refs() const { return refs_; }
    // The place of each Source statement (in their order), when the trace
    // belongs and places every one of them; otherwise empty.
    const std::vector<Label_place>& label_places() const { return label_places_; }
    std::size_t segments_read() const { return next_segment_; }
    // How many Source statements, from the first, the trace placed.
    std::size_t labels_matched() const { return next_source_; }

private:
    void part(std::uint64_t line, std::string_view text, std::string why);
    void segment_line(std::string_view path, std::uint64_t number, std::string_view text);
    void word_line(std::string_view word, std::uint64_t number, std::string_view text);
    void ref_line(std::string_view rest, std::uint64_t number, std::string_view text);
    void close_segment(std::uint64_t number, std::string_view text);
    void settle_bracket(std::string_view next_line);

    const Object_table& objects_;
    const std::vector<Trace_segment>& segments_;
    const std::vector<Trace_source>& sources_;

    std::size_t next_segment_ = 0;  // segments matched so far
    bool in_segment_ = false;
    std::size_t next_word_ = 0;     // of the current segment
    std::size_t next_source_ = 0;
    std::optional<Label_place> bracket_;  // a bracketed text after a word, decided by the next line
    Object_id bracket_word_ = 0;          // that word

    std::vector<Trace_ref> refs_;
    std::vector<Label_place> label_places_;
    bool parted_ = false;
    std::uint64_t parting_line_ = 0;
    std::string parting_, parting_text_;
};

}  // namespace qz
