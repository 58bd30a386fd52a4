// Benchmark of qz2sqlite on the outputs of one e-text.
//
// Converts the e-text with thes2qz in a scratch folder, writes the
// statements of its load files as one CSV file (file, line, link and the
// arguments, a quoted text whole), then times qz2sqlite loading the
// outputs against the sqlite3 shell's ".import" of that CSV into one
// table, the two taking turns after one warm-up each; prints the medians,
// the median of the pairs' ratios and qz2sqlite's peak resident memory.
// Then times each view on the loaded database (the median of many runs of
// one query each).
//
//   qz2sqlite_bench <e-text> <thes2qz> <qz2sqlite> <sqlite3 shell> [runs]
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    double seconds;
    long peak_kib;
};

// Runs `argv` (found on PATH when it holds no slash) in `folder`, its
// standard output and error to /dev/null; stops the benchmark on failure.
Timing run(const std::vector<std::string>& argv, const fs::path& folder) {
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(126);
        if (chdir(folder.c_str()) != 0) _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)%s\n", argv[0].c_str(), status,
                     WIFEXITED(status) && WEXITSTATUS(status) == 127 ? ": not found" : "");
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ---- the CSV of the statements ----

std::string csv_field(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// A statement line cut into link and arguments: the arguments are split
// at commas, except that a quoted text (from ,\" to the end) stays whole.
std::vector<std::string> statement_fields(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    const std::size_t open = line.find('(');
    if (first == std::string::npos || open == std::string::npos || line.back() != ')') return {};
    std::vector<std::string> fields{line.substr(first, open - first)};
    std::string inner = line.substr(open + 1, line.size() - open - 2);
    std::string quoted;
    const std::size_t quote = inner.find(",\"");
    if (quote != std::string::npos) {
        quoted = inner.substr(quote + 1);
        inner.resize(quote);
    }
    std::stringstream parts(inner);
    for (std::string part; std::getline(parts, part, ',');) fields.push_back(part);
    if (!quoted.empty()) fields.push_back(quoted);
    fields.resize(4);
    return fields;
}

std::vector<std::string> load_files(const fs::path& folder) {
    std::vector<std::string> names{"class1.QZ"};
    for (int n = 2; fs::exists(folder / ("class" + std::to_string(n) + ".qz")); ++n)
        names.push_back("class" + std::to_string(n) + ".qz");
    names.push_back("remarks.qz");
    names.push_back("words.qz");
    return names;
}

long write_statements_csv(const fs::path& folder, const fs::path& csv) {
    std::ofstream out(csv, std::ios::binary);
    out << "file,line,link,arg1,arg2,arg3\n";
    long statements = 0;
    for (const std::string& name : load_files(folder)) {
        std::ifstream in(folder / name, std::ios::binary);
        long number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (line.empty() || line[0] != ' ' || line.rfind(" CATEG(", 0) == 0 || line.rfind(" ISA(", 0) == 0)
                continue;
            const std::vector<std::string> fields = statement_fields(line);
            if (fields.empty()) continue;
            out << name << ',' << number;
            for (const std::string& f : fields) out << ',' << csv_field(f);
            out << '\n';
            ++statements;
        }
    }
    return statements;
}

// ---- the views ----

struct View_query {
    const char* view;
    std::string sql;
};

std::string first_value(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (text) value = text;
    }
    sqlite3_finalize(stmt);
    return value;
}

std::string literal(const std::string& s) {
    std::string out = "'";
    for (const char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// One question per view, with values found in the loaded e-text: the first
// noun of the first head, that head, the first head under a heading, the
// heading with the most heads, the first head with a description and the
// first word with a source.
std::vector<View_query> view_queries(sqlite3* db) {
    const std::string word = literal(first_value(
        db, "SELECT w.name FROM statements AS s JOIN objects AS w ON w.id = s.arg2_object "
            "WHERE s.link = 'N' ORDER BY s.id LIMIT 1"));
    const std::string head = literal(first_value(db, "SELECT head FROM heads ORDER BY seq LIMIT 1"));
    const std::string placed = literal(first_value(db, "SELECT head FROM head_place ORDER BY seq LIMIT 1"));
    const std::string heading = literal(first_value(
        db, "SELECT heading FROM heads_under GROUP BY heading ORDER BY count(*) DESC, heading LIMIT 1"));
    const std::string described = literal(first_value(
        db, "SELECT head FROM remarks WHERE kind = 'description' ORDER BY seq LIMIT 1"));
    const std::string sourced = literal(first_value(
        db, "SELECT word FROM remarks WHERE kind = 'source' ORDER BY seq LIMIT 1"));
    return {
        {"synonyms", "SELECT * FROM synonyms WHERE word = " + word},
        {"entry", "SELECT kind, text FROM entry WHERE head = " + head + " ORDER BY seq, kind"},
        {"head_place", "SELECT heading FROM head_place WHERE head = " + placed + " ORDER BY seq"},
        {"heads_under", "SELECT head, number FROM heads_under WHERE heading = " + heading + " ORDER BY seq"},
        {"cross_refs", "SELECT * FROM cross_refs ORDER BY seq"},
        {"remarks", "SELECT kind, text FROM remarks WHERE head = " + described + " ORDER BY seq"},
        {"remarks", "SELECT kind, text FROM remarks WHERE word = " + sourced + " ORDER BY seq"},
        {"most_frequent", "SELECT key, count FROM most_frequent WHERE dictionary = 'words' LIMIT 20"},
        {"most_frequent", "SELECT key, count FROM most_frequent WHERE dictionary = 'word keys' LIMIT 20"},
        {"heads", "SELECT * FROM heads WHERE number = '100'"},
    };
}

// Median time of one query, prepared and stepped to its end, and its rows.
std::pair<double, int> time_query(sqlite3* db, const std::string& sql, int runs) {
    std::vector<double> times;
    int rows = 0;
    for (int i = 0; i <= runs; ++i) {
        const auto start = Clock::now();
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
            std::exit(1);
        }
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) ++rows;
        sqlite3_finalize(stmt);
        if (i > 0) times.push_back(std::chrono::duration<double>(Clock::now() - start).count());  // 0: warm-up
    }
    return {median(times), rows};
}

