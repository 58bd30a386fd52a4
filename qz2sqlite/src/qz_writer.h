// The row writer: the one way a load puts rows into the database.
//
// Rows and SQL texts are applied in the order they are given. Where the
// process may run on a second processor, SQLite works on a thread of its
// own, a few batches of rows behind the caller, so that reading and
// checking the files goes on while SQLite writes; elsewhere each batch is
// applied on the caller's thread. A failure of SQLite is thrown as
// `Db_error` from the next hand-over or from `finish`; the rows after it
// are dropped. While a writer lives, nothing else may use its database.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "qz_db.h"

namespace qz {

class Row_writer {
public:
    explicit Row_writer(Database& db);
    ~Row_writer();
    Row_writer(const Row_writer&) = delete;
    Row_writer& operator=(const Row_writer&) = delete;

    // A statement for rows, numbered from 0; prepared when first used. The
    // text must stay in place while the writer lives.
    int prepare(const char* sql);

    // One row: `row(query, 1, "text", null_value, ...)`.
    struct Null {};
    template <class... Values>
    void row(int query, const Values&... values) {
        begin(query);
        (put(values), ...);
        end();
    }

    // One row of the statement `query`: its parameters in order, from ?1.
    void begin(int query);
    void integer(std::int64_t value);
    void text(std::string_view utf8);
    void null();
    void end();

    // Runs a fixed SQL text after the rows before it.
    void exec(const char* sql);

    // Applies everything given so far and stops the thread; afterwards the
    // database is the caller's again.
    void finish();

    bool threaded() const { return thread_.joinable(); }

private:
    struct Cell {
        enum Kind : std::uint8_t { null, integer, text } kind;
        std::int64_t value;  // the integer, or the offset of the text
        std::size_t length;
    };
    struct Op {
        int query;        // -1 for an SQL text
        const char* sql;  // for an SQL text
        std::size_t first_cell;
        std::size_t cells;
    };
    struct Batch {
        std::vector<Op> ops;
        std::vector<Cell> cells;
        std::string bytes;
    };

    template <class Integer>
    void put(Integer value) requires std::is_integral_v<Integer> {
        integer(static_cast<std::int64_t>(value));
    }
    void put(std::string_view value) { text(value); }
    void put(Null) { null(); }

    static constexpr std::size_t max_queries = 32;

    void hand_over();
    void apply(Batch& batch);
    std::string rows_sql(int query, std::size_t rows, std::size_t parameters) const;
    Query& query_for(int query, std::size_t rows, std::size_t parameters);
    void run_thread();
    void throw_failure();

    Database& db_;
    std::array<const char*, max_queries> sql_{};
    std::size_t prepared_ = 0;
    // Used by the applying thread only: each query for one row and for many.
    std::vector<std::unique_ptr<Query>> queries_, bulk_queries_;
    std::deque<std::string> bulk_sql_;
    std::unique_ptr<Batch> current_;

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Batch>> full_;
    std::vector<std::unique_ptr<Batch>> spare_;
    bool closing_ = false;
    bool failed_ = false;
    std::string failure_;
};

}  // namespace qz
