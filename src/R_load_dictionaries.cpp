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
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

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

// A key beginning with "A" to "Z" is stored with one space in front, so that
// it sorts before every key in small letters.
bool stored_with_space(const std::string& key) { return !key.empty() && key.front() >= 'A' && key.front() <= 'Z'; }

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

std::uint64_t hash_of(std::string_view folded) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : folded) hash = (hash ^ c) * 1099511628211ull;
    return hash ^ (hash >> 31);
}

}  // namespace

struct Frequency_dictionary::Key_list {
    // A list whose first key gets the entry number `first`.
    explicit Key_list(int first) : first_entry(first), slots(1024, 0) {}

    int size() const { return static_cast<int>(starts.size()) - 1; }
    std::string_view text_of(int entry) const { return piece(texts, entry); }

    // The entry number of `key`, or -1 when the list does not hold it. Leaves
    // the key's folded form and its hash slot ready for add.
    int find(const std::string& key) {
        fold(key);
        slot = slot_of(scratch);
        return slots[slot] == 0 ? -1 : first_entry + slots[slot] - 1;
    }

    // Adds the key that find has just missed, under the next entry number.
    void add(const std::string& key) {
        if (stored_with_space(key)) texts += ' ';
        texts += key;
        folded += scratch;
        starts.push_back(static_cast<std::uint32_t>(texts.size()));
        slots[slot] = size();
        if (2 * static_cast<std::size_t>(size()) > slots.size()) grow();
    }

    // The entry numbers in key order, sorted on first use after a change.
    // The sort compares the first eight folded bytes of two keys as one
    // number and looks further only where those are equal.
    const std::vector<int>& entries_in_order() {
        if (static_cast<int>(order.size()) == size()) return order;
        struct Item {
            std::uint64_t head;
            int entry;
        };
        std::vector<Item> items(size());
        for (int n = 0; n < size(); ++n) items[n] = {head_of(piece(folded, first_entry + n)), first_entry + n};
        std::sort(items.begin(), items.end(), [this](const Item& a, const Item& b) {
            if (a.head != b.head) return a.head < b.head;
            return folded_less(piece(folded, a.entry), piece(folded, b.entry));
        });
        order.resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) order[i] = items[i].entry;
        return order;
    }

private:
    std::string_view piece(const std::string& pool, int entry) const {
        const std::size_t n = static_cast<std::size_t>(entry - first_entry);
        return std::string_view(pool).substr(starts[n], starts[n + 1] - starts[n]);
    }

    // The folded form of `key` as stored (with its leading space, if any).
    void fold(const std::string& key) {
        scratch.clear();
        if (stored_with_space(key)) scratch += ' ';
        for (unsigned char c : key) scratch += static_cast<char>(folded_byte[c]);
    }

    // The slot that holds the entry of a folded key, or the empty slot where
    // it would go.
    std::size_t slot_of(std::string_view key) const {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = hash_of(key) & mask;; i = (i + 1) & mask) {
            const int held = slots[i];
            if (held == 0 || piece(folded, first_entry + held - 1) == key) return i;
        }
    }

    void grow() {
        std::vector<int> larger(slots.size() * 2, 0);
        larger.swap(slots);
        for (int n = 0; n < size(); ++n) slots[slot_of(piece(folded, first_entry + n))] = n + 1;
    }

    const int first_entry;
    // The keys as stored and as folded, back to back in the order they were
    // added: the key added n-th runs from starts[n] to starts[n + 1] in both
    // pools (folding keeps the length).
    std::string texts;
    std::string folded;
    std::vector<std::uint32_t> starts{0};
    std::vector<int> slots;  // open addressing: 1 + the key's index here, 0 when empty
    std::vector<int> order;  // the entry numbers in key order, once sorted
    std::string scratch;     // the folded form of the key being looked up
    std::size_t slot = 0;    // the slot that find left for add
};

Frequency_dictionary::Frequency_dictionary() : counts_(capacity, 0) {}

Frequency_dictionary::~Frequency_dictionary() = default;

int Frequency_dictionary::count(const std::string& key, int capacity) {
    if (!keys_) keys_ = std::make_unique<Key_list>(key_count_);
    const int entry = keys_->find(key);
    if (entry >= 0) {
        ++counts_[entry];
        return entry;
    }
    // The counts array bounds the capacity whatever the caller asks for.
    const int limit = std::min(capacity, static_cast<int>(counts_.size()));
    if (key_count_ >= limit) return -1;
    keys_->add(key);
    counts_[key_count_] = 1;
    return key_count_++;
}

bool Frequency_dictionary::has_keys() const { return keys_ != nullptr; }

int Frequency_dictionary::key_count() const { return key_count_; }

int Frequency_dictionary::list_count() const { return keys_ ? keys_->size() : 0; }

void Frequency_dictionary::for_each_entry(
    const std::function<void(std::string_view key, int entry)>& visit) const {
    if (!keys_) return;
    for (const int entry : keys_->entries_in_order()) visit(keys_->text_of(entry), entry);
}

int Frequency_dictionary::count_of(int entry) const { return counts_[entry]; }

void Frequency_dictionary::release_keys() { keys_.reset(); }

std::string_view Frequency_dictionary::shown_key(std::string_view stored) {
    if (stored.empty() || stored.front() != ' ') return stored;
    std::size_t start = 0;
    while (start < stored.size() && static_cast<unsigned char>(stored[start]) <= 32) ++start;
    return stored.substr(start);
}

int count_in_dictionary(Frequency_dictionary& dictionary, int capacity, const std::string& key) {
    return dictionary.count(key, capacity);
}

int count_word(Program_state& program, const std::string& word) {
    return count_in_dictionary(program.word_dictionary, Frequency_dictionary::capacity, word);
}

int count_phrase(Program_state& program, const std::string& word_key) {
    return count_in_dictionary(program.phrase_dictionary, Frequency_dictionary::capacity, word_key);
}

namespace {

// One line of a dictionary file: the position, the key as shown, a second
// tab for keys under 7 characters (so that the counts line up), and the
// count text.
void append_entry_line(std::string& line, int position, std::string_view shown, std::string_view count_text) {
    line.clear();
    line += std::to_string(position);
    line += "\t ";
    line += shown;
    if (shown.size() < 7) line += '\t';
    line += "\t ";
    line += count_text;
}

}  // namespace

void write_dictionary(const std::string& file_name, Frequency_dictionary& dictionary, int capacity) {
    out_Stream_file out(file_name, true);
    out.write_line("NEXT PRINT NUM=" + std::to_string(dictionary.key_count()) +
                   " List-count=" + std::to_string(dictionary.list_count()));
    long long total = 0;
    int position = 0;
    std::string line;
    dictionary.for_each_entry([&](std::string_view key, int entry) {
        std::string count_text;
        if (entry < capacity) {
            count_text = std::to_string(dictionary.count_of(entry));
            total += dictionary.count_of(entry);
        } else {
            count_text = "  OVERFLOW!!! " + std::to_string(entry);
        }
        append_entry_line(line, position++, Frequency_dictionary::shown_key(key), count_text);
        out.write_line(line);
    });
    out.write_line("TOTAL\t\t" + std::to_string(total));
    out.close();
    dictionary.release_keys();
}

void write_word_dictionary(Program_state& program) {
    write_dictionary("out_dict.txt", program.word_dictionary, Frequency_dictionary::capacity);
}

void write_phrase_dictionary(Program_state& program) {
    write_dictionary("out_comp.txt", program.phrase_dictionary, Frequency_dictionary::capacity);
}
