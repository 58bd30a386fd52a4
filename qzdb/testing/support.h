// Helpers of the tests of qz2sqlite and thes: scratch folders, running a
// program, reading files, reading rows back from a database, and the
// databases of the sample e-text and of the real one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qz_test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed at the end.
class Scratch {
public:
    Scratch();
    ~Scratch();
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

struct Outcome {
    int status = -1;  // the exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
    bool timed_out = false;  // killed when its time was up
};

// Changes this process's environment: "NAME=value" sets a variable,
// "NAME" unsets it (for a child about to run a program).
void change_environment(const std::vector<std::string>& env);

// Runs `argv` (argv[0] a path) in `folder`, standard input empty, its
// environment changed by `env`; killed (SIGKILL) after `seconds` when
// given (not 0).
Outcome run(const std::vector<std::string>& argv, const fs::path& folder, const std::vector<std::string>& env = {},
            int seconds = 0);

std::string read_file(const fs::path& path);
void write_file(const fs::path& path, const std::string& bytes);

// Copies the sample's reviewed converter outputs into `folder`.
void copy_sample_outputs(const fs::path& folder);

// The folder of a database of the sample's outputs, loaded by qz2sqlite on
// first use and kept for the rest of the test program; empty when the load
// failed.
fs::path sample_database_folder();

// The real e-text ("thes1911-r15a.asc" in the shared data folder).
fs::path real_etext();

// A folder holding the real e-text converted (thes1911.asc and the
// converter's outputs) and loaded (thesaurus.sqlite, the load's report in
// qz2sqlite.out, its standard error in qz2sqlite.err); empty when the
// e-text is absent. Under CTest it is made once for the whole run (the
// fixture RealDatabase, named by QZ_TEST_REAL_DATABASE); a test program
// run by hand makes its own on first use, and throws when the conversion
// or the load fails.
fs::path real_database_folder();

// Every row of `sql` on the database at `path`, columns joined by "|"
// (NULL shown as "~").
std::vector<std::string> rows(const fs::path& database, const std::string& sql);

// The files of a folder, by name.
std::vector<std::string> names_in(const fs::path& folder);

}  // namespace qz_test
