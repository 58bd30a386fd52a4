// End to end: the odds of meeting at each level (the table meeting_odds)
// on a small e-text of our own whose odds are counted by hand. (The real
// e-text's are in real_etext_test.cpp.)
#include <gtest/gtest.h>

#include "support.h"

namespace {

using namespace qz_test;

// Five places: #1 and #2 (two each) under one section of class II, #3
// (one, which refers to #1) in class III. Pairs of places, 25 in all,
// meeting in one segment (and so in one group, paragraph and head):
// 4 + 4 + 1 = 9. Under the section, in two heads: 2 x 2 x 2 = 8. #3 and
// #1 tied by the cross reference, as two heads of one group: 2 x 2 x 1 = 4.
constexpr const char* etext =
    "%\n                         CLASS II\n          WORDS RELATING TO SPACE\n\n"
    "          Section I. DIMENSIONS\n%\n\n"
    "     #1. Greatness.-- N. greatness, magnitude.\n\n"
    "     #2. Smallness.-- N. smallness, littleness.\n\n"
    "%\n                         CLASS III\n          WORDS RELATING TO MATTER\n%\n\n"
    "     #3. Matter.-- N. matter &c. 1.\n";

TEST(MeetingOdds, EachLevelHasTheShareOfPairsThatMeetThereOrCloser) {
    Scratch folder;
    write_file(folder / "thes1911.asc", etext);
    ASSERT_EQ(run({THES2QZ_PATH}, folder.path()).status, 0);
    ASSERT_EQ(run({QZ2SQLITE_PATH}, folder.path()).status, 0);
    EXPECT_EQ(rows(folder / "thesaurus.sqlite", "SELECT level, printf('%.2f', odds) FROM meeting_odds ORDER BY odds, rowid"),
              (std::vector<std::string>{"segment|0.36", "group|0.36", "part of speech|0.36", "head|0.36",
                                        "group of heads|0.52", "sub-heading|0.52", "section|0.84", "division|0.84",
                                        "class|0.84"}));
}

}  // namespace
