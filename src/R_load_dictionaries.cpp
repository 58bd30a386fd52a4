// Frequency dictionaries: how often each distinct word ("out_dict.txt") and
// each word key ("out_comp.txt") occurs in the thesaurus.
//
// A dictionary counts each distinct key under the entry number it got when
// first added; keys that differ only in the case of "A" to "Z" are one key,
// and the text stored for it is the one added first. A full dictionary
// ignores new keys. Writing a dictionary lists its keys in key order with
// their counts and releases the key list.
//
// The key list keeps every key once, in a byte pool in the order the keys
// were added, next to its folded form (the bytes the key order compares).
// A hash table over the folded forms finds a key's entry in constant time;
// the key order itself is needed only when the dictionary is written, so
// the entries are sorted then, once.
//
// Occurrences given to count_later are handed over in large batches to a
// counter on a thread of its own (when the machine has a second
// processor), which counts them in the order given. Every operation that
// reads the dictionary, or counts at once, first waits until all of them
// are counted; a dictionary is meant to be used from one thread.
#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>

#include "R_load.h"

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
    const std::uint64_t from_a = low_bits + (0x80 - 'A') * ones;       // top bit: at least "A"
    const std::uint64_t past_z = low_bits + (0x80 - 'Z' - 1) * ones;   // top bit: beyond "Z"
    const std::uint64_t capital = (from_a ^ past_z) & ~bytes & (0x80 * ones);
    return bytes | (capital >> 2);
}

// A key beginning with "A" to "Z" is stored with one space in front, so that
// it sorts before every key in small letters.
bool stored_with_space(std::string_view key) { return !key.empty() && key.front() >= 'A' && key.front() <= 'Z'; }

// The length of a key as stored.
std::size_t stored_size(std::string_view key) { return key.size() + (stored_with_space(key) ? 1 : 0); }

// Writes the folded form of `key` as stored (with its leading space, if
// any) to `out`; returns its length.
std::size_t fold_into(char* out, std::string_view key) {
    char* next = out;
    if (stored_with_space(key)) *next++ = ' ';
    std::size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        std::uint64_t block;
        std::memcpy(&block, key.data() + i, 8);
        block = folded_block(block);
        std::memcpy(next + i, &block, 8);
    }
    for (; i < key.size(); ++i) next[i] = static_cast<char>(folded_byte[static_cast<unsigned char>(key[i])]);
    return static_cast<std::size_t>(next + key.size() - out);
}

// Appends the record of `key` to `out`: the key's folded form as stored,
// then the key as stored (with its leading space, if any), both of
// stored_size(key) bytes. Returns where the record starts.
std::size_t append_record(std::string& out, std::string_view key) {
    const std::size_t start = out.size();
    const std::size_t length = stored_size(key);
    out.resize(start + 2 * length);
    fold_into(out.data() + start, key);
    char* stored = out.data() + start + length;
    if (stored_with_space(key)) *stored++ = ' ';
    std::memcpy(stored, key.data(), key.size());
    return start;
}

// The key order over folded keys: the bytes compared as unsigned values, a
// key that is a prefix of another first.
bool folded_less(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    const int difference = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    return difference != 0 ? difference < 0 : a.size() < b.size();
}

// The first eight bytes of a folded key as a number that sorts as they do;
// a shorter key is padded with zero bytes, which no key holds, so that it
// sorts before the longer keys it begins.
std::uint64_t head_of(std::string_view folded) {
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i)
        head = (head << 8) | (i < folded.size() ? static_cast<unsigned char>(folded[i]) : 0u);
    return head;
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

// Memory for the tables and pools: from 512 KiB on, whole blocks of 2 MiB,
// which the system is asked to back with large pages, since they are read
// at random all over (and one large page costs one fault, not 512).
template <class T>
struct Table_allocator {
    using value_type = T;
    static constexpr std::size_t block = std::size_t{2} << 20;

