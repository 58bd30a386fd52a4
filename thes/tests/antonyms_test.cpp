// The table of WordNet's antonyms that thes searches gives what WordNet's
// library gives (findtheinfo_ds, every sense of every part of speech,
// every word of each antonym's synset), for words of every kind and for
// every name of the heads of the real e-text.
#include <gtest/gtest.h>
#include <wn.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "lookup_key.h"
#include "support.h"
#include "thes_morph.h"

namespace {

using namespace qz_test;

// The antonyms of a key as the library gives them.
std::set<std::string> library_antonyms(const std::string& key) {
    std::set<std::string> found;
    for (const int pos : {NOUN, VERB, ADJ, ADV}) {
        std::vector<char> word(key.begin(), key.end());
        word.push_back('\0');
        SynsetPtr senses = findtheinfo_ds(word.data(), pos, ANTPTR, ALLSENSES);
        for (SynsetPtr sense = senses; sense; sense = sense->nextss)
            for (SynsetPtr antonym = sense->ptrlist; antonym; antonym = antonym->nextss)
                for (int i = 0; i < antonym->wcount; ++i) {
                    std::string w = antonym->words[i];
                    std::replace(w.begin(), w.end(), '_', ' ');
                    found.insert(qz::lookup_key(w));
                }
        if (senses) free_syns(senses);
    }
    return found;
}

std::set<std::string> table_antonyms(thes::Morphology& m, const std::string& key) {
    const std::vector<std::string> found = m.antonyms(key);
    return {found.begin(), found.end()};
}

TEST(Antonyms, TheTableGivesWhatTheLibraryGives) {
    thes::Morphology m;
    if (!m.available()) GTEST_SKIP() << "WordNet's data cannot be read";
    // Nouns, verbs, adjectives (a head and its satellites, words marked
    // "(a)" or "(p)"), adverbs, words of several forms (hyphens,
    // underscores, full stops), words with none, words not in WordNet.
    std::vector<std::string> keys = {"light", "dark", "love", "hate", "good", "bad", "big", "huge", "small",
                                     "existence", "friendship", "enmity", "galore", "outback", "quickly",
                                     "well-being", "well_being", "a.m.", "am", "up", "down", "in", "nonbeing",
                                     "qqqq", "melody", "concord", "benevolence", "malevolence", "congratulation"};
    // Every name of every head of the real e-text, where there is one.
    if (const fs::path folder = real_database_folder(); !folder.empty())
        for (const std::string& names : rows(folder / "thesaurus.sqlite",
                                             "SELECT o.name FROM objects AS o JOIN statements AS s ON s.arg1_object = o.id "
                                             "AND s.link = 'Ref' ORDER BY s.id"))
            for (std::size_t at = 0; at <= names.size();) {
                std::size_t end = names.find_first_of("-.", at);
                if (end == std::string::npos) end = names.size();
                if (const std::string key = qz::lookup_key(names.substr(at, end - at)); !key.empty()) keys.push_back(key);
                at = end + 1;
            }
    std::size_t with_antonyms = 0;
    for (const std::string& key : keys) {
        const std::set<std::string> expected = library_antonyms(key);
        EXPECT_EQ(table_antonyms(m, key), expected) << key;
        with_antonyms += !expected.empty();
    }
    EXPECT_GT(with_antonyms, 10u);
}

}  // namespace
