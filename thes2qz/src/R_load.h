// The reading and parsing side of the converter: the parse context
// (Load_block), the kind codes, the line classifier, the three token
// layers, the thesaurus parsers, the conversion driver and the frequency
// dictionaries.
//
// Every layer takes the one Load_block of the run. Each lexical level
// (lines, character tokens, word tokens) keeps one item of give-back: a
// reader that took one item too many clears that level's consumed flag
// and the next read at that level delivers the same item again. Nothing
// here throws and nothing is fatal; parse errors are reported through
// report_error and the run goes on.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "R_bra_names.h"
#include "R_in.h"
#include "R_out.h"

// The one numbering of line, character-token, word-token and phrase kinds.
// The codes are part of the output: they appear in "Error res=" lines.
// Codes 2, 21, 22, 23 and 25 are not used.
enum Kind : int {
    End = 0,
    Number = 1,
    Quoted = 3,
    Word = 4,
    Etc = 5,
    HeadNumber = 6,
    Bracketed = 7,
    Parenthesized = 8,
    CrossRef = 9,
    NounMark = 10,
    VerbMark = 11,
    AdjMark = 12,
    AdvMark = 13,
    PhrMark = 14,
    IntMark = 15,
    InlineVerb = 16,
    InlineNoun = 17,
    InlineAdj = 18,
    InlineAdv = 19,
    EtcVerb = 20,
    Angled = 24,
    Heading = 26,
    Ampersand = 27,
    Caret = 28,
    Colon = 29,
    Comma = 30,
    CloseBracket = 31,
    CloseBrace = 32,
    CloseParen = 33,
    Period = 34,
    OpenParen = 35,
    OpenBracket = 36,
    OpenBrace = 37,
    Bar = 38,
    Greater = 39,
    Less = 40,
    Semicolon = 41,
    Equals = 42,
    Asterisk = 43,
    Tilde = 44,
    Exclamation = 45,
    Question = 46,
    Percent = 47,
    At = 48,
    Hyphen = 49,
    Dash = 50,
    Comment = 51,
    CommentOpen = 52,
    CommentClose = 53,
};

// ---------------------------------------------------------------------------
// Frequency dictionaries: how often each distinct key was counted. Keys that
// differ only in the case of "A" to "Z" are one key, whose text is the one
// counted first; a key beginning with "A" to "Z" is stored with a leading
// space, so that it sorts before every key in small letters. Each key keeps
// the entry number under which it was first added, and the counts are kept
// by entry number.

class Frequency_dictionary {
public:
    static constexpr int capacity = 200000;

    Frequency_dictionary();
    ~Frequency_dictionary();
    Frequency_dictionary(const Frequency_dictionary&) = delete;
    Frequency_dictionary& operator=(const Frequency_dictionary&) = delete;

    // Counts one occurrence of `key`. Returns the key's entry number, or -1
    // when the key is new and `capacity` keys are held (then nothing is
    // added or counted).
    int count(std::string_view key, int capacity);
    // Counts one occurrence of `key` as count does, but a little later:
    // occurrences are gathered and counted in small batches, in the order
    // given, so that their lookups overlap. Every other operation counts
    // what was gathered first, so no caller can tell.
    void count_later(std::string_view key, int capacity);
    // Whether a key list exists: from the first count until it is released.
    bool has_keys();
    // The number of distinct keys added so far.
    int key_count();
    // The number of entries in the key list (0 when there is none).
    int list_count();
    // Visits the entries in key order: the stored key and its entry number.
    void for_each_entry(const std::function<void(std::string_view key, int entry)>& visit);
    // The count of entry number `entry`.
    int count_of(int entry);
    // Drops the key list; counts and key_count stay.
    void release_keys();
    // A stored key as the output files show it: a key stored with a leading
    // space loses all its leading characters of code 32 or below; any other
    // key is shown unchanged.
    static std::string_view shown_key(std::string_view stored);

private:
    // The key list, the counts, and the occurrences waiting to be counted.
    struct State;
    std::unique_ptr<State> state_;
};

// Program-wide outputs that outlive a single conversion run's parse
// context: the remarks file and the two frequency dictionaries. The entry
// point owns one; a test can make a fresh one per run.
struct Program_state {
    out_Stream_file remarks;          // "remarks.qz", open for the whole run
    bool remarks_header_due = true;   // the header line is written before the first remark
    Frequency_dictionary word_dictionary;
    Frequency_dictionary phrase_dictionary;
};

