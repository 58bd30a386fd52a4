// Inflected forms: the base forms of a word by WordNet's own morphology
// (the library of the Debian package wordnet-dev, with its data from
// wordnet-base): "went" -> "go", "mice" -> "mouse", "bigger" -> "big",
// "running" -> "run", "lit" -> "light".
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
    // dark, darkness, heavy, ...); none when the data are not available.
    // Each key is asked of the library once a process.
    std::vector<std::string> antonyms(const std::string& key);
    // The lookup keys of every irregular inflected form that WordNet's
    // exception lists hold (went, ran, mice, children, better, ...), read
    // from the files the library reads them from, each once, in byte
    // order; none when the data are not available.
    std::vector<std::string> irregular_forms();

private:
    int state_ = 0;  // 0 not tried, 1 available, -1 not available
};

}  // namespace thes
