// Heading parser: turns each heading line into a hierarchy level (0 to 8)
// and a level name kept in the Load_block, opens a new class file at every
// class after the first, and has write_level write the heading's trace
// line and statements. It handles the whole run of heading lines that
// follow one another and gives back the line that ends the run.
//
// Levels: 0 the root, 1 class, 2 division, 3 section, 4 and 5 the two
// numberings of numbered headings, 6 "(" and a digit, 7 any other "(", 8 any
// other heading once a level has been set.
#include <string>

#include "R_bra.h"
#include "R_load.h"

namespace {

const std::string no_name;
const char root_name[] = "0 THESAURUS";

void clear_names_above(Load_block& block, int level) {
    for (int i = level + 1; i <= 8; ++i) block.level_name[i].clear();
}

// Makes `level` current with `name`, dropping every name below it.
void set_level(Load_block& block, int level, const std::string& name) {
    block.level = level;
    block.level_name[level] = name;
    clear_names_above(block, level);
}

void upper_case_ascii(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

// The heading text: the line, joined with the next line when it is a single
// character, or without its first two characters when it begins with ".".
std::string heading_text(Load_block& block) {
    std::string text = block.line;
    if (text.size() == 1) {
        next_line_kind(block);
        text += block.line;
    } else if (!text.empty() && text[0] == '.') {
        text.erase(0, 2);
    }
    return text;
}

// A class, division or section: a new level above the numbered headings,
// whose numbering starts again.
void enter_upper_level(Load_block& block, int level, const std::string& copy) {
    set_level(block, level, copy);
    block.level_number = 0;
    block.sublevel_number = 0;
}

// A class heading takes the next line as the rest of its name and starts a
// new class file for every class after the first.
void enter_class(Load_block& block, std::string copy) {
    next_line_kind(block);
    replace_delimiters(block.line, '-');
    copy += " " + block.line;
    ++block.class_count;
    if (block.class_count > 1) block.output.open(class_file_name(block.class_count), true);
    enter_upper_level(block, 1, copy);
}

void enter_first_numbering(Load_block& block, int digit, const std::string& copy) {
    set_level(block, 4, copy);
    block.level_number = digit;
    block.sublevel_number = 0;
}

void enter_second_numbering(Load_block& block, int digit, const std::string& copy) {
    set_level(block, 5, copy);
    block.sublevel_number = digit;
}

// Places a numbered heading with leading digit `digit` in the two
// numberings, reporting numbers that skip or restart out of turn.
void enter_numbered(Load_block& block, out_Stream& trace, int digit, const std::string& copy) {
    const int number = block.level_number;
    const int subnumber = block.sublevel_number;
    if (block.level <= 3) {
        enter_first_numbering(block, digit, copy);
    } else if (block.level == 4) {
        if (digit > number) {
            if (digit != number + 1) report_error(block, trace, 501);
            block.level_name[4] = copy;
            block.level_number = digit;
        } else {
            if (digit != 1) report_error(block, trace, 502);
            enter_second_numbering(block, digit, copy);
        }
    } else if (subnumber > 0 && digit > subnumber) {
        enter_second_numbering(block, digit, copy);
    } else {
        if (digit != number + 1) report_error(block, trace, 503);
        enter_first_numbering(block, digit, copy);
    }
}

void enter_other(Load_block& block, const std::string& copy) {
    if (block.level != 0) {
        block.level = 8;
        block.level_name[8] = copy;
    } else {
        block.level_name[0] = root_name;
    }
}

// Handles the heading in block.line.
void parse_heading(Load_block& block, out_Stream& trace) {
    std::string copy = heading_text(block);
    upper_case_ascii(copy);
    const char lead = copy.empty() ? '\0' : copy[0];
    replace_delimiters(copy, '-');

    if (copy.find("CLASS") != std::string::npos) {
        enter_class(block, copy);
    } else if (copy.find("DIVISION") != std::string::npos) {
        enter_upper_level(block, 2, copy);
    } else if (copy.find("SECTION") != std::string::npos) {
        enter_upper_level(block, 3, copy);
    } else if (is_nonzero_digit(lead)) {
        enter_numbered(block, trace, lead - '0', copy);
    } else if (lead == '(' && copy.size() >= 2) {
        set_level(block, is_nonzero_digit(copy[1]) ? 6 : 7, copy);
    } else {
        enter_other(block, copy);
    }
    write_level(block, trace);
}

}  // namespace

int parse_headings(Load_block& block, out_Stream& trace) {
    int count = 0;
    Kind kind;
    do {
        ++count;
        parse_heading(block, trace);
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
