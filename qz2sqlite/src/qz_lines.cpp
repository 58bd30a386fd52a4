// The line layer: a block reader that cuts lines at line feeds, and the
// readers of the load format's line forms and of the dictionaries' lines.
//
// The load format has no escaping, so the readers cut lines by these rules,
// which every line the converter writes follows:
//  - A line without leading space is a declaration: "C:CLASS(...)" or
//    "L:LINK(...)" when the text after its first colon starts so, an object
//    declaration otherwise, whose class is what follows its last colon.
//  - " CATEG(" and " ISA(" start the category lines; any other line with one
//    or two leading spaces is a statement: link, "(", arguments, ")" at the
//    very end of the line.
//  - Arguments are separated by commas. A quoted text starts at a double
//    quote that begins an argument after a comma and runs to the double
//    quote right before the closing bracket, so commas, quotes and brackets
//    inside it are kept; it is therefore always the last argument.
//  - Any other argument is an object reference when it holds a colon (the
//    class is what follows the last colon) and a bare argument otherwise.
#include "qz_lines.h"

#include <cerrno>
#include <cstring>

namespace qz {
namespace {

using std::string_view;
constexpr std::size_t block_size = 64 * 1024;
constexpr std::size_t npos = string_view::npos;

// A class or link name: not empty, and none of the bytes that separate the
// parts of a line.
bool is_name(string_view s) { return !s.empty() && s.find_first_of(" (),:") == npos; }

// A statement's link may be empty: the converter writes " (" after a head
// whose part of speech it could not read.
bool is_link_or_empty(string_view s) { return s.empty() || is_name(s); }

void set_unfit(Line& line, const char* reason) {
    line.form = Form::Unfit;
    line.reason = reason;
}

// Reads one argument that is not a quoted text.
bool read_plain_argument(string_view piece, Argument& arg) {
    const std::size_t colon = piece.rfind(':');
    if (colon == npos) {
        arg = {Arg_form::Bare, piece, {}};
        return true;
    }
    arg = {Arg_form::Reference, piece.substr(0, colon), piece.substr(colon + 1)};
    return is_name(arg.cls);
}

// Splits the text between a statement's brackets into two or three arguments.
bool read_arguments(string_view inner, Line& line) {
    int n = 0;
    std::size_t pos = 0;
    for (;;) {
        if (n == 3) {
            set_unfit(line, "more than three arguments");
            return false;
        }
        Argument& arg = line.args[n++];
        if (n > 1 && pos < inner.size() && inner[pos] == '"') {
            const string_view rest = inner.substr(pos);
            if (rest.size() < 2 || rest.back() != '"') {
                set_unfit(line, "a quoted text does not end right before the closing bracket");
                return false;
            }
            arg = {Arg_form::Quoted, rest.substr(1, rest.size() - 2), {}};
            break;
        }
        const std::size_t comma = inner.find(',', pos);
        if (!read_plain_argument(inner.substr(pos, comma == npos ? npos : comma - pos), arg)) {
            set_unfit(line, "an object reference's class is empty or holds a space or bracket");
            return false;
        }
        if (comma == npos) break;
        pos = comma + 1;
    }
    if (n < 2) {
        set_unfit(line, "a statement needs two or three arguments");
        return false;
    }
    line.count = n;
    return true;
}

void read_statement(string_view text, int indent, Line& line) {
    const string_view body = text.substr(indent);
    const std::size_t open = body.find('(');
    if (open == npos) return set_unfit(line, "no opening bracket");
    if (body.back() != ')') return set_unfit(line, "the line does not end with a closing bracket");
    const string_view link = body.substr(0, open);
    if (!is_link_or_empty(link)) return set_unfit(line, "the link name holds a space, comma or colon");
    if (!read_arguments(body.substr(open + 1, body.size() - open - 2), line)) return;
    line.form = Form::Statement;
    line.name = link;
    line.indent = indent;
}

// " CATEG(" + category + ",SUPER)"
void read_category(string_view text, Line& line) {
    constexpr string_view head = " CATEG(", tail = ",SUPER)";
    const string_view rest = text.substr(head.size());
    const bool fits = rest.size() > tail.size() && rest.ends_with(tail);
    const string_view category = fits ? rest.substr(0, rest.size() - tail.size()) : string_view{};
    if (!is_name(category)) return set_unfit(line, "a category line is not ' CATEG(category,SUPER)'");
    line.form = Form::Category;
    line.name = category;
}

// " ISA(" + member class + "," + category + ")"
void read_category_member(string_view text, Line& line) {
    constexpr string_view head = " ISA(";
    const string_view rest = text.substr(head.size());
    const std::size_t comma = rest.find(',');
    const bool fits = rest.ends_with(')') && comma != npos;
    const string_view member = fits ? rest.substr(0, comma) : string_view{};
    const string_view category = fits ? rest.substr(comma + 1, rest.size() - comma - 2) : string_view{};
    if (!is_name(member) || !is_name(category))
        return set_unfit(line, "a member line is not ' ISA(member,category)'");
    line.form = Form::Category_member;
    line.name = member;
    line.cls = category;
}

// Members: empty, or items link + "\" + role, then "GENLK=" + link.
bool read_class_members(string_view members, Line& line) {
    line.members.clear();
    line.cls = {};
    if (members.empty()) return true;
    constexpr string_view genlk = "GENLK=";
    for (std::size_t pos = 0;;) {
        const std::size_t comma = members.find(',', pos);
        const string_view item = members.substr(pos, comma == npos ? npos : comma - pos);
        if (comma == npos) {
            line.cls = item.starts_with(genlk) ? item.substr(genlk.size()) : string_view{};
            return is_name(line.cls);
        }
        const std::size_t slash = item.find('\\');
        if (slash == npos || !is_name(item.substr(0, slash)) || slash + 1 == item.size()) return false;
        line.members.push_back({item.substr(0, slash), item.substr(slash + 1)});
        pos = comma + 1;
    }
}

// A role's type: "&C", "(&C)", "{&C}", "STR" or a bare class name.
bool read_type(string_view type, Role& role) {
    role.type = type;
    if (type == "STR") {
        role.form = Type_form::Str;
        role.cls = {};
        return true;
    }
    if (type.size() >= 3 && type.starts_with("(&") && type.ends_with(')')) {
        role.form = Type_form::Paren;
        role.cls = type.substr(2, type.size() - 3);
    } else if (type.size() >= 3 && type.starts_with("{&") && type.ends_with('}')) {
        role.form = Type_form::Brace;
        role.cls = type.substr(2, type.size() - 3);
    } else if (type.starts_with('&')) {
        role.form = Type_form::Amp;
        role.cls = type.substr(1);
    } else {
        role.form = Type_form::Bare;
        role.cls = type;
    }
    return is_name(role.cls) && role.cls.find_first_of("&{}") == npos;
}

// Two or three items role + ":" + type.
bool read_roles(string_view roles, Line& line) {
    int n = 0;
    for (std::size_t pos = 0;;) {
        if (n == 3) return false;
        const std::size_t comma = roles.find(',', pos);
        const string_view item = roles.substr(pos, comma == npos ? npos : comma - pos);
        const std::size_t colon = item.rfind(':');
        if (colon == npos || colon == 0) return false;
        Role& role = line.roles[n++];
        role.name = item.substr(0, colon);
        if (!read_type(item.substr(colon + 1), role)) return false;
        if (comma == npos) break;
        pos = comma + 1;
    }
    line.count = n;
    return n >= 2;
}

// The declarations with a bracketed body: the text after the name that
// starts them, how the body is read, and what an unfit one is told.
struct Declaration_kind {
    string_view marker;
    Form form;
    bool (*read_body)(string_view body, Line& line);
    const char* bad_name;
    const char* no_bracket;
    const char* bad_body;
};

constexpr Declaration_kind declaration_kinds[] = {
    {":CLASS(", Form::Class_declaration, read_class_members, "a declared class name holds a space or bracket",
     "a class declaration does not end with a closing bracket", "class members are not 'link\\role,...,GENLK=link'"},
    {":LINK(", Form::Link_declaration, read_roles, "a declared link name holds a space or bracket",
     "a link declaration does not end with a closing bracket",
     "link roles are not two or three 'role:type' with a known type form"},
};

void read_bracketed_declaration(string_view name, string_view rest, const Declaration_kind& kind, Line& line) {
    if (!is_name(name)) return set_unfit(line, kind.bad_name);
    if (!rest.ends_with(')')) return set_unfit(line, kind.no_bracket);
    if (!kind.read_body(rest.substr(0, rest.size() - 1), line)) return set_unfit(line, kind.bad_body);
    line.form = kind.form;
    line.name = name;
}

void read_object_declaration(string_view text, Line& line) {
    const std::size_t colon = text.rfind(':');
    if (colon == npos) return set_unfit(line, "no leading space and no colon");
    if (colon == 0) return set_unfit(line, "an object declaration without a name");
    if (!is_name(text.substr(colon + 1)))
        return set_unfit(line, "an object declaration's class is empty or holds a space or bracket");
    line.form = Form::Object_declaration;
    line.name = text.substr(0, colon);
    line.cls = text.substr(colon + 1);
}

void read_declaration(string_view text, Line& line) {
    const std::size_t colon = text.find(':');
    if (colon != npos)
        for (const Declaration_kind& kind : declaration_kinds)
            if (text.substr(colon).starts_with(kind.marker))
                return read_bracketed_declaration(text.substr(0, colon), text.substr(colon + kind.marker.size()),
                                                  kind, line);
    read_object_declaration(text, line);
}

// Takes a decimal number of 1 to 18 digits from the front of `s`.
bool take_number(string_view& s, std::uint64_t& value) {
    std::size_t n = 0;
    value = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') value = value * 10 + (s[n++] - '0');
    s.remove_prefix(n);
    return n >= 1 && n <= 18;
}

bool is_number(string_view s, std::uint64_t& value) { return take_number(s, value) && s.empty(); }

// "NEXT PRINT NUM=" + n + " List-count=" + m
bool read_dictionary_header(string_view s, Dict_line& line) {
    constexpr string_view head = "NEXT PRINT NUM=", middle = " List-count=";
    if (!s.starts_with(head)) return false;
    s.remove_prefix(head.size());
    if (!take_number(s, line.first) || !s.starts_with(middle)) return false;
    s.remove_prefix(middle.size());
    return is_number(s, line.second);
}

// position + "\t " + key, "\t" when the key is shorter than 7, "\t " + count
// (or "  OVERFLOW!!! " + entry number).
bool read_dictionary_entry(string_view s, Dict_line& line) {
    constexpr string_view overflow = "  OVERFLOW!!! ";
    if (!take_number(s, line.first) || !s.starts_with("\t ")) return false;
    s.remove_prefix(2);
    const std::size_t tail = s.rfind("\t ");
    if (tail == npos) return false;
    string_view key = s.substr(0, tail);
    string_view count = s.substr(tail + 2);
    if (key.size() <= 7 && key.ends_with('\t')) key.remove_suffix(1);
    line.key = key;
    line.overflow = count.starts_with(overflow);
    if (line.overflow) count.remove_prefix(overflow.size());
    return is_number(count, line.second);
}

}  // namespace

Line_reader::Line_reader(std::FILE* file) : file_(file), buffer_(block_size) {}

bool Line_reader::next(std::string_view& line) {
    long_line_ = 0;
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const void* feed = available ? std::memchr(start, '\n', available) : nullptr;
        std::size_t length = feed ? static_cast<const char*>(feed) - start : available;
        if (length > max_line + 1 || (length == max_line + 1 && start[max_line] != '\r'))
            return skip_long_line(line);
        if (feed || (at_end_ && available)) {
            begin_ += feed ? length + 1 : length;
            if (length && start[length - 1] == '\r') --length;
            line = std::string_view(start, length);
            ++number_;
            return true;
        }
        if (at_end_ || !fill()) return false;
    }
}

