// Text shown with escapes, or made valid UTF-8, character by character
// (utf8proc tells what is valid UTF-8).
#include "printable.h"

#include <utf8proc.h>

#include <cstdio>

namespace qz {
namespace {

// Whether every byte is printable ASCII: the text as it is will do.
bool plain_ascii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
    return true;
}

bool turns_direction(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

void append_escape(std::string& out, const char* format, unsigned value) {
    char escaped[16];
    std::snprintf(escaped, sizeof escaped, format, value);
    out += escaped;
}

}  // namespace

std::size_t utf8_character(std::string_view text, char32_t& c) {
    if (!text.empty() && static_cast<unsigned char>(text[0]) < 0x80) {
        c = static_cast<unsigned char>(text[0]);
        return 1;
    }
    utf8proc_int32_t code = 0;
    const utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                                static_cast<utf8proc_ssize_t>(text.size()), &code);
    if (n <= 0) return 0;
    c = static_cast<char32_t>(code);
    return static_cast<std::size_t>(n);
}

std::string printable(std::string_view text) {
    if (plain_ascii(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t n = utf8_character(text.substr(at), c);
        if (n == 0 || c < 0x20 || c == 0x7F) {
            append_escape(out, "\\x%02X", static_cast<unsigned char>(text[at]));
            ++at;
            continue;
        }
        if (is_control(c) || turns_direction(c))
            append_escape(out, "\\u{%X}", static_cast<unsigned>(c));
        else
            out.append(text.substr(at, n));
        at += n;
    }
    return out;
}

namespace {

// The text with U+FFFD for each byte that is not part of valid UTF-8, and
// without control characters when `drop_controls`.
std::string replaced(std::string_view text, bool drop_controls) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t n = utf8_character(text.substr(at), c);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++at;
            continue;
        }
        if (!drop_controls || !is_control(c)) out.append(text.substr(at, n));
        at += n;
    }
    return out;
}

}  // namespace

std::string valid_utf8(std::string_view text) { return replaced(text, false); }

std::string plain_text(std::string_view text) { return replaced(text, true); }

}  // namespace qz
