// The database layer over SQLite's C interface.
#include "qz_db.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "qz_memory.h"

namespace qz {
namespace {

// Read-only databases are opened through a VFS of our own: the system's
// default VFS, but each file it opens says it is immutable (the file
// cannot change while it is open). SQLite then takes no locks and never
// looks for, creates or leaves a -wal, -shm or -journal file beside it,
// whatever the database's journal mode: a reader writes nothing anywhere.
// That holds because a database is never changed in place: qz2sqlite
// writes a new file and renames it over the old one, and an open file
// stays the old one.
sqlite3_io_methods immutable_methods;
const sqlite3_io_methods* real_methods = nullptr;
int (*real_device_characteristics)(sqlite3_file*) = nullptr;
int (*real_open)(sqlite3_vfs*, const char*, sqlite3_file*, int, int*) = nullptr;
std::once_flag methods_taken;

int immutable_device_characteristics(sqlite3_file* file) {
    return real_device_characteristics(file) | SQLITE_IOCAP_IMMUTABLE;
}

int immutable_open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out_flags) {
    const int rc = real_open(vfs, name, file, flags, out_flags);
    // Only the database file itself: SQLite opens its temporary files (a
    // sort too large for memory) through this layer too, with methods of
    // their own, and writes them.
    if (rc == SQLITE_OK && file->pMethods && (flags & SQLITE_OPEN_MAIN_DB)) {
        // The default VFS gives every database file it opens the same
        // methods; only the device characteristics are ours. They are
        // taken from the first database opened, once, whichever thread
        // opens it.
        std::call_once(methods_taken, [&] {
            real_methods = file->pMethods;
            immutable_methods = *file->pMethods;
            real_device_characteristics = file->pMethods->xDeviceCharacteristics;
            immutable_methods.xDeviceCharacteristics = immutable_device_characteristics;
        });
        if (file->pMethods == real_methods) file->pMethods = &immutable_methods;
    }
    return rc;
}

// ---- opening a database to read without waiting ----
// SQLite's default VFS opens files through a table of system calls that
// it lets a program replace (xSetSystemCall). Its `open` is replaced by
// one that, while this thread opens a database to read (`checking`),
// opens without waiting and keeps the descriptor only for a regular file;
// every other open goes through as it was.
// The database file is the first file opened; SQLite may open it again
// (when it got a descriptor below 3, which it keeps for /dev/null).
using Open_call = int (*)(const char*, int, int);
Open_call system_open = nullptr;
thread_local bool checking = false;
thread_local std::string database_path;      // the path of the first open while checking
thread_local const char* refused = nullptr;  // why the last checked open was refused

int open_regular_file(const char* path, int flags, int mode) {
    if (!checking) return system_open(path, flags, mode);
    if (database_path.empty()) database_path = path;
    if (database_path != path) return system_open(path, flags, mode);
    const int fd = system_open(path, flags | O_NONBLOCK | O_NOCTTY, mode);
    if (fd < 0) {
        struct stat st {};
        const int error = errno;
        if (error == ENXIO && stat(path, &st) == 0) refused = not_a_database_file(st.st_mode);  // a socket
        errno = error;
        return fd;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = errno;
        refused = st.st_mode ? not_a_database_file(st.st_mode) : nullptr;
        close(fd);
        errno = refused ? EINVAL : error;
        return -1;
    }
    if (!(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The name of that VFS, registered on first use.
const char* immutable_vfs() {
    static sqlite3_vfs vfs;
    static const bool registered = [] {
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        if (!base || base->iVersion < 3 || !base->xGetSystemCall || !base->xSetSystemCall) return false;
        system_open = reinterpret_cast<Open_call>(base->xGetSystemCall(base, "open"));
        if (!system_open ||
            base->xSetSystemCall(base, "open", reinterpret_cast<sqlite3_syscall_ptr>(open_regular_file)) != SQLITE_OK)
            return false;
        vfs = *base;
        vfs.zName = "qz-immutable";
        real_open = base->xOpen;
        vfs.xOpen = immutable_open;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    return registered ? vfs.zName : nullptr;
}

}  // namespace

const char* not_a_database_file(unsigned mode) {
    switch (mode & S_IFMT) {
    case S_IFDIR: return "it is a folder, not a database file";
    case S_IFIFO: return "it is a FIFO (a named pipe), not a database file";
    case S_IFCHR: return "it is a character device, not a database file";
    case S_IFBLK: return "it is a block device, not a database file";
    case S_IFSOCK: return "it is a socket, not a database file";
    default: return "it is not a regular file";
    }
}

void Database::many_threads() {
    sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

void Database::one_thread_only() {
    sqlite3_config(SQLITE_CONFIG_SINGLETHREAD);
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite_memory_in_large_pages();
}

Database::Database(const std::string& path, Mode mode) {
    open((path.starts_with('/') ? path : "./" + path).c_str(), mode);
}

Database::Database(In_memory) { open(":memory:", Mode::create); }

void Database::open(const char* name, Mode mode) {
    const int flags = mode == Mode::create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    const char* vfs = mode == Mode::read_only ? immutable_vfs() : nullptr;
    if (mode == Mode::read_only && !vfs) throw Db_error("cannot open the database: no file system layer for reading");
    // SQLite opens the database file itself before sqlite3_open_v2 returns.
    checking = mode == Mode::read_only;
    database_path.clear();
    refused = nullptr;
    const int rc = sqlite3_open_v2(name, &db_, flags | SQLITE_OPEN_NOMUTEX, vfs);
    checking = false;
    if (rc != SQLITE_OK) {
        const std::string reason = refused ? refused : db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw Db_error("cannot open the database: " + reason);
    }
    sqlite3_extended_result_codes(db_, 1);
}

Database::~Database() {
    if (db_) sqlite3_close_v2(db_);
}

void Database::fail(const char* doing) const {
    if (spent_ && sqlite3_errcode(db_) == SQLITE_INTERRUPT)
        throw Over_budget(std::string(doing) + ": the budget of " + std::to_string(budget_) +
                          " thousand steps is spent");
    throw Db_error(std::string(doing) + ": " + sqlite3_errmsg(db_));
}

int Database::on_progress(void* self) {
    auto* d = static_cast<Database*>(self);
    if (d->thousands_ == 0) {
        d->spent_ = true;
        return 1;  // SQLite stops the statement: SQLITE_INTERRUPT
    }
    --d->thousands_;
    return 0;
}

void Database::budget(std::uint64_t steps) {
    budget_ = thousands_ = steps / 1000;
    spent_ = false;
    sqlite3_progress_handler(db_, steps ? 1000 : 0, steps ? on_progress : nullptr, this);
}

void Database::exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail("cannot build the database");
}

void Database::close() {
    if (sqlite3_close(db_) != SQLITE_OK) fail("cannot close the database");
    db_ = nullptr;
}

Query::Query(Database& db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v3(db.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
        db.fail("cannot prepare a statement");
}

Query::~Query() { sqlite3_finalize(stmt_); }

void Query::text(int index, std::string_view utf8) {
    // A text of length 0 still needs a non-null pointer to be a text, not NULL.
    const char* bytes = utf8.data() ? utf8.data() : "";
    if (sqlite3_bind_text64(stmt_, index, bytes, utf8.size(), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK)
        db_.fail("cannot bind a text");
}

void Query::integer(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) db_.fail("cannot bind a number");
}

void Query::real(int index, double value) {
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) db_.fail("cannot bind a number");
}

void Query::null(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) db_.fail("cannot bind a null");
}

void Query::run() {
    const int rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE) db_.fail("cannot write a row");
}

bool Query::row() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE) db_.fail("cannot read a row");
    return false;
}

std::int64_t Query::column_integer(int index) const { return sqlite3_column_int64(stmt_, index); }

double Query::column_real(int index) const { return sqlite3_column_double(stmt_, index); }

bool Query::column_null(int index) const { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }

std::string_view Query::column_bytes(int index) const {
    // As a blob, a text that fits its page is read where it stands; as a
    // text, SQLite would copy it to end it with a NUL.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
    return bytes ? std::string_view(bytes, sqlite3_column_bytes(stmt_, index)) : std::string_view();
}

std::string Query::column_text(int index) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    return bytes ? std::string(bytes, sqlite3_column_bytes(stmt_, index)) : std::string();
}

}  // namespace qz
