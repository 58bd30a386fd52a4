// The row writer: batches of rows, applied on a second thread or in place.
#include "qz_writer.h"

#include <sched.h>

#include <new>
#include <system_error>

namespace qz {
namespace {

// Both limits are checked in end(), after a row is complete, so a batch can exceed batch_bytes by
// the rest of its last row.
constexpr std::size_t batch_ops = 4096;
constexpr std::size_t batch_bytes = 1 << 20;
constexpr std::size_t batches_waiting = 2;  // the caller waits when this many wait for SQLite
constexpr std::size_t bulk_rows = 64;        // rows of one INSERT given to SQLite at once

// Counts the processors this thread is allowed to run on, not those of the machine; if the call
// fails, the answer is no and batches are applied in place.
bool may_use_second_processor() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) >= 2;
}

}  // namespace

// From here on, thread_.joinable() tells the two modes apart: with a thread, batches go through
// the queue; without one, hand_over() applies them itself.
Row_writer::Row_writer(Database& db) : db_(db), current_(std::make_unique<Batch>()) {
    if (!may_use_second_processor()) return;
    try {
        thread_ = std::thread(&Row_writer::run_thread, this);
    } catch (const std::system_error&) {
        // No thread to be had: every batch is applied in place.
    }
}

// Without a finish() before it, this drops the waiting batches and the one being filled; the
// thread ends after the batch it is applying.
Row_writer::~Row_writer() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        full_.clear();
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

// The number returned is an index into sql_. Nothing is compiled yet: query_for() does that when
// the first row arrives.
int Row_writer::prepare(const char* sql) {
    if (prepared_ == max_queries) throw Db_error("too many statements for one writer");
    sql_[prepared_] = sql;
    return static_cast<int>(prepared_++);
}

// A row is begin(), its values in parameter order, then end(), which fills in the cell count left
// at 0 here.
void Row_writer::begin(int query) { current_->ops.push_back({query, nullptr, current_->cells.size(), 0}); }

void Row_writer::integer(std::int64_t value) { current_->cells.push_back({Cell::integer, value, 0}); }

void Row_writer::text(std::string_view utf8) {
    // The cell holds an offset, not a pointer, because bytes may move as it grows: "ab" then "cde"
    // in an empty batch gives offsets 0 and 2.
    current_->cells.push_back({Cell::text, static_cast<std::int64_t>(current_->bytes.size()), utf8.size()});
    current_->bytes.append(utf8);
}

void Row_writer::null() { current_->cells.push_back({Cell::null, 0, 0}); }

void Row_writer::end() {
    Op& op = current_->ops.back();
    op.cells = current_->cells.size() - op.first_cell;
    if (current_->ops.size() >= batch_ops || current_->bytes.size() >= batch_bytes) hand_over();
}

// The query -1 marks plain SQL, run in its place after the rows before it. With a thread this
// returns before the SQL has run, so the text must stay valid until then.
void Row_writer::exec(const char* sql) {
    current_->ops.push_back({-1, sql, current_->cells.size(), 0});
    hand_over();
}

void Row_writer::hand_over() {
    if (current_->ops.empty()) return;
    if (!thread_.joinable()) {
        apply(*current_);
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || full_.size() < batches_waiting; });
    if (failed_) throw_failure();
    full_.push_back(std::move(current_));
    // At most four batches exist: two waiting, one being applied, one being filled.
    if (spare_.empty()) {
        current_ = std::make_unique<Batch>();
    } else {
        current_ = std::move(spare_.back());
        spare_.pop_back();
    }
    changed_.notify_all();
}

// The last batch is queued before closing_ is set, and the thread leaves only on an empty queue,
// so nothing is left behind.
void Row_writer::finish() {
    hand_over();
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
    if (failed_) throw_failure();
}

void Row_writer::throw_failure() { throw Db_error(failure_); }

