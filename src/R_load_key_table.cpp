// The key table of a frequency dictionary: folding, hashing, the
// open-addressed table and the key order.
//
// A lookup folds the key, hashes the folded bytes and probes the table
// linearly; a slot keeps the key's length and first folded bytes, so that
// short keys are settled in the slot itself. The table never fills beyond
// half its slots. The key order is needed only when a dictionary is
// written, so the keys are sorted then: by their first eight folded bytes
// with a radix sort, then by the rest where those are equal.
#include "R_load_key_table.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t large_page = std::size_t{2} << 20;

// Blocks of this size and more go to large pages.
constexpr std::size_t large_block = large_page / 4;

}  // namespace

// Large blocks are mapped from the system directly, on a 2 MiB boundary,
// so that they can be backed by large pages whatever the heap looks like.
void* allocate_large(std::size_t bytes) {
    if (bytes < large_block) return ::operator new(bytes);
    const std::size_t rounded = (bytes + large_page - 1) / large_page * large_page;
    void* mapped = mmap(nullptr, rounded + large_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    // Keep the aligned part and give back what lies before and after it.
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + large_page - 1) / large_page * large_page;
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t end = start + rounded + large_page;
    if (end > aligned + rounded) munmap(reinterpret_cast<void*>(aligned + rounded), end - aligned - rounded);
    void* memory = reinterpret_cast<void*>(aligned);
    madvise(memory, rounded, MADV_HUGEPAGE);
    return memory;
}

void free_large(void* memory, std::size_t bytes) {
    if (bytes < large_block) {
        ::operator delete(memory);
    } else {
        munmap(memory, (bytes + large_page - 1) / large_page * large_page);
    }
}

namespace {

// The bytes of a key as the key order sees them: "A" to "Z" read as "a" to
// "z", every other byte as itself.
constexpr std::array<unsigned char, 256> folded_byte = [] {
    std::array<unsigned char, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = static_cast<unsigned char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
    return table;
}();

// Eight bytes folded at once: each byte from "A" to "Z" gets the bit of
// 0x20 set. Each byte's low seven bits are compared with "A" and "Z" by
// additions that cannot carry into the next byte.
std::uint64_t folded_block(std::uint64_t bytes) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    const std::uint64_t low_bits = bytes & (0x7F * ones);
    const std::uint64_t from_a = low_bits + (0x80 - 'A') * ones;      // top bit: at least "A"
    const std::uint64_t past_z = low_bits + (0x80 - 'Z' - 1) * ones;  // top bit: beyond "Z"
    const std::uint64_t capital = (from_a ^ past_z) & ~bytes & (0x80 * ones);
    return bytes | (capital >> 2);
}

// Writes the folded form of `key` to `out`, which has room for it.
void fold_into(char* out, std::string_view key) {
    std::size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        std::uint64_t block;
        std::memcpy(&block, key.data() + i, 8);
        block = folded_block(block);
        std::memcpy(out + i, &block, 8);
    }
    for (; i < key.size(); ++i) out[i] = static_cast<char>(folded_byte[static_cast<unsigned char>(key[i])]);
}

// A hash of the folded bytes, eight at a time: each block is mixed in by a
// multiplication, and the high bits are folded into the low ones that pick
// the slot.
std::uint64_t hash_of(std::string_view folded) {
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = folded.size() * multiplier;
    std::size_t i = 0;
    for (; i + 8 <= folded.size(); i += 8) {
        std::uint64_t block;
        std::memcpy(&block, folded.data() + i, 8);
        hash = (hash ^ block) * multiplier;
        hash ^= hash >> 32;
    }
    if (i < folded.size()) {
        std::uint64_t block = 0;
        std::memcpy(&block, folded.data() + i, folded.size() - i);
        hash = (hash ^ block) * multiplier;
    }
    return hash ^ (hash >> 29);
}

// The key order over folded keys: the bytes compared as unsigned values, a
// key that is a prefix of another first.
bool folded_less(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    const int difference = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    return difference != 0 ? difference < 0 : a.size() < b.size();
}

// The first eight bytes of a folded key as a number that sorts as they do;
// a shorter key is padded with zero bytes, so that it sorts before the
// longer keys it begins (a key holding a zero byte is ordered by the rest
// of the comparison, which sees its length).
std::uint64_t head_of(std::string_view folded) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i)
        head = (head << 8) | (i < folded.size() ? static_cast<unsigned char>(folded[i]) : 0u);
    return head;
}

