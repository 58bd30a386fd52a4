// The answers of `thes` as text for people: entries laid out as a printed
// thesaurus lays them out, wrapped to a width, with the looked-up word
// highlighted when asked (on a terminal).
//
// A place shows its group: segments separated by "; ", words by ", ",
// the word's own segment between asterisks. Every text from the database
// goes through `printable` (printable.h: control characters, bytes that
// are not UTF-8 and direction overrides shown as escapes, never obeyed);
// words are shown without the e-text's marks '|'; the number a repeated
// group title was given ("#2") is left out of its label.
#pragma once

#include <initializer_list>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "printable.h"
#include "thes_answer.h"
#include "thes_data.h"

namespace thes {

struct Style {
    bool color = false;
    std::size_t width = 78;
};

// A word as shown: without the marks '|' that the e-text puts in some.
std::string shown_word(const std::string& stored);
// A group's label as shown, before any escaping: the part of speech and
// the group's number as it is, or its title in brackets, without the
// "#2" that tells a repeated title from the first ("N. 1", "N. [Title]").
std::string group_label(const Group& group);

// The groups of a head's places, each once, in the order of the places,
// with the segments where the word stands marked.
struct Marked_group {
    const Group* group;
    std::vector<bool> marked;
};
std::vector<Marked_group> marked_groups(const Head_places& head);

// A word found (as it is, by its base forms or in phrases), or a miss.
std::string show_lookup(const Lookup& lookup, const Style& style);
// The same, one line per place: the head, the part of speech and the
// word's own segment, cut at the width.
std::string show_short(const Lookup& lookup, const Style& style);
std::string show_miss(const std::string& asked, const std::vector<std::string>& suggestions);
std::string show_entry(const Entry& entry, const Style& style);
// The parts of the layouts, for the answers of relatedness too
// (related/related_text.h). One group: its label, then its segments;
// `marked` tells which segments are between asterisks, `keys` which words
// are highlighted.
void show_group(std::string& out, const Group& group, const std::vector<bool>& marked,
                const std::vector<std::string>& keys, const Style& style);
// Which segments of `group` are marked: those at `segments`.
std::vector<bool> marked_at(const Group& group, std::initializer_list<std::size_t> segments);
// A head's number and names, then the headings above it.
void show_head(std::string& out, const Head& head, const Style& style);

// A reference as the text answers show it after its word: "(see #494
// Truth)", "(see #186 Presence: existence in space)", "(see Adj.)"; ""
// for one the converter could not read, which is not shown.
std::string reference_text(const Reference& reference);
// The part of speech a reference names, as a paragraph's label has it:
// "Adj." for "adj".
std::string part_of_speech_name(const std::string& target);

// A path segment or query value of an address: every byte but A-Z a-z
// 0-9 - . _ ~ as %XX (the server's links, the SKOS export's IRIs).
std::string percent_encode(std::string_view text);

// A count with thousands separated by commas: "57,290".
std::string with_commas(std::uint64_t n);
// The same with its noun: "1 entry", "57,290 entries".
std::string count_of(std::uint64_t n, const std::string& one, const std::string& many);

using qz::printable;

}  // namespace thes
