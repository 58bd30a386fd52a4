// Head entry parser (stand-in: consumes the head entry line and the lines
// of its paragraphs, and gives back the line that ends the head).
#include "R_load.h"

int parse_head_entry(Load_block& block, out_Stream&) {
    for (;;) {
        Kind kind = next_line_kind(block);
        if (kind == Heading || kind == HeadNumber) {
            block.line_consumed = false;
            return 1;
        }
        if (kind == End) return 1;
    }
}

int parse_cross_ref(Load_block&, out_Stream&, std::string&, std::string&, std::string&) { return 0; }
