// The lookup key: one pass over the bytes of a UTF-8 text.
#include "lookup_key.h"

namespace qz {
namespace {

// The lower case of a two-byte character lead, second when it is a
// capital that folds: U+00C0 to U+00DE but U+00D7 (lead 0xC3), and
// U+0391 to U+03A9 but U+03A2 (lead 0xCE); 0 otherwise. Both ranges fold
// by adding 0x20 to the code point.
unsigned lower_code_point(unsigned char lead, unsigned char second) {
    const unsigned c = ((lead & 0x1Fu) << 6) | (second & 0x3Fu);
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)) return c + 0x20;
    return 0;
}

}  // namespace

std::string lookup_key(std::string_view utf8) {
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
        if (byte >= 'A' && byte <= 'Z') {
            key += static_cast<char>(byte + ('a' - 'A'));
        } else if ((byte == 0xC3 || byte == 0xCE) && i + 1 < utf8.size()) {
            const auto second = static_cast<unsigned char>(utf8[i + 1]);
            const unsigned lower = (second & 0xC0) == 0x80 ? lower_code_point(byte, second) : 0;
            if (lower) {
                key += static_cast<char>(0xC0 | (lower >> 6));
                key += static_cast<char>(0x80 | (lower & 0x3F));
                ++i;
            } else {
                key += static_cast<char>(byte);
            }
        } else {
            key += static_cast<char>(byte);
        }
    }
    return key;
}

}  // namespace qz
