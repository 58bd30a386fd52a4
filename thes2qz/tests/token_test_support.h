// Support for the token layer tests: a token as (kind, text) with readable
// failure output, and a reader that delivers the first line of a block and
// collects tokens until the paragraph ends.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "R_load.h"
#include "support.h"

namespace test {

struct Token {
    Kind kind;
    std::string text;
    bool operator==(const Token&) const = default;
};

inline void PrintTo(const Token& token, std::ostream* out) {
    *out << "{" << static_cast<int>(token.kind) << ", \"" << token.text << "\"}";
}

// The tokens `read` delivers from the paragraph that starts at the first of
// `lines`, up to (not including) the first End. Stops after `limit` tokens
// so that a layer that never ends cannot hang the test.
template <class Read>
std::vector<Token> read_paragraph(const std::vector<std::string>& lines, Read read, int limit = 200) {
    Block_fixture f(lines);
    classify_line(f.block);
    std::vector<Token> tokens;
    std::string text;
    for (int i = 0; i < limit; ++i) {
        Kind kind = read(f.block, text);
        if (kind == End) break;
        tokens.push_back({kind, text});
    }
    return tokens;
}

}  // namespace test
