// The lookup key: one pass over the bytes of a UTF-8 text.
#include "lookup_key.h"

namespace qz {
namespace {

// What each character of U+00C0 to U+00FF becomes in a key: its letter
// without the accent ("" keeps the character itself, folded to lower case
// where it has a small letter). Æ and æ become "ae", as people type them.
constexpr const char* latin1_folded[64] = {
    "a", "a", "a", "a", "a",  "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // U+00C0
    "",  "n", "o", "o", "o",  "o", "o",  "",  "o", "u", "u", "u", "u", "y", "",  "",   // U+00D0
    "a", "a", "a", "a", "a",  "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // U+00E0
    "",  "n", "o", "o", "o",  "o", "o",  "",  "o", "u", "u", "u", "u", "y", "",  "y",  // U+00F0
};

// The lower case of a Greek capital (lead 0xCE): U+0391 to U+03A9 but
// U+03A2, by adding 0x20 to the code point; 0 for any other character.
unsigned lower_greek(unsigned char second) {
    const unsigned c = 0x380u | (second & 0x3Fu);
    return c >= 0x391 && c <= 0x3A9 && c != 0x3A2 ? c + 0x20 : 0;
}

void append_code_point(std::string& key, unsigned c) {
    key += static_cast<char>(0xC0 | (c >> 6));
    key += static_cast<char>(0x80 | (c & 0x3F));
}

// The lookup key; with `fold_accents` false, the lower spelling.
std::string fold(std::string_view utf8, bool fold_accents) {
    std::string key;
    key.reserve(utf8.size());
    bool blank = false;  // a blank is pending, to be written before the next kept byte
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x20 || byte == '|') continue;
        if (byte == ' ') {
            blank = !key.empty();
            continue;
        }
        if (blank) key += ' ';
        blank = false;
        const auto second = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        const bool pair = (second & 0xC0) == 0x80;
        if (byte >= 'A' && byte <= 'Z') {
            key += static_cast<char>(byte + ('a' - 'A'));
        } else if (byte == 0xC3 && pair) {
            const unsigned c = 0xC0u | (second & 0x3Fu);
            if (!fold_accents)  // À to Þ but × fold to their small letters, 0x20 further
                append_code_point(key, c >= 0xC0 && c <= 0xDE && c != 0xD7 ? c + 0x20 : c);
            else if (const char* folded = latin1_folded[c - 0xC0]; *folded)
                key += folded;
            else  // Ð and Þ fold to ð and þ; ×, ß, ð, ÷ and þ stay
                append_code_point(key, c == 0xD0 || c == 0xDE ? c + 0x20 : c);
            ++i;
        } else if (byte == 0xCE && pair && lower_greek(second)) {
            append_code_point(key, lower_greek(second));
            ++i;
        } else {
            key += static_cast<char>(byte);
        }
    }
    return key;
}

}  // namespace

std::string lookup_key(std::string_view utf8) { return fold(utf8, true); }

std::string lower_spelling(std::string_view utf8) { return fold(utf8, false); }

}  // namespace qz
