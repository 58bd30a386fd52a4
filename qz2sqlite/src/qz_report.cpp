// The integrity report: formatting for standard output, and the `loaded` table.
#include "qz_report.h"

#include <algorithm>
#include <cstdio>

#include "cp437.h"
#include "printable.h"

namespace qz {
namespace {

// Turns the figures a finished load has gathered into two outputs: text for standard output and
// rows of the `loaded` table. Small helpers each return one piece of a line, format_report joins
// the pieces, files first, then labels, objects and findings, and write_loaded_table walks the
// same loader figures on its own. Both only read the loader, so they have to run after the last
// figure has been counted. Class names, link names and finding texts go through shown() on their
// way to the text, while the table receives names whole, converted to UTF-8.
std::string decimal(std::uint64_t n) { return std::to_string(n); }

// A loaded text as the report shows it: printable, and cut after
// `shown_bytes` bytes (at a character's start) with its whole length said.
constexpr std::size_t shown_bytes = 300;

// The limit counts bytes of the text as loaded, before printable runs, so escapes can make the
// result longer than 300 bytes. A text of exactly 300 bytes is shown whole.
std::string shown(std::string_view text) {
    if (text.size() <= shown_bytes) return printable(text);
    // The text is longer than 300 bytes here, so text[300] exists. The loop steps back over UTF-8
    // continuation bytes (10xxxxxx): for a two-byte character at bytes 299 and 300 the cut moves
    // to 299 and the whole character is left out.
    std::size_t cut = shown_bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return printable(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes in all)";
}

// At least one space always follows, so a long name shifts its line but does not run into the text
// after it. At width 14, a name of 12 bytes gets two spaces and one of 14 or more gets one.
std::string padded(const std::string& s, std::size_t width) {
    return s.size() >= width ? s + " " : s + std::string(width - s.size(), ' ');
}

// Zero takes the plural, as in "0 lines".
std::string plural(std::uint64_t n, const char* one, const char* many) {
    return decimal(n) + " " + (n == 1 ? one : many);
}

// "5 classes, 16 links": the declarations of a file that it has.
std::string declaration_kinds(const File_figures& f) {
    const std::pair<std::uint64_t, std::pair<const char*, const char*>> kinds[] = {
        {f.classes, {"class", "classes"}},
        {f.links, {"link", "links"}},
        {f.categories, {"category", "categories"}},
        {f.members, {"member", "members"}}};
    std::string s;
    // Kinds with a count of zero are left out, and with none at all the result is empty.
    // file_summary calls this only when the sum is not zero, so its parentheses have something in
    // them.
    for (const auto& [n, words] : kinds)
        if (n) s += (s.empty() ? "" : ", ") + plural(n, words.first, words.second);
    return s;
}

// "6247 to a head, 2038 to a part of speech, 240 unread": the references by kind.
std::string reference_kinds(const Trace_figures& t) {
    return decimal(t.to_head) + " to a head, " + decimal(t.to_part_of_speech) + " to a part of speech, " +
           decimal(t.unread) + " unread";
}

std::string trace_summary(const Trace_figures& t) {
    if (!t.belongs) return "it does not belong to the class files (see the findings): no cross references were loaded";
    std::string s = plural(t.segments, "segment", "segments") + ", " +
                    plural(t.references(), "cross reference", "cross references") + " (" + reference_kinds(t) + ")";
    // The verb agrees with the number: "1 names nothing there", but "3 name nothing there".
    if (t.no_target) s += ", " + decimal(t.no_target) + (t.no_target == 1 ? " names" : " name") + " nothing there";
    return s;
}

std::string labels_summary(const Label_figures& l) {
    std::string s = decimal(l.all);
    // The first kind opens the parenthesis and the last closes it, so a total of 7 with kinds a 4
    // and b 3 gives "7 (a 4, b 3)". Without any kinds the total stands alone.
    for (std::size_t i = 0; i < l.by_kind.size(); ++i)
        s += (i ? ", " : " (") + l.by_kind[i].first + " " + decimal(l.by_kind[i].second) + (i + 1 == l.by_kind.size() ? ")" : "");
    std::string placed;
    const std::pair<std::uint64_t, const char*> ways[] = {{l.by_trace, " placed by the trace"},
                                                          {l.only_place, " at their word's only place"},
                                                          {l.unplaced, " at no place (their word has several)"}};
    // The first way with a count follows a colon and later ones a comma; when all three are zero
    // nothing is added.
    for (const auto& [n, how] : ways)
        if (n) placed += (placed.empty() ? ": " : ", ") + decimal(n) + how;
    return s + placed;
}

std::string file_summary(const File_figures& f, const Loader& loader) {
    std::string s = plural(f.lines, "line", "lines") + ": ";
    if (f.role == File_role::trace) {
        // The trace's figures are kept once in the loader, not in the File_figures of the file.
        s += trace_summary(loader.trace());
    } else if (f.role == File_role::word_dictionary || f.role == File_role::key_dictionary) {
        s += plural(f.entries, "entry", "entries") + " counting " +
             (f.total_too_big ? "more than " + decimal(largest_figure) : decimal(f.total));
    } else {
        const std::uint64_t schema = f.classes + f.links + f.categories + f.members;
        if (schema) s += plural(schema, "declaration", "declarations") + " (" + declaration_kinds(f) + "), ";
        s += plural(f.object_declarations, "object declaration", "object declarations") + ", " +
             plural(f.statements, "statement", "statements");
    }
    if (f.unfit) s += ", " + plural(f.unfit, "line", "lines") + " that fit no form";
    return s;
}

std::string links_summary(const File_figures& f) {
    // A copy is sorted, because the figures are const here and write_loaded_table lists them in
    // their own order.
    auto by_link = f.by_link;
    // Largest count first; a stable sort leaves links with equal counts in the order they had.
    std::stable_sort(by_link.begin(), by_link.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string s;
    for (const auto& [link, count] : by_link) s += (s.empty() ? "" : ", ") + shown(link) + " " + decimal(count);
    return s;
}

std::string objects_summary(const Loader& loader) {
    std::uint64_t all = 0;
    std::string s;
    for (const Class_figure& c : loader.objects_by_class(true)) {
        all += c.objects;
        // Each class brings its own leading comma, since the total, known only after the loop, is
        // put in front: "12, A 5, B 7".
        s += ", " + shown(c.name) + " " + decimal(c.objects);
        if (c.classes > 1) s += " (" + decimal(c.classes) + " classes)";
    }
    return decimal(all) + s;
}

void append_findings(std::string& out, const Findings& findings) {
    for (int k = 0; k < kind_count; ++k) {
        // The cast relies on the values of Kind running from 0 to kind_count - 1 without a gap.
        const Kind kind = static_cast<Kind>(k);
        const std::uint64_t n = findings.count(kind);
        // A kind with no findings is printed too, with a count of 0.
        out += "  " + std::string(kind_name(kind).title) + ": " + decimal(n) + "\n";
        for (const Example& e : findings.examples(kind)) {
            out += "    " + e.file + (e.line ? ":" + decimal(e.line) : std::string()) + ": " + shown(e.text) + "\n";
            out += "      " + shown(e.detail) + "\n";
        }
        // The count covers all findings of the kind, the examples only those kept: 25 findings
        // with 10 examples end in "and 15 more".
        if (n > findings.examples(kind).size())
            out += "    and " + decimal(n - findings.examples(kind).size()) + " more (kind '" + kind_name(kind).key +
                   "' in the table findings)\n";
    }
}

}  // namespace

std::string format_report(const std::string& database_name, const Loader& loader, const Findings& findings) {
    std::string out = "Loaded into " + database_name + ":\n";
    for (const File_figures& f : loader.files()) {
        out += "  " + padded(f.name, 14) + file_summary(f, loader) + "\n";
        // Fourteen spaces stand in for the name, so that the links line up under the summary above
        // them.
        if (f.statements) out += "  " + std::string(14, ' ') + links_summary(f) + "\n";
    }
    // A trace that was never read is reported here; one that was read but does not belong gets its
    // message from trace_summary.
    if (!loader.trace().read) out += "  " + padded("out_stre.txt", 14) + "not there: no cross references were loaded\n";
    out += "  " + padded("labels", 14) + labels_summary(loader.labels()) + "\n";
    out += "  " + padded("objects", 14) + objects_summary(loader) + "\n";
    out += "Findings:\n";
    append_findings(out, findings);
    return out;
}

// The `loaded` table has to exist already (tables_sql creates it). One prepared INSERT serves
// every row, each run binding all four parameters anew.
void write_loaded_table(Database& db, const Loader& loader) {
    Query insert(db, "INSERT INTO loaded(file, what, name, count) VALUES(?1, ?2, ?3, ?4)");
    std::string utf8;
    // A figure over largest_figure is stored as NULL.
    auto row = [&](const std::string& file, const char* what, std::string_view name, std::uint64_t count) {
        insert.text(1, file);
        insert.text(2, what);
        // append_utf8 adds to the end, so without this each name would carry all the names before
        // it.
        utf8.clear();
        append_utf8(utf8, name);
        insert.text(3, utf8);
        if (count > largest_figure)
            insert.null(4);
        else
            insert.integer(4, static_cast<std::int64_t>(count));
        insert.run();
    };
    for (const File_figures& f : loader.files()) {
        // Unlike the text, the table also gets the counts that are zero, so a file of a given role
        // has the same fixed rows in every load.
        row(f.name, "lines", "", f.lines);
        row(f.name, "lines that fit no form", "", f.unfit);
        if (f.role == File_role::trace) {
            const Trace_figures& t = loader.trace();
            row(f.name, "segments", "", t.segments);
            row(f.name, "cross references", "head", t.to_head);
            row(f.name, "cross references", "part of speech", t.to_part_of_speech);
            row(f.name, "cross references", "unread", t.unread);
            row(f.name, "cross references that name nothing there", "", t.no_target);
            continue;
        }
        if (f.role == File_role::word_dictionary || f.role == File_role::key_dictionary) {
            row(f.name, "entries", "", f.entries);
            // The total itself is not usable when it is too big; one more than largest_figure
            // makes `row` store NULL.
            row(f.name, "total", "", f.total_too_big ? largest_figure + 1 : f.total);
            continue;
        }
        row(f.name, "class declarations", "", f.classes);
        row(f.name, "link declarations", "", f.links);
        row(f.name, "categories", "", f.categories);
        row(f.name, "category members", "", f.members);
        row(f.name, "object declarations", "", f.object_declarations);
        row(f.name, "statements", "", f.statements);
        for (const auto& [link, count] : f.by_link) row(f.name, "statements by link", link, count);
    }
    // These counts belong to no single file, so the file column is an empty text; the column is
    // NOT NULL.
    for (const Class_figure& c : loader.objects_by_class(false)) row("", "objects by class", c.name, c.objects);
    const Label_figures& l = loader.labels();
    for (const auto& [kind, count] : l.by_kind) row("remarks.qz", "labels by kind", kind, count);
    row("remarks.qz", "labels placed by the trace", "", l.by_trace);
    row("remarks.qz", "labels at their word's only place", "", l.only_place);
    row("remarks.qz", "labels at no place", "", l.unplaced);
}

}  // namespace qz