// ---------------------------------------------------------------------------
// The parse context of one run.

struct Load_block {
    Load_block(in_Stream& input, out_Stream& output, Program_state& program);
    // Closes `output` (which does nothing when it is closed already).
    ~Load_block();
    Load_block(const Load_block&) = delete;
    Load_block& operator=(const Load_block&) = delete;

    in_Stream& input;                 // where the lines come from; not owned
    out_Stream& output;               // the class file; not owned, closed by the destructor
    std::string token_text;           // text of the last character token read fresh
    bool token_consumed = true;       // false: that token is delivered again
    Kind token_kind = End;            // kind of the last character token read fresh
    int phrase_count = 0;             // words collected for the last phrase
    std::vector<std::string> phrase_words;  // the words of the last phrase, in reading order
    std::string line;                 // the current line, trimmed; "" after the end of the input
    std::string saved_line;           // the last line whose kind was not Comment
    Kind saved_kind = End;            // the kind of that line
    bool line_consumed = true;        // false: saved_line is delivered again
    bool in_comment = false;          // inside a "<--" comment block
    bool after_blank = false;         // a blank line since the last non-comment line
    bool after_two_blanks = false;    // a further blank line while after_blank was set
    Kind word_kind = End;             // kind of the last word token read fresh
    std::string word_text;            // text of the last word token read fresh
    bool word_consumed = true;        // false: that word token is delivered again
    std::string head_key;             // name["-" name2]"." number of the current head
    std::array<std::string, 9> level_name;  // the current heading at each level
    int class_count = 0;              // class headings seen; names the class files
    int level_number = 0;             // number of the current level-4 heading
    int sublevel_number = 0;          // number of the current level-5 heading
    int level = 0;                    // level of the last heading, 0 to 8
    std::string head_name;            // first name of the current head
    std::string head_name2;           // second name of the current head
    std::string desc1;                // first description of the head
    std::string desc2;                // second description of the head
    std::string head_number;          // the head's number, as text
    std::string rel1;                 // cross reference of the head: first field
    std::string rel2;                 // second field
    std::string rel3;                 // third field
    std::string pos;                  // part of speech of the current paragraph
    std::string last_word;            // last word key written in the current segment
    std::string segment_path;         // path of the current segment
    std::string group_path;           // path of the current group
    // The names the load gives the paragraphs, groups and segments: the
    // head key and the paths above, but where a name was taken already, the
    // new one it was given (and those under it follow).
    Object_names names;
    int column = 1;                   // 1-based position in `line` of the next character
    Program_state& program;           // remarks file and dictionaries; not owned
};

// ---------------------------------------------------------------------------
// Conversion driver.

// Converts "thes1911.asc" in the current directory, the whole run of the
// program: opens the e-text and reads its first block; when that fails it
// reports it and returns false with no output opened, created or removed.
// Otherwise it opens the remarks file, runs run_conversion and closes the
// remarks file; true when every output was written in full and left as it
// should be (output_failures() did not grow).
bool convert_etext();
// Converts the lines of `input` in the current directory: writes the class
// files, the trace "out_stre.txt", the dictionaries and "words.qz", and
// removes the class files an earlier run left after this run's last one.
// The remarks file of `program` is opened and closed by the caller.
void run_conversion(Program_state& program, in_Stream& input);
// Writes "Error res=" + code + "," + the current line to the trace, then to
// standard output. Returns the code.
int report_error(const Load_block& block, out_Stream& trace, int code);
// The kind of the next line that is not a comment line.
Kind next_line_kind(Load_block& block);
// The class file of class `number`: "class1.QZ" for the first (and for a
// run without class headings), "class" + number + ".qz" for each later one.
std::string class_file_name(int number);

// ---------------------------------------------------------------------------
// Line classifier.

Kind classify_line(Load_block& block);
// Word when the next significant line continues the paragraph (it is then
// current); End otherwise, with that line given back.
Kind next_continuation_line(Load_block& block);

// ---------------------------------------------------------------------------
// Character scanners. Positions are 1-based.

