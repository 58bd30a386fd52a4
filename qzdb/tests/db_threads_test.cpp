// Read-only connections opened from several threads at once, as the
// server opens them: the first opens of a process race to set up the
// file-system layer that makes files immutable (under the sanitizers, a
// race that broke it shows as a crash or a wrong read).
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

}  // namespace
