// Helpers of the qz2sqlite tests.
#include "support.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qz_test {

Scratch::Scratch() {
    // mkdtemp writes the real name over the six X's in place, so the pattern has to be a writable
    // string.
    std::string pattern = (fs::temp_directory_path() / "qz2sqlite-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

Scratch::~Scratch() {
    // With an error code, a removal that fails does not throw out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

// Runs argv[0], a path since execv searches no PATH, with `folder` as its working directory. The
// status is the exit code, or -1 when a signal ended the program; 126 means the child's setup
// failed, 127 that execv did. Output goes to files, so no full pipe can block the child.
Outcome run(const std::vector<std::string>& argv, const fs::path& folder) {
    Scratch capture;
    const fs::path out = capture / "out", err = capture / "err";
    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // _exit skips the static destructors: a plain exit in the child would delete the sample
        // folder that the parent still uses.
        if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(126);
        if (chdir(folder.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    Outcome result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read_file(out);
    result.err = read_file(err);
    return result;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

void copy_sample_outputs(const fs::path& folder) {
    for (const char* name : {"class1.QZ", "class2.qz", "remarks.qz", "words.qz", "out_dict.txt", "out_comp.txt"})
        fs::copy_file(fs::path(SAMPLE_OUTPUTS_DIR) / name, folder / name);
}

// Loads the samples once per test program; a failed load is not tried again, and every call then
// returns an empty path. `folder` is declared first because the load needs it.
fs::path sample_database_folder() {
    static const Scratch folder;
    static const bool loaded = [] {
        copy_sample_outputs(folder.path());
        return run({QZ2SQLITE_PATH}, folder.path()).status == 0;
    }();
    return loaded ? folder.path() : fs::path();
}

// Joins the columns of each row with '|' and shows NULL as "~": 1, NULL, 'a' becomes "1|~|a",
// while an empty text adds nothing between its marks.
std::vector<std::string> rows(const fs::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle to be closed.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + database.string());
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        // Copied before the close, which frees the message.
        const std::string reason = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(reason + " in " + sql);
    }
    std::vector<std::string> result;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            if (i) row += '|';
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            row += text ? std::string(text, sqlite3_column_bytes(stmt, i)) : std::string("~");
        }
        result.push_back(row);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory iteration has no set order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qz_test
