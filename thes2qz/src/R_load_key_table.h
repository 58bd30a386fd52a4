// The key table behind a frequency dictionary: every distinct key once,
// under the index it got when it was added (0, 1, 2, ...), found through
// a hash of its folded form, and listed in key order on demand.
//
// Folding reads "A" to "Z" as "a" to "z" and every other byte as itself;
// two keys with the same folded form are one key, whose text is the one
// added first. The key order compares folded keys byte by byte as
// unsigned values, a key that is a prefix of another first.
//
// Only the dictionary includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Memory for the tables of a key table. Blocks from 512 KiB on are whole
// blocks of 2 MiB that the system is asked to back with large pages: the
// tables are read at random all over, and on a virtual machine every miss
// in the address-translation cache is a long walk; a large page needs one
// entry (and one fault) where small pages need 512.
void* allocate_large(std::size_t bytes);
void free_large(void* memory, std::size_t bytes);

template <class T>
struct Large_page_allocator {
    using value_type = T;
    Large_page_allocator() = default;
    template <class U>
    Large_page_allocator(const Large_page_allocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocate_large(n * sizeof(T))); }
    void deallocate(T* memory, std::size_t n) { free_large(memory, n * sizeof(T)); }
    bool operator==(const Large_page_allocator&) const { return true; }
};
template <class T>
using Large_vector = std::vector<T, Large_page_allocator<T>>;

// A key made ready for lookup (see Key_records): where its record stands,
// its length, the hash of its folded form, and its tag: the length (255
// for 255 and more) and the first eleven folded bytes, zero beyond the
// key, as the slot of the key keeps them.
struct Key_probe {
    std::size_t start;
    std::size_t length;
    std::uint64_t hash;
    std::uint32_t tag_low;   // the length and the first three folded bytes
    std::uint64_t tag_high;  // the next eight folded bytes
};

// Keys made ready for lookup, each as its record: the key itself, then its
// folded form, each as long as the key.
class Key_records {
public:
    // Appends the record of the key `prefix` + `key`.
    Key_probe append(std::string_view prefix, std::string_view key);
    std::string_view record(const Key_probe& probe) const {
        return std::string_view(bytes_).substr(probe.start, 2 * probe.length);
    }
    // Forgets every record; the memory stays for the next ones.
    void clear() { used_ = 0; }

private:
    std::string bytes_;  // grows, never shrinks
    std::size_t used_ = 0;
};

class Key_table {
public:
    Key_table();
    ~Key_table();
    Key_table(const Key_table&) = delete;
    Key_table& operator=(const Key_table&) = delete;

    // Starts loading the slot where `probe` is looked up, so that a later
    // find need not wait for memory.
    void prefetch(const Key_probe& probe) {
        ensure_slots();
        // Unconditional on purpose: behind a condition of its own the
        // compiler drops the hint.
        __builtin_prefetch(slots_.data() + (probe.hash & (slots_.size() - 1)));
    }
    // The index of the key of `probe`, whose record is in `records`. A key
    // the table does not hold is added under the next index when
    // `may_add`; otherwise the result is -1.
    int find(const Key_records& records, const Key_probe& probe, bool may_add);
    // The number of keys held.
    int size() const { return static_cast<int>(starts_.size()) - 1; }
    // Calls visit(key, index) for every key in key order, with the key's
    // text as it was added.
    template <class Visit>
    void for_each_in_order(Visit&& visit);

private:
    // Open addressing: 1 + the index of the key held (0 when empty), and
    // the key's tag (see Key_probe), which settles the lookups of keys up
    // to eleven bytes without reading the key pool.
    struct Slot {
        std::uint32_t index;
        std::uint32_t tag_low;
        std::uint64_t tag_high;
    };
    static constexpr std::size_t tag_bytes = 11;
    // A key in key order: the first eight bytes of its folded form as a
    // number that sorts as they do, its index, and where its text stands
    // in the pool.
    struct Ordered_key {
        std::uint64_t head;
        std::uint32_t index;
        std::uint32_t start;
        std::uint32_t length;
    };

    // The slot that holds the key with this folded form and probe, or the
    // empty slot where it would go.
    std::size_t slot_of(std::string_view folded, const Key_probe& probe) const;
    // Builds the slots anew when they were given back (see order).
    void ensure_slots() {
        if (slots_.empty()) rehash(slots_for_keys());
    }
    // Makes a table of `slot_count` slots and enters every key in it.
    void rehash(std::size_t slot_count);
    // The smallest table that holds the keys at most half full, and at
    // least as large as a new table.
    std::size_t slots_for_keys() const;
    std::size_t length_of(std::uint32_t index) const { return (starts_[index + 1] - starts_[index]) / 2; }
    // The folded form of the key with the given index.
    std::string_view folded_of(std::uint32_t index) const;
    // The keys in key order, sorted again when keys were added since.
    const Large_vector<Ordered_key>& order();

    // Each key's record (see Key_records), back to back in the order the
    // keys were added: the key with index n runs from starts_[n] to
    // starts_[n + 1].
    std::basic_string<char, std::char_traits<char>, Large_page_allocator<char>> pool_;
    Large_vector<std::uint32_t> starts_;
    Large_vector<Slot> slots_;  // a power of two of them, all empty at start
    Large_vector<Ordered_key> order_;
};

template <class Visit>
void Key_table::for_each_in_order(Visit&& visit) {
    const Large_vector<Ordered_key>& keys = order();
    // The texts lie all over the pool in key order: ask for them a little
    // ahead.
    constexpr std::size_t ahead = 8;
    const std::string_view pool(pool_.data(), pool_.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i + ahead < keys.size()) __builtin_prefetch(pool_.data() + keys[i + ahead].start);
        visit(pool.substr(keys[i].start, keys[i].length), static_cast<int>(keys[i].index));
    }
}
