// Escaping for HTML and addresses, and the checks of a request's text.
#include "html.h"

namespace thes::web {
namespace {

// The length of the UTF-8 character at `i`, or 0 when the bytes there are not one.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The first byte gives the length: 0xC3 means 2, 0xE2 means 3. Bytes 0x80 to 0xC1 and from
    // 0xF5 up start no character and give 0.
    const std::size_t n = b < 0x80 ? 1 : b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xF0 && b < 0xF5 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    const unsigned second = n > 1 ? static_cast<unsigned char>(s[i + 1]) : 0;
    // The second byte has a narrower range after these four first bytes: E0 80 80 is overlong, and
    // ED A0 80 would be the surrogate U+D800.
    if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second >= 0xA0) || (b == 0xF0 && second < 0x90) ||
        (b == 0xF4 && second >= 0x90))
        return 0;  // overlong, a surrogate, or past U+10FFFF
    return n;
}

bool control(unsigned char b) { return b < 0x20 || b == 0x7F; }

}  // namespace

// Never fails: whatever the bytes, the result is valid UTF-8. The reserve is only a guess at the
// room the references take.
std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8_length(text, i);
        const char c = text[i];
        // One bad byte gives one U+FFFD and the scan moves on by a single byte, so a broken
        // character cannot swallow what follows. In the bytes C3 3C, the C3 is replaced and the
        // "<" is then read by itself and becomes "&lt;".
        if (n == 0 || (control(static_cast<unsigned char>(c)) && c != '\t' && c != '\n')) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out.append(text.substr(i, n));
        }
        i += n;
    }
    return out;
}

bool clean_text(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8_length(text, i);
        // Stricter than `escape`: tab and line end are refused too. Empty text passes.
        if (n == 0 || control(static_cast<unsigned char>(text[i]))) return false;
        i += n;
    }
    return true;
}

bool clean_path(std::string_view path) {
    if (path.empty() || path[0] != '/' || !clean_text(path) || path.find('\\') != std::string_view::npos) return false;
    // Runs up to and including the size, so "/" and "/a/" are seen to end in an empty segment,
    // which is allowed. Segments are compared whole: "/a/../b" is refused, "/a..b" is not.
    for (std::size_t at = 1; at <= path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(at, end - at);
        if (segment == "." || segment == "..") return false;
        at = end + 1;
    }
    return true;
}

}  // namespace thes::web
