// The word index file "words.qz", built from the phrase dictionary's keys,
// and its place between the two dictionary files at the end of a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "R_bra.h"
#include "R_load.h"
#include "support.h"

namespace {

using Lines = std::vector<std::string>;

// Changes into a folder for the length of a test and back, whatever happens.
class Working_dir {
public:
    explicit Working_dir(const std::string& path) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~Working_dir() { std::filesystem::current_path(saved_); }
    Working_dir(const Working_dir&) = delete;
    Working_dir& operator=(const Working_dir&) = delete;

private:
    std::filesystem::path saved_;
};

// Writes the word index of `program` in `dir` and returns its lines.
Lines index_lines(Program_state& program, const test::Scratch_dir& dir) {
    {
        Working_dir here(dir.path());
        write_word_index(program);
    }
    return test::file_lines(dir.file("words.qz"));
}

struct Index_case {
    const char* name;
    Lines word_keys;  // counted in the phrase dictionary in this order
    Lines expected;   // the lines of "words.qz"
};

void PrintTo(const Index_case& c, std::ostream* os) { *os << c.name; }

class WordIndexKey : public testing::TestWithParam<Index_case> {};

TEST_P(WordIndexKey, LinksEachWordKeyToItsWords) {
    Program_state program;
    for (const std::string& key : GetParam().word_keys) count_phrase(program, key);
    test::Scratch_dir dir;
    EXPECT_EQ(index_lines(program, dir), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    WordIndex, WordIndexKey,
    testing::Values(
        Index_case{"Phrase", {"take care:Vt"},
                   {" In(take care:Vt,take:Wt)", " In(take care:Vt,care:Wc)"}},
        // The stored leading space shows in neither place.
        Index_case{"CapitalisedSingleWord", {"Existence:NE"}, {" In(Existence:NE,Existence:WE)"}},
        // Only a piece that is exactly "." is skipped.
        Index_case{"LoneDotSkipped", {"a . b:Na", "St. Elmo:NS"},
                   {" In(St. Elmo:NS,St.:WS)", " In(St. Elmo:NS,Elmo:WE)",
                    " In(a . b:Na,a:Wa)", " In(a . b:Na,b:Wb)"}},
        // The class is "W" and the first byte, whatever that byte is.
        Index_case{"ClassFromAnyFirstByte", {"1st place:N1", "'tis so:I'"},
                   {" In('tis so:I','tis:W')", " In('tis so:I',so:Ws)",
                    " In(1st place:N1,1st:W1)", " In(1st place:N1,place:Wp)"}},
        // Splitting stops at the first empty piece: two spaces in a row.
        Index_case{"StopsAtTwoSpaces", {"a  b c:Na"}, {" In(a  b c:Na,a:Wa)"}},
        // Without a ":" the whole key is the phrase.
        Index_case{"KeyWithoutClass", {"plain words"},
                   {" In(plain words,plain:Wp)", " In(plain words,words:Ww)"}},
        // Dictionary order, keys with a capital first; each key once,
        // however often it was counted.
        Index_case{"DictionaryOrderOncePerKey", {"zeal:Nz", "care:Nc", "Ark:NA", "care:Nc"},
                   {" In(Ark:NA,Ark:WA)", " In(care:Nc,care:Wc)", " In(zeal:Nz,zeal:Wz)"}}),
    [](const testing::TestParamInfo<Index_case>& info) { return info.param.name; });

TEST(WordIndexFile, EmptyWhenNoWordKeyWasCounted) {
    Program_state program;
    count_word(program, "lonely");  // a single word counts in the word dictionary only
    test::Scratch_dir dir;
    EXPECT_EQ(index_lines(program, dir), Lines{});
    EXPECT_TRUE(test::file_exists(dir.file("words.qz")));
}

TEST(WordIndexFile, WrittenBetweenTheTwoDictionaries) {
    Program_state program;
    count_word(program, "take");
    count_word(program, "care");
    count_phrase(program, "take care:Vt");
    test::Scratch_dir dir;
    {
        Working_dir here(dir.path());
        write_word_dictionary(program);
        write_word_index(program);
        write_phrase_dictionary(program);
    }
    EXPECT_EQ(test::file_lines(dir.file("out_dict.txt")),
              (Lines{"NEXT PRINT NUM=2 List-count=2", "0\t care\t\t 1", "1\t take\t\t 1",
                     "TOTAL\t\t2"}));
    EXPECT_EQ(test::file_lines(dir.file("words.qz")),
              (Lines{" In(take care:Vt,take:Wt)", " In(take care:Vt,care:Wc)"}));
    EXPECT_EQ(test::file_lines(dir.file("out_comp.txt")),
              (Lines{"NEXT PRINT NUM=1 List-count=1", "0\t take care:Vt\t 1", "TOTAL\t\t1"}));
}

}  // namespace
