// Text from a database made safe for where it goes: a terminal, or a file
// that other programs read. Shared by the integrity report and thes.
//
// `printable`, for a terminal and every message: each control character
// (C0, DEL) and each byte that is not part of valid UTF-8 as \xNN; each C1
// control given as UTF-8 (U+0080 to U+009F, which a terminal may obey as
// it obeys ESC) and each of the bidirectional embeddings, overrides and
// isolates (U+202A to U+202E, U+2066 to U+2069, which would turn the
// text that follows them around) as \u{NN}; every other character as it
// is. So "\x1B]0;x\x07" is shown as the twelve characters \x1B]0;x\x07,
// and "\xC2\x9B" (U+009B, a CSI) as \u{9B}. A backslash itself stays.
//
// `valid_utf8`, for a file: each byte that is not part of valid UTF-8
// replaced by U+FFFD, every character as it is. `plain_text` the same,
// and each control character (C0, DEL, C1) left out.
#pragma once

#include <string>
#include <string_view>

namespace qz {

std::string printable(std::string_view text);
std::string valid_utf8(std::string_view text);
std::string plain_text(std::string_view text);

// The length of the UTF-8 character at the start of `text` and its code
// point in `c`, or 0 when no valid character starts there.
std::size_t utf8_character(std::string_view text, char32_t& c);

// A control character: C0, DEL or C1.
constexpr bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace qz
