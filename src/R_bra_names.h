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

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The classes whose objects are named by paths.
enum class Path_class { parag, group, segm };

// A set of names: their bytes one after another in one text, found through
// an open-addressing hash table, so that remembering a name allocates
// nothing of its own.
class Name_set {
public:
    explicit Name_set(std::size_t expected_names);
    // Adds `name`; false when the set holds it already.
    bool insert(std::string_view name);

private:
    struct Slot {
        std::size_t offset;  // where the name starts in text_; `unused` for a free slot
        std::uint32_t size;
        std::uint32_t hash;
    };
    static constexpr std::size_t unused = static_cast<std::size_t>(-1);

    std::string_view name_at(const Slot& slot) const { return std::string_view(text_).substr(slot.offset, slot.size); }
    // Doubles the table, placing every name anew.
    void grow();

    std::vector<Slot> slots_;  // a power of two in number, at most half of them used
    std::size_t used_ = 0;
    std::string text_;         // the names, one after another
};

class Object_names {
public:
    Object_names();
    // Declares `name` for an object of `kind`: when this run has declared
    // it for that class already, appends "#" and the smallest number from
    // 2 up that makes it new. Remembers the name declared.
    void declare(Path_class kind, std::string& name);

private:
    std::array<Name_set, 3> declared_;
};
