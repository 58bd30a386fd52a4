// The lookups of the database: keys in the views, synonyms at both
// distances, places with their headings, and relatedness at every level.
#include <gtest/gtest.h>

#include "support.h"

namespace {

using namespace qz_test;
using Rows = std::vector<std::string>;

// A database of the sample's reviewed outputs.
class SampleLookups : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(sample_database_folder().empty()); }
    static Rows query(const std::string& sql) { return rows(sample_database_folder() / "thesaurus.sqlite", sql); }
};

// Words and phrases have keys, the single words of the word index too, and
// nothing else does; names stay as loaded. The key list holds the keys of
// the words that stand in a segment, each once.
TEST_F(SampleLookups, KeysOfWordsAndPhrasesOnly) {
    EXPECT_EQ(query("SELECT DISTINCT class FROM objects WHERE key IS NULL AND class IN "
                    "(SELECT class FROM objects WHERE key IS NOT NULL)"),
              Rows{});
    EXPECT_EQ(query("SELECT count(*) FROM objects WHERE key IS NOT NULL AND class IN "
                    "('Head', 'Parag', 'Group', 'Segm', 'Partition')"),
              Rows{"0"});
    EXPECT_EQ(query("SELECT name, class, key FROM objects WHERE key IN ('matter of fact', 'indeed') ORDER BY id"),
              (Rows{"matter of fact|Nm|matter of fact", "indeed|Advi|indeed", "indeed|Inti|indeed", "indeed|Wi|indeed"}));
    EXPECT_EQ(query("SELECT substr(keys, 1, 30) FROM key_list ORDER BY id LIMIT 1"),
              Rows{"absent\naccuracy\nactual\nactuall"});
    EXPECT_EQ(query("SELECT sum(length(keys) + 1 - length(replace(keys, char(10), ''))) FROM key_list"),
              query("SELECT count(DISTINCT key) FROM place_ids WHERE key <> ''"));
}

TEST_F(SampleLookups, PlacesWithTheirHeadingsFromTheTopDown) {
    EXPECT_EQ(query("SELECT word, head, number, names, pos, grp, segment, path FROM places "
                    "WHERE key = 'fact' ORDER BY seq"),
              (Rows{"fact|Being.1|1|Being|N|1|fact|CLASS I WORDS EXPRESSING ABSTRACT RELATIONS > "
                    "DIVISION I. FORMAL RELATIONS > SECTION I. BEING > 1. BEING- IN THE ABSTRACT",
                    "fact|Truth-Fact.3|3|Truth-Fact|N|1|fact|CLASS I WORDS EXPRESSING ABSTRACT RELATIONS > "
                    "DIVISION I. FORMAL RELATIONS > SECTION I. BEING > 2. BEING- IN THE CONCRETE"}));
    EXPECT_EQ(query("SELECT head, path FROM places WHERE key = 'motion'"),
              (Rows{"Motion.5|CLASS II WORDS RELATING TO SPACE > SECTION I. MOTION"}));
    EXPECT_EQ(query("SELECT heading_id IS NOT NULL, up FROM head_levels WHERE head_id = "
                    "(SELECT id FROM objects WHERE name = 'Motion.5') ORDER BY up"),
              (Rows{"1|1", "1|2"}));
}

// The closest pair of places decides; each kind of level scores two more
// than the next farther one, places that meet nowhere score 0, and heads
// that a cross reference links meet at 10.
TEST_F(SampleLookups, RelatednessAtEveryLevel) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"being", "existence", "18|segment|Being.1\\N\\1\\being"},
        {"being", "fact", "16|group|Being.1\\N\\1"},
        {"being", "ontology", "14|part of speech|Being.1\\N"},
        {"being", "exist", "12|head|Being.1"},
        {"being", "nonbeing", "10|cross reference|Nonbeing.2"},  // cease to be &c. 1, under a sub-heading
        {"being", "truth", "10|cross reference|Being.1"},        // true &c. 3, in one section
        {"being", "motion", "0|~|~"},
        {"fact", "truth", "16|group|Truth-Fact.3\\N\\1"},  // the closer of fact's two places
        {"fact", "fact", "18|segment|Being.1\\N\\1\\fact"},
        {"nonbeing", "truth", "6|section|SECTION I. BEING"},
    };
    for (const auto& [a, b, expected] : cases)
        EXPECT_EQ(query(std::string("SELECT score, meets, place FROM relatedness WHERE key1 = '") + a +
                        "' AND key2 = '" + b + "' ORDER BY score DESC, seq1, seq2 LIMIT 1"),
                  Rows{expected})
            << a << " " << b;
    // A word that is not in the thesaurus has no score, not 0.
    EXPECT_EQ(query("SELECT score FROM relatedness WHERE key1 = 'being' AND key2 = 'nothing at all'"), Rows{});
}

// A small e-text of our own, converted and loaded: keys join spellings,
// and synonyms come from the segment, then the rest of the group, each
// word once and never the word itself.
TEST(Synonyms, TheSegmentThenTheGroupEachWordOnce) {
    Scratch folder;
    write_file(folder / "thes1911.asc",
               "CLASS I\nWORDS\n\nSECTION I. FEELING\n\n"
               "     #1. Love.-- N. love, Love; fondness, liking, love|; regard, liking.\n"
               "     amour.\n"
               "     V. love, like.\n");
    ASSERT_EQ(run({THES2QZ_PATH}, folder.path()).status, 0);
    ASSERT_EQ(run({QZ2SQLITE_PATH}, folder.path()).status, 0);
    EXPECT_EQ(rows(folder / "thesaurus.sqlite",
                   "SELECT word, key, pos, grp, segment, other_words, group_words FROM synonyms ORDER BY seq"),
              (Rows{"love|love|N|1|love||fondness, liking, regard",
                    "Love|love|N|1|love||fondness, liking, regard",
                    "fondness|fondness|N|1|fondness|liking, love||regard",
                    "liking|liking|N|1|fondness|fondness, love||regard",
                    "love||love|N|1|fondness|fondness, liking|regard",
                    "regard|regard|N|1|regard|liking|love, fondness",
                    "liking|liking|N|1|regard|regard|love, fondness",
                    "amour|amour|N|2|amour||",
                    "love|love|V|1|love|like|",
                    "like|like|V|1|love|love|"}));
    EXPECT_EQ(rows(folder / "thesaurus.sqlite", "SELECT count(*), count(DISTINCT head) FROM places WHERE key = 'love'"),
              (Rows{"4|1"}));
}

}  // namespace
