// Build step of thes: writes, from a Hunspell dictionary, every word that
// the dictionary marks as not to be suggested (its NOSUGGEST flag: en_US
// marks slurs and vulgarities so), with each form its suffixes make, as
// lookup keys, one C++ string literal a line, sorted and each once.
//
//   marked_words AFF DIC OUT
//
// The words and their forms come from the dictionary and Hunspell's own
// expansion of them (suffix_suggest); none is written here by hand.
#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "c_literal.h"
#include "lookup_key.h"

namespace {

// The flags of a dictionary line's word, one string each, by the FLAG
// type of the affix file: one character (the default, and UTF-8), two
// ("long") or numbers separated by commas ("num").
std::vector<std::string> flags_of(const std::string& flags, const std::string& type) {
    std::vector<std::string> result;
    if (type == "long") {
        for (std::size_t i = 0; i + 1 < flags.size(); i += 2) result.push_back(flags.substr(i, 2));
    } else if (type == "num") {
        std::stringstream in(flags);
        for (std::string f; std::getline(in, f, ',');) result.push_back(f);
    } else {
        for (std::size_t i = 0; i < flags.size();) {  // a UTF-8 character at a time
            std::size_t n = 1;
            while (i + n < flags.size() && (static_cast<unsigned char>(flags[i + n]) & 0xC0) == 0x80) ++n;
            result.push_back(flags.substr(i, n));
            i += n;
        }
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: marked_words AFF DIC OUT\n");
        return 2;
    }
    std::ifstream aff(argv[1]), dic(argv[2]);
    if (!aff || !dic) {
        std::fprintf(stderr, "marked_words: cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    std::string mark, type;
    for (std::string line; std::getline(aff, line);) {
        std::istringstream words(line);
        std::string directive, value;
        words >> directive >> value;
        if (directive == "NOSUGGEST") mark = value;
        if (directive == "FLAG") type = value;
    }
    Hunspell hunspell(argv[1], argv[2]);
    std::set<std::string> keys;
    std::string line;
    std::getline(dic, line);  // the count of words
    while (std::getline(dic, line)) {
        if (mark.empty()) break;
        const std::size_t end = line.find_first_of(" \t");
        const std::string entry = line.substr(0, end);
        std::size_t slash = entry.find('/');
        while (slash != std::string::npos && slash > 0 && entry[slash - 1] == '\\') slash = entry.find('/', slash + 1);
        if (slash == std::string::npos) continue;
        const auto flags = flags_of(entry.substr(slash + 1), type);
        if (std::find(flags.begin(), flags.end(), mark) == flags.end()) continue;
        const std::string word = entry.substr(0, slash);
        keys.insert(qz::lookup_key(word));
        for (const std::string& form : hunspell.suffix_suggest(word)) keys.insert(qz::lookup_key(form));
    }
    std::ofstream out(argv[3]);
    out << "// Written by marked_words from " << argv[1] << " and " << argv[2] << ".\n";
    for (const std::string& key : keys) out << thes_tools::c_literal(key) << ",\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "marked_words: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
