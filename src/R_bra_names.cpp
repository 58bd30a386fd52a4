// Object_names and its Name_set: one set per class of the names declared.
//
// A name is hashed eight bytes at a time; its slot holds the hash, so the
// bytes are compared only where the hashes agree, and growing the table
// needs no name read again.
#include "R_bra_names.h"

#include <cstring>

namespace {

// Room for the objects of the real e-text (about 3,400 paragraphs, 9,700
// groups and 41,000 segments) and the bytes of their names.
constexpr std::size_t expected_parags = 4096;
constexpr std::size_t expected_groups = 16384;
constexpr std::size_t expected_segments = 65536;
constexpr std::size_t expected_name_bytes = 48;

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
std::uint32_t hash_of(std::string_view name) {
    const char* bytes = name.data();
    const std::size_t size = name.size();
    std::uint64_t hash = mixed(0, size);
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8) hash = mixed(hash, word_at(bytes + at));
        hash = mixed(hash, word_at(bytes + size - 8));
    } else {
        std::uint64_t word = 0;
        for (std::size_t at = 0; at < size; ++at) word = word << 8 | static_cast<unsigned char>(bytes[at]);
        hash = mixed(hash, word);
    }
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

std::size_t table_size_for(std::size_t names) {
    std::size_t size = 16;
    while (size < 2 * names) size *= 2;
    return size;
}

}  // namespace

Name_set::Name_set(std::size_t expected_names) : slots_(table_size_for(expected_names), Slot{unused, 0, 0}) {
    text_.reserve(expected_names * expected_name_bytes);
}

bool Name_set::insert(std::string_view name) {
    const std::uint32_t hash = hash_of(name);
    const std::size_t mask = slots_.size() - 1;
    std::size_t index = hash & mask;
    for (;; index = (index + 1) & mask) {
        const Slot& slot = slots_[index];
        if (slot.offset == unused) break;
        if (slot.hash == hash && name_at(slot) == name) return false;
    }
    slots_[index] = Slot{text_.size(), static_cast<std::uint32_t>(name.size()), hash};
    text_.append(name);
    if (++used_ * 2 > slots_.size()) grow();
    return true;
}

void Name_set::grow() {
    std::vector<Slot> old(2 * slots_.size(), Slot{unused, 0, 0});
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.offset == unused) continue;
        std::size_t index = slot.hash & mask;
        while (slots_[index].offset != unused) index = (index + 1) & mask;
        slots_[index] = slot;
    }
}

Object_names::Object_names()
    : declared_{Name_set(expected_parags), Name_set(expected_groups), Name_set(expected_segments)} {}

void Object_names::declare(Path_class kind, std::string& name) {
    Name_set& declared = declared_[static_cast<std::size_t>(kind)];
    if (declared.insert(name)) return;
    const std::size_t plain_size = name.size();
    for (int number = 2;; ++number) {
        name.resize(plain_size);
        name += '#';
        name += std::to_string(number);
        if (declared.insert(name)) return;
    }
}
