// One request to the thesaurus and its answer, for the command and the
// server alike: `thes WORD...`, `thes --head N` and `thes --related A B`
// are answered by `answer`, and written as text (`answer_text`) or JSON
// (`answer_json`) by the command, as a page or JSON by the server, so
// that all of them show the very same heads, in the same order, with the
// same suggestions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "thes_answer.h"
#include "thes_data.h"
#include "thes_morph.h"
#include "thes_text.h"

namespace thes {

struct Request {
    enum class Mode { words, head, related };
    Mode mode = Mode::words;
    std::vector<std::string> args;  // the words; the head's number; the two words
    bool modern = false;            // words and heads: leave out the words marked obsolete
};

struct Answer {
    Request::Mode mode = Request::Mode::words;
    std::vector<std::string> args;
    std::vector<Lookup> lookups;      // words: one for each; related: the two words
    std::optional<Entry> entry;       // head: the entry, when there is one
    std::optional<Relation> relation; // related: when both words are found
    bool found = false;               // every word (the head, both words) found: exit status 0
    bool morphology = true;           // WordNet's data could be read
};

Answer answer(Thesaurus& t, Morphology& morphology, const Request& request);

std::string answer_json(const Answer& answer);
// `short_view`: one line per place (words only).
std::string answer_text(const Answer& answer, const Style& style, bool short_view);

}  // namespace thes
