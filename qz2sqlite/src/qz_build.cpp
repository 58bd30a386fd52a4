// Building a database: the files in their order, the pragmas of a
// throw-away build in the temporary file (qz_target.h), one transaction,
// and the swap; every failure, out of memory included, becomes one message.
#include "qz_build.h"

#include <cerrno>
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

File open_input(const std::string& path, bool may_be_missing) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file && !(may_be_missing && errno == ENOENT))
        throw Build_error("cannot read " + path + ": " + std::strerror(errno));
    return file;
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
void load_files(Loader& loader, const std::string& dir, File first, const Progress& progress) {
    load_one(loader, dir, {"class1.QZ", File_role::class_file}, std::move(first), progress);
    for (int n = 2;; ++n) {
        const std::string name = "class" + std::to_string(n) + ".qz";
        File file = open_input(join(dir, name), true);
        if (!file) break;
        load_one(loader, dir, {name, File_role::class_file}, std::move(file), progress);
    }
    const Input rest[] = {{"remarks.qz", File_role::remarks},
                          {"words.qz", File_role::word_index},
                          {"out_dict.txt", File_role::word_dictionary},
                          {"out_comp.txt", File_role::key_dictionary}};
    for (const Input& input : rest) load_one(loader, dir, input, open_input(join(dir, input.name), false), progress);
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
        temporary.swap_in();
        progress_note(options.progress, nullptr);
        std::fwrite(text.data(), 1, text.size(), report);
        std::fflush(report);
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