// Sorts keys by their heads, a byte at a time from the last byte to the
// first (a stable radix sort); a byte that all keys share is skipped.
template <class Keys>
void sort_by_head(Keys& keys) {
    Keys sorted(keys.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::size_t starts_of[257] = {};
        for (const auto& key : keys) ++starts_of[((key.head >> shift) & 0xFF) + 1];
        if (*std::max_element(starts_of + 1, starts_of + 257) == keys.size()) continue;
        for (int b = 1; b < 257; ++b) starts_of[b] += starts_of[b - 1];
        for (const auto& key : keys) sorted[starts_of[(key.head >> shift) & 0xFF]++] = key;
        keys.swap(sorted);
    }
}

// Room for the keys of a whole thesaurus without growing: 2^17 slots of
// 16 bytes, one large page.
constexpr std::size_t initial_slots = std::size_t{1} << 17;

// Bytes of key pool reserved up front.
constexpr std::size_t pool_room = std::size_t{4} << 20;

}  // namespace

Key_table::Key_table() : starts_{0}, slots_(slots_for_keys()) {
    // Room for the keys of a whole thesaurus, so that the pool is not
    // copied as it grows; the pages not written to cost nothing.
    pool_.reserve(pool_room);
    starts_.reserve(initial_slots / 2 + 1);
}

Key_table::~Key_table() = default;

std::size_t Key_table::slots_for_keys() const {
    std::size_t count = initial_slots;
    while (count < 2 * static_cast<std::size_t>(size()) + 2) count *= 2;
    return count;
}

std::uint64_t Key_table::append_record(std::string& records, std::string_view key) {
    const std::size_t start = records.size();
    records.resize(start + 2 * key.size());
    fold_into(records.data() + start, key);
    std::memcpy(records.data() + start + key.size(), key.data(), key.size());
    return hash_of(std::string_view(records).substr(start, key.size()));
}

int Key_table::find(std::string_view record, std::uint64_t hash, bool may_add) {
    if (slots_.empty()) rehash(slots_for_keys());
    const std::string_view folded = record.substr(0, record.size() / 2);
    const std::size_t slot = slot_of(folded, hash);
    if (slots_[slot].index != 0) return static_cast<int>(slots_[slot].index - 1);
    if (!may_add) return -1;
    pool_ += record;
    starts_.push_back(static_cast<std::uint32_t>(pool_.size()));
    slots_[slot] = make_slot(static_cast<std::uint32_t>(size()), folded);
    if (2 * static_cast<std::size_t>(size()) > slots_.size()) rehash(2 * slots_.size());
    return size() - 1;
}

Key_table::Slot Key_table::make_slot(std::uint32_t index, std::string_view folded) {
    Slot slot{};
    slot.index = index;
    slot.length = static_cast<std::uint8_t>(std::min<std::size_t>(folded.size(), 255));
    std::memcpy(slot.head, folded.data(), std::min(folded.size(), Slot::head_size));
    return slot;
}

std::size_t Key_table::slot_of(std::string_view folded, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const Slot probe = make_slot(0, folded);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& held = slots_[i];
        if (held.index == 0) return i;
        if (held.length != probe.length || std::memcmp(held.head, probe.head, Slot::head_size) != 0) continue;
        if (folded.size() <= Slot::head_size || folded_of(held.index - 1) == folded) return i;
    }
}

void Key_table::rehash(std::size_t slot_count) {
    Large_vector<Slot>(slot_count).swap(slots_);
    for (std::uint32_t index = 0; index < static_cast<std::uint32_t>(size()); ++index) {
        const std::string_view folded = folded_of(index);
        slots_[slot_of(folded, hash_of(folded))] = make_slot(index + 1, folded);
    }
}

std::string_view Key_table::folded_of(std::uint32_t index) const {
    return std::string_view(pool_.data(), pool_.size()).substr(starts_[index], (starts_[index + 1] - starts_[index]) / 2);
}

// The slots are not needed while the keys are listed: their memory goes
// back before the order is built, and a later find builds them anew.
const Large_vector<Key_table::Ordered_key>& Key_table::order() {
    if (order_.size() == static_cast<std::size_t>(size())) return order_;
    Large_vector<Slot>().swap(slots_);
    order_.resize(static_cast<std::size_t>(size()));
    for (std::uint32_t index = 0; index < order_.size(); ++index) {
        const std::uint32_t length = (starts_[index + 1] - starts_[index]) / 2;
        order_[index] = {head_of(folded_of(index)), index, starts_[index] + length, length};
    }
    sort_by_head(order_);
    // Keys whose first eight bytes agree are ordered by the rest.
    for (std::size_t run = 0; run < order_.size();) {
        std::size_t end = run + 1;
        while (end < order_.size() && order_[end].head == order_[run].head) ++end;
        if (end - run > 1)
            std::sort(order_.begin() + run, order_.begin() + end, [this](const Ordered_key& a, const Ordered_key& b) {
                return folded_less(folded_of(a.index), folded_of(b.index));
            });
        run = end;
    }
    return order_;
}
