// The book of the browser's pages on the real e-text: its tree (class I,
// which has no heading, stands as a class of its own), the counts under
// each level, and the pairs of opposite heads, each head the other's.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support.h"
#include "thes_book.h"

namespace {

using namespace qz_test;

TEST(Book, TheRealTreeItsCountsAndItsPairsOfOpposites) {
    const fs::path folder = real_database_folder();
    if (folder.empty()) GTEST_SKIP() << "no real e-text at " << real_etext() << " (../shared is absent)";
    thes::Thesaurus t((folder / "thesaurus.sqlite").string());
    thes::Morphology morphology;
    const thes::Book book(t);
    const auto& nodes = book.nodes();
    std::vector<std::string> classes;
    for (const std::size_t c : nodes[0].children) classes.push_back(nodes[c].name.substr(0, 9));
    EXPECT_EQ(classes, (std::vector<std::string>{"CLASS I", "CLASS II ", "CLASS III", "CLASS IV ", "CLASS V W", "CLASS VI "}));
    EXPECT_EQ(nodes[0].head_count, book.heads().size());
    EXPECT_EQ(book.heads().size(), 1043u);
    EXPECT_EQ(nodes[nodes[0].children[0]].head_count, 179u + 8u) << "heads 1 to 179 and 8 lettered ones";
    // Every level counts what the levels and heads right under it hold.
    for (const thes::Book_node& n : nodes) {
        std::size_t heads = n.heads.size(), words = 0;
        for (const std::size_t h : n.heads) words += book.heads()[h].words;
        for (const std::size_t c : n.children) heads += nodes[c].head_count, words += nodes[c].word_count;
        EXPECT_EQ(heads, n.head_count) << n.name;
        EXPECT_EQ(words, n.word_count) << n.name;
    }
    // The pairs: each head's opposite has it as its own.
    std::map<std::string, std::string> opposite;
    for (std::size_t h = 0; h < book.heads().size(); ++h)
        if (const auto o = book.opposite(h, morphology)) {
            opposite[book.heads()[h].number] = book.heads()[*o].number;
            EXPECT_EQ(book.opposite(*o, morphology), h) << book.heads()[h].number;
        }
    for (const auto& [a, b] : std::vector<std::pair<std::string, std::string>>{
             {"420", "421"}, {"897", "898"}, {"1", "2"}, {"87", "100"}, {"402", "403"}, {"618", "619"}, {"16", "16a"}})
        EXPECT_EQ(opposite[a], b) << a;
    EXPECT_FALSE(opposite.count("422")) << "Dimness is no opposite of Luminary";
    EXPECT_EQ(opposite.size(), 236u) << "118 pairs";
}

}  // namespace
