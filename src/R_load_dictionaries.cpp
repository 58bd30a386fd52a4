// Frequency dictionaries (placeholder: counts nothing, writes empty files).
#include "R_load.h"

struct Frequency_dictionary::Key_list {};

Frequency_dictionary::Frequency_dictionary() : counts_(capacity, 0) {}
Frequency_dictionary::~Frequency_dictionary() = default;
int Frequency_dictionary::count(const std::string&, int) { return -1; }
bool Frequency_dictionary::has_keys() const { return keys_ != nullptr; }
int Frequency_dictionary::key_count() const { return key_count_; }
int Frequency_dictionary::list_count() const { return 0; }
void Frequency_dictionary::for_each_entry(const std::function<void(const std::string&, int)>&) const {}
int Frequency_dictionary::count_of(int entry) const { return counts_[entry]; }
void Frequency_dictionary::release_keys() { keys_.reset(); }

int count_in_dictionary(Frequency_dictionary& d, int capacity, const std::string& key) { return d.count(key, capacity); }
int count_word(Program_state& p, const std::string& w) { return count_in_dictionary(p.word_dictionary, Frequency_dictionary::capacity, w); }
int count_phrase(Program_state& p, const std::string& k) { return count_in_dictionary(p.phrase_dictionary, Frequency_dictionary::capacity, k); }
void write_dictionary(const std::string& file_name, Frequency_dictionary& d, int) {
    out_Stream_file out(file_name, true);
    out.write_line("NEXT PRINT NUM=0 List-count=0");
    out.write_line("TOTAL\t\t0");
    d.release_keys();
}
void write_word_dictionary(Program_state& p) { write_dictionary("out_dict.txt", p.word_dictionary, Frequency_dictionary::capacity); }
void write_phrase_dictionary(Program_state& p) { write_dictionary("out_comp.txt", p.phrase_dictionary, Frequency_dictionary::capacity); }
