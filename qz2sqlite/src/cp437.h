// Code page 437 to UTF-8: the one conversion qz2sqlite applies to texts.
//
// Bytes from 0x01 to 0x7F stay as they are (control bytes included: they
// are valid UTF-8); each byte from 0x80 to 0xFF becomes the UTF-8 form of
// its code page 437 character, taken from one 128-entry table; a NUL byte
// becomes U+2400 SYMBOL FOR NULL, since SQLite's length(), substr() and
// the like stop at a NUL inside a text (no byte of code page 437 becomes
// U+2400, so a stored text still tells its bytes). The result is always
// valid UTF-8 without NUL, whatever the bytes.
#pragma once

#include <string>
#include <string_view>

namespace qz {

// Appends the UTF-8 form of the code page 437 text `cp437` to `out`.
void append_utf8(std::string& out, std::string_view cp437);

// `cp437` itself when it holds no byte of 0x80 or above and no NUL; otherwise its
// UTF-8 form, built in `scratch` (the view lives as long as `scratch`).
std::string_view to_utf8(std::string_view cp437, std::string& scratch);

}  // namespace qz
