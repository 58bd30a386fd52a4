// The names of the objects that the load names by paths: paragraphs,
// groups and segments. Each name is declared once per class in a run.
//
// A path is made of the head key, the part of speech, the group's number
// or title and the segment's first word or title, so the e-text can give
// one path to two objects (two segments of a group that open with the same
// word, a second paragraph of one part of speech, two groups of one
// title). A database that knows objects by name would make them one. So
// the second object to take a name gets that name followed by "#" and the
// smallest number from 2 up that no object of its class has yet
// ("Deity.976\N\Functions#2"); the objects under it are named from that
// new name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A set of names, kept as their bytes one after another in one text and
// found through an open-addressing hash table, so that remembering a name
// allocates nothing of its own. It starts small and doubles as it fills.
//
// Each name also keeps the number its next renaming starts from, so that
// a name repeated n times costs n lookups, not n * n / 2: every number
// below it gave a name the set holds, and names only leave all at once.
class Name_set {
public:
    Name_set();
    // Adds `name` when it is new and gives it; else adds and gives the
    // first of "name#2", "name#3", ... that is new, built in `renamed`.
    std::string_view insert_numbered(std::string_view name, std::string& renamed);
    // Empties the set, in time proportional to the names it held.
    void clear();

private:
    // A slot: the name's place in the text above the low tag_bits, part of
    // its hash below them; 0 for a free slot.
    using Slot = std::uint64_t;
    static constexpr int tag_bits = 24;
    static constexpr Slot tag_mask = (Slot{1} << tag_bits) - 1;
    // What precedes a name's bytes in the text: its length and its next number.
    static constexpr std::size_t header_size = sizeof(std::uint32_t) + sizeof(std::uint64_t);

    // The name that a slot points to.
    std::string_view name_at(Slot slot) const;
    // The index of the slot that holds `name`, or of the free slot where
    // it belongs.
    std::size_t index_for(std::uint64_t hash, std::string_view name) const;
    // Adds `name` when it is new; false when the set holds it already.
    bool insert(std::string_view name);
    // Puts `name` in the free slot `index`.
    void add(std::size_t index, std::uint64_t hash, std::string_view name);
    // Doubles the table, placing every name anew.
    void grow_table();

    std::vector<Slot> slots_;           // a power of two in number, at most half of them used
    std::vector<std::size_t> used_;     // the indexes of the slots in use
    // Each name as its length (four bytes), the number its next renaming
    // tries first (eight bytes) and its bytes, one after another, after a
    // first byte that no name starts at: text_size_ bytes of the
    // text_capacity_ that text_ holds.
    std::unique_ptr<char[]> text_;
    std::size_t text_size_ = 1;
    std::size_t text_capacity_;
};

// The names of the paragraphs, groups and segments of one run, and the
// names of the current ones. A group is named under the last paragraph
// named, a segment under the last group named.
//
// Two names are equal only when they have the same parent part (all before
// the last backslash) and the same last part. A paragraph's name is kept
// for the whole run. The name of a group or segment whose parts hold no
// backslash of their own has for its parent part the name of its parent,
// and that name is new in the run (it was declared so), so only the names
// under that parent can equal it: those are kept only while the parent is
// the current one, and their lookups stay in a small table that the
// processor's caches hold. The rare names with a backslash of their own
// (in a head name, a title or a word) are kept for the whole run.
class Object_names {
public:
    // Names a paragraph: `head_key`, "\" and `pos`.
    void declare_parag(std::string_view head_key, std::string_view pos);
    // Names a group of the current paragraph: its name, "\" and `label`.
    void declare_group(std::string_view label);
    // Names a segment of the current group: its name, "\" and `label`.
    void declare_segment(std::string_view label);

    const std::string& parag() const { return parag_.name; }
    const std::string& group() const { return group_.name; }
    const std::string& segment() const { return segment_.name; }

private:
    // One class of objects: the current object's name, and the names kept.
    struct Level {
        std::string name;             // of the current object
        std::size_t parent_size = 0;  // of its parent's name and the backslash after it
        bool plain = true;            // no part of that name holds a backslash of its own
        Name_set siblings;            // the last parts of the plain names under the current parent
        Name_set elsewhere;           // the names that are not plain, all through the run
    };
    // The current object of `parent` has just been named: its children start.
    static void start_children(const Level& parent, Level& children);
    // Names the child `label` of the current object of `parent`.
    void declare_child(const Level& parent, Level& level, std::string_view label);

    Name_set parags_;  // every paragraph name of the run
    Level parag_;
    Level group_;
    Level segment_;
    std::string renamed_;  // a name with "#" and a number, while one is sought
};
