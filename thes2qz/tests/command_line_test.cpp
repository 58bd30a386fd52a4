// The command line: the converter takes no arguments but --help and
// --version. Those two print on standard output (exit status 1 when that
// fails) and any other argument is a usage error on standard error (exit
// status 2); in all these cases no file is read, created or changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "support.h"

namespace {

namespace fs = std::filesystem;

// Every file of a folder with its bytes and time of last change.
std::map<std::string, std::pair<std::string, fs::file_time_type>> snapshot(const test::Scratch_dir& dir) {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const std::string& name : test::file_names(dir))
        files[name] = {test::read_file(dir.file(name)), fs::last_write_time(dir.file(name))};
    return files;
}

// What --help prints, which a usage error prints on standard error.
std::string usage() {
    test::Scratch_dir dir;
    test::Run_options options;
    options.arguments = "--help";
    return test::run_converter(dir, options).out;
}

struct Argument_case {
    const char* name;
    const char* arguments;   // as the shell reads them
    const char* unexpected;  // the argument a usage error names; nullptr for none
};

void PrintTo(const Argument_case& c, std::ostream* os) { *os << c.name; }

class CommandLine : public testing::TestWithParam<Argument_case> {};

// Run in a folder that holds the e-text and the outputs of an earlier run,
// and in an empty folder.
TEST_P(CommandLine, AnswersWithoutTouchingAnyFile) {
    const Argument_case& c = GetParam();
    test::Scratch_dir converted;
    ASSERT_EQ(test::convert(converted, test::read_file(EXAMPLES_DIR "/sample.asc")).exit_status, 0);
    test::Scratch_dir empty;
    for (const test::Scratch_dir* dir : {&converted, &empty}) {
        const auto before = snapshot(*dir);
        test::Run_options options;
        options.arguments = c.arguments;
        const test::Run_result run = test::run_converter(*dir, options);
        EXPECT_TRUE(snapshot(*dir) == before) << "files changed";
        if (c.unexpected != nullptr) {
            EXPECT_EQ(run.exit_status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "thes2qz: unexpected argument: " + std::string(c.unexpected) + "\n" + usage());
        } else if (std::string(c.arguments) == "--version") {
            EXPECT_EQ(run.exit_status, 0);
            EXPECT_EQ(run.out, "thes2qz " THES2QZ_VERSION "\n");
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_EQ(run.exit_status, 0);
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out.rfind("Usage: thes2qz [--help | --version]\n", 0), 0u) << run.out;
            for (const char* named : {"thes1911.asc", "class1.QZ", "out_comp.txt", "Exit status", "  2  ",
                                      "man thes2qz", "README.md"})
                EXPECT_NE(run.out.find(named), std::string::npos) << named;
        }
    }
}

// An answer that cannot be written (a full disk, a pipe whose reader has
// gone) is a failure, told on standard error, as any output's.
TEST(CommandLineAnswer, ThatCannotBeWrittenIsAFailure) {
    test::Broken_pipe broken;
    const std::pair<std::string, std::string> outs[] = {{"> /dev/full", "No space left on device"},
                                                        {broken.redirection(), "Broken pipe"}};
    for (const char* arguments : {"--help", "--version"}) {
        for (const auto& [out, reason] : outs) {
            SCOPED_TRACE(std::string(arguments) + " " + out);
            test::Scratch_dir dir;
            test::Run_options options;
            options.arguments = arguments;
            options.out = out;
            const test::Run_result run = test::run_converter(dir, options);
            EXPECT_EQ(run.exit_status, 1);
            EXPECT_EQ(run.err, "thes2qz: cannot write to standard output: " + reason + "\n");
            EXPECT_TRUE(test::file_names(dir).empty()) << "a file was written";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLine, CommandLine,
                         testing::Values(Argument_case{"Help", "--help", nullptr},
                                         Argument_case{"Version", "--version", nullptr},
                                         Argument_case{"UnknownOption", "--helpx", "--helpx"},
                                         Argument_case{"ShortOption", "-h", "-h"},
                                         Argument_case{"FileName", "thes1911.asc", "thes1911.asc"},
                                         Argument_case{"EmptyArgument", "''", ""},
                                         Argument_case{"HelpWithMore", "--help --version", "--version"},
                                         Argument_case{"TwoWords", "a b", "a"}),
                         [](const testing::TestParamInfo<Argument_case>& info) { return std::string(info.param.name); });

}  // namespace
