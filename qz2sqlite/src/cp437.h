// Code page 437 to UTF-8: the one conversion qz2sqlite applies to texts.
//
// Bytes below 0x80 stay as they are (control bytes and NUL included: they
// are valid UTF-8, and every text reaches SQLite with its length); each
// byte from 0x80 to 0xFF becomes the UTF-8 form of its code page 437
// character, taken from one 128-entry table. The result is always valid
// UTF-8, whatever the bytes.
#pragma once

#include <string>
#include <string_view>

namespace qz {

// Appends the UTF-8 form of the code page 437 text `cp437` to `out`.
void append_utf8(std::string& out, std::string_view cp437);

// `cp437` itself when it holds no byte of 0x80 or above; otherwise its
// UTF-8 form, built in `scratch` (the view lives as long as `scratch`).
std::string_view to_utf8(std::string_view cp437, std::string& scratch);

}  // namespace qz
