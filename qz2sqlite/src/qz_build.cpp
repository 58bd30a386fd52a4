// Building a database: the files in their order, the pragmas of a
// throw-away build in the temporary file (qz_target.h), one transaction,
// and the swap; every failure, out of memory included, becomes one message.
#include "qz_build.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "qz_db.h"
#include "qz_findings.h"
#include "qz_load.h"
#include "qz_report.h"
#include "qz_schema.h"
#include "qz_target.h"
#include "qz_writer.h"

namespace qz {
namespace {

std::string join(const std::string& dir, const std::string& name) {
    return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// ---- the files ----

struct Input {
    std::string name;
    File_role role;
};

struct File_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, File_closer>;

// Why `path`, which cannot be opened (ENOENT), is no missing file: "" when
// nothing is there, else the symbolic link that names nothing.
std::string dangling_link(const std::string& path) {
    char to[PATH_MAX];
    const ssize_t size = readlink(path.c_str(), to, sizeof to);
    if (size < 0) return "";
    return "it is a symbolic link to " + std::string(to, static_cast<std::size_t>(size)) + ", which does not exist";
}

// The file at `path`, open; null only when `may_be_missing` and nothing is
// there at all. Throws for a file that is there and cannot be read.
File open_input(const std::string& path, bool may_be_missing) {
    File file(std::fopen(path.c_str(), "rb"));
    if (file) return file;
    const int error = errno;
    const std::string dangling = error == ENOENT ? dangling_link(path) : "";
    if (!dangling.empty()) throw Build_error("cannot read " + path + ": " + dangling);
    if (!(may_be_missing && error == ENOENT)) throw Build_error("cannot read " + path + ": " + std::strerror(error));
    return file;
}

std::string class_file(int n) { return "class" + std::to_string(n) + ".qz"; }

// The highest N of a "classN.qz" in `dir` (N from 2, written as the
// converter writes it), or 0 when there is none or `dir` cannot be listed.
int last_class_file(const std::string& dir) {
    DIR* entries = opendir(dir.empty() ? "." : dir.c_str());
    if (!entries) return 0;
    int last = 0;
    while (const dirent* entry = readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with("class") || !name.ends_with(".qz")) continue;
        const std::string_view digits = name.substr(5, name.size() - 8);
        if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        last = std::max(last, std::stoi(std::string(digits)));
    }
    closedir(entries);
    return last;
}

bool is_there(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// One line on the terminal, rewritten in place: the file, and the line
// reached when there is one to tell; then what the end of a build does.
void progress_line(std::string_view file, std::uint64_t line) {
    std::fprintf(stderr, "\r\033[Kqz2sqlite: loading %.*s", static_cast<int>(file.size()), file.data());
    if (line) std::fprintf(stderr, ", line %llu", static_cast<unsigned long long>(line));
}

void progress_note(bool shown, const char* doing) {
    if (shown) std::fprintf(stderr, doing ? "\r\033[Kqz2sqlite: %s" : "\r\033[K", doing);
}

void load_one(Loader& loader, const std::string& dir, const Input& input, File file, const Progress& progress) {
    if (progress) progress(input.name, 0);
    const int error = loader.load(input.name, input.role, file.get(), progress);
    if (error) throw Build_error("cannot read " + join(dir, input.name) + ": " + std::strerror(error));
}

// Loads the files in their order; `first` is "class1.QZ", opened already.
// The trace comes last, read against everything before it.
// The class files from class2.qz on are read while they exist; one that is
// missing where a later one is there (a gap, which the converter never
// leaves) fails the load. Where `dir` cannot be listed, only the file
// right after the missing one is looked for.
void load_files(Loader& loader, const std::string& dir, File first, const Progress& progress) {
    load_one(loader, dir, {"class1.QZ", File_role::class_file}, std::move(first), progress);
    const int last = last_class_file(dir);
    for (int n = 2;; ++n) {
        File file = open_input(join(dir, class_file(n)), true);
        if (!file) {
            const int later = is_there(join(dir, class_file(n + 1))) ? n + 1 : n < last ? last : 0;
            if (later)
                throw Build_error("cannot read " + join(dir, class_file(n)) + ": " + std::strerror(ENOENT) +
                                  ", and " + class_file(later) + " is there: a class file of the conversion is missing");
            break;
        }
        load_one(loader, dir, {class_file(n), File_role::class_file}, std::move(file), progress);
    }
    const Input rest[] = {{"remarks.qz", File_role::remarks},
                          {"words.qz", File_role::word_index},
                          {"out_dict.txt", File_role::word_dictionary},
                          {"out_comp.txt", File_role::key_dictionary}};
    for (const Input& input : rest) load_one(loader, dir, input, open_input(join(dir, input.name), false), progress);
    // The trace, when it is there: the cross references and the places of
    // the labels. A load without it still works; one that is there and
    // cannot be read fails, as every other file.
    if (File trace = open_input(join(dir, "out_stre.txt"), true))
        load_one(loader, dir, {"out_stre.txt", File_role::trace}, std::move(trace), progress);
}

// Builds the whole database in `path` and returns the report.
std::string build(const std::string& path, const std::string& target_name, const Build_options& options,
                  File first) {
    Database db(path);
    db.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA locking_mode = EXCLUSIVE;"
            "PRAGMA cache_size = -8192;");
    db.exec(tables_sql);
    db.exec("BEGIN");
    std::string report;
    {
        Row_writer writer(db);
        Findings findings(writer);
        Loader loader(writer, findings);
        load_files(loader, options.dir, std::move(first), options.progress ? Progress(progress_line) : Progress());
        progress_note(options.progress, "checking the load and building the indexes");
        loader.finish();
        writer.finish();
        write_loaded_table(db, loader);
        loader.write_meeting_odds(db);
        report = format_report(target_name, loader, findings);
    }
    db.exec(views_sql);
    db.exec(lookup_views_sql);
    // Statistics for the query planner, from a sample of each index.
    db.exec("PRAGMA analysis_limit = 1000; ANALYZE;");
    db.exec("COMMIT");
    db.close();
    return report;
}

}  // namespace

int build_database(const Build_options& options, std::FILE* report, std::FILE* errors) {
    const std::string target = options.output.empty() ? join(options.dir, "thesaurus.sqlite") : options.output;
    std::string failure;
    try {
        File first = open_input(join(options.dir, "class1.QZ"), false);
        Temporary_file temporary(target);
        std::string text;
        try {
            text = build(temporary.path(), base_name(target), options, std::move(first));
        } catch (const Db_error& e) {
            throw Build_error("cannot write " + target + ": " + e.what());
        }
        const std::string not_synced = temporary.swap_in();
        progress_note(options.progress, nullptr);
        std::fwrite(text.data(), 1, text.size(), report);
        std::fflush(report);
        if (!not_synced.empty())
            std::fprintf(errors, "qz2sqlite: warning: %s is loaded and in place, but %s: a crash of the system now "
                                 "may bring back the old file\n", target.c_str(), not_synced.c_str());
        return 0;
    } catch (const Build_error& e) {
        failure = e.what();
    } catch (const std::bad_alloc&) {
        failure = "out of memory while loading into " + target;
    } catch (const std::exception& e) {
        failure = "cannot write " + target + ": " + e.what();
    }
    progress_note(options.progress, nullptr);
    std::fprintf(errors, "qz2sqlite: %s\n", failure.c_str());
    return 1;
}

}  // namespace qz
