// The whole converter run end to end in a scratch folder: the fixed file
// set, the schema, top-level error lines, and bad input or outputs that
// must never stop the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "support.h"

namespace {

// These names serve twice below: as the folders that block the outputs, and as the prefix of the
// reports looked for on standard error, so their mixed letter case has to match exactly.
const char* const output_files[] = {"class1.QZ", "out_stre.txt", "remarks.qz",
                                    "out_dict.txt", "words.qz", "out_comp.txt"};

using test::schema;

TEST(Driver, EmptyInputWritesTheSchemaAndEmptyOutputs) {
    test::Scratch_dir dir;
    test::Run_result run = test::convert(dir, "");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    test::expect_nothing_converted(dir);
}

TEST(Driver, SchemaHasItsFixedShape) {
    const std::string text = schema();
    const auto lines = test::lines_of(text);
    // A fatal check, because the indexing below would read past the end of a shorter list.
    ASSERT_EQ(lines.size(), 299u);
    EXPECT_EQ(lines.front(), "W:CLASS()");
    EXPECT_EQ(lines[10], "Parag:CLASS(HeaPar\\Head,ParGro\\Groups,GENLK=HeaPar)");
    EXPECT_EQ(lines[30], " CATEG(N,SUPER)");
    EXPECT_EQ(lines.back(), " ISA(W.,W)");
    // The trailing comma ties the first five patterns to the first argument of an ISA line, while
    // "Phr" must not occur anywhere in the text.
    for (const char* absent : {" ISA(AdjK,", " ISA(AdvC,", " ISA(IntC,", " ISA(Intx,", " ISA(VB,", "Phr"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

struct Error_case {
    const char* input;
    const char* error_line;
};

// Lines that no parser claims are reported with their kind and dropped.
TEST(Driver, UnclaimedLinesAreReported) {
    // The second case gives the same report as the first, which shows that outer blanks and the
    // carriage return are dropped before the line is printed.
    const Error_case cases[] = {
        {"lower case start\n", "Error res=4,lower case start"},
        {"  lower case start  \r\n", "Error res=4,lower case start"},
        {"V. to be\n", "Error res=11,V. to be"},
        {"  N. being\n", "Error res=10,N. being"},
        {"Adj. being\n", "Error res=12,Adj. being"},
        {"Adv. being\n", "Error res=13,Adv. being"},
        {"Phr. being\n", "Error res=14,Phr. being"},
        {"Int. being\n", "Error res=15,Int. being"},
    };
    for (const Error_case& c : cases) {
        SCOPED_TRACE(c.input);
        test::Scratch_dir dir;
        test::Run_result run = test::convert(dir, c.input);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.out, std::string(c.error_line) + "\n");
        // The report goes to standard output and to out_stre.txt alike, and class1.QZ keeps the
        // bare schema.
        EXPECT_EQ(test::read_file(dir.file("out_stre.txt")), std::string(c.error_line) + "\n");
        EXPECT_EQ(test::read_file(dir.file("class1.QZ")), schema());
    }
}

TEST(Driver, CommentsProduceNothing) {
    test::Scratch_dir dir;
    // The "#1. inside" line would start a head entry if the block comment around it did not hide
    // it.
    test::Run_result run = test::convert(dir, "<-- a note -->\n<-- a block\n#1. inside\nends here -->\n%\n");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(test::read_file(dir.file("out_stre.txt")), "");
    EXPECT_EQ(test::read_file(dir.file("class1.QZ")), schema());
}

// Every output stands blocked by a folder of its name: each is reported
// once, nothing crashes, the exit status is 1.
TEST(Driver, UnwritableOutputsAreEachReportedOnce) {
    test::Scratch_dir dir;
    // A folder cannot be opened as a file for writing, so each open fails whatever the user's
    // permissions.
    for (const char* name : output_files) std::filesystem::create_directory(dir.file(name));
    test::Run_result run = test::convert(dir, "V. to be\n\nCLASS I\nwords\n#1. Existence.-- N. existence.\n");
    EXPECT_EQ(run.exit_status, 1);
    for (const char* name : output_files) {
        const std::string report = std::string(name) + ": ";
        std::size_t first = run.err.find(report);
        EXPECT_NE(first, std::string::npos) << name;
        // If the first search failed, npos + 1 wraps to 0 and this search simply covers the whole
        // text again.
        EXPECT_EQ(run.err.find(report, first + 1), std::string::npos) << name;
    }
    // Each failure takes three lines; cutting out all such groups must leave nothing, so any other
    // message fails the test.
    EXPECT_EQ(std::regex_replace(run.err, std::regex("[^\n]*: [^\n]*\n Cannot open output file\\.\n: [^\n]*\n"), ""), "");
    EXPECT_NE(run.out.find("Error res=11,V. to be"), std::string::npos);
}

TEST(Driver, HostileBytesNeverStopTheRun) {
    std::string bytes;
    // The counter is an int because a char could not count up to 256. Value 10 is a newline, so
    // these bytes span more than one line.
    for (int c = 1; c < 256; ++c) bytes += static_cast<char>(c);
    bytes += '\n';
    // The explicit length 4 keeps the NUL and what follows it; without it the string would end
    // after "x".
    bytes += std::string("x\0y\n", 4);
    // The unclosed comment comes last, so it cannot hide the lines before it.
    bytes += std::string(100000, 'q') + "\n<-- never closed\n";
    test::Scratch_dir dir;
    test::Run_result run = test::convert(dir, bytes);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
}

TEST(Driver, ConvertsTheRealEtext) {
    const std::string etext = test::real_etext_path();
    if (etext.empty()) GTEST_SKIP() << "the shared e-text is not here (../shared/data)";
    test::Scratch_dir dir;
    test::Run_result run = test::convert(dir, test::read_file(etext));
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
    // Only the leading part is compared, since converted entries follow the schema; a file shorter
    // than the schema fails the comparison.
    EXPECT_EQ(test::read_file(dir.file("class1.QZ")).substr(0, schema().size()), schema());
}

}  // namespace
