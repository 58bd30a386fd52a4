// WordNet's base forms of thousands of words at once, for the exports.
//
// WordNet's library answers one word at a time, from its files (every
// answer is binary searches of its index and exception files through
// stdio, seeking and reading anew each time), and one thread at a time
// (thes_morph.h). So the words are shared among a
// few worker processes, each this very program run again as
// `PROGRAM --base-forms` (which calls serve_base_forms), each with the
// library of its own: the answers are the library's, as
// Morphology::base_forms gives them, in a fraction of the time. Where the
// workers cannot be started or fail, the words are asked here.
#pragma once

#include <string>
#include <vector>

#include "thes_morph.h"

namespace thes {

// The option that makes a program of the exports a worker.
inline constexpr const char* base_forms_option = "--base-forms";

// The base forms of each word, in the order of `words`, as
// morphology.base_forms gives them.
std::vector<std::vector<std::string>> base_forms_of(const std::vector<std::string>& words, Morphology& morphology);

// The worker: reads words from standard input, one a line, to its end,
// then writes for each, in order, a line of its base forms separated by
// tabs. Returns the exit status: 0, or 1 when a read or write failed.
int serve_base_forms();

}  // namespace thes
