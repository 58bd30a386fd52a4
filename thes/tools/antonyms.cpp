// Build step of thes: writes WordNet's antonyms, as the library gives them
// (findtheinfo_ds with ANTPTR), into a table that thes searches in memory:
// for every word of every synset, each word of each synset that an
// antonym pointer from that word (or from the whole synset) leads to. One
// line `{"word", "antonym"},` a pair, sorted and each once; the word as
// the library matches it (lower case, its adjective marker "(a)" cut
// off, WordNet's underscores kept), the antonym as a lookup key.
//
//   antonyms OUT
//
// The data are read through the library (read_synset), from where it
// reads them; the synsets are found by the offsets that begin the lines of
// its data files.
#include <wn.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "c_literal.h"
#include "lookup_key.h"

namespace {

// A word as the library compares it with the word looked up.
std::string as_matched(const char* word) {
    std::string w;
    for (const char* c = word; *c && *c != '('; ++c) w += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: antonyms OUT\n");
        return 2;
    }
    if (wninit() != 0) {
        std::fprintf(stderr, "antonyms: WordNet's data cannot be read\n");
        return 1;
    }
    const char* parts[] = {nullptr, "noun", "verb", "adj", "adv"};
    std::set<std::pair<std::string, std::string>> pairs;
    char none[] = "";
    for (int pos = NOUN; pos <= ADV; ++pos) {
        const std::string path = std::string(SetSearchdir()) + "/data." + parts[pos];
        std::ifstream data(path);
        if (!data) {
            std::fprintf(stderr, "antonyms: cannot read %s\n", path.c_str());
            return 1;
        }
        for (std::string line; std::getline(data, line);) {
            if (line.empty() || line[0] == ' ') continue;  // the licence at the top
            SynsetPtr synset = read_synset(pos, std::strtol(line.c_str(), nullptr, 10), none);
            for (int p = 0; synset && p < synset->ptrcount; ++p) {
                if (synset->ptrtyp[p] != ANTPTR) continue;
                SynsetPtr antonym = read_synset(synset->ppos[p], synset->ptroff[p], none);
                for (int w = 0; antonym && w < synset->wcount; ++w) {
                    if (synset->pfrm[p] != 0 && synset->pfrm[p] != w + 1) continue;
                    for (int a = 0; a < antonym->wcount; ++a) {
                        std::string key = antonym->words[a];
                        std::replace(key.begin(), key.end(), '_', ' ');
                        pairs.emplace(as_matched(synset->words[w]), qz::lookup_key(key));
                    }
                }
                if (antonym) free_synset(antonym);
            }
            if (synset) free_synset(synset);
        }
    }
    std::ofstream out(argv[1]);
    for (const auto& [word, antonym] : pairs)
        out << "{" << thes_tools::c_literal(word) << ", " << thes_tools::c_literal(antonym) << "},\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "antonyms: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
