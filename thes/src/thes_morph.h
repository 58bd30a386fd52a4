// Inflected forms: the base forms of a word by WordNet's own morphology
// (the library of the Debian package wordnet-dev, with its data from
// wordnet-base): "went" -> "go", "mice" -> "mouse", "bigger" -> "big",
// "running" -> "run", "lit" -> "light"; the other way, the regular
// inflections of a word ("woodland" -> "woodlands"), which WordNet then
// confirms; and an adverb's adjective, by WordNet's pertainyms
// ("haphazardly" -> "haphazard").
//
// WordNet's data are opened on first use, once a run. Where they cannot
// be read (the library looks where it was built to, or where its own
// WNSEARCHDIR says), `available` is false and every word has no base
// form: the lookup goes on without them. WordNet's library is used by
// one thread at a time (a lock of this file), so that the server's
// threads may each have a Morphology.
#pragma once

#include <string>
#include <vector>

namespace thes {

class Morphology {
public:
    // Whether WordNet's data could be opened (opening them on first call).
    bool available();
    // The base forms of a lookup key in every part of speech (nouns, verbs,
    // adjectives, adverbs, in this order), each once, never the key itself;
    // none when the data are not available.
    std::vector<std::string> base_forms(const std::string& key);
    // The lookup keys of WordNet's antonyms of a key, in every part of
    // speech: every word of each antonym's set of synonyms ("light":
    // dark, darkness, heavy, ...), as the library gives them; none when the
    // data are not available. They come from a table taken from WordNet's
    // data at build time (tools/antonyms.cpp), searched in memory.
    std::vector<std::string> antonyms(const std::string& key);
    // The lookup keys of the adjectives that WordNet gives as an adverb's
    // pertainyms, the words it is derived from ("haphazardly": haphazard);
    // none for a key that is no adverb of WordNet's.
    std::vector<std::string> adjectives(const std::string& key);
    // Whether `key` is a base form of `form` ("woodland" of "woodlands").
    bool is_base_form(const std::string& key, const std::string& form);
    // The lookup keys of every irregular inflected form that WordNet's
    // exception lists hold (went, ran, mice, children, better, ...), read
    // from the files the library reads them from, each once, in byte
    // order; none when the data are not available.
    std::vector<std::string> irregular_forms();

private:
    int state_ = 0;  // 0 not tried, 1 available, -1 not available
};

// The regular inflections that English may make of a key, for asking
// which of them are keys whose base form it is: "woodland" -> woodlands;
// "carry" -> carries, carried, carrying; "big" -> bigger, biggest, ...;
// each once, never the key itself.
std::vector<std::string> inflections(const std::string& key);

}  // namespace thes
