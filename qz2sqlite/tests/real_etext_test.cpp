// The real e-text: converted by the converter of the same build in a
// scratch folder, then loaded. Its figures are those of the current
// converter: a change to the converter's outputs shows here first.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "support.h"

namespace {

using namespace qz_test;
using Rows = std::vector<std::string>;

class RealEtext : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = real_database_folder();
        if (folder_.empty()) GTEST_SKIP() << "no real e-text at " << real_etext() << " (../shared is absent)";
    }
    Rows query(const std::string& sql) const { return rows(folder_ / "thesaurus.sqlite", sql); }

    fs::path folder_;
};

// The conversion and the load run once per test program (a minute under
// the sanitizers). Statements loaded are the lines of each file less its
// declarations and the lines that fit no form; a dictionary's entries are
// its lines less the header and the total.
TEST_F(RealEtext, LoadsWithItsFigures) {
    EXPECT_EQ(read_file(folder_ / "qz2sqlite.err"), "");
    EXPECT_EQ(query("SELECT file FROM loaded AS l WHERE what = 'lines' AND file <> 'out_stre.txt' AND count <> "
                    "(SELECT sum(count) FROM loaded WHERE file = l.file AND what IN ('lines that fit no form', "
                    "'class declarations', 'link declarations', 'categories', 'category members', "
                    "'object declarations', 'statements', 'entries')) + "
                    "CASE WHEN file LIKE 'out_%' THEN 2 ELSE 0 END"),
              Rows{});
    for (const auto& [file, lines] : std::vector<std::pair<std::string, std::string>>{
             {"class1.QZ", "45033"}, {"class2.qz", "16672"}, {"class3.qz", "24823"}, {"class4.qz", "39428"},
             {"class5.qz", "32058"}, {"remarks.qz", "10257"}, {"words.qz", "105993"}, {"out_dict.txt", "38270"},
             {"out_comp.txt", "61226"}}) {
        const std::string bytes = read_file(folder_ / file);
        EXPECT_EQ(std::to_string(std::count(bytes.begin(), bytes.end(), '\n')), lines) << file;
        EXPECT_EQ(query("SELECT lines FROM files WHERE name = '" + file + "'"), Rows{lines}) << file;
    }
    EXPECT_EQ(query("SELECT count(*) FROM statements"), Rows{"219582"});
    EXPECT_EQ(query("SELECT count(*) FROM objects"), Rows{"155219"});
    // 54,382 object declarations, each of an object of its own.
    EXPECT_EQ(query("SELECT count(*) FROM objects WHERE seq IS NOT NULL"), Rows{"54382"});
    EXPECT_EQ(query("SELECT dictionary, count(*), sum(count) FROM frequencies GROUP BY dictionary"),
              (Rows{"word keys|61224|96849", "words|38268|151963"}));

    EXPECT_EQ(query("SELECT kind, count(*) FROM findings GROUP BY kind ORDER BY kind"),
              (Rows{"dangling_reference|12", "empty_group|19", "empty_segment|40", "misfit_argument|1",
                    "unindexed_word_key|13", "unknown_class|11", "unread_reference|240"}));

    EXPECT_EQ(query("SELECT count(*), count(DISTINCT number) FROM heads"), (Rows{"1043|1043"}));
    EXPECT_EQ(query("SELECT head, other_words FROM synonyms WHERE word = 'existence' ORDER BY seq"),
              (Rows{"Existence.1|being, entity, ens, esse, subsistence", "Life.359|"}));
    EXPECT_EQ(query("SELECT head, reference, number, target FROM cross_refs ORDER BY seq"),
              (Rows{"Unity.87|opp|100|Plurality.100", "Plurality.100|opp|87|Unity.87"}));
    EXPECT_EQ(query("SELECT heading FROM head_place WHERE head = 'Intrinsicality.5' ORDER BY seq"),
              (Rows{"INTERNAL CONDITIONS", "3. FORMAL EXISTENCE"}));
    EXPECT_EQ(query("SELECT key, count FROM most_frequent WHERE dictionary = 'words' LIMIT 3"),
              (Rows{"the|4071", "of|3152", "in|2367"}));

    // Lookups: keys, places, relatedness.
    EXPECT_EQ(query("SELECT count(*), count(DISTINCT key) FROM objects WHERE key IS NOT NULL AND class NOT GLOB 'W?'"),
              (Rows{"61235|57291"}));
    EXPECT_EQ(query("SELECT count(*), count(DISTINCT key) FROM objects WHERE key IS NOT NULL AND class GLOB 'W?'"),
              (Rows{"38348|37705"}));
    EXPECT_EQ(query("SELECT count(*) FROM objects WHERE key IS NOT NULL AND name GLOB '*|'"), Rows{"1120"});
    EXPECT_EQ(query("SELECT sum(length(keys) + 1 - length(replace(keys, char(10), ''))) FROM key_list"), Rows{"57290"});
    // The list in rows that each fit a page, every key once and in order.
    EXPECT_EQ(query("SELECT max(length(keys)) <= 3500 FROM key_list"), Rows{"1"});
    std::string list;
    for (const std::string& row : query("SELECT keys FROM key_list ORDER BY id")) list += row + "\n";
    std::size_t keys = 0;
    std::string before;
    for (std::size_t at = 0, end; (end = list.find('\n', at)) != std::string::npos; at = end + 1, ++keys) {
        const std::string key = list.substr(at, end - at);
        EXPECT_LT(before, key) << "key " << keys;
        before = key;
    }
    EXPECT_EQ(keys, 57290u);
    EXPECT_EQ(query("SELECT DISTINCT head FROM places WHERE key = 'love' ORDER BY seq LIMIT 3"),
              (Rows{"Pleasure.827", "Desire.865", "Friendship.888"}));
    EXPECT_EQ(query("SELECT number, names, pos, path FROM places WHERE key = 'light' AND head = 'Light.420' LIMIT 1"),
              (Rows{"420|Light|N|CLASS III WORDS RELATION TO MATTER > SECTION III. ORGANIC MATTER > 2. SENSATION > "
                    "-6- LIGHT > -I- LIGHT IN GENERAL"}));
    for (const auto& [a, b, expected] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"car", "automobile", "18|segment|Vehicle.272\\N\\6\\motor car"},
             {"light", "dark", "10|group of heads|-I- LIGHT IN GENERAL"},
             {"cut", "run", "10|cross reference|Motion.264"},
             {"noon", "string", "2|class|CLASS I"},
             {"smart", "intelligent", "10|cross reference|Activity.682"}}) {
        EXPECT_EQ(query("SELECT score, coalesce(meets, 'null'), coalesce(place, 'null') FROM relatedness WHERE key1 = '" +
                        a + "' AND key2 = '" + b + "' ORDER BY score DESC, seq1, seq2 LIMIT 1"),
                  Rows{expected})
            << a << " " << b;
    }
}

