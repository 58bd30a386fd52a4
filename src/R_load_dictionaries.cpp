// Frequency dictionaries: how often each distinct word ("out_dict.txt") and
// each word key ("out_comp.txt") occurs in the thesaurus.
//
// A dictionary keeps its keys in case-insensitive order and counts each one
// under the entry number it got when first added; the text stored for a key
// is the one added first. A count returns the key's position in key order;
// a full dictionary ignores new keys. Writing a dictionary lists its keys
// in order with their counts and releases the key list.
//
// The key list keeps every key text once, in a byte pool in the order the
// keys were added, and orders the entry numbers in an order-statistics tree
// (each node knows the size of its subtree), so that a lookup with the
// key's position and an insertion each take O(log n) comparisons.
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <algorithm>
#include <array>
#include <cstdint>

#include "R_load.h"

namespace {

// The bytes of a key as the key order sees them: "A" to "Z" read as "a" to
// "z", every other byte as itself.
constexpr std::array<unsigned char, 256> folded = [] {
    std::array<unsigned char, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = static_cast<unsigned char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
    return table;
}();

// The key order: the folded bytes compared as unsigned values, a key that is
// a prefix of another first. Negative, 0 or positive, like strcmp.
int compare_keys(std::string_view a, std::string_view b) {
    const auto* left = reinterpret_cast<const unsigned char*>(a.data());
    const auto* right = reinterpret_cast<const unsigned char*>(b.data());
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const int difference = folded[left[i]] - folded[right[i]];
        if (difference != 0) return difference;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The key as a dictionary stores it: a key beginning with "A" to "Z" gets one
// space in front, so that it sorts before every key in small letters.
std::string stored_key(const std::string& key) {
    if (!key.empty() && key.front() >= 'A' && key.front() <= 'Z') return " " + key;
    return key;
}

}  // namespace

struct Frequency_dictionary::Key_list {
    // Compares two entry numbers by the keys they stand for.
    struct Entry_order {
        const Key_list* list;
        bool operator()(int a, int b) const {
            return compare_keys(list->text_of(a), list->text_of(b)) < 0;
        }
    };
    using Entry_tree = __gnu_pbds::tree<int, __gnu_pbds::null_type, Entry_order,
                                        __gnu_pbds::rb_tree_tag,
                                        __gnu_pbds::tree_order_statistics_node_update>;

    // A list whose first key will get the entry number `first_entry`.
    explicit Key_list(int first_entry) : first_entry(first_entry), order(Entry_order{this}) {}
    Key_list(const Key_list&) = delete;
    Key_list& operator=(const Key_list&) = delete;

    // The stored text of entry number `entry`.
    std::string_view text_of(int entry) const {
        const std::size_t n = static_cast<std::size_t>(entry - first_entry);
        return std::string_view(texts).substr(starts[n], starts[n + 1] - starts[n]);
    }

    // Looks `key` up in one descent of the tree. Returns its position in key
    // order (where it stands, or where it would be inserted); `entry` becomes
    // the entry number of the equal key, or -1 when there is none.
    int find(std::string_view key, int& entry) const {
        const auto none = order.node_end();
        int position = 0;
        int first_not_less = -1;  // the first entry whose key is not below `key`
        for (auto node = order.node_begin(); node != none;) {
            const int here = **node;
            const auto left = node.get_l_child();
            if (compare_keys(text_of(here), key) < 0) {
                position += 1 + static_cast<int>(left == none ? 0 : left.get_metadata());
                node = node.get_r_child();
            } else {
                first_not_less = here;
                node = left;
            }
        }
        const bool found = first_not_less >= 0 && compare_keys(text_of(first_not_less), key) == 0;
        entry = found ? first_not_less : -1;
        return position;
    }

    // Adds `key`, which is not in the list yet, under the entry number `entry`
    // (the next one of the dictionary).
    void add(std::string_view key, int entry) {
        texts.append(key);
        starts.push_back(static_cast<std::uint32_t>(texts.size()));
        order.insert(entry);
    }

    // The key texts back to back, in the order they were added; the key
    // added n-th in this list runs from starts[n] to starts[n + 1].
    std::string texts;
    std::vector<std::uint32_t> starts{0};
    int first_entry;    // the entry number of the first key added here
    Entry_tree order;   // the entry numbers in key order, with subtree sizes
};

Frequency_dictionary::Frequency_dictionary() : counts_(capacity, 0) {}

Frequency_dictionary::~Frequency_dictionary() = default;

int Frequency_dictionary::count(const std::string& key, int capacity) {
    if (!keys_) keys_ = std::make_unique<Key_list>(key_count_);
    const std::string stored = stored_key(key);
    int entry = -1;
    const int position = keys_->find(stored, entry);
    if (entry >= 0) {
        ++counts_[entry];
        return position;
    }
    // The counts array bounds the capacity whatever the caller asks for.
    const int limit = std::min(capacity, static_cast<int>(counts_.size()));
    if (key_count_ >= limit) return -1;
    counts_[key_count_] = 1;
    keys_->add(stored, key_count_);
    ++key_count_;
    return position;
}

bool Frequency_dictionary::has_keys() const { return keys_ != nullptr; }

int Frequency_dictionary::key_count() const { return key_count_; }

int Frequency_dictionary::list_count() const {
    return keys_ ? static_cast<int>(keys_->order.size()) : 0;
}

void Frequency_dictionary::for_each_entry(
    const std::function<void(std::string_view key, int entry)>& visit) const {
    if (!keys_) return;
    for (const int entry : keys_->order) visit(keys_->text_of(entry), entry);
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
std::string entry_line(int position, std::string_view shown, const std::string& count_text) {
    std::string line = std::to_string(position) + "\t ";
    line += shown;
    if (shown.size() < 7) line += "\t";
    line += "\t ";
    line += count_text;
    return line;
}

}  // namespace

void write_dictionary(const std::string& file_name, Frequency_dictionary& dictionary, int capacity) {
    out_Stream_file out(file_name, true);
    out.write_line("NEXT PRINT NUM=" + std::to_string(dictionary.key_count()) +
                   " List-count=" + std::to_string(dictionary.list_count()));
    long long total = 0;
    int position = 0;
    dictionary.for_each_entry([&](std::string_view key, int entry) {
        std::string count_text;
        if (entry < capacity) {
            count_text = std::to_string(dictionary.count_of(entry));
            total += dictionary.count_of(entry);
        } else {
            count_text = "  OVERFLOW!!! " + std::to_string(entry);
        }
        out.write_line(entry_line(position++, Frequency_dictionary::shown_key(key), count_text));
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
