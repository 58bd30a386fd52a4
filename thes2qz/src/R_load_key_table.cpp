// The key table of a frequency dictionary: folding, hashing, the
// open-addressed table and the key order.
//
// A key is made ready for lookup in one pass over its bytes, eight at a
// time: copied, folded, hashed and tagged. A lookup probes the table
// linearly; a slot keeps the key's tag (its length and first folded
// bytes), so that short keys are settled in the slot itself. The table
// never fills beyond half its slots. The key order is needed only when a
// dictionary is written, so the keys are sorted then: by their first
// eight folded bytes with a radix sort, then by the rest where those are
// equal; the slots are given back meanwhile.
#include "R_load_key_table.h"

#include <sys/mman.h>

#include <algorithm>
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

// The bytes from `at` on of `text` as one block of eight, zero beyond the
// end of the text.
std::uint64_t block_at(std::string_view text, std::size_t at) {
    std::uint64_t block = 0;
    if (at + 8 <= text.size()) {
        std::memcpy(&block, text.data() + at, 8);
    } else {
        for (std::size_t i = at; i < text.size(); ++i)
            block |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * (i - at));
    }
    return block;
}

// The keep-mask of the last block of a text of `length` bytes: the bytes
// of the text, none beyond.
std::uint64_t last_block_mask(std::size_t length) {
    const std::size_t rest = length % 8;
    return rest == 0 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * rest)) - 1;
}

// The hash of a folded key, block by block: each block is mixed in by a
// multiplication, and the high bits are folded into the low ones that pick
// the slot.
constexpr std::uint64_t hash_multiplier = 0x9E3779B97F4A7C15ull;
std::uint64_t hash_start(std::size_t length) { return length * hash_multiplier; }
std::uint64_t hash_step(std::uint64_t hash, std::uint64_t block) {
    hash = (hash ^ block) * hash_multiplier;
    return hash ^ (hash >> 32);
}
std::uint64_t hash_end(std::uint64_t hash) { return hash ^ (hash >> 29); }

// Fills in the tag of a probe from the key's length and its first two
// folded blocks (zero beyond the key).
void set_tag(Key_probe& probe, std::uint64_t first, std::uint64_t second) {
    probe.tag_low = static_cast<std::uint32_t>(std::min<std::size_t>(probe.length, 255) | ((first & 0xFFFFFF) << 8));
    probe.tag_high = (first >> 24) | (second << 40);
}

// The probe of a folded key already in the table, as Key_records::append
// would have made it.
Key_probe probe_of(std::string_view folded) {
    Key_probe probe{0, folded.size(), hash_start(folded.size()), 0, 0};
    for (std::size_t at = 0; at < folded.size(); at += 8) probe.hash = hash_step(probe.hash, block_at(folded, at));
    probe.hash = hash_end(probe.hash);
    set_tag(probe, block_at(folded, 0), block_at(folded, 8));
    return probe;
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

// Sorts keys by their heads, eleven bits at a time from the lowest to the
// highest (a stable radix sort in six passes); a digit that all keys share
// is skipped.
template <class Keys>
void sort_by_head(Keys& keys) {
    constexpr int digit_bits = 11;
    constexpr std::size_t digits = std::size_t{1} << digit_bits;
    Keys sorted(keys.size());
    std::vector<std::size_t> starts_of(digits + 1);
    for (int shift = 0; shift < 64; shift += digit_bits) {
        auto digit = [shift](const auto& key) { return (key.head >> shift) & (digits - 1); };
        std::fill(starts_of.begin(), starts_of.end(), 0);
        for (const auto& key : keys) ++starts_of[digit(key) + 1];
        if (*std::max_element(starts_of.begin() + 1, starts_of.end()) == keys.size()) continue;
        for (std::size_t d = 1; d <= digits; ++d) starts_of[d] += starts_of[d - 1];
        for (const auto& key : keys) sorted[starts_of[digit(key)]++] = key;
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

Key_probe Key_records::append(std::string_view prefix, std::string_view key) {
    const std::size_t length = prefix.size() + key.size();
    // Room for the record and a block beyond it, so that whole blocks can
    // be read and written at its end.
    if (used_ + 2 * length + 8 > bytes_.size()) bytes_.resize(std::max(2 * bytes_.size(), used_ + 2 * length + 8));
    Key_probe probe{used_, length, hash_start(length), 0, 0};
    char* const stored = bytes_.data() + used_;
    char* const folded = stored + length;
    std::copy(prefix.begin(), prefix.end(), stored);  // a byte or none
    std::memcpy(stored + prefix.size(), key.data(), key.size());
    // Folded a block at a time; the bytes of the last block beyond the key
    // are the folded form's own first bytes, or room, and count as zero.
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    for (std::size_t at = 0; at < length; at += 8) {
        std::uint64_t block;
        std::memcpy(&block, stored + at, 8);
        block = folded_block(block);
        std::memcpy(folded + at, &block, 8);
        if (at + 8 > length) block &= last_block_mask(length);
        probe.hash = hash_step(probe.hash, block);
        if (at == 0) first = block;
        if (at == 8) second = block;
    }
    probe.hash = hash_end(probe.hash);
    set_tag(probe, first, second);
    used_ += 2 * length;
    return probe;
}

int Key_table::find(const Key_records& records, const Key_probe& probe, bool may_add) {
    ensure_slots();
    const std::string_view record = records.record(probe);
    const std::size_t slot = slot_of(record.substr(probe.length), probe);
    if (slots_[slot].index != 0) return static_cast<int>(slots_[slot].index - 1);
    if (!may_add) return -1;
    pool_ += record;
    starts_.push_back(static_cast<std::uint32_t>(pool_.size()));
    slots_[slot] = {static_cast<std::uint32_t>(size()), probe.tag_low, probe.tag_high};
    if (2 * static_cast<std::size_t>(size()) > slots_.size()) rehash(2 * slots_.size());
    return size() - 1;
}

std::size_t Key_table::slot_of(std::string_view folded, const Key_probe& probe) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = probe.hash & mask;; i = (i + 1) & mask) {
        const Slot& held = slots_[i];
        if (held.index == 0) return i;
        if (held.tag_low != probe.tag_low || held.tag_high != probe.tag_high) continue;
        if (folded.size() <= tag_bytes || folded_of(held.index - 1) == folded) return i;
    }
}

void Key_table::rehash(std::size_t slot_count) {
    Large_vector<Slot>(slot_count).swap(slots_);
    for (std::uint32_t index = 0; index < static_cast<std::uint32_t>(size()); ++index) {
        const std::string_view folded = folded_of(index);
        const Key_probe probe = probe_of(folded);
        slots_[slot_of(folded, probe)] = {index + 1, probe.tag_low, probe.tag_high};
    }
}

std::string_view Key_table::folded_of(std::uint32_t index) const {
    return std::string_view(pool_.data(), pool_.size()).substr(starts_[index] + length_of(index), length_of(index));
}

// The slots are not needed while the keys are listed: their memory goes
// back before the order is built, and a later find builds them anew.
const Large_vector<Key_table::Ordered_key>& Key_table::order() {
    if (order_.size() == static_cast<std::size_t>(size())) return order_;
    Large_vector<Slot>().swap(slots_);
    order_.resize(static_cast<std::size_t>(size()));
    for (std::uint32_t index = 0; index < order_.size(); ++index)
        order_[index] = {head_of(folded_of(index)), index, starts_[index], static_cast<std::uint32_t>(length_of(index))};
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
