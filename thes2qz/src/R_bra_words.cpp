// The word index file "words.qz": links every distinct word key of the
// phrase dictionary to the single words of its word or phrase, one
// " In(" statement per word, in the order of the dictionary and, within a
// key, in the order of the words. The phrase dictionary is only read.
#include <string_view>

#include "R_bra.h"

namespace {

// The word or phrase of a word key: its text before the first ":" (all of
// it when it holds none).
std::string_view phrase_of(std::string_view word_key) { return word_key.substr(0, word_key.find(':')); }

// The statements that link `word_key` to the words of its phrase. The words
// run up to the first empty piece, so nothing after two spaces in a row is
// indexed; a lone "." is no word.
void index_word_key(out_Stream& out, std::string_view word_key) {
    const std::string_view phrase = phrase_of(word_key);
    std::size_t start = 0;
    while (start < phrase.size()) {
        const std::size_t end = std::min(phrase.find(' ', start), phrase.size());
        const std::string_view word = phrase.substr(start, end - start);
        if (word.empty()) return;
        if (word != ".") write_line_of(out, {" In(", word_key, ",", word, ":W", word.substr(0, 1), ")"});
        start = end + 1;
    }
}

}  // namespace

void write_word_index(Program_state& program) {
    out_Stream_file out("words.qz", true);
    program.phrase_dictionary.for_each_entry(
        [&](std::string_view stored, int) { index_word_key(out, Frequency_dictionary::shown_key(stored)); });
    out.close();
}