void time_views(const fs::path& database) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", database.c_str());
        std::exit(1);
    }
    std::printf("views (median of 25 runs, target 10 ms each):\n");
    for (const View_query& q : view_queries(db)) {
        const auto [seconds, rows] = time_query(db, q.sql, 25);
        std::printf("  %-14s %7.3f ms %5d rows  %s\n", q.view, seconds * 1000, rows, q.sql.c_str());
    }
    sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <e-text> <thes2qz> <qz2sqlite> <sqlite3 shell> [runs]\n", argv[0]);
        return 2;
    }
    const fs::path etext = fs::absolute(argv[1]);
    const std::string converter = fs::absolute(argv[2]).string();
    const std::string loader = fs::absolute(argv[3]).string();
    const std::string shell = argv[4];
    const int runs = argc > 5 ? std::max(1, std::atoi(argv[5])) : 5;

    std::string pattern = (fs::temp_directory_path() / "qz2sqlite-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path scratch = pattern;
    const fs::path outputs = scratch / "outputs";
    fs::create_directories(outputs);
    fs::copy_file(etext, outputs / "thes1911.asc");
    run({converter}, outputs);
    const fs::path csv = scratch / "statements.csv";
    const long statements = write_statements_csv(outputs, csv);

    const fs::path loaded = scratch / "loaded.sqlite";
    const fs::path imported = scratch / "imported.sqlite";
    const std::vector<std::string> load_argv = {loader, outputs.string(), "-o", loaded.string()};
    const std::vector<std::string> import_argv = {shell, imported.string(), ".import --csv " + csv.string() + " statements"};
    auto import_once = [&] {
        fs::remove(imported);
        return run(import_argv, scratch);
    };
    run(load_argv, scratch);  // warm-up
    import_once();

    // The two take turns, so that a change in the machine's load during the
    // benchmark weighs on both alike.
    std::vector<double> load_times, import_times;
    long peak_kib = 0;
    for (int i = 0; i < runs; ++i) {
        const Timing t = run(load_argv, scratch);
        load_times.push_back(t.seconds);
        peak_kib = std::max(peak_kib, t.peak_kib);
        import_times.push_back(import_once().seconds);
    }
    const double load_median = median(load_times), import_median = median(import_times);
    // The ratio of each pair (a load and the import right after it): on a
    // busy machine both of a pair meet much the same load.
    std::vector<double> pair_ratios;
    for (int i = 0; i < runs; ++i) pair_ratios.push_back(load_times[i] / import_times[i]);
    const double ratio = median(pair_ratios);
    const double peak_mib = peak_kib / 1024.0;
    std::printf("e-text:        %s\n", etext.c_str());
    std::printf("statements:    %ld, as %lld bytes of CSV\n", statements, static_cast<long long>(fs::file_size(csv)));
    std::printf("runs:          %d after one warm-up\n", runs);
    std::printf("qz2sqlite:     median %.1f ms (database %.1f MiB)\n", load_median * 1000,
                fs::file_size(loaded) / 1048576.0);
    std::printf("sqlite3 .import: median %.1f ms\n", import_median * 1000);
    std::printf("ratio:         %.2fx, the median of the %d pairs' ratios; %.2fx of the medians  (target 2.0x: %s)\n",
                ratio, runs, load_median / import_median, ratio <= 2.0 ? "met" : "MISSED");
    std::printf("peak memory:   %.1f MiB  (target 64 MiB: %s)\n", peak_mib, peak_mib < 64 ? "met" : "MISSED");
    time_views(loaded);
    fs::remove_all(scratch);
    return 0;
}
