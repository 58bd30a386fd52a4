// The words that are no key of the thesaurus but that `thes WORD` finds
// all the same, each with the answer `thes` gives it (thes_answer.h), for
// the exports, which must find what `thes` finds:
// - an irregular inflected form of WordNet's exception lists whose base
//   forms have places ("went": go; "mice": mouse), with those places;
// - a word that stands only inside phrases, or an irregular form with no
//   base form that is a key, answered as `thes` answers it: by the keys
//   whose base form it is ("speak": speaking), else an adverb's
//   adjectives, else the phrases that hold it or one of its base forms
//   ("so to speak" ...), with their places.
// A regular inflected form ("walked", "houses") is left out: the word
// processors that read the exports find its base form by their own
// stemming. Without WordNet's data, only the words inside phrases come,
// each with the phrases that hold it, as `thes` then answers.
#pragma once

#include <cstddef>
#include <vector>

#include "thes_answer.h"
#include "thes_walk.h"

namespace thes {

// How many of each kind an export wrote.
struct Found_counts {
    std::size_t irregular = 0;   // irregular forms shown their base forms
    std::size_t inflected = 0;   // words shown the keys inflected from them, or an adverb its adjectives
    std::size_t in_phrases = 0;  // words shown the phrases that hold them
    std::size_t all() const { return irregular + inflected + in_phrases; }
    void add(const Lookup& l) {
        ++(l.kind == Lookup::Kind::base_forms ? irregular : l.kind == Lookup::Kind::phrases ? in_phrases : inflected);
    }
};

// Every such word, in byte order, with the kind and the keys of `thes`'s
// answer (the places are the caller's to read: Whole_thesaurus::places_of).
// It asks WordNet's library about thousands of words (thes_base_forms.h),
// so the exports run it on a thread of its own (it only reads `whole`)
// while they write the entries of the keys.
std::vector<Lookup> found_words(const Whole_thesaurus& whole);

}  // namespace thes
