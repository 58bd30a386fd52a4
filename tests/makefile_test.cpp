// The Makefile's own checks, where they need no build: `make run` with an
// e-text that is not there stops with a message before it configures,
// builds or creates anything.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support.h"

namespace {

TEST(Makefile, RunWithoutTheEtextStopsBeforeBuilding) {
    if (std::system("command -v make > /dev/null 2>&1") != 0) GTEST_SKIP() << "no make on this machine";
    test::Scratch_dir dir;
    const std::string command = "make --no-print-directory -C '" SOURCE_DIR "' run 'THES=" + dir.file("typo.asc") +
                                "' 'BUILD_DIR=" + dir.file("build") + "' 'RUN_DIR=" + dir.file("run") +
                                "' > '" + dir.file("make.out") + "' 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_EQ(test::read_file(dir.file("make.out")).rfind("make run: no e-text at \"" + dir.file("typo.asc") + "\"", 0),
              0u)
        << test::read_file(dir.file("make.out"));
    EXPECT_EQ(test::file_names(dir), std::vector<std::string>{"make.out"});
}

}  // namespace
