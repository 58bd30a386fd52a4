// Shared test support: scratch folders and end-to-end runs of the binary.
#include "support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test {

Scratch_dir::Scratch_dir() {
    // mkdtemp replaces the six X's in place with characters that make the name unique, so it needs
    // a string it may change.
    std::string pattern = (std::filesystem::temp_directory_path() / "thes2qz-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (made == nullptr) std::abort();
    path_ = made;
}

Scratch_dir::~Scratch_dir() {
    std::error_code ignored;
    // A test may have taken rights away from the folder, and without them its entries could not be
    // removed. Errors go to `ignored` because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

Run_result run_converter(const Scratch_dir& dir, const std::string& launcher) {
    Run_options options;
    options.launcher = launcher;
    return run_converter(dir, options);
}

Run_result run_converter(const Scratch_dir& dir, const Run_options& options) {
    // A run whose options redirect output elsewhere creates no such file, and text from an earlier
    // run in the same folder would then pass for its output.
    std::filesystem::remove(dir.file(".stdout"));
    std::filesystem::remove(dir.file(".stderr"));
    // The shell changes folder first, so the redirections land in `dir`, and a relative converter
    // path would be looked up there too. The launcher is joined on directly and must bring its own
    // trailing space, as "taskset -c 0 " does.
    const std::string command = "cd '" + dir.path() + "' && " + options.launcher + "'" THES2QZ_PATH "' " +
                                options.arguments + " " + options.out + " " + options.err;
    int status = std::system(command.c_str());
    Run_result result;
    // system() returns a wait status, not an exit code. When the shell did not end normally, the
    // result is -1.
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read_file(dir.file(".stdout"));
    result.err = read_file(dir.file(".stderr"));
    return result;
}

Run_result convert(const Scratch_dir& dir, const std::string& etext) {
    write_file(dir.file("thes1911.asc"), etext);
    return run_converter(dir);
}

Broken_pipe::Broken_pipe() {
    // The converter inherits this process's handling of SIGPIPE: it must
    // meet the broken pipe with the usual one, not with the signal ignored
    // by whatever started the tests.
    std::signal(SIGPIPE, SIG_DFL);
    int ends[2];
    if (pipe(ends) != 0) std::abort();
    // With no reader left, a write raises SIGPIPE. The write end stays open across exec, so its
    // number still holds in the shell that redirection() addresses, as long as this object lives.
    close(ends[0]);
    write_end_ = ends[1];
}

Broken_pipe::~Broken_pipe() { close(write_end_); }

std::string command_output(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char block[4096];
    // Appending by count keeps NUL bytes in the output.
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) output.append(block, got);
    pclose(pipe);
    return output;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened adds nothing here, so the caller gets "".
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> file_names(const Scratch_dir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        if (name[0] != '.') names.push_back(std::move(name));
    }
    // Directory order is unspecified, and sorting makes two folders comparable.
    std::sort(names.begin(), names.end());
    return names;
}

void expect_same_files(const Scratch_dir& dir, const Scratch_dir& expected, const std::vector<std::string>& other) {
    auto compared = [&](const Scratch_dir& folder) {
        std::vector<std::string> names = file_names(folder);
        // Applied to both folders, so a name in `other` may be present in just one of them.
        std::erase_if(names, [&](const std::string& name) {
            return std::find(other.begin(), other.end(), name) != other.end();
        });
        return names;
    };
    const std::vector<std::string> names = compared(expected);
    EXPECT_EQ(compared(dir), names);
    // Comparing inside EXPECT_TRUE keeps whole file contents out of the failure message.
    for (const std::string& name : names)
        EXPECT_TRUE(read_file(dir.file(name)) == read_file(expected.file(name))) << name << " differs";
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // Without a final line feed the rest is the last line, and `start` then passes the end.
        // "a\n\nb" gives "a", "" and "b"; "a\n" gives just "a".
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> file_lines(const std::string& path) { return lines_of(read_file(path)); }

std::string real_etext_path() {
    const std::string path = SHARED_DATA_DIR "/thes1911-r15a.asc";
    return file_exists(path) ? path : "";
}

const std::string& schema() {
    // Read once, at the first call, so the returned reference stays valid for later callers.
    static const std::string text = read_file(FIXTURE_DIR "/schema.qz");
    return text;
}

void expect_nothing_converted(const Scratch_dir& dir) {
    EXPECT_EQ(read_file(dir.file("class1.QZ")), schema());
    EXPECT_EQ(read_file(dir.file("out_stre.txt")), "");
    EXPECT_EQ(read_file(dir.file("remarks.qz")), "");
    EXPECT_EQ(read_file(dir.file("words.qz")), "");
    EXPECT_EQ(read_file(dir.file("out_dict.txt")), empty_dictionary);
    EXPECT_EQ(read_file(dir.file("out_comp.txt")), empty_dictionary);
}

}  // namespace test
