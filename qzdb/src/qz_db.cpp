// The database layer over SQLite's C interface.
#include "qz_db.h"

#include <sqlite3.h>

namespace qz {

Database::Database(const std::string& path, Mode mode) {
    open((path.starts_with('/') ? path : "./" + path).c_str(), mode);
}

Database::Database(In_memory) { open(":memory:", Mode::create); }

void Database::open(const char* name, Mode mode) {
    const int flags = mode == Mode::create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    const int rc = sqlite3_open_v2(name, &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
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
    throw Db_error(std::string(doing) + ": " + sqlite3_errmsg(db_));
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