    Table_allocator() = default;
    template <class U>
    Table_allocator(const Table_allocator<U>&) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < block / 4) return std::allocator<T>().allocate(n);  // small: no large pages
        const std::size_t rounded = (bytes + block - 1) / block * block;
        void* memory = std::aligned_alloc(block, rounded);
        if (memory == nullptr) throw std::bad_alloc();
        madvise(memory, rounded, MADV_HUGEPAGE);
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t n) {
        if (n * sizeof(T) < block / 4) {
            std::allocator<T>().deallocate(memory, n);
        } else {
            std::free(memory);
        }
    }
    bool operator==(const Table_allocator&) const { return true; }
};

using Pool = std::basic_string<char, std::char_traits<char>, Table_allocator<char>>;

}  // namespace

struct Frequency_dictionary::Key_list {
    // A list whose first key gets the entry number `first`.
    explicit Key_list(int first) : first_entry(first), slots(initial_slots) {
        // Room for the keys of a whole thesaurus, so that the pool is not
        // copied as it grows; pages never written to cost nothing.
        pool.reserve(pool_room);
        starts.reserve(initial_slots / 2 + 1);
        starts.push_back(0);
    }

    int size() const { return static_cast<int>(starts.size()) - 1; }

    // The entry number of the key whose folded form is `folded`, or -1 when
    // the list does not hold it. Leaves the key's hash slot ready for add.
    int find(std::string_view folded, std::uint64_t folded_hash) {
        slot = slot_of(folded, folded_hash);
        return slots[slot].index == 0 ? -1 : first_entry + slots[slot].index - 1;
    }

    // Adds the key that find has just missed, from its record (see
    // append_record), under the next entry number.
    void add(std::string_view record) {
        pool.append(record.data(), record.size());
        starts.push_back(static_cast<std::uint32_t>(pool.size()));
        slots[slot] = make_slot(size(), record.substr(0, record.size() / 2));
        if (2 * static_cast<std::size_t>(size()) > slots.size()) grow();
    }

    // Starts loading the slot where a key with this hash is looked up first.
    void prefetch_slot(std::uint64_t folded_hash) const {
        __builtin_prefetch(&slots[folded_hash & (slots.size() - 1)]);
    }

    // A key of this list: the first eight bytes of its folded form as one
    // number, its index, and where its record stands in the pool.
    struct Ordered_key {
        std::uint64_t head;
        std::uint32_t index;
        std::uint32_t start;
        std::uint32_t length;
    };
    using Order = std::vector<Ordered_key, Table_allocator<Ordered_key>>;

    // The keys in key order, sorted on first use after a change: by the
    // first eight folded bytes of their keys, then by the rest where those
    // are equal.
    const Order& keys_in_order() {
        if (static_cast<int>(order.size()) == size()) return order;
        order.resize(static_cast<std::size_t>(size()));
        for (int n = 0; n < size(); ++n) {
            const auto index = static_cast<std::uint32_t>(n);
            order[n] = {head_of(folded_of(index)), index, starts[index], static_cast<std::uint32_t>(key_length(index))};
        }
        sort_by_head(order);
        // Keys whose first eight bytes agree are ordered by the rest.
        for (std::size_t run = 0; run < order.size();) {
            std::size_t end = run + 1;
            while (end < order.size() && order[end].head == order[run].head) ++end;
            if (end - run > 1)
                std::sort(order.begin() + run, order.begin() + end, [this](const Ordered_key& a, const Ordered_key& b) {
                    return folded_less(folded_of(a.index), folded_of(b.index));
                });
            run = end;
        }
        return order;
    }

    int entry_of(const Ordered_key& key) const { return first_entry + static_cast<int>(key.index); }
    // The key as stored (with its leading space, if any).
    std::string_view text_of(const Ordered_key& key) const {
        return std::string_view(pool).substr(key.start + key.length, key.length);
    }
    void prefetch_text(const Ordered_key& key) const { __builtin_prefetch(pool.data() + key.start + key.length); }

private:
    // Sorts keys by their heads, a byte at a time from the last byte to the
    // first (a stable radix sort).
    static void sort_by_head(Order& keys) {
        Order sorted(keys.size());
        for (int shift = 0; shift < 64; shift += 8) {
            std::size_t starts_of[257] = {};
            for (const Ordered_key& key : keys) ++starts_of[((key.head >> shift) & 0xFF) + 1];
            if (*std::max_element(starts_of + 1, starts_of + 257) == keys.size()) continue;  // one byte value
            for (int b = 1; b < 257; ++b) starts_of[b] += starts_of[b - 1];
            for (const Ordered_key& key : keys) sorted[starts_of[(key.head >> shift) & 0xFF]++] = key;
            keys.swap(sorted);
        }
    }

