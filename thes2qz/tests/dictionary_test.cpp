// The frequency dictionaries: counting, key order, and the dictionary files.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "R_load.h"
#include "support.h"

namespace {

constexpr int full = Frequency_dictionary::capacity;

using Lines = std::vector<std::string>;

// Counts `keys` in order into `dictionary`.
void count_all(Frequency_dictionary& dictionary, const Lines& keys) {
    for (const std::string& key : keys) count_in_dictionary(dictionary, full, key);
}

// Writes `dictionary` into a scratch folder and returns the file's lines.
Lines written_lines(Frequency_dictionary& dictionary, int capacity = full) {
    test::Scratch_dir dir;
    write_dictionary(dir.file("dict.txt"), dictionary, capacity);
    return test::file_lines(dir.file("dict.txt"));
}

struct File_case {
    const char* name;
    Lines keys;      // counted in this order
    Lines expected;  // the whole file
};

void PrintTo(const File_case& c, std::ostream* os) { *os << c.name; }

class DictionaryLayout : public testing::TestWithParam<File_case> {};

TEST_P(DictionaryLayout, ListsKeysInOrderWithTheirCounts) {
    Frequency_dictionary dictionary;
    count_all(dictionary, GetParam().keys);
    EXPECT_EQ(written_lines(dictionary), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Dictionary, DictionaryLayout,
    testing::Values(
        // Case is ignored, except that a capital first letter stores a
        // leading space: " Word" and "word" are two keys.
        File_case{"CaseFolding",
                  {"word", "Word", "WORD"},
                  {"NEXT PRINT NUM=2 List-count=2", "0\t Word\t\t 2", "1\t word\t\t 1",
                   "TOTAL\t\t3"}},
        // The text added first is the one kept.
        File_case{"FirstAddedTextKept",
                  {"wORD", "word", "Word", "WORd"},
                  {"NEXT PRINT NUM=2 List-count=2", "0\t Word\t\t 2", "1\t wORD\t\t 2",
                   "TOTAL\t\t4"}},
        // Only "A" to "Z" get the space, so those keys come first; the other
        // bytes sort by their unsigned values ("'" < "1" < "z" < 0xE9).
        File_case{"LeadingSpaceAndByteOrder",
                  {"\xE9t\xE9", "zebra", "1st", "'tis", "Zebra"},
                  {"NEXT PRINT NUM=5 List-count=5", "0\t Zebra\t\t 1", "1\t 'tis\t\t 1",
                   "2\t 1st\t\t 1", "3\t zebra\t\t 1", "4\t \xE9t\xE9\t\t 1", "TOTAL\t\t5"}},
        // Letters fold before the bytes are compared: "xA" reads "xa",
        // which follows "x_" ("_" lies between "Z" and "a").
        File_case{"FoldingBeforeComparing",
                  {"xA", "x_"},
                  {"NEXT PRINT NUM=2 List-count=2", "0\t x_\t\t 1", "1\t xA\t\t 1",
                   "TOTAL\t\t2"}},
        File_case{"PrefixFirst",
                  {"bearing", "bear", "be"},
                  {"NEXT PRINT NUM=3 List-count=3", "0\t be\t\t 1", "1\t bear\t\t 1",
                   "2\t bearing\t 1", "TOTAL\t\t3"}},
        // A second tab for keys under 7 characters, measured without the
        // stored space.
        File_case{"SevenCharacterBoundary",
                  {"sixsix", "sevense", "Abcdef", "Abcdefg", "Sun"},
                  {"NEXT PRINT NUM=5 List-count=5", "0\t Abcdef\t\t 1", "1\t Abcdefg\t 1",
                   "2\t Sun\t\t 1", "3\t sevense\t 1", "4\t sixsix\t\t 1", "TOTAL\t\t5"}},
        // Nothing counted: no key list, no entry lines.
        File_case{"Empty", {}, {"NEXT PRINT NUM=0 List-count=0", "TOTAL\t\t0"}}),
    [](const testing::TestParamInfo<File_case>& info) { return info.param.name; });

TEST(DictionaryFile, ExampleFileByteForByte) {
    Frequency_dictionary dictionary;
    count_all(dictionary, {"the", "Bear", "the", "Existence", "the", "Existence"});
    test::Scratch_dir dir;
    write_dictionary(dir.file("out_dict.txt"), dictionary, full);
    EXPECT_EQ(test::read_file(dir.file("out_dict.txt")),
              "NEXT PRINT NUM=3 List-count=3\n"
              "0\t Bear\t\t 1\n"
              "1\t Existence\t 2\n"
              "2\t the\t\t 3\n"
              "TOTAL\t\t6\n");
}

TEST(DictionaryFile, EntryAtOrPastTheCapacityShowsOverflow) {
    // Entry numbers c=0, b=1, a=2; positions a=0, b=1, c=2.
    Frequency_dictionary dictionary;
    count_all(dictionary, {"c", "b", "a", "c"});
    EXPECT_EQ(written_lines(dictionary, 2),
              (Lines{"NEXT PRINT NUM=3 List-count=3", "0\t a\t\t   OVERFLOW!!! 2",
                     "1\t b\t\t 1", "2\t c\t\t 2", "TOTAL\t\t3"}));
}

TEST(DictionaryFile, WritingReleasesTheKeyListAndKeepsTheCounts) {
    Frequency_dictionary dictionary;
    count_all(dictionary, {"b", "a", "b"});
    written_lines(dictionary);
    EXPECT_FALSE(dictionary.has_keys());
    EXPECT_EQ(dictionary.key_count(), 2);
    EXPECT_EQ(dictionary.count_of(0), 2);
    EXPECT_EQ(dictionary.count_of(1), 1);
}

TEST(DictionaryFile, UnopenableFileStillReleasesTheKeyList) {
    Frequency_dictionary dictionary;
    count_all(dictionary, {"a"});
    test::Scratch_dir dir;
    testing::internal::CaptureStderr();
    write_dictionary(dir.file("missing/dict.txt"), dictionary, full);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Cannot open output file."), std::string::npos);
    EXPECT_FALSE(dictionary.has_keys());
    EXPECT_FALSE(test::file_exists(dir.file("missing/dict.txt")));
}

TEST(DictionaryCount, ReturnsTheEntryNumberOfTheKey) {
    Frequency_dictionary dictionary;
    struct Step {
        const char* key;
        int entry;
    };
    const Step steps[] = {{"b", 0}, {"a", 1}, {"b", 0}, {"c", 2},
                          {"B", 3}, {"b", 0}, {"A", 4}, {"aa", 5}, {"BB", 6}, {"Bb", 6}};
    for (const Step& step : steps)
        EXPECT_EQ(count_in_dictionary(dictionary, full, step.key), step.entry) << step.key;
    EXPECT_EQ(dictionary.key_count(), 7);
    EXPECT_EQ(dictionary.list_count(), 7);
}

TEST(DictionaryCount, FullDictionaryIgnoresNewKeysAndCountsOldOnes) {
    Frequency_dictionary dictionary;
    char key[] = "k000000";
    int misplaced = 0;  // each new key gets the next entry number
    for (int i = 0; i < full; ++i) {
        std::snprintf(key, sizeof key, "k%06d", i);
        if (count_in_dictionary(dictionary, full, key) != i) ++misplaced;
    }
    ASSERT_EQ(misplaced, 0);
    EXPECT_EQ(count_in_dictionary(dictionary, full, "a-new-key"), -1);
    EXPECT_EQ(count_in_dictionary(dictionary, full, "k000005"), 5);

    const Lines lines = written_lines(dictionary);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(full) + 2);
    EXPECT_EQ(lines.front(), "NEXT PRINT NUM=200000 List-count=200000");
    EXPECT_EQ(lines[1], "0\t k000000\t 1");
    EXPECT_EQ(lines[6], "5\t k000005\t 2");
    EXPECT_EQ(lines[full], "199999\t k199999\t 1");
    EXPECT_EQ(lines.back(), "TOTAL\t\t200001");
    for (const std::string& line : lines) ASSERT_EQ(line.find("a-new-key"), std::string::npos);
}

TEST(DictionaryCount, SmallerCapacityStopsNewKeysEarlier) {
    Frequency_dictionary dictionary;
    EXPECT_EQ(count_in_dictionary(dictionary, 2, "b"), 0);
    EXPECT_EQ(count_in_dictionary(dictionary, 2, "c"), 1);
    EXPECT_EQ(count_in_dictionary(dictionary, 2, "a"), -1);
    EXPECT_EQ(count_in_dictionary(dictionary, 2, "c"), 1);
    EXPECT_EQ(dictionary.key_count(), 2);
    EXPECT_EQ(dictionary.list_count(), 2);
}

// Occurrences counted later are counted in the order given, before
// anything reads the dictionary or counts at once.
TEST(DictionaryCount, QueuedOccurrencesCountInOrderBeforeEveryRead) {
    Frequency_dictionary dictionary;
    dictionary.count_later("b", full);
    dictionary.count_later("A", full);
    dictionary.count_later("b", full);
    EXPECT_EQ(count_in_dictionary(dictionary, full, "A"), 1);  // added after "b"
    char key[8];
    for (int i = 0; i < 40; ++i) {  // more than one batch, each key twice
        std::snprintf(key, sizeof key, "k%02d", i % 20);
        dictionary.count_later(key, full);
    }
    EXPECT_EQ(dictionary.key_count(), 22);
    EXPECT_EQ(dictionary.count_of(0), 2);
    EXPECT_EQ(dictionary.count_of(1), 2);
    EXPECT_EQ(dictionary.count_of(21), 2);
    dictionary.count_later("k05", full);
    const Lines lines = written_lines(dictionary);
    EXPECT_EQ(lines[1], "0\t A\t\t 2");
    EXPECT_EQ(lines[2], "1\t b\t\t 2");
    EXPECT_EQ(lines[8], "7\t k05\t\t 3");
    EXPECT_EQ(lines.back(), "TOTAL\t\t45");
}

// Many batches give the same dictionary as counting each occurrence at once, capacity
// limits and case variants included.
TEST(DictionaryCount, CountingLaterMatchesCountingAtOnce) {
    Frequency_dictionary later;
    Frequency_dictionary at_once;
    char key[16];
    for (int i = 0; i < 30000; ++i) {
        std::snprintf(key, sizeof key, i % 3 ? "w%d" : "W%d", (i * 7919) % 12000);
        const int capacity = i < 20000 ? 9000 : full;
        later.count_later(key, capacity);
        count_in_dictionary(at_once, capacity, key);
        if (i == 15000) {
            EXPECT_EQ(count_in_dictionary(later, full, "w1"), count_in_dictionary(at_once, full, "w1"));
        }
    }
    EXPECT_EQ(later.key_count(), at_once.key_count());
    EXPECT_EQ(written_lines(later), written_lines(at_once));
}

TEST(DictionaryCount, QueuedOccurrencesKeepTheirCapacity) {
    Frequency_dictionary dictionary;
    for (const char* key : {"z", "y", "x", "z"}) dictionary.count_later(key, 2);
    dictionary.count_later("x", full);
    EXPECT_EQ(written_lines(dictionary),
              (Lines{"NEXT PRINT NUM=3 List-count=3", "0\t x\t\t 1", "1\t y\t\t 1", "2\t z\t\t 2",
                     "TOTAL\t\t4"}));
}

// Many keys, case variants and capacity limits: the dictionary agrees with
// a plain model of its rules (a sorted map from the folded stored key to
// the text first added and its entry number) at every count, through the
// growth of its table.
TEST(DictionaryCount, AgreesWithAPlainModelThroughManyKeys) {
    struct Model_entry {
        std::string stored;
        int entry;
    };
    auto folded = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    };
    std::map<std::string, Model_entry> model;  // the key order is that of the folded bytes
    std::vector<int> model_counts;
    Frequency_dictionary dictionary;
    char key[32];
    int mismatches = 0;
    for (int i = 0; i < 60000; ++i) {
        const int n = (i * 7919) % 30000;
        std::snprintf(key, sizeof key, i % 3 ? "w%d" : i % 5 ? "W%d" : "a longer key number %d", n);
        const int capacity = i < 40000 ? 15000 : full;
        const std::string stored = (key[0] >= 'A' && key[0] <= 'Z' ? " " : "") + std::string(key);
        int expected = -1;
        auto found = model.find(folded(stored));
        if (found != model.end()) {
            expected = found->second.entry;
        } else if (static_cast<int>(model_counts.size()) < capacity) {
            expected = static_cast<int>(model_counts.size());
            model.emplace(folded(stored), Model_entry{stored, expected});
            model_counts.push_back(0);
        }
        if (expected >= 0) ++model_counts[expected];
        if (count_in_dictionary(dictionary, capacity, key) != expected) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    Lines expected{"NEXT PRINT NUM=" + std::to_string(model_counts.size()) +
                   " List-count=" + std::to_string(model_counts.size())};
    long long total = 0;
    int position = 0;
    for (const auto& [folded_key, entry] : model) {
        const std::string shown = entry.stored[0] == ' ' ? entry.stored.substr(1) : entry.stored;
        expected.push_back(std::to_string(position++) + "\t " + shown + (shown.size() < 7 ? "\t" : "") + "\t " +
                           std::to_string(model_counts[entry.entry]));
        total += model_counts[entry.entry];
    }
    expected.push_back("TOTAL\t\t" + std::to_string(total));
    EXPECT_EQ(written_lines(dictionary), expected);
}

// Listing the keys gives the memory of the lookup table back; counting
// afterwards finds the keys already held and adds new ones after them.
TEST(DictionaryCount, CountingAfterListingKeepsEveryEntry) {
    Frequency_dictionary dictionary;
    count_all(dictionary, {"b", "A", "c"});
    Lines listed;
    dictionary.for_each_entry([&](std::string_view key, int entry) {
        listed.push_back(std::string(key) + "=" + std::to_string(entry));
    });
    EXPECT_EQ(listed, (Lines{" A=1", "b=0", "c=2"}));
    EXPECT_EQ(count_in_dictionary(dictionary, full, "A"), 1);
    EXPECT_EQ(count_in_dictionary(dictionary, full, "c"), 2);
    EXPECT_EQ(count_in_dictionary(dictionary, full, "d"), 3);
    EXPECT_EQ(written_lines(dictionary),
              (Lines{"NEXT PRINT NUM=4 List-count=4", "0\t A\t\t 2", "1\t b\t\t 1", "2\t c\t\t 2",
                     "3\t d\t\t 1", "TOTAL\t\t6"}));
}

// Only "A" to "Z" match their small letters, wherever they stand in a
// key: every byte value is tried at every position of a 17-byte key,
// against the same key with that byte's 0x20 bit flipped.
TEST(DictionaryCount, OnlyCapitalLettersMatchTheirSmallLettersAtAnyPosition) {
    auto is_letter = [](int byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); };
    for (int position = 1; position < 17; ++position) {
        Frequency_dictionary dictionary;
        int expected_keys = 0;
        for (int byte = 1; byte < 256; ++byte) {
            if ((byte & 0x20) == 0) continue;  // each pair once, from its member with the bit set
            std::string key(17, 'q');
            key[position] = static_cast<char>(byte);
            std::string other = key;
            other[position] = static_cast<char>(byte ^ 0x20);
            count_in_dictionary(dictionary, full, key);
            count_in_dictionary(dictionary, full, other);
            expected_keys += is_letter(byte) ? 1 : 2;
        }
        EXPECT_EQ(dictionary.key_count(), expected_keys) << "position " << position;
    }
}

TEST(DictionaryFiles, EmptyRunWritesEmptyDictionariesAndIndex) {
    test::Scratch_dir dir;
    const test::Run_result run = test::convert(dir, "");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(test::read_file(dir.file("out_dict.txt")), test::empty_dictionary);
    EXPECT_EQ(test::read_file(dir.file("out_comp.txt")), test::empty_dictionary);
    ASSERT_TRUE(test::file_exists(dir.file("words.qz")));
    EXPECT_EQ(test::read_file(dir.file("words.qz")), "");
}

}  // namespace