// The references and labels of the trace, by kind.
TEST_F(RealEtext, EveryReferenceAndLabelOfTheTrace) {
    EXPECT_EQ(query("SELECT kind, count(*), count(target_head) FROM refs GROUP BY kind ORDER BY kind"),
              (Rows{"head|6247|6246", "part of speech|2038|2027", "unread|240|0"}));
    EXPECT_EQ(query("SELECT count(*), sum(segment_id IS NOT NULL) FROM word_labels"), (Rows{"10229|10229"}));
    EXPECT_EQ(query("SELECT kind, count(*) FROM labels GROUP BY kind ORDER BY count(*) DESC"),
              (Rows{"obsolete|7398", "language|1735", "region|374", "note|235", "field|224", "quotation|151",
                    "register|112"}));
    EXPECT_EQ(query("SELECT label, code, count(*) FROM labels WHERE kind = 'language' GROUP BY label "
                    "ORDER BY count(*) DESC LIMIT 3"),
              (Rows{"Latin|la|784", "French|fr|778", "Italian|it|54"}));
    // The heads that refer to #494 Truth, most often first.
    EXPECT_EQ(query("SELECT head, count(*) FROM refs WHERE target_head = 'Truth.494' AND head <> target_head "
                    "GROUP BY head ORDER BY count(*) DESC, min(line) LIMIT 3"),
              (Rows{"Veracity.543|3", "Existence.1|2", "Care.459|2"}));
}

// One segment is rare (under 1 in 20,000 pairs), a head
// about 1 in 660, a class about 1 in 5.
TEST_F(RealEtext, TheOddsOfMeetingAtEachLevel) {
    EXPECT_EQ(query("SELECT level, printf('%.6f', odds) FROM meeting_odds ORDER BY odds, rowid"),
              (std::vector<std::string>{"segment|0.000047", "group|0.000180", "part of speech|0.000729",
                                        "head|0.001516", "group of heads|0.017235", "sub-heading|0.029611",
                                        "section|0.053582", "division|0.085927", "class|0.192089"}));
}

}  // namespace
