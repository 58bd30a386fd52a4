// For the build steps of thes that write tables as C++ source: a text as a
// C++ string literal, every byte that is not printable ASCII, and the
// quote and backslash, written as an octal escape.
#pragma once

#include <cstdio>
#include <string>

namespace thes_tools {

inline std::string c_literal(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        char escaped[8];
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
            std::snprintf(escaped, sizeof escaped, "\\%03o", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace thes_tools
