// The word index file "words.qz": links every distinct word key of the
// phrase dictionary to the single words of its word or phrase, one
// " In(" statement per word, in the order of the dictionary and, within a
// key, in the order of the words. The phrase dictionary is only read.
#include "R_bra.h"

namespace {

constexpr Char_set class_separator{":"};
constexpr Char_set word_separator{" "};

// The word or phrase of a word key: its text before the first ":".
std::string phrase_of(const std::string& word_key) {
    int position = 1;
    std::string phrase;
    char stop = '\0';
    scan_until(word_key, position, class_separator, phrase, stop);
    return phrase;
}

// The statements that link `word_key` to the words of its phrase. The words
// run up to the first empty piece, so nothing after two spaces in a row is
// indexed; a lone "." is no word.
void index_word_key(out_Stream& out, const std::string& word_key) {
    const std::string phrase = phrase_of(word_key);
    int position = 1;
    std::string word;
    char stop = '\0';
    while (scan_until(phrase, position, word_separator, word, stop) > 0) {
        if (word == ".") continue;
        out.write_line(" In(" + word_key + "," + word + ":W" + word.front() + ")");
    }
}

}  // namespace

void write_word_index(Program_state& program) {
    out_Stream_file out("words.qz", true);
    program.phrase_dictionary.for_each_entry([&](std::string_view stored, int) {
        index_word_key(out, std::string(Frequency_dictionary::shown_key(stored)));
    });
    out.close();
}