    std::size_t key_length(std::uint32_t index) const { return (starts[index + 1] - starts[index]) / 2; }

    // The folded form of the key with the given index.
    std::string_view folded_of(std::uint32_t index) const {
        return std::string_view(pool).substr(starts[index], key_length(index));
    }

    // The slot that holds the entry of a folded key, or the empty slot where
    // it would go.
    std::size_t slot_of(std::string_view key, std::uint64_t key_hash) const {
        const std::size_t mask = slots.size() - 1;
        const Slot probe = make_slot(0, key);
        for (std::size_t i = key_hash & mask;; i = (i + 1) & mask) {
            const Slot& held = slots[i];
            if (held.index == 0) return i;
            if (!same_tag(held, probe)) continue;
            if (key.size() <= Slot::head_size) return i;
            if (folded_of(held.index - 1) == key) return i;
        }
    }

    void grow() {
        std::vector<Slot, Table_allocator<Slot>> larger(slots.size() * 2);
        larger.swap(slots);
        for (int n = 0; n < size(); ++n) {
            const std::string_view key = folded_of(static_cast<std::uint32_t>(n));
            slots[slot_of(key, hash_of(key))] = make_slot(n + 1, key);
        }
    }

    // A table of 2^17 slots takes the keys of a whole thesaurus without
    // growing, in one block of large pages.
    static constexpr std::size_t initial_slots = std::size_t{1} << 17;
    static constexpr std::size_t pool_room = (std::size_t{2} << 20) - 1;
    const int first_entry;
    // Each key twice, folded and as stored, back to back in the order the
    // keys were added: the key with index n runs from starts[n] to
    // starts[n + 1], its folded form in the first half (folding keeps the
    // length).
    Pool pool;
    std::vector<std::uint32_t, Table_allocator<std::uint32_t>> starts;
    // Open addressing: 1 + the key's index here (0 when empty), the key's
    // length (255 for 255 and more) and its first bytes, which settle most
    // lookups without reading the key pool.
    struct Slot {
        static constexpr std::size_t head_size = 11;
        std::uint32_t index = 0;
        std::uint8_t length = 0;
        char head[head_size] = {};
    };
    // Whether two slots hold the same length and first bytes.
    static bool same_tag(const Slot& a, const Slot& b) {
        return a.length == b.length && std::memcmp(a.head, b.head, Slot::head_size) == 0;
    }
    static Slot make_slot(int index, std::string_view key) {
        Slot slot;
        slot.index = static_cast<std::uint32_t>(index);
        slot.length = static_cast<std::uint8_t>(std::min<std::size_t>(key.size(), 255));
        std::memcpy(slot.head, key.data(), std::min(key.size(), Slot::head_size));
        return slot;
    }
    std::vector<Slot, Table_allocator<Slot>> slots;
    Order order;  // the keys in key order, once sorted
    std::size_t slot = 0;    // the slot that find left for add
};

Frequency_dictionary::Frequency_dictionary()
    : counts_(static_cast<int*>(std::calloc(capacity, sizeof(int)))) {
    if (!counts_) throw std::bad_alloc();
}

void Frequency_dictionary::Free_counts::operator()(int* counts) const { std::free(counts); }

struct Frequency_dictionary::Background_counter {
    // Starts counting on a thread of its own, where one is available.
    explicit Background_counter(Frequency_dictionary& counted) : dictionary(counted) {
        thread = thread_if_available([this] { run(); });
    }

    // Whether the counting thread runs; a counter without one counts nothing.
    bool running() const { return thread.joinable(); }

    ~Background_counter() {
        if (!running()) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        work_ready.notify_one();
        thread.join();
    }

