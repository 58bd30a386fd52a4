// Heading parser (stand-in: consumes the run of heading lines and gives
// back the line that ends it) and the lookups over the level names.
#include "R_load.h"

namespace {
const std::string no_name;
}

int parse_headings(Load_block& block, out_Stream&) {
    int count = 0;
    Kind kind;
    do {
        ++count;
        kind = next_line_kind(block);
    } while (kind == Heading);
    if (kind > End) block.line_consumed = false;
    return count;
}

const std::string& level_name_of(const Load_block& block, int level) {
    return (level >= 1 && level <= 8) ? block.level_name[level] : block.level_name[0];
}

const std::string& upper_level_name(const Load_block& block, int level, int& index) {
    if (level >= 1 && level <= 8) {
        for (int i = level - 1; i >= 0; --i) {
            if (!block.level_name[i].empty()) {
                index = i;
                return block.level_name[i];
            }
        }
    }
    index = -1;
    return no_name;
}
