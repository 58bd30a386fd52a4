// Benchmark of thes on a database of the real e-text, every lookup timed as
// a whole process (start, open, query, print, exit).
//
// First each kind of lookup against `wn WORD -over` (WordNet's own command,
// the peer a Debian user already has) for the same word, the two taking
// turns, pair by pair: a hit, a miss with suggestions, an inflected form,
// --short and --json; a hit and a miss against aiksaurus, the other peer;
// and `thes --version` against /bin/true, the cost of starting. The ratio printed is the median of the pairs' ratios, which
// stays meaningful when the machine's speed drifts (target: at most 0.8 of
// wn's time). Then relatedness against the lookup of the same words
// (`thes --related A B` against `thes A B`, `--choose` against the lookup
// of the word and its options; target: at most 1.2x). Then more lookups alone (target: median well under 50 ms),
// and the lookup views queried in this process: a word found by its key,
// its places and synonyms, the relatedness of two words.
//
//   thes_bench <database> <thes> [runs]
//
// Exit status 1 when a median misses its target or a lookup fails.
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double target_ms = 50, target_ratio = 0.8, related_ratio = 1.2;

// One run of a program (looked up in PATH) with these arguments, its
// output to /dev/null; the wall time in milliseconds and the exit status
// (-1 when it could not be started or did not exit).
std::pair<double, int> time_run(const std::vector<std::string>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int status = -1;
    if (posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ) == 0) waitpid(child, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return {ms, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The median time of one query, its texts bound as ?1, ?2, over `runs` runs.
double query_ms(sqlite3* db, const char* sql, const std::vector<const char*>& values, int runs) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return -1;
    std::vector<double> times;
    for (int i = 0; i <= runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t v = 0; v < values.size(); ++v)
            sqlite3_bind_text(stmt, static_cast<int>(v + 1), values[v], -1, SQLITE_STATIC);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
        }
        sqlite3_reset(stmt);
        if (i > 0)  // the first run warms the cache
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    sqlite3_finalize(stmt);
    return median(times);
}