    // Queues `handover` for counting and leaves an empty one in its place.
    // Waits while `most_waiting` handovers wait already, so that a counter
    // that falls behind holds back the parser rather than its memory.
    void pass_on(Handover& handover) {
        Handover next;
        {
            std::unique_lock<std::mutex> lock(mutex);
            room.wait(lock, [this] { return waiting.size() < most_waiting; });
            if (!spare.empty()) {
                next = std::move(spare.back());
                spare.pop_back();
            }
            waiting.push_back(std::move(handover));
        }
        work_ready.notify_one();
        handover = std::move(next);
    }

    // Returns once every handover passed on has been counted.
    void wait_until_idle() {
        std::unique_lock<std::mutex> lock(mutex);
        all_counted.wait(lock, [this] { return waiting.empty() && !counting; });
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            work_ready.wait(lock, [this] { return stopping || !waiting.empty(); });
            if (waiting.empty()) return;  // stopping, with nothing left
            Handover handover = std::move(waiting.front());
            waiting.pop_front();
            counting = true;
            lock.unlock();
            room.notify_one();
            dictionary.count_handover(handover);
            handover.keys.clear();
            handover.occurrences.clear();
            lock.lock();
            counting = false;
            spare.push_back(std::move(handover));
            if (waiting.empty()) all_counted.notify_all();
        }
    }

    Frequency_dictionary& dictionary;
    std::mutex mutex;
    std::condition_variable work_ready;   // a handover is waiting, or stop
    std::condition_variable all_counted;  // nothing waiting, nothing being counted
    std::condition_variable room;         // fewer than most_waiting handovers wait
    static constexpr std::size_t most_waiting = 4;
    std::deque<Handover> waiting;
    std::vector<Handover> spare;  // counted handovers, kept for their memory
    bool counting = false;
    bool stopping = false;
    std::thread thread;  // started once everything above is ready
};

Frequency_dictionary::~Frequency_dictionary() { counter_.reset(); }

int Frequency_dictionary::count(const std::string& key, int capacity) {
    settle();
    queue(key, capacity);
    return count_queue();
}

void Frequency_dictionary::count_later(const std::string& key, int capacity) {
    filling_.keys += key;
    filling_.occurrences.push_back({filling_.keys.size(), capacity});
    if (filling_.occurrences.size() >= handover_size) hand_over(true);
}

void Frequency_dictionary::hand_over(bool may_start) {
    if (filling_.occurrences.empty()) return;
    if (!counter_ && may_start) {
        auto counter = std::make_unique<Background_counter>(*this);
        if (counter->running()) counter_ = std::move(counter);  // else counted here, at once
    }
    if (counter_) {
        counter_->pass_on(filling_);
        counter_busy_ = true;
    } else {
        count_handover(filling_);
        filling_.keys.clear();
        filling_.occurrences.clear();
    }
}

void Frequency_dictionary::settle() {
    hand_over(false);
    if (!counter_busy_) return;
    counter_->wait_until_idle();
    counter_busy_ = false;
}

void Frequency_dictionary::count_handover(const Handover& handover) {
    const std::string_view keys = handover.keys;
    std::size_t start = 0;
    for (const Handover::Occurrence& occurrence : handover.occurrences) {
        queue(keys.substr(start, occurrence.end - start), occurrence.capacity);
        if (queue_.size() >= batch_size) count_queue();
        start = occurrence.end;
    }
    count_queue();
}

void Frequency_dictionary::queue(std::string_view key, int capacity) {
    if (!keys_) keys_ = std::make_unique<Key_list>(key_count_);
    const std::size_t start = append_record(queued_keys_, key);
    const std::size_t length = stored_size(key);
    const std::uint64_t folded_hash = hash_of(std::string_view(queued_keys_).substr(start, length));
    queue_.push_back({start, length, folded_hash, capacity});
    keys_->prefetch_slot(folded_hash);
}

int Frequency_dictionary::count_queue() {
    int entry = -1;
    for (const Queued& occurrence : queue_) entry = count_queued(occurrence);
    queue_.clear();
    queued_keys_.clear();
    return entry;
}

int Frequency_dictionary::count_queued(const Queued& occurrence) {
    const std::string_view record = std::string_view(queued_keys_).substr(occurrence.start, 2 * occurrence.length);
    const int entry = keys_->find(record.substr(0, occurrence.length), occurrence.hash);
    if (entry >= 0) {
        ++counts_[entry];
        return entry;
    }
    // The counts array bounds the capacity whatever the caller asks for.
    const int limit = std::min(occurrence.capacity, Frequency_dictionary::capacity);
    if (key_count_ >= limit) return -1;
    keys_->add(record);
    counts_[key_count_] = 1;
    return key_count_++;
}

