// Line input and text output over files: the edge cases of reading lines
// (pieces of 8191 bytes, CR LF, NUL, a missing file) and of writing to a
// stream that is closed, failed to open or cannot be written in full.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "R_in.h"
#include "R_out.h"
#include "support.h"

namespace {

// Every line read_line delivers, with its result, until -1.
std::vector<std::string> read_all(const std::string& path, std::vector<int>* results = nullptr) {
    in_Stream_file in(path, true);
    std::vector<std::string> lines;
    std::string line;
    for (;;) {
        // Reset before each call, since the last line would otherwise still be in it: the end
        // check can then show that a call returning -1 leaves the string alone.
        line = "untouched";
        int n = in.read_line(line);
        // The final -1 is stored too, so the results hold one entry more than the lines.
        if (results) results->push_back(n);
        if (n < 0) {
            EXPECT_EQ(line, "untouched");
            EXPECT_TRUE(in.at_end());
            // The end is lasting: a further read gives -1 again.
            EXPECT_EQ(in.read_line(line), -1);
            return lines;
        }
        // The result counts the text left after the line end and anything from a NUL on are
        // dropped: "ab\0cd\n" gives "ab" and 2.
        EXPECT_EQ(n, static_cast<int>(line.size()));
        lines.push_back(line);
    }
}

struct Read_case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(Streams, ReadsLinesAsTextModeWould) {
    const std::string a8191(8191, 'a');
    const std::string a8190(8190, 'a');
    const std::string a20000(20000, 'b');
    // The limit of 8191 bytes counts the line feed, with CR LF as one byte. So 8190 bytes and CR
    // LF fit in one piece, while 8191 bytes fill it and leave the line end to be read as an empty
    // line. 65535 bytes make eight pieces and 7 bytes over. With a leading NUL the first piece
    // takes the NUL and 8190 of the 9000 letters, which reads as "", and 810 remain.
    const std::vector<Read_case> cases = {
        {"empty file", "", {}},
        {"last line without line feed", "one\ntwo", {"one", "two"}},
        {"empty and blank lines", "\n  \t\nx\n", {"", "  \t", "x"}},
        {"CR LF is one line end", "one\r\ntwo\r\n", {"one", "two"}},
        {"lone CR stays", "a\rb\r\rc\r", {"a\rb\r\rc\r"}},
        {"CR before CR LF stays", "a\r\r\n", {"a\r"}},
        {"NUL ends the text", std::string("ab\0cd\nef\n", 9), {"ab", "ef"}},
        {"8191 bytes then an empty line", a8191 + "\n", {a8191, ""}},
        {"8191 bytes with CR LF", a8191 + "\r\n", {a8191, ""}},
        {"8190 bytes with CR LF fit", a8190 + "\r\nx", {a8190, "x"}},
        {"long line in pieces", a20000 + "\nz",
         {a20000.substr(0, 8191), a20000.substr(8191, 8191), a20000.substr(16382), "z"}},
        {"high bytes kept", "\xF8\x80\xFF\n", {"\xF8\x80\xFF"}},
        {"CR after a full piece starts the next", a8191 + "\rx\n", {a8191, "\rx"}},
        // The file is read in blocks of 64 KiB: here the CR is the last
        // byte of the first block and the LF the first of the second.
        {"CR LF across two read blocks", std::string(65535, 'c') + "\r\nz",
         {std::string(8191, 'c'), std::string(8191, 'c'), std::string(8191, 'c'), std::string(8191, 'c'),
          std::string(8191, 'c'), std::string(8191, 'c'), std::string(8191, 'c'), std::string(8191, 'c'),
          std::string(7, 'c'), "z"}},
        {"lone CR at the end of a read block", std::string(65535, 'c') + "\rz\n",
         {std::string(8191, 'c'), std::string(8191, 'c'), std::string(8191, 'c'), std::string(8191, 'c'),
          std::string(8191, 'c'), std::string(8191, 'c'), std::string(8191, 'c'), std::string(8191, 'c'),
          std::string(7, 'c') + "\rz"}},
        {"NUL then a long line", std::string("\0", 1) + std::string(9000, 'd') + "\ne",
         {"", std::string(810, 'd'), "e"}},
    };
    test::Scratch_dir dir;
    for (const Read_case& c : cases) {
        SCOPED_TRACE(c.name);
        test::write_file(dir.file("in.txt"), c.bytes);
        EXPECT_EQ(read_all(dir.file("in.txt")), c.lines);
    }
}

TEST(Streams, MissingInputIsReportedAndReadsAsEmpty) {
    test::Scratch_dir dir;
    // The constructor does the reporting, so the capture has to start before the stream is made.
    testing::internal::CaptureStderr();
    in_Stream_file in(dir.file("absent.asc"), true);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Unable to open file for reading: " + dir.file("absent.asc") + ": " + std::strerror(ENOENT) + "\n");
    EXPECT_FALSE(in.is_open());
    EXPECT_TRUE(in.at_end());
    std::string line = "kept";
    EXPECT_EQ(in.read_line(line), -1);
    EXPECT_EQ(line, "kept");

    testing::internal::CaptureStderr();
    in_Stream_file quiet(dir.file("absent.asc"), false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Streams, DirectoryAsInputCountsAsUnopened) {
    test::Scratch_dir dir;
    testing::internal::CaptureStderr();
    // On POSIX systems a folder can often be opened for reading, and only the read then fails with
    // EISDIR. The stream must notice this while it is being constructed, not at the first line.
    in_Stream_file in(dir.path(), true);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Unable to open file for reading: " + dir.path() + ": " + std::strerror(EISDIR) + "\n");
    EXPECT_FALSE(in.is_open());
    std::string line;
    EXPECT_EQ(in.read_line(line), -1);
}

TEST(Streams, WritesTextsAndLines) {
    test::Scratch_dir dir;
    {
        out_Stream_file out(dir.file("out.txt"), true);
        out.write_line("");
        out.write("lit");
        out.write(std::string("str"));
        out.write(std::string("s"), "l");
        out.write("l", std::string("s"));
        out.write_line(std::string("a\xF8z"));
        EXPECT_TRUE(out.close());
        // No file is open any more, so a second close gives false, and the write after it must
        // leave no trace in the file.
        EXPECT_FALSE(out.close());
        out.write_line("after close");
    }
    // Only write_line adds a line feed: an empty line, then "lit", "str", "sl" and "ls" run
    // together with the last line. The byte F8 passes through unchanged.
    EXPECT_EQ(test::read_file(dir.file("out.txt")), "\nlitstrslls" "a\xF8z\n");
}

TEST(Streams, FailedOpenIsReportedOnceAndSwallowsWrites) {
    test::Scratch_dir dir;
    const std::string blocked = dir.file("blocked");
    // A folder of that name makes the open fail even for a user whom file permissions would not
    // stop.
    std::filesystem::create_directory(blocked);
    // Other tests in the same process may have raised the count already, so only the difference is
    // checked.
    const int failures_before = output_failures();
    testing::internal::CaptureStderr();
    {
        out_Stream_file out(blocked, true);
        EXPECT_FALSE(out.is_open());
        out.write_line("lost");
        out.write("lost");
        EXPECT_FALSE(out.close());
    }
    // Fetched after the block, so that anything printed by the stream's destructor is included.
    // The pattern must match the whole text, and a second report would therefore fail the test.
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::regex_match(err, std::regex(blocked + ": .+\n Cannot open output file\\.\n: .+\n"))) << err;
    EXPECT_EQ(output_failures(), failures_before + 1);  // the run's exit status becomes 1
}

TEST(Streams, ReopenClosesTheOldFileFirst) {
    test::Scratch_dir dir;
    out_Stream_file out(dir.file("first.txt"), true);
    out.write_line("one");
    EXPECT_TRUE(out.open(dir.file("second.txt"), true));
    out.write_line("two");
    // The stream is still alive here and has the second file open, so the text can only be
    // complete if open() closed the first file.
    EXPECT_EQ(test::read_file(dir.file("first.txt")), "one\n");

    std::filesystem::create_directory(dir.file("third"));
    testing::internal::CaptureStderr();
    // A failed open also gives up the file held before: the second file is closed with its text
    // complete, and the stream is left without one.
    EXPECT_FALSE(out.open(dir.file("third"), true));
    // The report is expected here, so it is fetched only to end the capture and is then dropped.
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(out.is_open());
    EXPECT_EQ(test::read_file(dir.file("second.txt")), "two\n");
}

// A file that cannot take its text: each is reported once, in three lines
// naming it, counted once, and let go; the stream goes on to a next file.
struct Write_failure_case {
    const char* name;
    std::size_t line_count;  // lines of 100 bytes: 1 fails at the close, 2,000 while writing
    bool reopen;             // the stream moves on to a next file instead of closing
};

TEST(Streams, FileThatCannotBeWrittenIsReportedOnce) {
    // On Linux this device accepts an open but fails writes with ENOSPC, which gives a full disk
    // on demand.
    if (!test::file_exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const std::string no_space = std::strerror(ENOSPC);
    const std::string report = "/dev/full: " + no_space + "\n Cannot write output file.\n: " + no_space + "\n";
    // With its line feed each line takes 100 bytes. One line can wait in the buffer until the
    // close, while 2,000 lines make 200,000 bytes and force writing earlier.
    const std::string line(99, 'x');
    for (const Write_failure_case& c : {Write_failure_case{"fails at the close", 1, false},
                                        Write_failure_case{"fails while writing", 2000, false},
                                        Write_failure_case{"fails when the stream moves on", 1, true}}) {
        SCOPED_TRACE(c.name);
        test::Scratch_dir dir;
        const int failures_before = output_failures();
        testing::internal::CaptureStderr();
        {
            out_Stream_file out("/dev/full", true);
            for (std::size_t i = 0; i < c.line_count; ++i) out.write_line(line);
            if (c.reopen) {
                // The result speaks for the new file only. The loss of the old one shows in the
                // report and the count, whereas a plain close returns it as false.
                EXPECT_TRUE(out.open(dir.file("next.txt"), true));
                out.write_line("next");
                EXPECT_TRUE(out.close());
            } else {
                EXPECT_FALSE(out.close());
            }
            // The failed file has been let go, so this write, the close after it and the
            // destructor must add neither a report nor a count.
            out.write_line("after");
            EXPECT_FALSE(out.close());
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), report);
        EXPECT_EQ(output_failures(), failures_before + 1);
        if (c.reopen) {
            EXPECT_EQ(test::read_file(dir.file("next.txt")), "next\n");
        }
    }
}

}  // namespace
