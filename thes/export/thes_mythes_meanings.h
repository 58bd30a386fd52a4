// The meanings of one entry of the MyThes export, as LibreOffice's
// thesaurus shows them: the dialog (Ctrl+F7) lists each meaning by its
// first item and offers that item as the replacement, and the Synonyms
// menu offers the first items of the first meanings. So:
//
// - One meaning per place of the word, in the order of `heads` (the order
//   `thes WORD` shows), a place that repeats another (the same word in the
//   same segment) once.
// - The first item is a word that can replace the word looked up, of the
//   place's part of speech: the place's own word when it is not the word
//   looked up (a phrase that holds it, a base form), else the first word
//   of its segment, else of its group. The head stands only in the item's
//   parenthesised tag, which LibreOffice shows but does not insert:
//   "ray (Light, #420)", after the word's usage labels at that place:
//   "ens (Latin; Existence, #1)". No two meanings of an entry have the same first
//   item: a meaning takes the first of its words whose item is not taken
//   yet, and one whose every word is taken already is left out.
// - Then the other words: the rest of the segment, then the rest of the
//   group, each once and tagged with its labels ("inexistence (obsolete)"), never the word looked up nor the place's own word
//   again (in any letter case or accent).
// - A word alone in its group takes the words of the nearest group of its
//   paragraph (the head's words of one part of speech) that has any, the
//   one before it when two are as near, in the order of the book; a word
//   alone in its paragraph, those of the nearest group of its head, whose
//   part of speech the meaning then gives ("cheerfully": "(adj) cheerful
//   (Cheerfulness, #836)"). A word alone in its head has no meaning there.
// - Words without the e-text's mark '|' and control characters, in valid
//   UTF-8 (U+FFFD for a byte that is not), blanks squeezed; a line within the 16,384 bytes MyThes reads (the last words
//   of a longer meaning are dropped).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "thes_walk.h"

namespace thes {

// A word or a name as the format holds it: valid UTF-8 (U+FFFD for a
// byte that is not), without control characters or the separator '|',
// blanks squeezed.
std::string mythes_text(const std::string& text);

struct Mythes_body {
    std::vector<std::string> lines;
    std::size_t shortened = 0;  // meanings whose last words were dropped
    std::size_t borrowed = 0;   // meanings given the nearest group's words
    std::size_t left_out = 0;   // places with no meaning: every word leads another meaning already
};

class Mythes_meanings {
public:
    explicit Mythes_meanings(const Whole_thesaurus& whole) : whole_(whole) {}

    // The meanings of the entry `key`, from the places `thes KEY` shows.
    Mythes_body of(const std::string& key, const std::vector<Head_places>& heads);

private:
    // The words of a group as the meanings take them, each with its key,
    // made once per group (a group is read again for each of its words).
    struct Word {
        std::string key, shown;
        std::string labels;  // its usage labels here as its tag names them, "" for none
    };
    struct Prepared {
        std::vector<std::vector<Word>> segments;
    };
    const Prepared& prepared(const Group& group);
    // Adds the words of `words` that the entry may offer, each once.
    void take(const std::vector<Word>& words, const std::string& key);
    // The words of the nearest group of the place's paragraph that offers
    // any, else of its head; the part of speech of that group (nullptr for
    // none).
    const std::string* borrow(const Place& place, const std::string& key);

    const Whole_thesaurus& whole_;
    std::unordered_map<std::int64_t, Prepared> groups_;
    // The meaning being made: its words, and those seen.
    struct Item {
        std::string_view shown, labels;
    };
    std::vector<Item> words_;
    std::unordered_set<std::string_view> seen_;
    std::string own_key_;  // the key of the place's own word, which leads the meaning once
    std::string next_;
};

}  // namespace thes