bool Frequency_dictionary::has_keys() {
    settle();
    return keys_ != nullptr;
}

int Frequency_dictionary::key_count() {
    settle();
    return key_count_;
}

int Frequency_dictionary::list_count() {
    settle();
    return keys_ ? keys_->size() : 0;
}

void Frequency_dictionary::for_each_entry(const std::function<void(std::string_view key, int entry)>& visit) {
    settle();
    if (!keys_) return;
    const auto& order = keys_->keys_in_order();
    // The keys lie all over the pool in key order: ask for them a little ahead.
    constexpr std::size_t ahead = 8;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + ahead < order.size()) {
            keys_->prefetch_text(order[i + ahead]);
            __builtin_prefetch(&counts_[keys_->entry_of(order[i + ahead])]);
        }
        visit(keys_->text_of(order[i]), keys_->entry_of(order[i]));
    }
}

int Frequency_dictionary::count_of(int entry) {
    settle();
    return counts_[entry];
}

void Frequency_dictionary::release_keys() {
    settle();
    keys_.reset();
}

std::string_view Frequency_dictionary::shown_key(std::string_view stored) {
    if (stored.empty() || stored.front() != ' ') return stored;
    std::size_t start = 0;
    while (start < stored.size() && is_blank_or_control(stored[start])) ++start;
    return stored.substr(start);
}

bool has_second_processor() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed) > 1;
    return std::thread::hardware_concurrency() > 1;
}

int count_in_dictionary(Frequency_dictionary& dictionary, int capacity, const std::string& key) {
    return dictionary.count(key, capacity);
}

void count_word(Program_state& program, const std::string& word) {
    program.word_dictionary.count_later(word, Frequency_dictionary::capacity);
}

void count_phrase(Program_state& program, const std::string& word_key) {
    program.phrase_dictionary.count_later(word_key, Frequency_dictionary::capacity);
}

namespace {

// The decimal text of `value`, in `digits`.
std::string_view decimal(char (&digits)[24], long long value) {
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string_view(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace

void write_dictionary(const std::string& file_name, Frequency_dictionary& dictionary, int capacity) {
    out_Stream_file out(file_name, true);
    write_dictionary_to(out, dictionary, capacity);
}

void write_dictionary_to(out_Stream& out, Frequency_dictionary& dictionary, int capacity) {
    out.write_line("NEXT PRINT NUM=" + std::to_string(dictionary.key_count()) +
                   " List-count=" + std::to_string(dictionary.list_count()));
    long long total = 0;
    int position = 0;
    char position_digits[24];
    char count_digits[24];
    dictionary.for_each_entry([&](std::string_view key, int entry) {
        // The position, the key as shown, a second tab for keys under 7
        // characters (so that the counts line up), and the count.
        const std::string_view shown = Frequency_dictionary::shown_key(key);
        const std::string_view tab = shown.size() < 7 ? "\t" : "";
        const std::string_view at = decimal(position_digits, position++);
        if (entry < capacity) {
            total += dictionary.count_of(entry);
            write_line_of(out, {at, "\t ", shown, tab, "\t ", decimal(count_digits, dictionary.count_of(entry))});
        } else {
            write_line_of(out, {at, "\t ", shown, tab, "\t ", "  OVERFLOW!!! ", decimal(count_digits, entry)});
        }
    });
    out.write_line("TOTAL\t\t" + std::to_string(total));
    out.close();
    dictionary.release_keys();
}

void write_word_dictionary(Program_state& program) {
    out_Stream_file out(word_dictionary_file, true);
    write_word_dictionary_to(out, program);
}

void write_word_dictionary_to(out_Stream& out, Program_state& program) {
    write_dictionary_to(out, program.word_dictionary, Frequency_dictionary::capacity);
}

void write_phrase_dictionary(Program_state& program) {
    write_dictionary(phrase_dictionary_file, program.phrase_dictionary, Frequency_dictionary::capacity);
}
