// The load, file by file: each line read, told by its form and handed to
// the part that reads that form (qz_load_state.h lists them); the figures
// of each file; the objects per class for the report.
#include "qz_load.h"

#include <algorithm>
#include <map>

#include "qz_load_state.h"

namespace qz {
namespace {

// Reports come at every 65536th line of a file, so a file with fewer lines never triggers one.
constexpr std::uint64_t progress_every = 1 << 16;

}  // namespace

// Both class ids are taken before any file is read, so they exist even when no input declares
// these classes; objects_by_class leaves them out while they have no objects.
Loader::State::State(Row_writer& writer, Findings& found) : rows(writer), findings(found) {
    segm = classes.intern(segment_class);
    group = classes.intern(group_class);
}

int Loader::State::load(std::string_view name, File_role role, std::FILE* file, const Progress& progress) {
    files.emplace_back();
    // Points into a vector that can move its elements when it grows, so it is set again for each
    // file and must not be kept past the next load.
    figures = &files.back();
    figures->name = std::string(name);
    figures->role = role;
    // Taken after the new entry is added, so file ids start at 1.
    file_id = static_cast<std::uint32_t>(files.size());
    // The slots are positions in the by_link list of one file and would point at wrong entries in
    // the next.
    link_slots.clear();
    dictionary = Dictionary_state{};
    const bool is_dictionary = role == File_role::word_dictionary || role == File_role::key_dictionary;
    frequencies.clear();
    Line_reader reader(file);
    while (reader.next(text)) {
        // Runs on across files, while line_number starts again at 1 in each.
        ++seq;
        line_number = reader.line_number();
        ++figures->lines;
        if (progress && line_number % progress_every == 0) progress(name, line_number);
        // Must come before the choice by role: the text is then only the first 256 bytes of the
        // line and could pass for a complete, different one.
        if (reader.long_line())
            unfit(("a line of " + decimal(reader.long_line()) + " bytes, over the limit of " +
                   decimal(Line_reader::max_line) + "; shown cut to its first " +
                   decimal(Line_reader::long_line_kept)));
        else if (is_dictionary)
            dictionary_line(text);
        else if (role == File_role::trace)
            trace_line(text);
        else
            load_line(text);
    }
    // The reader also returns false on a read error. Leaving here skips the closing steps and the
    // file's own row, though the lines before the error have already been handled.
    if (reader.error()) return reader.error();
    if (is_dictionary) end_dictionary();
    if (role == File_role::trace) end_trace();
    rows.file(file_id, name, figures->lines);
    return 0;
}

void Loader::State::load_line(std::string_view line_text) {
    // The views in the result point into the reader's buffer and last only until its next line, so
    // whatever outlives this line has to be copied.
    read_line(line_text, line);
    switch (line.form) {
        case Form::Unfit: return unfit(line.reason);
        case Form::Class_declaration: return class_declaration();
        case Form::Link_declaration: return link_declaration();
        case Form::Category: return category();
        case Form::Category_member: return category_member();
        case Form::Object_declaration: return object_declaration();
        case Form::Statement: return statement();
    }
}

void Loader::State::unfit(std::string_view reason) {
    ++figures->unfit;
    findings.add(Kind::unfit_line, figures->name, line_number, text, reason);
}

void Loader::State::count_link(std::string_view link) {
    // The proposed slot is the current end of by_link and counts only for a new link: the first
    // link gets 0, the second 1, and a repeat finds its old slot.
    const auto [slot, added] = link_slots.try_emplace(std::string(link), figures->by_link.size());
    if (added) figures->by_link.emplace_back(std::string(link), 0);
    ++figures->by_link[slot->second].second;
}

// ---------------------------------------------------------------- Loader

Loader::Loader(Row_writer& writer, Findings& findings) : state_(std::make_unique<State>(writer, findings)) {}
// Defined here because unique_ptr needs the complete State to delete it.
Loader::~Loader() = default;

int Loader::load(std::string_view name, File_role role, std::FILE* file, const Progress& progress) {
    return state_->load(name, role, file, progress);
}

void Loader::finish() { state_->finish(); }

const std::vector<File_figures>& Loader::files() const { return state_->files; }
const Trace_figures& Loader::trace() const { return state_->trace_figures; }
const Label_figures& Loader::labels() const { return state_->label_figures; }

std::vector<Class_figure> Loader::objects_by_class(bool together) const {
    const State& s = *state_;
    std::vector<std::uint64_t> per_class(s.classes.size(), 0);
    // Object ids start at 1, class ids at 0.
    for (Object_id id = 1; id <= s.objects.size(); ++id) ++per_class[s.objects.cls(id)];
    std::map<std::string, Class_figure> figures;
    for (Class_id c = 0; c < s.classes.size(); ++c) {
        if (per_class[c] == 0) continue;
        const Class_info& info = s.classes[c];
        std::string name = info.name;
        for (const Class_id category : together ? info.categories : std::vector<Class_id>{}) {
            const std::string& of = s.classes[category].name;
            // With category "N", class "Ne" (2 = 1 + 1 characters) becomes "N*", while "Noun"
            // keeps its name.
            if (name.size() == of.size() + 1 && name.starts_with(of)) name = of + "*";
        }
        // Starts at 0 classes instead of the default 1, since the increment below counts the first
        // class too.
        auto [figure, added] = figures.try_emplace(name, Class_figure{name, 0, 0});
        figure->second.objects += per_class[c];
        ++figure->second.classes;
    }
    std::vector<Class_figure> result;
    for (auto& [name, figure] : figures) result.push_back(figure);
    // The map delivers names in order, and the stable sort keeps that order among equal counts.
    std::stable_sort(result.begin(), result.end(),
                     [](const Class_figure& a, const Class_figure& b) { return a.objects > b.objects; });
    return result;
}

}  // namespace qz
