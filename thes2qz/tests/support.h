// Shared test support: in-memory streams for driving a layer directly, and
// a scratch folder in which the converter binary runs end to end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "R_in.h"
#include "R_load.h"
#include "R_out.h"

namespace test {

// An input stream over fixed lines (each without its line end).
class Memory_input : public in_Stream {
public:
    explicit Memory_input(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    bool at_end() override { return next_ >= lines_.size(); }
    int read_line(std::string& line) override {
        if (at_end()) return -1;
        line = lines_[next_++];
        return static_cast<int>(line.size());
    }

private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

// An output stream that keeps every line written to it.
class Memory_output : public out_Stream {
public:
    void write_line(const std::string& text) override { lines.push_back(text); }
    void write(const char* literal) override { pending_ += literal; }
    std::vector<std::string> lines;

private:
    std::string pending_;
};

// A Load_block over in-memory lines, with its own program state.
struct Block_fixture {
    explicit Block_fixture(std::vector<std::string> lines)
        : input(std::move(lines)), program(std::make_unique<Program_state>()),
          block(input, output, *program) {}
    Memory_input input;
    Memory_output output;
    std::unique_ptr<Program_state> program;
    Load_block block;
};

// A fresh folder under the system's temporary folder, removed at the end.
class Scratch_dir {
public:
    Scratch_dir();
    ~Scratch_dir();
    Scratch_dir(const Scratch_dir&) = delete;
    Scratch_dir& operator=(const Scratch_dir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// What one run of the converter left behind.
struct Run_result {
    int exit_status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// How the converter is started: shell text put around its command.
struct Run_options {
    std::string launcher;            // a command prefix, such as "taskset -c 0 "
    std::string arguments;           // words after the converter's name
    std::string out = "> .stdout";   // redirection of standard output (">&-" closes it)
    std::string err = "2> .stderr";  // redirection of standard error
};

// Runs the converter binary in `dir` (whatever files it holds), through
// `launcher` (a shell command prefix, such as "taskset -c 0 ") if given.
Run_result run_converter(const Scratch_dir& dir, const std::string& launcher = "");
// The same, started as `options` say; `out` and `err` of the result hold
// what reached ".stdout" and ".stderr" ("" when nothing went there).
Run_result run_converter(const Scratch_dir& dir, const Run_options& options);

// A pipe whose reading end is closed: a write to `write_end()` fails.
class Broken_pipe {
public:
    Broken_pipe();
    ~Broken_pipe();
    Broken_pipe(const Broken_pipe&) = delete;
    Broken_pipe& operator=(const Broken_pipe&) = delete;
    // A redirection of standard output into the pipe.
    std::string redirection() const { return ">&" + std::to_string(write_end_); }

private:
    int write_end_ = -1;
};
// Writes `etext` as "thes1911.asc" in `dir` and runs the converter there.
Run_result convert(const Scratch_dir& dir, const std::string& etext);

// What `command` (a shell command) writes on standard output.
std::string command_output(const std::string& command);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);
// The names of the files in `dir`, but for those starting with ".".
std::vector<std::string> file_names(const Scratch_dir& dir);
// Expects `dir` to hold the same files as `expected`, byte for byte, but
// for those named in `other` (files starting with "." are not compared).
void expect_same_files(const Scratch_dir& dir, const Scratch_dir& expected,
                       const std::vector<std::string>& other = {});
// The lines of a text (split at line feeds; a final line feed ends the last line).
std::vector<std::string> lines_of(const std::string& text);
// The lines of a file.
std::vector<std::string> file_lines(const std::string& path);

// The e-text in the shared data folder, or "" when it is not there.
std::string real_etext_path();

// The schema that opens the first class file.
const std::string& schema();
// A frequency dictionary in which nothing was counted.
inline const std::string empty_dictionary = "NEXT PRINT NUM=0 List-count=0\nTOTAL\t\t0\n";
// Expects the outputs of a run that had nothing to convert: the schema alone
// in class1.QZ, empty trace, remarks and word index, empty dictionaries.
void expect_nothing_converted(const Scratch_dir& dir);

}  // namespace test