class Char_set {
public:
    constexpr explicit Char_set(std::string_view members) : bits_{} {
        for (char c : members) bits_[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool has(char c) const { return bits_[static_cast<unsigned char>(c)]; }

private:
    bool bits_[256];
};

inline constexpr Char_set blank_chars{" \t"};
inline constexpr Char_set word_delimiters{" \t-=:.,;&*@^~!?%()[]<>{}\""};
inline constexpr Char_set quote_stops{"\"["};
inline constexpr Char_set digit_chars{"0123456789"};
// What replace_delimiters replaces, and (without "#") what has_no_delimiter looks for.
inline constexpr Char_set replaced_delimiters{"#=:,;&*@^~!?%()[]<>{}\""};
inline constexpr Char_set tested_delimiters{"=:,;&*@^~!?%()[]<>{}\""};

// Byte tests shared by the layers; a byte of 0x80 or above is neither a
// letter nor a digit, and counts as text, not as a control character.
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_nonzero_digit(char c) { return c >= '1' && c <= '9'; }
inline bool is_lower_letter(char c) { return c >= 'a' && c <= 'z'; }
// Blanks and control characters: the bytes of code 32 and below, which
// trimming removes.
inline bool is_blank_or_control(char c) { return static_cast<unsigned char>(c) <= 32; }

// Moves `position` over blanks; the character there, or NUL past the end.
char skip_blanks(const std::string& text, int& position);
// Takes the characters from `position` up to the first member of `stop_set`
// (or a NUL, or the end); `stop` is the character that ended the scan (NUL at
// the end), and `position` ends past it. Returns the number taken.
int scan_until(const std::string& text, int& position, const Char_set& stop_set,
               std::string& taken, char& stop);
// Takes characters while they are members of `set`; `position` moves past the
// stop character only when something was taken and the stop is not NUL.
int scan_while(const std::string& text, int& position, const Char_set& set,
               std::string& taken, char& stop);
// Removes every character of code 32 or below from both ends of `text`.
void trim_text(std::string& text);
// Replaces every member of replaced_delimiters in `text` by `replacement`.
int replace_delimiters(std::string& text, char replacement);
// True when `text` holds no member of tested_delimiters.
bool has_no_delimiter(const std::string& text);

// ---------------------------------------------------------------------------
// Character tokens.

Kind next_char_token(Load_block& block, std::string& text);
Kind get_char_token(Load_block& block, std::string& text);
Kind get_token_skip_comments(Load_block& block, std::string& text);
int expect_char_token(Load_block& block, Kind kind, std::string& text);
Kind skip_to_char_token(Load_block& block, Kind kind);

// ---------------------------------------------------------------------------
// Word tokens.

Kind get_word(Load_block& block, std::string& text);
int expect_word(Load_block& block, Kind kind);
bool is_letter_abbreviation(const std::string& text);

// ---------------------------------------------------------------------------
// Phrase tokens.

// The authors a bracketed group may name; the first is written in the
// e-text with one extra letter at its end.
inline constexpr std::array<std::string_view, 3> quoted_authors{"Shakespeares", "Milton", "Byron"};

Kind get_phrase(Load_block& block, std::string& text);
// Number, Word and Etc give Word; every other kind is returned unchanged.
Kind fold_kind(Kind kind);

// ---------------------------------------------------------------------------
// Thesaurus parsers.

int parse_headings(Load_block& block, out_Stream& trace);
// The name of `level` (1 to 8), or the root's name for any other value.
const std::string& level_name_of(const Load_block& block, int level);
// The nearest non-empty name above `level` and its index, or "" and -1.
const std::string& upper_level_name(const Load_block& block, int level, int& index);

int parse_head_entry(Load_block& block, out_Stream& trace);
int parse_cross_ref(Load_block& block, out_Stream& trace, std::string& first,
                    std::string& second, std::string& third);

int parse_paragraph(Load_block& block, out_Stream& trace, const std::string& pos);

// ---------------------------------------------------------------------------
// Counting into the frequency dictionaries and writing them.

// Counts `key`; returns its entry number, or -1 when the dictionary is full.
int count_in_dictionary(Frequency_dictionary& dictionary, int capacity, const std::string& key);
// Counts a single word into the word dictionary, and a word key into the
// phrase dictionary (a little later: see count_later).
void count_word(Program_state& program, const std::string& word);
void count_phrase(Program_state& program, const std::string& word_key);

// Writes the dictionary file and releases the key list.
void write_dictionary(const std::string& file_name, Frequency_dictionary& dictionary, int capacity);
// "out_dict.txt" from the word dictionary, "out_comp.txt" from the phrase
// dictionary.
void write_word_dictionary(Program_state& program);
void write_phrase_dictionary(Program_state& program);
