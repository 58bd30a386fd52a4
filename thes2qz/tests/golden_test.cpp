// The whole conversion of the sample e-text against its reviewed expected
// outputs: every file the converter writes, standard output and standard
// error. `make golden` rewrites the expected files after a deliberate change.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support.h"

namespace {

const std::string golden_dir = FIXTURE_DIR "/../golden/sample";

TEST(Golden, SampleEtextConvertsToTheReviewedOutputs) {
    test::Scratch_dir dir;
    test::Run_result run = test::convert(dir, test::read_file(EXAMPLES_DIR "/sample.asc"));
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, test::read_file(golden_dir + "/stdout.txt"));
    EXPECT_EQ(run.err, test::read_file(golden_dir + "/stderr.txt"));

    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(golden_dir)) {
        const std::string name = entry.path().filename().string();
        if (name == "stdout.txt" || name == "stderr.txt") continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(test::file_lines(dir.file(name)), test::file_lines(entry.path().string()));
        EXPECT_EQ(test::read_file(dir.file(name)), test::read_file(entry.path().string()));
        ++compared;
    }
    EXPECT_EQ(compared, 7);
    // Nothing is written that has no expected file.
    int written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string()[0] != '.') ++written;
    EXPECT_EQ(written, compared + 1);  // and the e-text itself
}

}  // namespace
