// Shared test support: scratch folders and end-to-end runs of the binary.
#include "support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test {

Scratch_dir::Scratch_dir() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string; the pointer it returns points into that string.
    std::string pattern = (std::filesystem::temp_directory_path() / "thes2qz-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (made == nullptr) std::abort();
    path_ = made;
}

Scratch_dir::~Scratch_dir() {
    std::error_code ignored;
    // Gives the owner full access again first, so that a folder a test made read-only can still be
    // emptied. Errors go to a code because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

Run_result run_converter(const Scratch_dir& dir, const std::string& launcher) {
    // The launcher stands directly before the quoted program path, so a non-empty one has to end
    // with a space.
    const std::string command = "cd '" + dir.path() + "' && " + launcher + "'" THES2QZ_PATH
                                "' > .stdout 2> .stderr";
    int status = std::system(command.c_str());
    Run_result result;
    // system returns a wait status, not an exit code: on Linux an exit with 1 arrives as 256,
    // which WEXITSTATUS turns back into 1.
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read_file(dir.file(".stdout"));
    result.err = read_file(dir.file(".stderr"));
    return result;
}

Run_result convert(const Scratch_dir& dir, const std::string& etext) {
    write_file(dir.file("thes1911.asc"), etext);
    return run_converter(dir);
}

// A file that cannot be opened reads as an empty text, the same as an empty file.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

// A line feed ends a line rather than separating two: "a\n\nb" gives "a", "" and "b", while "a\n"
// gives just "a".
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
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
    static const std::string text = read_file(FIXTURE_DIR "/schema.qz");
    return text;
}

// Even without entries, class1.QZ holds the schema and both dictionaries their fixed empty form.
void expect_nothing_converted(const Scratch_dir& dir) {
    EXPECT_EQ(read_file(dir.file("class1.QZ")), schema());
    EXPECT_EQ(read_file(dir.file("out_stre.txt")), "");
    EXPECT_EQ(read_file(dir.file("remarks.qz")), "");
    EXPECT_EQ(read_file(dir.file("words.qz")), "");
    EXPECT_EQ(read_file(dir.file("out_dict.txt")), empty_dictionary);
    EXPECT_EQ(read_file(dir.file("out_comp.txt")), empty_dictionary);
}

}  // namespace test