void Row_writer::run_thread() {
    for (;;) {
        std::unique_ptr<Batch> batch;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return closing_ || !full_.empty(); });
            if (full_.empty()) return;
            batch = std::move(full_.front());
            full_.pop_front();
        }
        std::string failure;
        try {
            // After a failure, batches are still taken but not applied, so the queue keeps
            // draining.
            if (!failed_) apply(*batch);
        } catch (const std::bad_alloc&) {
            failure = "out of memory";
        } catch (const std::exception& e) {
            failure = e.what();
        }
        // A failed batch goes back unemptied. It is not filled again: failed_ is set under the
        // same lock, and hand_over() throws before it takes a spare.
        std::lock_guard lock(mutex_);
        if (!failure.empty() && !failed_) {
            failed_ = true;
            failure_ = failure;
        }
        spare_.push_back(std::move(batch));
        changed_.notify_all();
    }
}

// The statement of `query` for `rows` rows at once: its single-row text
// with the bracket of parameters after VALUES repeated, as plain "?".
std::string Row_writer::rows_sql(int query, std::size_t rows, std::size_t parameters) const {
    const std::string_view sql = sql_[query];
    const std::size_t values = sql.find("VALUES(");
    std::string one = "(";
    for (std::size_t i = 0; i < parameters; ++i) one += i ? ", ?" : "?";
    one += ")";
    // Keeps the text through "VALUES": with two parameters and two rows, "INSERT INTO t VALUES(?1,
    // ?2)" becomes "INSERT INTO t VALUES(?, ?), (?, ?)".
    std::string text(sql.substr(0, values + 6));
    for (std::size_t r = 0; r < rows; ++r) text += (r ? ", " : "") + one;
    return text;
}

Query& Row_writer::query_for(int query, std::size_t rows, std::size_t parameters) {
    // Rows is 1 or bulk_rows, so two tables suffice. The bulk one is keyed by query alone, so a
    // query's rows must all have the same number of cells.
    auto& queries = rows == 1 ? queries_ : bulk_queries_;
    if (queries.size() <= static_cast<std::size_t>(query)) queries.resize(query + 1);
    auto& q = queries[query];
    if (!q) {
        if (rows == 1) {
            q = std::make_unique<Query>(db_, sql_[query]);
        } else {
            bulk_sql_.push_back(rows_sql(query, rows, parameters));
            q = std::make_unique<Query>(db_, bulk_sql_.back().c_str());
        }
    }
    return *q;
}

// Runs every operation of the batch, then empties it for reuse. A run of
// `bulk_rows` rows of one INSERT goes to SQLite as one statement of that
// many rows, which spares SQLite opening and closing its cursors per row.
void Row_writer::apply(Batch& batch) {
    const std::size_t n = batch.ops.size();
    for (std::size_t o = 0; o < n;) {
        const Op& op = batch.ops[o];
        if (op.query < 0) {
            db_.exec(op.sql);
            ++o;
            continue;
        }
        std::size_t rows = 1;
        // All or nothing: 130 rows of one INSERT go as 64, 64, 1 and 1.
        if (o + bulk_rows <= n && std::string_view(sql_[op.query]).starts_with("INSERT")) {
            while (rows < bulk_rows && batch.ops[o + rows].query == op.query && batch.ops[o + rows].cells == op.cells)
                ++rows;
            if (rows < bulk_rows) rows = 1;
        }
        Query& query = query_for(op.query, rows, op.cells);
        // Runs on across the rows: with two cells each, the third row starts at parameter 5.
        int index = 1;
        for (std::size_t r = 0; r < rows; ++r) {
            const Op& row = batch.ops[o + r];
            for (std::size_t i = 0; i < row.cells; ++i, ++index) {
                const Cell& cell = batch.cells[row.first_cell + i];
                if (cell.kind == Cell::integer)
                    query.integer(index, cell.value);
                else if (cell.kind == Cell::text)
                    query.text(index, std::string_view(batch.bytes).substr(cell.value, cell.length));
                else
                    query.null(index);
            }
        }
        query.run();
        o += rows;
    }
    batch.ops.clear();
    batch.cells.clear();
    batch.bytes.clear();
}

}  // namespace qz
