// Leaving out the words that the e-text marks obsolete (`thes --modern`,
// the web page's "hide obsolete words"): a word whose label at that place
// is "obsolete" goes, with the labels and references that follow it; a
// segment, group, place or head left without words goes too. Everything
// else stays as it was: the order of the heads, the other words, the
// references that stand before a segment's first word.
#pragma once

#include <cstddef>

#include "thes_answer.h"
#include "thes_data.h"

namespace thes {

// Each returns how many words it left out.
std::size_t leave_out_obsolete(Group& group);
std::size_t leave_out_obsolete(Lookup& lookup);
std::size_t leave_out_obsolete(Entry& entry);

}  // namespace thes
