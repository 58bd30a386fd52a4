// qz2sqlite on hostile texts in the load files, end to end: a line far
// over the limit, dictionary counts whose sum outgrows the database's
// integers, NUL bytes in names and texts. Each load succeeds, the report
// and the tables tell what was found, and the report stays readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support.h"

namespace {

using namespace qz_test;
using Rows = std::vector<std::string>;

const std::string program = QZ2SQLITE_PATH;

TEST(Faults, LongLineReport) {
    Scratch folder;
    copy_sample_outputs(folder.path());
    const std::string long_text(2 << 20, 'q');
    write_file(folder / "class2.qz", read_file(folder / "class2.qz") + "  N(" + long_text + ")\n" +
                                         "  N(Motion.5\\N\\1\\x:Segm," + std::string(1000, 'w') + ":Wx)\n");
    const Outcome r = run({program}, folder.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  lines that fit no form: 1\n    class2.qz:34:   N(qqq"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("a line of 2097157 bytes, over the limit of 1048576; shown cut to its first 256\n"),
              std::string::npos);
    std::size_t longest = 0;
    for (std::size_t at = 0, end; at < r.out.size(); at = end + 1) {
        end = r.out.find('\n', at);
        longest = std::max(longest, end - at);
    }
    EXPECT_LT(longest, 1000u) << "every report line is cut";
    EXPECT_NE(r.out.find("www... (1003 bytes in all)"), std::string::npos) << "a word key over 300 bytes, shown cut";
    EXPECT_EQ(rows(folder / "thesaurus.sqlite", "SELECT length(text), detail FROM findings WHERE kind = 'unfit_line'"),
              Rows{"256|a line of 2097157 bytes, over the limit of 1048576; shown cut to its first 256"});
}

// 19 counts of 999,999,999,999,999,999 wrap an unsigned 64-bit sum to the
// TOTAL below; 10 of them outgrow SQLite's signed integers.
TEST(Faults, SumsThatDoNotFitAreFindings) {
    for (const int entries : {19, 10}) {
        SCOPED_TRACE(entries);
        Scratch folder;
        copy_sample_outputs(folder.path());
        std::string dict = "NEXT PRINT NUM=" + std::to_string(entries) + " List-count=" + std::to_string(entries) + "\n";
        for (int i = 0; i < entries; ++i) dict += std::to_string(i) + "\t key" + std::to_string(i) + "\t 999999999999999999\n";
        const std::uint64_t wrapped = 999999999999999999ull * static_cast<std::uint64_t>(entries);
        dict += "TOTAL\t\t" + std::to_string(entries == 19 ? wrapped : 1) + "\n";
        write_file(folder / "out_dict.txt", dict);
        const Outcome r = run({program}, folder.path());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("entries counting more than 9223372036854775807\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("the counts add up to more than 9223372036854775807, the largest number the database "
                             "holds"),
                  std::string::npos);
        EXPECT_EQ(rows(folder / "thesaurus.sqlite",
                       "SELECT count FROM loaded WHERE file = 'out_dict.txt' AND what = 'total'"),
                  Rows{"~"});
        EXPECT_EQ(rows(folder / "thesaurus.sqlite", "SELECT count(*) FROM findings WHERE kind = 'dictionary_mismatch'"),
                  Rows{"1"});
    }
}

// SQLite's length() and substr() stop at a NUL inside a text: a NUL byte
// is stored as U+2400, and the views give whole texts.
TEST(Faults, NulBytesInTexts) {
    Scratch folder;
    copy_sample_outputs(folder.path());
    write_file(folder / "remarks.qz",
               read_file(folder / "remarks.qz") + "  Desc(Motion.5,\"on" + std::string(1, '\0') + "ward\")\n");
    std::string class2 = read_file(folder / "class2.qz");
    class2 += "Motion.5\\N\\1\\go" + std::string(1, '\0') + "ing:Segm\n";
    class2 += "  N(Motion.5\\N\\1\\go" + std::string(1, '\0') + "ing:Segm,go" + std::string(1, '\0') + "ing:Ng)\n";
    write_file(folder / "class2.qz", class2);
    const Outcome r = run({program}, folder.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path db = folder / "thesaurus.sqlite";
    EXPECT_EQ(rows(db, "SELECT text, length(text) FROM remarks WHERE head = 'Motion.5' AND kind = 'description'"),
              Rows{"on\u2400ward|7"});
    EXPECT_EQ(rows(db, "SELECT head, grp, segment FROM synonyms WHERE word = 'go\u2400ing'"),
              Rows{"Motion.5|1|go\u2400ing"});
}

}  // namespace
