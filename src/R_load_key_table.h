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

class Key_table {
public:
    Key_table();
    ~Key_table();
    Key_table(const Key_table&) = delete;
    Key_table& operator=(const Key_table&) = delete;

    // Makes `key` ready for lookup: appends its record (its folded form,
    // then the key itself, each key.size() bytes) to `records` and returns
    // the hash of the folded form.
    static std::uint64_t append_record(std::string& records, std::string_view key);
    // Starts loading the slot where a key with this hash is looked up, so
    // that a later find need not wait for memory.
    void prefetch(std::uint64_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    }
    // The index of the key of `record` (made by append_record, with its
    // hash). A key the table does not hold is added under the next index
    // when `may_add`; otherwise the result is -1.
    int find(std::string_view record, std::uint64_t hash, bool may_add);
    // The number of keys held.
    int size() const { return static_cast<int>(starts_.size()) - 1; }
    // Calls visit(key, index) for every key in key order, with the key's
    // text as it was added.
    template <class Visit>
    void for_each_in_order(Visit&& visit);

private:
    // Open addressing: 1 + the index of the key held (0 when empty), the
    // key's length (255 for 255 and more) and its first folded bytes, which
    // settle most lookups without reading the key pool.
    struct Slot {
        static constexpr std::size_t head_size = 11;
        std::uint32_t index;
        std::uint8_t length;
        char head[head_size];
    };
    // A key in key order: the first eight bytes of its folded form as a
    // number that sorts as they do, its index, and where its text stands
    // in the pool.
    struct Ordered_key {
        std::uint64_t head;
        std::uint32_t index;
        std::uint32_t start;
        std::uint32_t length;
    };

    static Slot make_slot(std::uint32_t index, std::string_view folded);
    // The slot that holds the key whose folded form is `folded`, or the
    // empty slot where it would go.
    std::size_t slot_of(std::string_view folded, std::uint64_t hash) const;
    // Makes a table of `slot_count` slots and enters every key in it.
    void rehash(std::size_t slot_count);
    // The smallest table that holds the keys at most half full, and at
    // least as large as a new table.
    std::size_t slots_for_keys() const;
    // The folded form of the key with the given index.
    std::string_view folded_of(std::uint32_t index) const;
    // The keys in key order, sorted again when keys were added since.
    const Large_vector<Ordered_key>& order();

    // Each key's record (see append_record), back to back in the order the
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
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i + ahead < keys.size()) __builtin_prefetch(pool_.data() + keys[i + ahead].start);
        visit(std::string_view(pool_.data(), pool_.size()).substr(keys[i].start, keys[i].length), static_cast<int>(keys[i].index));
    }
}
