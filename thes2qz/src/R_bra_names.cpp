// Object_names and its Name_set.
//
// A name is hashed eight bytes at a time; its slot keeps part of the hash,
// so the bytes are compared only where those parts agree.
#include "R_bra_names.h"

#include <cstring>
#include <utility>

namespace {

// A small table: the names under one parent are few.
constexpr std::size_t first_table_size = 64;
constexpr std::size_t first_text_capacity = 1024;

// Copying with memcpy lets the eight bytes start at any address; the caller must have all eight in
// range.
std::uint64_t word_at(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

std::uint64_t mixed(std::uint64_t hash, std::uint64_t word) {
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ULL;
    hash = (hash ^ word) * multiplier;
    return hash ^ (hash >> 29);
}

// Names of eight bytes or more end with their last eight bytes, which may
// overlap the words before; shorter ones are taken byte by byte.
std::uint64_t hash_of(std::string_view name) {
    const char* bytes = name.data();
    const std::size_t size = name.size();
    // The size goes in first, so short names that differ only in leading zero bytes, which build
    // the same word below, still hash apart.
    std::uint64_t hash = mixed(0, size);
    if (size >= 8) {
        // The loop stops short of the last word: a 12-byte name mixes bytes 0-7 here and 4-11
        // below, a 16-byte one 0-7 and then 8-15.
        for (std::size_t at = 0; at + 8 < size; at += 8) hash = mixed(hash, word_at(bytes + at));
        hash = mixed(hash, word_at(bytes + size - 8));
    } else {
        std::uint64_t word = 0;
        for (std::size_t at = 0; at < size; ++at) word = word << 8 | static_cast<unsigned char>(bytes[at]);
        hash = mixed(hash, word);
    }
    return hash ^ (hash >> 32);
}

bool has_backslash(std::string_view text) { return text.find('\\') != std::string_view::npos; }

}  // namespace

Name_set::Name_set()
    : slots_(first_table_size), text_(new char[first_text_capacity]), text_capacity_(first_text_capacity) {}

// A slot is a text offset above a tag. The text there holds a 32-bit size, a 64-bit next number
// and then the name's bytes, unaligned, hence the memcpy.
std::string_view Name_set::name_at(Slot slot) const {
    const std::size_t offset = slot >> tag_bits;
    std::uint32_t size;
    std::memcpy(&size, text_.get() + offset, sizeof size);
    return std::string_view(text_.get() + offset + header_size, size);
}

// The table is indexed by the high bits of the hash, the tag is the low ones.
std::size_t Name_set::index_for(std::uint64_t hash, std::string_view name) const {
    // The mask works because the table size is a power of two: 64 at first, then doubled.
    const std::size_t mask = slots_.size() - 1;
    const Slot tag = hash & tag_mask;
    // Linear probing ends because add() keeps at least half of the slots empty.
    for (std::size_t index = (hash >> 32) & mask;; index = (index + 1) & mask) {
        const Slot slot = slots_[index];
        if (slot == 0) return index;
        if ((slot & tag_mask) == tag && name_at(slot) == name) return index;
    }
}

bool Name_set::insert(std::string_view name) {
    const std::uint64_t hash = hash_of(name);
    const std::size_t index = index_for(hash, name);
    if (slots_[index] != 0) return false;
    add(index, hash, name);
    return true;
}

// `index` must be the empty slot that index_for gave for this name. `name` must not point into
// text_, which may be replaced before the name is copied.
void Name_set::add(std::size_t index, std::uint64_t hash, std::string_view name) {
    const std::uint32_t size = static_cast<std::uint32_t>(name.size());
    const std::size_t offset = text_size_;
    if (offset + header_size + name.size() > text_capacity_) {
        const std::size_t capacity = 2 * (offset + header_size + name.size());
        std::unique_ptr<char[]> larger(new char[capacity]);
        std::memcpy(larger.get(), text_.get(), offset);
        text_ = std::move(larger);
        text_capacity_ = capacity;
    }
    slots_[index] = Slot{offset} << tag_bits | (hash & tag_mask);
    used_.push_back(index);
    // The first holder of a name keeps it bare, so its first repeat becomes number 2.
    const std::uint64_t first_number = 2;
    std::memcpy(text_.get() + offset, &size, sizeof size);
    std::memcpy(text_.get() + offset + sizeof size, &first_number, sizeof first_number);
    if (!name.empty()) std::memcpy(text_.get() + offset + header_size, name.data(), name.size());
    text_size_ = offset + header_size + name.size();
    // Growing comes last because grow_table rebuilds from the text up to text_size_, which must
    // already cover the new name. With 64 slots, the 33rd name doubles the table.
    if (used_.size() > slots_.size() / 2) grow_table();
}

// Returns `name` itself if it is new, else a view of `renamed`, good until that string changes.
// "a" three times gives "a", "a#2", "a#3"; if "a#2" was already taken as a name, the first repeat
// goes on to "a#3".
std::string_view Name_set::insert_numbered(std::string_view name, std::string& renamed) {
    const std::uint64_t hash = hash_of(name);
    const std::size_t index = index_for(hash, name);
    if (slots_[index] == 0) {
        add(index, hash, name);
        return name;
    }
    // The offset of the name held stays, whatever inserting moves.
    const std::size_t number_at = (slots_[index] >> tag_bits) + sizeof(std::uint32_t);
    std::uint64_t number;
    std::memcpy(&number, text_.get() + number_at, sizeof number);
    do {
        renamed.assign(name);
        renamed += '#';
        renamed += std::to_string(number++);
    } while (!insert(renamed));
    // Keeping the next number with the name spares later repeats from trying all the earlier
    // numbers again.
    std::memcpy(text_.get() + number_at, &number, sizeof number);
    return renamed;
}

void Name_set::clear() {
    // Only the slots in use are zeroed, so clearing costs by the names held, not by the size of a
    // table that once grew.
    for (std::size_t index : used_) slots_[index] = 0;
    used_.clear();
    // Text starts at offset 1, so no slot in use can equal 0, the mark of an empty one.
    text_size_ = 1;
}

// Slots keep only part of the hash, so each name is read back from the text and hashed anew;
// offsets stay as they were.
void Name_set::grow_table() {
    slots_.assign(2 * slots_.size(), 0);
    std::size_t offset = 1;
    used_.clear();
    while (offset < text_size_) {
        const Slot slot = Slot{offset} << tag_bits;
        const std::string_view name = name_at(slot);
        const std::uint64_t hash = hash_of(name);
        const std::size_t index = index_for(hash, name);
        slots_[index] = slot | (hash & tag_mask);
        used_.push_back(index);
        offset += header_size + name.size();
    }
}

void Object_names::declare_parag(std::string_view head_key, std::string_view pos) {
    parag_.name.assign(head_key);
    parag_.name += '\\';
    parag_.name += pos;
    parag_.plain = !has_backslash(head_key) && !has_backslash(pos);
    const std::string_view declared = parags_.insert_numbered(parag_.name, renamed_);
    // A renamed name is always longer, so comparing sizes is enough to detect one.
    if (declared.size() != parag_.name.size()) parag_.name.assign(declared);
    start_children(parag_, group_);
}

void Object_names::declare_group(std::string_view label) {
    declare_child(parag_, group_, label);
    start_children(group_, segment_);
}

// Needs a declare_group since the last declare_parag, as that call sets the segment's prefix and
// empties its siblings.
void Object_names::declare_segment(std::string_view label) { declare_child(group_, segment_, label); }

void Object_names::start_children(const Level& parent, Level& children) {
    children.name.assign(parent.name);
    children.name += '\\';
    children.parent_size = children.name.size();
    children.siblings.clear();
}

void Object_names::declare_child(const Level& parent, Level& level, std::string_view label) {
    // Without backslashes in its parts a full name splits in one way only, so comparing labels
    // under one parent is enough. With them, "a\b" under "c" and "b" under "c\a" both give
    // "c\a\b", so full names are compared. The two kinds never clash, as plain names of a level
    // have a fixed number of backslashes and others have more.
    level.plain = parent.plain && !has_backslash(label);
    // Cuts off the previous sibling's label, leaving the parent's name and its backslash.
    level.name.resize(level.parent_size);
    if (level.plain) {
        level.name += level.siblings.insert_numbered(label, renamed_);
    } else {
        level.name += label;
        const std::string_view declared = level.elsewhere.insert_numbered(level.name, renamed_);
        if (declared.size() != level.name.size()) level.name.assign(declared);
    }
}
