// libFuzzer target: the line reader and a whole load, on arbitrary bytes.
//
// Each input is cut into lines, and every line is read as a line of the
// load format and as a line of a dictionary, its texts turned into UTF-8.
// Then the same bytes are loaded as every file of a load at once (a class
// file, the remarks, the word index and both dictionaries) into a database
// in memory, so that the checks across files, the report and the views run
// on them too. Nothing may crash, hang, leak or draw a sanitizer report
// (the one database of the run is still reachable at its end: no leak).
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "cp437.h"
#include "qz_db.h"
#include "qz_findings.h"
#include "qz_lines.h"
#include "qz_load.h"
#include "qz_report.h"
#include "qz_schema.h"
#include "qz_writer.h"

namespace {

struct Memory_file {
    Memory_file(const std::uint8_t* data, std::size_t size)
        : file(fmemopen(const_cast<std::uint8_t*>(data), size, "rb")) {}
    ~Memory_file() {
        if (file) std::fclose(file);
    }
    std::FILE* file;
};

void read_every_line(const std::uint8_t* data, std::size_t size) {
    Memory_file input(data, size);
    qz::Line_reader reader(input.file);
    qz::Line line;
    qz::Dict_line entry;
    std::string scratch;
    std::string_view text;
    while (reader.next(text)) {
        qz::read_line(text, line);
        qz::read_dictionary_line(text, entry);
        qz::to_utf8(text, scratch);
    }
}

// One database in memory for the whole run, with its tables and views;
// each input is loaded in a transaction that is rolled back.
qz::Database& database() {
    static qz::Database* db = [] {
        auto* d = new qz::Database(qz::Database::In_memory{});
        d->exec(qz::tables_sql);
        d->exec(qz::views_sql);
        return d;
    }();
    return *db;
}

void load_everything(const std::uint8_t* data, std::size_t size) {
    qz::Database& db = database();
    db.exec("BEGIN");
    {
        qz::Row_writer writer(db);
        qz::Findings findings(writer);
        qz::Loader loader(writer, findings);
        const std::pair<const char*, qz::File_role> files[] = {
            {"class1.QZ", qz::File_role::class_file},      {"remarks.qz", qz::File_role::remarks},
            {"words.qz", qz::File_role::word_index},       {"out_dict.txt", qz::File_role::word_dictionary},
            {"out_comp.txt", qz::File_role::key_dictionary}};
        for (const auto& [name, role] : files) {
            Memory_file input(data, size);
            loader.load(name, role, input.file);
        }
        loader.finish();
        writer.finish();
        qz::write_loaded_table(db, loader);
        qz::format_report("fuzz.sqlite", loader, findings);
    }
    db.exec("SELECT * FROM synonyms; SELECT * FROM entry; SELECT * FROM cross_refs; SELECT * FROM remarks;"
            "SELECT * FROM head_place; SELECT * FROM heads_under; SELECT * FROM most_frequent LIMIT 5");
    db.exec("ROLLBACK");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;  // fmemopen refuses an empty buffer
    read_every_line(data, size);
    load_everything(data, size);
    return 0;
}
