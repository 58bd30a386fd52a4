// The converter run in ways that must never damage or silently lose its
// outputs: an e-text that cannot be read, standard descriptors closed,
// standard output a pipe whose reader has gone, an output on a full device
// or past the file size limit, class files of an earlier run in the folder. Every output is compared byte for
// byte with that of a usual run of the same e-text.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support.h"

namespace {

namespace fs = std::filesystem;

const std::string sample_etext = EXAMPLES_DIR "/sample.asc";

// The three lines an output file that cannot be written gives.
std::string write_failure(const std::string& name, int error) {
    const std::string text = std::strerror(error);
    return name + ": " + text + "\n Cannot write output file.\n: " + text + "\n";
}

// ---------------------------------------------------------------------------
// An e-text that cannot be read, in a folder holding a full earlier
// conversion: one line names the file and the reason, the exit status is
// 1, and every file is left as it was, bytes and modification time.

struct Unreadable_case {
    const char* name;
    void (*spoil)(const std::string& etext);  // makes the e-text unreadable
    int error;                                // the reason given
};

void PrintTo(const Unreadable_case& c, std::ostream* os) { *os << c.name; }

class UnreadableEtext : public testing::TestWithParam<Unreadable_case> {};

// A file's modification time, in nanoseconds.
long long modified_at(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return -1;
    return info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
}

TEST_P(UnreadableEtext, LeavesAnEarlierConversionAsItWas) {
    const Unreadable_case& c = GetParam();
    if (c.error == EACCES && geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its mode";
    test::Scratch_dir dir;
    ASSERT_EQ(test::convert(dir, test::read_file(sample_etext)).exit_status, 0);
    ASSERT_TRUE(test::file_exists(dir.file("class2.qz")));
    c.spoil(dir.file("thes1911.asc"));
    // Every file is dated far back, so that a rewrite shows even within the
    // clock's resolution.
    std::map<std::string, std::pair<std::string, long long>> before;
    for (const std::string& name : test::file_names(dir)) {
        const struct timespec old_times[2] = {{946684800, 0}, {946684800, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, dir.file(name).c_str(), old_times, 0), 0) << name;
        before[name] = {test::read_file(dir.file(name)), modified_at(dir.file(name))};
    }

    const test::Run_result run = test::run_converter(dir);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, std::string("Unable to open file for reading: thes1911.asc: ") + std::strerror(c.error) + "\n");
    EXPECT_EQ(run.out, "");
    std::map<std::string, std::pair<std::string, long long>> after;
    for (const std::string& name : test::file_names(dir))
        after[name] = {test::read_file(dir.file(name)), modified_at(dir.file(name))};
    EXPECT_TRUE(after == before);
}

INSTANTIATE_TEST_SUITE_P(
    RunSafety, UnreadableEtext,
    testing::Values(Unreadable_case{"Missing", [](const std::string& etext) { fs::remove(etext); }, ENOENT},
                    Unreadable_case{"Folder",
                                    [](const std::string& etext) {
                                        fs::remove(etext);
                                        fs::create_directory(etext);
                                    },
                                    EISDIR},
                    Unreadable_case{"NotPermitted",
                                    [](const std::string& etext) { fs::permissions(etext, fs::perms::none); },
                                    EACCES}),
    [](const testing::TestParamInfo<Unreadable_case>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Closed standard descriptors: no output file may take their numbers. The
// e-text gives more console text than one buffer of standard output holds,
// so that some of it is written while the outputs are open, and the word
// index is blocked by a folder, so that standard error has a report to
// carry (and the exit status is 1).

std::string etext_with_long_console() {
    std::string text = test::read_file(sample_etext);
    for (int i = 1; i <= 200; ++i) text += "#" + std::to_string(i) + ". Extra.-- N. word;\n";
    return text;
}

struct Closed_case {
    const char* name;
    const char* out;  // redirections of descriptors 0 and 1
    const char* err;  // of descriptor 2
};

void PrintTo(const Closed_case& c, std::ostream* os) { *os << c.name; }

class ClosedDescriptors : public testing::TestWithParam<Closed_case> {};

TEST_P(ClosedDescriptors, OutputsAreAsInAUsualRun) {
    const Closed_case& c = GetParam();
    const std::string etext = etext_with_long_console();
    test::Scratch_dir usual;
    fs::create_directory(usual.file("words.qz"));
    const test::Run_result expected = test::convert(usual, etext);
    ASSERT_NE(expected.err, "");
    ASSERT_GT(expected.out.size(), 8192u);

    test::Scratch_dir dir;
    fs::create_directory(dir.file("words.qz"));
    test::write_file(dir.file("thes1911.asc"), etext);
    test::Run_options options;
    options.out = c.out;
    options.err = c.err;
    const test::Run_result run = test::run_converter(dir, options);
    EXPECT_EQ(run.exit_status, 1);
    if (options.out == "> .stdout") {
        EXPECT_EQ(run.out, expected.out);
    }
    if (options.err == "2> .stderr") {
        EXPECT_EQ(run.err, expected.err);
    }
    test::expect_same_files(dir, usual, {"words.qz"});
}

INSTANTIATE_TEST_SUITE_P(
    RunSafety, ClosedDescriptors,
    testing::Values(Closed_case{"StandardOutput", ">&-", "2> .stderr"},
                    Closed_case{"StandardError", "> .stdout", "2>&-"},
                    Closed_case{"AllThree", "<&- >&-", "2>&-"}),
    [](const testing::TestParamInfo<Closed_case>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Standard output a pipe whose reader has gone: the console is lost, the
// conversion is not. With the real e-text the console outgrows the pipe's
// buffer long before the class files are written.

void expect_only_the_console_lost(const std::string& etext) {
    test::Scratch_dir usual;
    ASSERT_EQ(test::convert(usual, test::read_file(etext)).exit_status, 0);

    test::Scratch_dir dir;
    test::write_file(dir.file("thes1911.asc"), test::read_file(etext));
    test::Broken_pipe pipe;
    test::Run_options options;
    options.out = pipe.redirection();
    const test::Run_result run = test::run_converter(dir, options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
    test::expect_same_files(dir, usual);
}

TEST(RunSafety, PipeWithoutReaderLosesOnlyTheConsole) { expect_only_the_console_lost(sample_etext); }

TEST(RunSafety, PipeWithoutReaderLosesOnlyTheConsoleOfTheRealEtext) {
    if (test::real_etext_path().empty()) GTEST_SKIP() << "the shared e-text is not here (../shared/data)";
    expect_only_the_console_lost(test::real_etext_path());
}

// ---------------------------------------------------------------------------
// An output on a device that is always full: that output is reported once
// and lost, the exit status is 1, every other output is complete.

class OutputOnFullDevice : public testing::TestWithParam<const char*> {};

TEST_P(OutputOnFullDevice, IsReportedAndTheRestIsWritten) {
    if (!test::file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::string full = GetParam();
    const std::string etext = test::read_file(sample_etext);
    test::Scratch_dir usual;
    const test::Run_result expected = test::convert(usual, etext);

    test::Scratch_dir dir;
    fs::create_symlink("/dev/full", dir.file(full));
    const test::Run_result run = test::convert(dir, etext);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, write_failure(full, ENOSPC));
    EXPECT_EQ(run.out, expected.out);
    EXPECT_TRUE(fs::is_symlink(dir.file(full)));
    test::expect_same_files(dir, usual, {full});
}

INSTANTIATE_TEST_SUITE_P(RunSafety, OutputOnFullDevice,
                         testing::Values("class1.QZ", "class2.qz", "out_stre.txt", "remarks.qz", "out_dict.txt",
                                         "words.qz", "out_comp.txt"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::regex_replace(info.param, std::regex("[^A-Za-z0-9]"), "_");
                         });

// ---------------------------------------------------------------------------
// A file size limit: each output that would pass it keeps its first bytes
// up to the limit and is reported once; the others are complete; the exit
// status is 1. (sh counts `ulimit -f` in blocks of 512 bytes.)

struct Limit_case {
    const char* name;
    std::string etext;  // path; "" when it is not here
    int blocks;
};

void PrintTo(const Limit_case& c, std::ostream* os) { *os << c.name; }

class FileSizeLimit : public testing::TestWithParam<Limit_case> {};

TEST_P(FileSizeLimit, CutsOutputsAreReportedAndTheRestIsWritten) {
    const Limit_case& c = GetParam();
    if (c.etext.empty()) GTEST_SKIP() << "the shared e-text is not here (../shared/data)";
    const std::size_t limit = static_cast<std::size_t>(c.blocks) * 512;
    test::Scratch_dir usual;
    const test::Run_result expected = test::convert(usual, test::read_file(c.etext));

    test::Scratch_dir dir;
    test::write_file(dir.file("thes1911.asc"), test::read_file(c.etext));
    test::Run_options options;
    options.launcher = "ulimit -f " + std::to_string(c.blocks) + " && ";
    const test::Run_result run = test::run_converter(dir, options);

    std::string unreported = run.err;
    int cut = 0;
    for (const std::string& name : test::file_names(usual)) {
        SCOPED_TRACE(name);
        const std::string whole = test::read_file(usual.file(name));
        const std::string kept = test::read_file(dir.file(name));
        const std::string report = write_failure(name, EFBIG);
        const std::size_t at = unreported.find(report);
        if (whole.size() <= limit || name == "thes1911.asc") {
            EXPECT_TRUE(kept == whole);
            EXPECT_EQ(at, std::string::npos);
            continue;
        }
        ++cut;
        EXPECT_TRUE(kept == whole.substr(0, limit)) << kept.size() << " bytes";
        ASSERT_NE(at, std::string::npos) << run.err;
        unreported.erase(at, report.size());
    }
    EXPECT_GT(cut, 0);
    EXPECT_EQ(unreported, "");
    EXPECT_EQ(run.exit_status, 1);
    // The console is no output: it is cut at the limit as well, and that is all.
    EXPECT_EQ(run.out, expected.out.substr(0, limit));
}

INSTANTIATE_TEST_SUITE_P(
    RunSafety, FileSizeLimit,
    testing::Values(
        // class1.QZ, the trace and the word index pass 2,048 bytes; the rest stay under.
        Limit_case{"SampleAt2KiB", sample_etext, 4},
        // 100 blocks of 1 KiB: every output passes the limit.
        Limit_case{"RealEtextAt100KiB", test::real_etext_path(), 200}),
    [](const testing::TestParamInfo<Limit_case>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Class files of an earlier run with more classes: those after this run's
// last class file are removed, and nothing else is touched.

const std::string six_classes = [] {
    std::string text = "\n";
    for (int i = 0; i < 6; ++i) text += "CLASS X\nmore\n#1. A.-- N. a\n\n";
    return text;
}();

TEST(StaleClassFiles, AreRemovedAfterTheLastClassFile) {
    const std::string etext = test::read_file(sample_etext);
    test::Scratch_dir usual;
    test::convert(usual, etext);
    const std::vector<std::string> own_files = {"class1.qz", "class3.qz.txt", "class9.qz"};
    for (const std::string& name : own_files) test::write_file(usual.file(name), "kept");

    test::Scratch_dir dir;
    for (const std::string& name : own_files) test::write_file(dir.file(name), "kept");
    ASSERT_EQ(test::convert(dir, six_classes).exit_status, 0);
    ASSERT_TRUE(test::file_exists(dir.file("class6.qz")));
    const test::Run_result run = test::convert(dir, etext);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
    test::expect_same_files(dir, usual);  // class9.qz stays: no class8.qz came before it
}

TEST(StaleClassFiles, RunWithoutClassHeadingsKeepsOnlyClass1) {
    test::Scratch_dir dir;
    ASSERT_EQ(test::convert(dir, six_classes).exit_status, 0);
    EXPECT_EQ(test::convert(dir, "#1. A.-- N. a\n").exit_status, 0);
    EXPECT_EQ(test::file_names(dir), (std::vector<std::string>{"class1.QZ", "out_comp.txt", "out_dict.txt",
                                                               "out_stre.txt", "remarks.qz", "thes1911.asc",
                                                               "words.qz"}));
}

TEST(StaleClassFiles, OneThatCannotBeRemovedIsReported) {
    test::Scratch_dir dir;
    ASSERT_EQ(test::convert(dir, six_classes).exit_status, 0);
    fs::remove(dir.file("class4.qz"));
    fs::create_directory(dir.file("class4.qz"));
    test::write_file(dir.file("class4.qz/inside"), "");
    const test::Run_result run = test::convert(dir, test::read_file(sample_etext));
    EXPECT_EQ(run.exit_status, 1);
    const std::string reason = std::strerror(EISDIR);
    EXPECT_EQ(run.err, "class4.qz: " + reason + "\n Cannot remove a class file left by an earlier run.\n: " +
                           reason + "\n");
    EXPECT_TRUE(fs::is_directory(dir.file("class4.qz")));
    for (const char* removed : {"class3.qz", "class5.qz", "class6.qz"})
        EXPECT_FALSE(test::file_exists(dir.file(removed))) << removed;
}

}  // namespace