// thes against a peer command, taking turns; false when thes failed (not
// the exit status expected) or the ratio is over `target` (0: none).
bool against_peer(const char* what, const std::vector<std::string>& thes_argv, int status,
                  const std::vector<std::string>& peer, int runs, double target = target_ratio) {
    std::vector<double> own, other, ratios;
    bool failed = time_run(thes_argv).second != status || time_run(peer).second < 0;  // warm-ups
    for (int i = 0; i < runs && !failed; ++i) {
        const auto [a, a_status] = time_run(thes_argv);
        const auto [b, b_status] = time_run(peer);
        failed = a_status != status || b_status < 0;
        own.push_back(a);
        other.push_back(b);
        ratios.push_back(a / b);
    }
    if (failed) {
        std::printf("  %-30s failed: thes not the exit status %d, or %s not started\n", what, status, peer[0].c_str());
        return false;
    }
    const double ratio = median(ratios);
    const bool met = target == 0 || ratio <= target;
    std::printf("  %-30s thes %6.2f ms, %s %6.2f ms, ratio %5.2fx%s\n", what, median(own), peer[0].c_str(),
                median(other), ratio, met ? "" : "  (over the target)");
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: thes_bench <database> <thes> [runs]\n");
        return 2;
    }
    const std::string db = argv[1], thes = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 25;
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {"hit: light (26 places)", {"light"}, 0},
        {"hit: love", {"love"}, 0},
        {"hit: car", {"car"}, 0},
        {"miss: lght (suggestions)", {"lght"}, 1},
        {"miss: qwertyuiop (suggestions)", {"qwertyuiop"}, 1},
        {"--head 420", {"--head", "420"}, 0},
        {"--related car automobile", {"--related", "car", "automobile"}, 0},
        {"--related light dark", {"--related", "light", "dark"}, 0},
        {"--json light", {"--json", "light"}, 0},
    };
    bool good = true;
    std::printf("thes against wn WORD -over, %d pairs of whole processes taking turns (target: at most %.1fx):\n",
                runs, target_ratio);
    if (time_run({"wn"}).second < 0) {
        std::printf("  wn is not installed (Debian: apt-get install wordnet): no comparison\n");
    } else {
        struct Pair {
            const char* what;
            std::vector<std::string> args;
            const char* word;
            int status;
        };
        const Pair pairs[] = {
            {"hit: love", {"love"}, "love", 0},
            {"hit: light (22 heads)", {"light"}, "light", 0},
            {"miss: lght (suggestions)", {"lght"}, "lght", 1},
            {"inflected: went", {"went"}, "went", 0},
            {"--short light", {"--short", "light"}, "light", 0},
            {"--json light", {"--json", "light"}, "light", 0},
        };
        for (const Pair& p : pairs) {
            std::vector<std::string> argv_run{thes, "--db", db};
            argv_run.insert(argv_run.end(), p.args.begin(), p.args.end());
            good = against_peer(p.what, argv_run, p.status, {"wn", p.word, "-over"}, runs) && good;
        }
    }
    if (time_run({"aiksaurus"}).second >= 0) {
        std::printf("against aiksaurus WORD (no target):\n");
        against_peer("hit: love", {thes, "--db", db, "love"}, 0, {"aiksaurus", "love"}, runs, 0);
        against_peer("miss: lght", {thes, "--db", db, "lght"}, 1, {"aiksaurus", "lght"}, runs, 0);
    }
    std::printf("relatedness against the lookup of the same words (target: at most %.1fx):\n", related_ratio);
    {
        const std::vector<std::vector<std::string>> questions = {
            {"--related", "car", "automobile"}, {"--related", "light", "dark"},
            {"--related", "smart", "intelligent"}, {"--related", "love", "hate"},
            {"--related", "woodland", "forest"},
            {"--choose", "enormously", "tremendously", "decidedly", "uniquely", "appropriately"}};
        for (const auto& q : questions) {
            std::string what;
            for (const std::string& arg : q) what += (what.empty() ? "" : " ") + arg;
            std::vector<std::string> argv_run{thes, "--db", db}, lookup{thes, "--db", db};
            argv_run.insert(argv_run.end(), q.begin(), q.end());
            lookup.insert(lookup.end(), q.begin() + 1, q.end());
            good = against_peer(what.c_str(), argv_run, 0, lookup, runs, related_ratio) && good;
        }
    }
    std::printf("starting, against /bin/true (no target):\n");
    against_peer("--version", {thes, "--version"}, 0, {"/bin/true"}, runs, 0);
    std::printf("thes on %s, %d runs of each as whole processes (target: median under %.0f ms, aim 10 ms):\n",
                db.c_str(), runs, target_ms);
    for (const Case& c : cases) {
        std::vector<std::string> argv_run{thes, "--db", db};
        argv_run.insert(argv_run.end(), c.args.begin(), c.args.end());
        std::vector<double> times;
        bool failed = time_run(argv_run).second != c.status;  // the warm-up
        for (int i = 0; i < runs && !failed; ++i) {
            const auto [ms, status] = time_run(argv_run);
            failed = status != c.status;
            times.push_back(ms);
        }
        if (failed) {
            std::printf("  %-32s failed: not the exit status %d\n", c.what, c.status);
            good = false;
            continue;
        }
        const double middle = median(times);
        good = good && middle < target_ms;
        std::printf("  %-32s median %6.1f ms, slowest %6.1f ms%s\n", c.what, middle,
                    *std::max_element(times.begin(), times.end()), middle < target_ms ? "" : "  (over the target)");
    }
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::printf("cannot open %s\n", db.c_str());
        return 1;
    }
    struct View {
        const char* what;
        const char* sql;
        std::vector<const char*> values;
        double target;
    };
    const View views[] = {
        {"a word by its key", "SELECT id FROM objects WHERE key = ?1", {"light"}, 1},
        {"places of light", "SELECT * FROM places WHERE key = ?1 ORDER BY seq", {"light"}, 10},
        {"synonyms of light", "SELECT * FROM synonyms WHERE key = ?1 ORDER BY seq", {"light"}, 10},
        {"relatedness car automobile",
         "SELECT score FROM relatedness WHERE key1 = ?1 AND key2 = ?2 ORDER BY score DESC, seq1, seq2 LIMIT 1",
         {"car", "automobile"}, 50},
        {"relatedness light dark",
         "SELECT score FROM relatedness WHERE key1 = ?1 AND key2 = ?2 ORDER BY score DESC, seq1, seq2 LIMIT 1",
         {"light", "dark"}, 50},
    };
    std::printf("the lookup views, in one process, median of %d runs:\n", runs);
    for (const View& v : views) {
        const double ms = query_ms(handle, v.sql, v.values, runs);
        good = good && ms >= 0 && ms < v.target;
        std::printf("  %-32s %8.3f ms%s\n", v.what, ms, ms >= 0 && ms < v.target ? "" : "  (over the target)");
    }
    sqlite3_close(handle);
    return good ? 0 : 1;
}
