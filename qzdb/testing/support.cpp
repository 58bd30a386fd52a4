// Helpers of the tests of qz2sqlite and thes.
#include "support.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace qz_test {

// Gives tests throwaway folders, runs programs in them and reads back what they leave. `run`
// captures a child's output in a `Scratch` of its own; the two database folders are built through
// `run` on first use and then shared by the whole process, so a test must not change them. `rows`
// and `names_in` turn a database or a folder into plain strings to compare.
Scratch::Scratch() {
    std::string pattern = (fs::temp_directory_path() / "qz2sqlite-test-XXXXXX").string();
    // `mkdtemp` writes the chosen name over the X's in place, so `pattern` holds the real path
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
}

Scratch::~Scratch() {
    // The overload with an error code is used because an exception leaving a destructor would end
    // the program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void change_environment(const std::vector<std::string>& env) {
    for (const std::string& change : env) {
        // The first '=' splits, so "A=b=c" sets A to "b=c", "A=" sets it to an empty value, and a
        // bare "A" removes it.
        const std::size_t equals = change.find('=');
        if (equals == std::string::npos)
            unsetenv(change.c_str());
        else
            setenv(change.substr(0, equals).c_str(), change.c_str() + equals + 1, 1);
    }
}

// Output goes to files instead of pipes, so a child that prints a lot never blocks on a full pipe
// while the parent only waits. `argv` must hold at least the program's path, which `execv` takes
// as it stands, without a PATH search; a relative one is resolved from `folder`. With `seconds` 0
// there is no deadline.
Outcome run(const std::vector<std::string>& argv, const fs::path& folder, const std::vector<std::string>& env,
            int seconds) {
    Scratch capture;
    const fs::path out = capture / "out", err = capture / "err";
    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Status 126 tells a failed set-up from 127, a program that could not be started. `_exit`
        // skips the exit handlers and stream buffers copied from the parent.
        if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(126);
        if (chdir(folder.c_str()) != 0) _exit(126);
        change_environment(env);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    Outcome result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // `waitpid` returns 0 while the child still runs; once it has ended, this call has reaped it
    // and filled `status`.
    while (seconds > 0 && waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            result.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Waits only where the loop has not reaped the child: without a deadline, or after the kill.
    if (seconds == 0 || result.timed_out) waitpid(child, &status, 0);
    // A child ended by a signal gives -1, and so does one killed at the deadline; `timed_out`
    // tells that case.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = read_file(out);
    result.err = read_file(err);
    return result;
}

// A missing file reads as an empty string, the same as an empty one.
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
    // `copy_file` throws when the target exists, so `folder` must not hold these names yet.
    for (const char* name : {"class1.QZ", "class2.qz", "remarks.qz", "words.qz", "out_dict.txt", "out_comp.txt", "out_stre.txt"})
        fs::copy_file(fs::path(SAMPLE_OUTPUTS_DIR) / name, folder / name);
}

fs::path sample_database_folder() {
    static const Scratch folder;
    // Runs once, and its result is kept: after a failed load every later call returns an empty
    // path too.
    static const bool loaded = [] {
        copy_sample_outputs(folder.path());
        return run({QZ2SQLITE_PATH}, folder.path()).status == 0;
    }();
    return loaded ? folder.path() : fs::path();
}

fs::path real_etext() { return fs::path(SHARED_DATA_DIR) / "thes1911-r15a.asc"; }

fs::path real_database_folder() {
    // Under CTest, the folder that its fixture made once for the whole run.
    // It is complete unless the e-text is absent (a failure there stops
    // CTest from running the tests that need it).
    if (const char* made = std::getenv("QZ_TEST_REAL_DATABASE"); made && *made)
        return fs::exists(fs::path(made) / "complete") ? fs::path(made) : fs::path();
    static const Scratch folder;
    static const bool made = [] {
        // An absent e-text yields an empty path, which callers can test for; a failing converter
        // or loader throws instead.
        if (!fs::exists(real_etext())) return false;
        fs::copy_file(real_etext(), folder / "thes1911.asc");
        if (run({THES2QZ_PATH}, folder.path()).status != 0)
            throw std::runtime_error("the converter failed on the real e-text");
        const Outcome load = run({QZ2SQLITE_PATH}, folder.path());
        // What the loader printed stays beside the database, readable later without another load.
        write_file(folder / "qz2sqlite.out", load.out);
        write_file(folder / "qz2sqlite.err", load.err);
        if (load.status != 0) throw std::runtime_error("qz2sqlite failed on the real e-text: " + load.err);
        return true;
    }();
    return made ? folder.path() : fs::path();
}

std::vector<std::string> rows(const fs::path& database, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it has to be closed
        // as well.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + database.string());
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close.
        const std::string reason = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error(reason + " in " + sql);
    }
    std::vector<std::string> result;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            if (i) row += '|';
            // The text is fetched before its byte count, since fetching may convert the value.
            // NULL becomes "~", so 1, NULL and "a" give "1|~|a", while an empty text adds nothing
            // between the bars.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            row += text ? std::string(text, sqlite3_column_bytes(stmt, i)) : std::string("~");
        }
        result.push_back(row);
    }
    // The statement goes first: `sqlite3_close` refuses a connection that still has one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order; sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qz_test
