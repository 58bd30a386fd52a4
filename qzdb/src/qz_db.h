// The database layer: one SQLite connection and its prepared statements.
//
// Every SQLite return code is checked; a failure throws `Db_error` with
// SQLite's own reason. Only fixed SQL texts of this program are prepared or
// executed; values from a load reach SQLite through bound parameters only.
//
// A database opened for reading is opened without waiting (O_NONBLOCK),
// then looked at (fstat) on that very descriptor, which SQLite then
// reads: anything but a regular file (a FIFO, which would never answer, a
// device, a folder) is refused with what it is, and nothing can be put
// in its place between the look and the read.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace qz {

class Db_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A statement stopped because the connection's budget of steps is spent
// (Database::budget).
class Over_budget : public Db_error {
public:
    using Db_error::Db_error;
};

// What stands at a path that is not a regular file, for a message: "it is
// a FIFO (a named pipe), not a database file", ...
const char* not_a_database_file(unsigned mode);

class Database {
public:
    // For a short-lived program that uses SQLite from one thread only,
    // before its first connection: no mutexes and no memory statistics
    // (a tenth of a short lookup's instructions), and SQLite's memory in
    // large pages (qz_memory.h). Call it first or not at all.
    static void one_thread_only();
    // For a long-running program whose threads each use connections of
    // their own (never one connection from two threads at once), before
    // its first connection: no mutexes on connections and no memory
    // statistics (one lock less for every allocation), and SQLite's own
    // allocator, which gives memory back. Connections may be opened from
    // several threads at once.
    static void many_threads();

    enum class Mode { create, read_only };
    // Opens the database file at `path`: read-write, created when missing
    // (`create`), or read-only, never created (`read_only`): then the file
    // is taken as one that does not change while it is open, so that no
    // lock is taken and nothing is ever written beside it (no -wal, -shm
    // or -journal file, whatever its journal mode). The name is a
    // path, never a URI nor ":memory:": a relative one is opened as
    // "./path", which SQLite reads as a plain file name whatever its
    // build's URI setting.
    explicit Database(const std::string& path, Mode mode = Mode::create);
    // A database in memory only.
    struct In_memory {};
    explicit Database(In_memory);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(const char* sql);
    // From now on the statements of this connection may run `steps` more
    // of the steps of SQLite's virtual machine, all together (counted by
    // SQLite's progress handler, in thousands); a statement that would
    // run past them stops with `Over_budget`, and so does every one after
    // it until the next call. 0: no budget (the default).
    void budget(std::uint64_t steps);
    // Closes the connection; throws when SQLite cannot close it cleanly.
    void close();
    sqlite3* handle() const { return db_; }
    [[noreturn]] void fail(const char* doing) const;

private:
    void open(const char* name, Mode mode);
    static int on_progress(void* self);

    sqlite3* db_ = nullptr;
    std::uint64_t budget_ = 0;     // the steps given by the last call of budget(), in thousands
    std::uint64_t thousands_ = 0;  // the thousands of steps still to run
    bool spent_ = false;           // a statement was stopped for the budget
};

// One prepared statement. Texts are bound without a copy: a bound text
// must stay in place until `run` or `row` has used it.
class Query {
public:
    Query(Database& db, const char* sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void text(int index, std::string_view utf8);
    void integer(int index, std::int64_t value);
    void real(int index, double value);
    void null(int index);

    // Runs a statement that returns no rows, then makes it ready for the next.
    void run();
    // Steps to the next row of a query; false (and ready again) after the last.
    bool row();
    std::int64_t column_integer(int index) const;
    double column_real(int index) const;
    std::string column_text(int index) const;
    // The bytes of a column as they stand, without a copy: valid until the
    // next `row`.
    std::string_view column_bytes(int index) const;
    bool column_null(int index) const;

private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace qz