// Keeps the first bytes of a line over the limit, then reads on, a block
// at a time, to its line end, counting its bytes.
bool Line_reader::skip_long_line(std::string_view& line) {
    kept_.assign(buffer_.data() + begin_, long_line_kept);
    std::uint64_t length = 0;
    char last = '\0';
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const void* feed = available ? std::memchr(start, '\n', available) : nullptr;
        const std::size_t part = feed ? static_cast<const char*>(feed) - start : available;
        length += part;
        if (part) last = start[part - 1];
        begin_ += feed ? part + 1 : part;
        if (feed || at_end_) break;
        begin_ = end_ = 0;
        if (!fill()) return false;
    }
    if (last == '\r') --length;
    long_line_ = length;
    line = kept_;
    ++number_;
    return true;
}

// Moves the unfinished line to the front, doubles the buffer when that line
// fills it, and reads what fits behind it.
bool Line_reader::fill() {
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    errno = 0;
    const std::size_t wanted = buffer_.size() - end_;
    const std::size_t got = std::fread(buffer_.data() + end_, 1, wanted, file_);
    end_ += got;
    if (got < wanted) {
        if (std::ferror(file_)) {
            error_ = errno ? errno : EIO;
            return false;
        }
        at_end_ = std::feof(file_) != 0;
    }
    return true;
}

void read_line(std::string_view text, Line& line) {
    line.count = 0;
    line.indent = 0;
    line.name = line.cls = {};
    if (text.empty()) return set_unfit(line, "an empty line");
    if (text[0] != ' ') return read_declaration(text, line);
    if (text.starts_with(" CATEG(")) return read_category(text, line);
    if (text.starts_with(" ISA(")) return read_category_member(text, line);
    const int indent = text.starts_with("  ") ? 2 : 1;
    if (text.size() > 2 && indent == 2 && text[2] == ' ') return set_unfit(line, "more than two leading spaces");
    read_statement(text, indent, line);
}

void read_dictionary_line(std::string_view text, Dict_line& line) {
    line = Dict_line{};
    if (read_dictionary_header(text, line)) {
        line.form = Dict_form::Header;
    } else if (text.starts_with("TOTAL\t\t") && is_number(text.substr(7), line.first)) {
        line.form = Dict_form::Total;
    } else if (read_dictionary_entry(text, line)) {
        line.form = Dict_form::Entry;
    } else {
        line = Dict_line{};
        line.reason = "not a dictionary header, entry or total";
    }
}

}  // namespace qz
