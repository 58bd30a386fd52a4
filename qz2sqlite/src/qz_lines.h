// The line layer of qz2sqlite: cuts a file into lines and tells each line's
// form in the load format, or in the layout of a frequency dictionary.
//
// A line ends at a line feed; one carriage return right before it belongs
// to the line end (no line form ends in one), every other byte belongs to
// the line, NUL and control bytes included. The readers below never look
// outside the bytes they are given and accept any bytes: a line that fits
// no form comes back as `Unfit` with the reason, never as an error. The
// views they return point into the text they were given.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

// Reads a file line by line in blocks. A line of more than `max_line`
// bytes (line end not counted) is never held whole: `next` gives its first
// `long_line_kept` bytes and `long_line` tells its length, so that memory
// stays under two blocks of `max_line` whatever the input.
class Line_reader {
public:
    static constexpr std::size_t max_line = 1 << 20;  // 1 MiB
    static constexpr std::size_t long_line_kept = 256;

    explicit Line_reader(std::FILE* file);

    // The next line without its line end, valid until the next call; false
    // at the end of the file and after a read error (see `error`).
    bool next(std::string_view& line);

    // The length of the line last returned when it is over `max_line` (and
    // cut to its first bytes), else 0.
    std::uint64_t long_line() const { return long_line_; }

    // The errno of the read error that ended the reading, 0 when none did.
    int error() const { return error_; }

    // Number of the line last returned, from 1.
    std::uint64_t line_number() const { return number_; }

private:
    bool fill();
    bool skip_long_line(std::string_view& line);

    std::FILE* file_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool at_end_ = false;
    int error_ = 0;
    std::uint64_t number_ = 0;
    std::uint64_t long_line_ = 0;
    std::string kept_;
};

// ---- Load format ---------------------------------------------------------

enum class Form { Unfit, Class_declaration, Link_declaration, Category, Category_member, Object_declaration, Statement };

// How a statement argument is written. Whether a bare argument names an
// object or is a plain text depends on the type of its link's role, which
// the line alone does not tell.
enum class Arg_form { Reference, Bare, Quoted };

struct Argument {
    Arg_form form = Arg_form::Bare;
    std::string_view text;  // the object name, the bare text, or the quoted text without its quotes
    std::string_view cls;   // the class of a reference
};

// The five ways a role's type is written: "&C", "(&C)", "{&C}", "STR", "C".
enum class Type_form { Amp, Paren, Brace, Str, Bare };

struct Role {
    std::string_view name;
    std::string_view type;  // as written
    Type_form form = Type_form::Str;
    std::string_view cls;   // the class it names ("" for STR)
};

struct Class_member {
    std::string_view link;
    std::string_view role;
};

struct Line {
    Form form = Form::Unfit;
    const char* reason = "";  // why an unfit line fits no form
    // Class declaration: the class; link declaration: the link; category:
    // the category; category member: the member class; object declaration:
    // the object; statement: the link.
    std::string_view name;
    // Object declaration: its class; category member: the category; class
    // declaration: its GENLK link ("" when it has no members).
    std::string_view cls;
    int indent = 0;  // leading spaces of a statement: 1 or 2
    int count = 0;   // arguments of a statement, roles of a link
    std::array<Argument, 3> args{};
    std::array<Role, 3> roles{};
    std::vector<Class_member> members;  // of a class declaration
};

// Tells the form of one line of a class file, "remarks.qz" or "words.qz".
void read_line(std::string_view text, Line& line);

// ---- Frequency dictionaries ----------------------------------------------

enum class Dict_form { Unfit, Header, Entry, Total };

struct Dict_line {
    Dict_form form = Dict_form::Unfit;
    const char* reason = "";
    // Header: NUM and List-count; entry: position and count (the entry
    // number when `overflow`); total: the total in `first`.
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    bool overflow = false;
    std::string_view key;
};

// Tells the form of one line of "out_dict.txt" or "out_comp.txt".
void read_dictionary_line(std::string_view text, Dict_line& line);

}  // namespace qz
