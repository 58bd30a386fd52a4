// The load: reads the converter's outputs, file by file in the order they
// are given, and puts every line into the database.
//
// Declarations fill the schema tables; object declarations and the objects
// that statements name become `objects` rows (name and class, each once);
// statements become `statements` rows in file order, each argument an
// object or a text; dictionary entries become `frequencies` rows. A line
// is read against the declarations before it. Every inconsistency is a
// finding (see qz_findings.h); nothing in the input stops a load, only a
// file that cannot be read or a database that cannot be written does.
// Texts are stored as UTF-8 (cp437.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qz_findings.h"
#include "qz_names.h"
#include "qz_writer.h"

namespace qz {

// The largest figure the database holds (SQLite's integers are signed 64
// bits); a sum beyond it is a finding, never a wrapped number.
constexpr std::uint64_t largest_figure = 0x7FFFFFFFFFFFFFFF;

enum class File_role { class_file, remarks, word_index, word_dictionary, key_dictionary, trace };

// What one file brought.
struct File_figures {
    std::string name;
    File_role role = File_role::class_file;
    std::uint64_t lines = 0;
    std::uint64_t unfit = 0;
    std::uint64_t classes = 0, links = 0, categories = 0, members = 0;
    std::uint64_t object_declarations = 0;
    std::uint64_t statements = 0;
    std::vector<std::pair<std::string, std::uint64_t>> by_link;  // statements per link, in order of first use
    std::uint64_t entries = 0, total = 0;                        // of a dictionary
    bool total_too_big = false;  // the counts add up to more than largest_figure: `total` is no figure
    std::uint64_t declarations() const { return classes + links + categories + members + object_declarations; }
};

// Objects per class, after the load. The classes of one category that are
// named by the category and one more character (the per-letter classes of
// word keys, "Ne", "Nf", ...) are counted together as "N*".
struct Class_figure {
    std::string name;
    std::uint64_t objects = 0;
    std::uint64_t classes = 1;
};

// What the trace (out_stre.txt) brought: the cross references of the
// segments, and the places of the labels (qz_trace.h).
struct Trace_figures {
    bool read = false;     // the trace was in the folder
    bool belongs = false;  // and belongs to the class files
    std::uint64_t segments = 0;
    std::uint64_t to_head = 0, to_part_of_speech = 0, unread = 0;
    std::uint64_t no_target = 0;  // references to a head or part of speech that is not there
    std::uint64_t references() const { return to_head + to_part_of_speech + unread; }
};

// The usage labels (remarks.qz's Source statements, qz_labels.h): how
// many of each kind, and how each was put at a place of its word: by the
// trace, as the only place of its word, or not at all (its word stands in
// several places and no trace tells which).
struct Label_figures {
    std::uint64_t all = 0, by_trace = 0, only_place = 0, unplaced = 0;
    std::vector<std::pair<std::string, std::uint64_t>> by_kind;  // most first
};

using Progress = std::function<void(std::string_view file, std::uint64_t line)>;

class Loader {
public:
    Loader(Row_writer& writer, Findings& findings);
    ~Loader();

    // Loads one file under its report name. Returns 0, or the errno of the
    // read error that stopped it.
    int load(std::string_view name, File_role role, std::FILE* file, const Progress& progress = {});

    // Runs the checks that need the whole load, writes the objects, and
    // builds the indexes (through the writer: `Row_writer::finish` ends it).
    void finish();

    // Fills the table meeting_odds of `db`, after `finish`: for each kind
    // of level of the thesaurus's tree, the odds that two places of words
    // drawn at random meet there or closer, one row per level named as
    // level_name() names it, "segment" to "class" (odds of 0 for a load
    // without places). thes weighs how closely two words are related
    // against them: two words that meet in one head are the more telling
    // the rarer such a meeting is by chance.
    void write_meeting_odds(Database& db) const;

    const std::vector<File_figures>& files() const;
    const Trace_figures& trace() const;
    const Label_figures& labels() const;
    // Most objects first; `together` counts per-letter classes together.
    std::vector<Class_figure> objects_by_class(bool together) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qz
