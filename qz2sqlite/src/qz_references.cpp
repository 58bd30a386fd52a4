// The trace and the labels: the segment declarations, word statements and
// Source statements gathered while the files are read, the trace read
// against them (qz_trace.h), and at the end the rows of `segment_refs`
// (the cross references, only from a trace that belongs to the class
// files) and of `word_labels` (every Source statement, classified by
// qz_labels.h, at the place the trace gives it, else at its word's only
// place, else at none).
#include <algorithm>
#include <map>

#include "cp437.h"
#include "qz_labels.h"
#include "qz_load_state.h"

namespace qz {
namespace {

const char* kind_text(Trace_ref::Kind kind) {
    switch (kind) {
    case Trace_ref::Kind::head: return "head";
    case Trace_ref::Kind::part_of_speech: return "part of speech";
    case Trace_ref::Kind::unread: break;
    }
    return "unread";
}

// The name of a paragraph's part of speech as the class files write it,
// for the inline mark of a reference ("adj" is "Adj"); "" for none.
std::string_view paragraph_pos(std::string_view target) {
    if (target == "n") return "N";
    if (target == "v") return "V";
    if (target == "adj") return "Adj";
    if (target == "adv") return "Adv";
    return {};
}

}  // namespace

void Loader::State::segment_declared(Object_id id) {
    trace_segments.push_back({id, {}});
    if (segment_slot.size() <= id) segment_slot.resize(std::max<std::size_t>(id + 1, segment_slot.size() * 2), 0);
    segment_slot[id] = static_cast<std::uint32_t>(trace_segments.size());
}

void Loader::State::word_stated(Object_id segment, Object_id word) {
    if (segment < segment_slot.size() && segment_slot[segment])
        trace_segments[segment_slot[segment] - 1].words.push_back({seq, word});
}

void Loader::State::source_stated(const Bound* bound) {
    sources.push_back({seq, bound[0].object, std::string(bound[1].text), here()});
}

void Loader::State::trace_line(std::string_view line_text) {
    if (!trace_reader) {
        trace_reader = std::make_unique<Trace_reader>(objects, trace_segments, sources);
        trace_file = file_id;
    }
    trace_reader->line(line_text, line_number);
}

void Loader::State::end_trace() {
    if (!trace_reader) {  // an empty trace
        trace_reader = std::make_unique<Trace_reader>(objects, trace_segments, sources);
        trace_file = file_id;
    }
    trace_figures.read = true;
    trace_reader->end(line_number);
    if (!trace_reader->belongs()) {
        findings.add(Kind::foreign_trace, figures->name, trace_reader->parting_line(), trace_reader->parting_text(),
                     trace_reader->parting() + ": no cross reference was loaded, and labels were put at their word's "
                                               "only place");
        return;
    }
    if (trace_reader->labels_matched() < sources.size()) {
        const Trace_source& first = sources[trace_reader->labels_matched()];
        findings.add(Kind::foreign_trace, files[first.at.file - 1].name, first.at.line,
                     std::string(objects.name(first.word)) + " [" + first.text + "]",
                     "the trace has no such label after this word, so it does not belong to remarks.qz: labels "
                     "were put at their word's only place");
    }
}

void Loader::State::write_references() {
    if (!trace_reader || !trace_reader->belongs()) return;
    trace_figures.belongs = true;
    trace_figures.segments = trace_reader->segments_read();
    const std::string& trace_name = files[trace_file - 1].name;
    const Class_id parag = classes.find("Parag");
    for (const Trace_ref& ref : trace_reader->refs()) {
        const Object_id segment = trace_segments[ref.segment].id;
        Object_id target = 0;
        switch (ref.kind) {
        case Trace_ref::Kind::head: {
            ++trace_figures.to_head;
            const auto head = numbers.find(ref.target);
            if (head != numbers.end()) {
                target = head->second.first;
            } else {
                ++trace_figures.no_target;
                findings.add(Kind::dangling_reference, trace_name, ref.line, ref.text,
                             "no head has the number " + quoted(ref.target));
            }
            break;
        }
        case Trace_ref::Kind::part_of_speech: {
            ++trace_figures.to_part_of_speech;
            // The segment's group, its paragraph, its head.
            const Object_id group_id = objects.facts(segment).parent;
            const Object_id paragraph = group_id ? objects.facts(group_id).parent : 0;
            const Object_id head = paragraph ? objects.facts(paragraph).parent : 0;
            const std::string_view pos = paragraph_pos(ref.target);
            if (!head || pos.empty() || parag == no_class ||
                !objects.find(std::string(objects.name(head)) + "\\" + std::string(pos), parag)) {
                ++trace_figures.no_target;
                findings.add(Kind::dangling_reference, trace_name, ref.line, ref.text,
                             head ? "the head " + std::string(objects.name(head)) + " has no paragraph of the part "
                                        "of speech " + quoted(ref.target)
                                  : std::string("the segment belongs to no head"));
            }
            break;
        }
        case Trace_ref::Kind::unread:
            ++trace_figures.unread;
            findings.add(Kind::unread_reference, trace_name, ref.line, ref.text,
                         "the converter could not read what this reference names");
            break;
        }
        rows.segment_ref(segment, objects.facts(segment).parent, ref.after, ref.words_before, kind_text(ref.kind),
                         ref.target, target, ref.gloss, trace_file, ref.line);
    }
}

void Loader::State::write_labels() {
    // Each word's places: how many, and the first.
    struct Places {
        std::uint32_t count = 0;
        std::uint32_t segment = 0;
        std::uint32_t number = 0;  // in the segment, from 1
        std::uint64_t seq = 0;
    };
    std::vector<Places> places(objects.size() + 1);
    for (std::size_t s = 0; s < trace_segments.size(); ++s) {
        const auto& words = trace_segments[s].words;
        for (std::size_t i = 0; i < words.size(); ++i)
            if (places[words[i].word].count++ == 0)
                places[words[i].word] = {1, static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(i + 1), words[i].seq};
    }
    const bool traced = trace_reader && trace_reader->belongs() && trace_reader->label_places().size() == sources.size();
    std::map<std::string, std::uint64_t> kinds;
    std::string utf8;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Trace_source& source = sources[i];
        Object_id segment = 0;
        std::uint64_t after = 0;
        std::size_t number = 0;
        if (traced) {
            const Label_place& place = trace_reader->label_places()[i];
            segment = trace_segments[place.segment].id;
            after = place.after;
            number = place.word_number;
            ++label_figures.by_trace;
        } else if (places[source.word].count == 1) {
            segment = trace_segments[places[source.word].segment].id;
            after = places[source.word].seq;
            number = places[source.word].number;
            ++label_figures.only_place;
        } else {
            ++label_figures.unplaced;
        }
        // The label as remarks.qz has it, whatever the trace says, so that a
        // load with or without the trace names it the same way.
        const Label label = classify_label(to_utf8(source.text, utf8));
        ++kinds[label.kind];
        rows.word_label(source.seq, source.word, segment, segment ? objects.facts(segment).parent : 0, after, number,
                        label, source.text);
    }
    label_figures.all = sources.size();
    label_figures.by_kind.assign(kinds.begin(), kinds.end());
    std::stable_sort(label_figures.by_kind.begin(), label_figures.by_kind.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
}

}  // namespace qz
