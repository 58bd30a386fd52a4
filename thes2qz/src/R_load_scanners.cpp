// Character scanners over 1-based positions in a text, and the two
// operations on the delimiter sets. They never read outside their text: a
// scan that starts past the end takes nothing and reports NUL.
#include "R_load.h"

char skip_blanks(const std::string& text, int& position) {
    const int length = static_cast<int>(text.size());
    while (position <= length && blank_chars.has(text[position - 1])) ++position;
    return position > length ? '\0' : text[position - 1];
}

namespace {

// Scans from `position` while `keep` holds for the character; shared by
// scan_until and scan_while. Returns the count; `stop` is the character
// that ended the scan, NUL at the end of the text or at a NUL.
template <class Keep>
int scan(const std::string& text, int position, Keep keep, std::string& taken, char& stop) {
    const int length = static_cast<int>(text.size());
    int i = 0;
    stop = '\0';
    while (position + i <= length) {
        char c = text[position + i - 1];
        if (c == '\0') break;
        if (!keep(c)) {
            stop = c;
            break;
        }
        ++i;
    }
    taken.assign(text, position - 1, i);
    return i;
}

}  // namespace

int scan_until(const std::string& text, int& position, const Char_set& stop_set,
               std::string& taken, char& stop) {
    if (position > static_cast<int>(text.size())) {
        taken.clear();
        stop = '\0';
        return 0;
    }
    int i = scan(text, position, [&](char c) { return !stop_set.has(c); }, taken, stop);
    position += i + (stop != '\0' ? 1 : 0);
    return i;
}

int scan_while(const std::string& text, int& position, const Char_set& set, std::string& taken,
               char& stop) {
    if (position > static_cast<int>(text.size())) {
        taken.clear();
        stop = '\0';
        return 0;
    }
    int i = scan(text, position, [&](char c) { return set.has(c); }, taken, stop);
    position += i + (i > 0 && stop != '\0' ? 1 : 0);
    return i;
}

void trim_text(std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && is_blank_or_control(text[end - 1])) --end;
    std::size_t start = 0;
    while (start < end && is_blank_or_control(text[start])) ++start;
    if (start > 0 || end < text.size()) text = text.substr(start, end - start);
}

int replace_delimiters(std::string& text, char replacement) {
    for (char& c : text)
        if (replaced_delimiters.has(c)) c = replacement;
    return static_cast<int>(text.size());
}

bool has_no_delimiter(const std::string& text) {
    for (char c : text) {
        if (c == '\0') return true;
        if (tested_delimiters.has(c)) return false;
    }
    return true;
}
