// Frequency dictionaries: how often each distinct word ("out_dict.txt") and
// each word key ("out_comp.txt") occurs in the thesaurus.
//
// A dictionary counts each distinct key under the entry number it got when
// first added: the key list (a key table) gives a key's index, and the
// entry number is that index plus the number of keys the dictionary held
// when the list was created. A full dictionary ignores new keys. Writing a
// dictionary lists its keys in key order with their counts and releases the
// key list; the counts stay.
//
// The parser's words and word keys are gathered and counted sixteen at a
// time: the table slot of each is asked for as it arrives, so that by the
// time the batch is counted most lookups find their slot at hand. Every
// other operation counts what was gathered first.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <new>

#include "R_load.h"
#include "R_load_key_table.h"

struct Frequency_dictionary::State {
    State() : counts(static_cast<int*>(std::calloc(capacity, sizeof(int)))) {
        if (!counts) throw std::bad_alloc();
    }

    // The key list, created on first use.
    Key_table& key_table() {
        if (!keys) {
            keys = std::make_unique<Key_table>();
            first_entry = key_count;
        }
        return *keys;
    }

    // What stands before `key` as stored: one space when it begins with "A"
    // to "Z", so that it sorts before every key in small letters.
    static std::string_view stored_prefix(std::string_view key) {
        return !key.empty() && key.front() >= 'A' && key.front() <= 'Z' ? " " : "";
    }

    // Counts the key of `probe`, whose record is in `in`.
    int count_probe(const Key_records& in, const Key_probe& probe, int capacity) {
        // The counts array bounds the capacity whatever the caller asks for.
        const int limit = std::min(capacity, Frequency_dictionary::capacity);
        const int index = key_table().find(in, probe, key_count < limit);
        if (index < 0) return -1;
        key_count = first_entry + keys->size();
        const int entry = first_entry + index;
        ++counts[entry];  // a key just added was counted 0 times
        return entry;
    }

    void gather(std::string_view key, int capacity) {
        const Key_probe probe = gathered_records.append(stored_prefix(key), key);
        key_table().prefetch(probe);
        gathered.push_back({probe, capacity});
        if (gathered.size() == batch_size) count_gathered();
    }

    void count_gathered() {
        for (const Gathered& occurrence : gathered) count_probe(gathered_records, occurrence.probe, occurrence.capacity);
        gathered.clear();
        gathered_records.clear();
    }

    struct Free_counts {
        void operator()(int* counts) const { std::free(counts); }
    };

    std::unique_ptr<Key_table> keys;
    int first_entry = 0;  // the entry number of the key list's first key
    // The count of each entry number, `capacity` of them, all 0 at start
    // (zero pages from the system: the entries never used cost nothing).
    std::unique_ptr<int[], Free_counts> counts;
    int key_count = 0;

    // Occurrences gathered and not yet counted: their probes, with the
    // capacity each is counted with, and their records (also the record of
    // a key counted at once, after the gathered ones).
    struct Gathered {
        Key_probe probe;
        int capacity;
    };
    static constexpr std::size_t batch_size = 16;
    Key_records gathered_records;
    std::vector<Gathered> gathered;
};

Frequency_dictionary::Frequency_dictionary() : state_(std::make_unique<State>()) {}

Frequency_dictionary::~Frequency_dictionary() = default;

int Frequency_dictionary::count(std::string_view key, int capacity) {
    State& state = *state_;
    state.count_gathered();  // which leaves no record behind
    const Key_probe probe = state.gathered_records.append(State::stored_prefix(key), key);
    const int entry = state.count_probe(state.gathered_records, probe, capacity);
    state.gathered_records.clear();
    return entry;
}

void Frequency_dictionary::count_later(std::string_view key, int capacity) { state_->gather(key, capacity); }

bool Frequency_dictionary::has_keys() {
    state_->count_gathered();
    return state_->keys != nullptr;
}

int Frequency_dictionary::key_count() {
    state_->count_gathered();
    return state_->key_count;
}

int Frequency_dictionary::list_count() {
    state_->count_gathered();
    return state_->keys ? state_->keys->size() : 0;
}

void Frequency_dictionary::for_each_entry(const std::function<void(std::string_view key, int entry)>& visit) {
    state_->count_gathered();
    if (!state_->keys) return;
    const int first_entry = state_->first_entry;
    state_->keys->for_each_in_order([&](std::string_view key, int index) { visit(key, first_entry + index); });
}

int Frequency_dictionary::count_of(int entry) {
    state_->count_gathered();
    return state_->counts[entry];
}

void Frequency_dictionary::release_keys() {
    state_->count_gathered();
    state_->keys.reset();
}

std::string_view Frequency_dictionary::shown_key(std::string_view stored) {
    if (stored.empty() || stored.front() != ' ') return stored;
    std::size_t start = 0;
    while (start < stored.size() && is_blank_or_control(stored[start])) ++start;
    return stored.substr(start);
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
    write_dictionary("out_dict.txt", program.word_dictionary, Frequency_dictionary::capacity);
}

void write_phrase_dictionary(Program_state& program) {
    write_dictionary("out_comp.txt", program.phrase_dictionary, Frequency_dictionary::capacity);
}
