// What a load keeps while it reads, shared by the files that make it up
// (inside the loader only):
//   qz_load.cpp          the files, line by line, and the figures per file;
//   qz_declarations.cpp  declarations: the schema, objects and their holders;
//   qz_statements.cpp    statements: arguments resolved to objects or texts;
//   qz_dictionary.cpp    the frequency dictionaries and their figures;
//   qz_checks.cpp        the checks that need the whole load;
//   qz_references.cpp    the trace: cross references and the places of labels;
//   qz_rows.cpp          every row written (Load_rows).
// The line being loaded (its file, number, text and form) is here, so that
// every finding names it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qz_findings.h"
#include "qz_lines.h"
#include "qz_load.h"
#include "qz_names.h"
#include "qz_rows.h"
#include "qz_trace.h"

namespace qz {

// The names by which the load format speaks of a thesaurus.
inline constexpr std::string_view number_link = "Ref";     // Ref(head, number)
inline constexpr std::string_view cross_ref_link = "Rel";  // Rel(head, word, number)
inline constexpr std::string_view source_link = "Source";  // Source(word, label)
inline constexpr std::string_view heading_link = "Ndx";    // Ndx(heading, head)
inline constexpr std::string_view segment_class = "Segm";
inline constexpr std::string_view group_class = "Group";

struct Stored_role {
    std::string name;
    std::string type;
    Type_form form;
    Class_id cls;  // no_class for STR
};

struct Link_info {
    std::uint64_t id = 0;
    std::vector<Stored_role> roles;
    Place declared;
    std::string text;  // the declaration line
};

struct Cross_ref {
    Place place;
    std::string number;
    std::string text;
};

struct First_use {
    Object_id object;
    Place place;
};

// A dictionary entry, kept until the whole dictionary is read and ranked.
struct Frequency {
    std::string key;  // UTF-8
    std::uint64_t count;
    bool overflow;
    std::uint64_t position;
    std::uint64_t line;
};

struct Dictionary_state {
    bool header = false, total = false, order_reported = false;
    std::uint64_t header_num = 0, header_list = 0, header_line = 0;
    std::uint64_t total_value = 0, total_line = 0;
    std::uint64_t entries = 0, sum = 0;
    bool sum_too_big = false;  // over largest_figure: `sum` stopped before it
};

inline std::string decimal(std::uint64_t n) { return std::to_string(n); }
inline std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

struct Loader::State {
    State(Row_writer& writer, Findings& found);

    // ---- one file (qz_load.cpp) ----
    int load(std::string_view name, File_role role, std::FILE* file, const Progress& progress);
    void load_line(std::string_view text);
    void unfit(std::string_view reason);
    void count_link(std::string_view link);

    // ---- declarations (qz_declarations.cpp) ----
    void class_declaration();
    void link_declaration();
    void category();
    void category_member();
    void object_declaration();
    Object_id holder(Object_id id, Class_id cls);
    Class_id holder_class(Class_id cls);

    // ---- statements (qz_statements.cpp) ----
    void statement();
    Bound resolve(int i, const Link_info* link);
    Object_id bare_object(int i, std::string_view name, const Stored_role& role);
    void check_reference(int i, Class_id cls, const Stored_role& role);
    bool takes_object(const Stored_role* role) const;
    Object_id mention(std::string_view name, Class_id cls);
    void note(Object_id id);
    void misfit(int i, const Stored_role* role, const std::string& what);
    void thesaurus_facts(const Bound* bound);
    void numbered(Object_id head, std::string_view number);

    // ---- dictionaries (qz_dictionary.cpp) ----
    void dictionary_line(std::string_view text);
    void dictionary_entry();
    void end_dictionary();
    void write_dictionary();
    void mismatch(std::uint64_t line, std::string_view text, const std::string& detail);

    // ---- the trace and the labels (qz_references.cpp) ----
    void segment_declared(Object_id id);
    void word_stated(Object_id segment, Object_id word);
    void source_stated(const Bound* bound);
    void trace_line(std::string_view text);
    void end_trace();
    void write_references();
    void write_labels();

    // ---- the end (qz_checks.cpp) ----
    void finish();
    void check_classes();
    void check_cross_refs();
    void check_word_keys();
    void check_empty_groups();

    Place here() const { return {file_id, line_number}; }
    std::string place_text(const Place& p) const {
        return p.file ? files[p.file - 1].name + ":" + decimal(p.line) : std::string("nowhere");
    }
    const char* dictionary_name() const {
        return figures->role == File_role::word_dictionary ? "words" : "word keys";
    }

    Load_rows rows;
    Findings& findings;

    Class_table classes;
    Object_table objects;
    String_map<Link_info> links;
    Class_id segm, group;
    std::vector<File_figures> files;
    String_map<std::size_t> link_slots;  // per file: link -> index in by_link
    std::uint64_t seq = 0, class_ids = 0, link_ids = 0, category_ids = 0;

    // The line being loaded.
    File_figures* figures = nullptr;
    std::uint32_t file_id = 0;
    std::uint64_t line_number = 0;
    std::string_view text;
    Line line;
    Dict_line dict;
    Dictionary_state dictionary;
    std::vector<Frequency> frequencies;  // the entries of the dictionary being read
    const Link_info* last_link = nullptr;
    std::string last_link_name;

    // What the thesaurus checks gather.
    String_map<std::pair<Object_id, Place>> numbers;  // head number -> first head
    std::vector<Cross_ref> cross_refs;
    std::vector<First_use> index_keys;  // first statement of the word index naming each word key
    std::vector<First_use> word_keys;   // first class-file word statement naming each word key

    // What the odds of meeting are counted from (qz_meeting_odds.cpp).
    std::vector<std::uint32_t> segment_places;                 // object id -> its word statements of a part of speech
    std::vector<std::pair<Object_id, Object_id>> head_headings;  // head, heading: each Ndx statement in order
    std::vector<std::pair<Object_id, std::string>> head_numbers;  // head, number: each Ref statement in order

    std::string scratch;  // a dictionary key as UTF-8

    // What the trace is read against, and what it gave.
    std::vector<Trace_segment> trace_segments;  // the segment declarations of the class files, in order
    std::vector<std::uint32_t> segment_slot;     // object id -> 1 + its last index in trace_segments
    std::vector<Trace_source> sources;           // the Source statements of remarks.qz, in order
    std::unique_ptr<Trace_reader> trace_reader;
    std::uint32_t trace_file = 0;
    Trace_figures trace_figures;
    Label_figures label_figures;
};

}  // namespace qz
