// The file-system layer of read-only connections: opened from several
// threads at once, as the server opens them (the first opens of a process
// race to set it up; under the sanitizers, a race that broke it shows as
// a crash or a wrong read), and with SQLite's temporary files beside.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "qz_db.h"

namespace {

TEST(Database, ReadOnlyConnectionsOpenAtOnceFromManyThreads) {
    char folder[] = "/tmp/qzdb-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/t.sqlite";
    {
        qz::Database db(path);
        db.exec("CREATE TABLE t(x); INSERT INTO t VALUES (1), (2), (3)");
    }
    qz::Database::many_threads();
    constexpr int threads = 8;
    std::atomic<int> ready = 0, sums = 0;
    std::vector<std::thread> all;
    for (int i = 0; i < threads; ++i)
        all.emplace_back([&] {
            ++ready;
            while (ready < threads) std::this_thread::yield();  // all open at once
            for (int round = 0; round < 20; ++round) {
                qz::Database db(path, qz::Database::Mode::read_only);
                qz::Query q(db, "SELECT sum(x) FROM t");
                while (q.row()) sums += q.column_integer(0) == 6;
            }
        });
    for (std::thread& t : all) t.join();
    EXPECT_EQ(sums, threads * 20);
    unlink(path.c_str());
    rmdir(folder);
}

// A sort too large for the cache spills into temporary files, which SQLite
// opens through the same file-system layer: they are not the database,
// and keep their own methods.
TEST(Database, AReadOnlyConnectionSortsThroughTemporaryFiles) {
    char folder[] = "/tmp/qzdb-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/t.sqlite";
    {
        qz::Database db(path);
        db.exec("CREATE TABLE t(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                "INSERT INTO t SELECT printf('%.200d', i * 7919 % 20000) FROM n");
    }
    qz::Database db(path, qz::Database::Mode::read_only);
    db.exec("PRAGMA cache_size = 10; PRAGMA temp_store = FILE");
    qz::Query q(db, "SELECT count(*), min(x) FROM (SELECT x FROM t ORDER BY x DESC)");
    std::int64_t count = 0;
    while (q.row()) count = q.column_integer(0);
    EXPECT_EQ(count, 20000);
    unlink(path.c_str());
    rmdir(folder);
}

}  // namespace
