// Usage labels: the bracketed texts that the e-text puts after a word
// ("ens [Lat]", "unideal [obs3]", "buck [U.S.]"), sorted into a small
// vocabulary that readers and programs can rely on.
//
// Each label has a kind: "obsolete"; "language", with its ISO 639-1 code
// ("Lat", "Lat." and "Latin" are all Latin, "la"); "region" (U.S.,
// British, Scottish, ...); "register" (colloquial, slang, vulgar, ...);
// "field" (medicine, law, chemistry, ...); "quotation" (Hamlet, Pope, ...,
// its source as written); anything else a "note", as written. The
// spellings of one label fold into one name ("obs3" and "obsolete" are
// "obsolete", "coll." and "coll" are "colloquial").
#pragma once

#include <string>
#include <string_view>

namespace qz {

struct Label {
    const char* kind = "note";
    const char* code = "";  // ISO 639-1, for a language
    std::string name;       // as shown: "Latin", "obsolete", "Latin: with a grain of salt"
};

// The label of a text as the e-text wrote it (UTF-8). A text of several
// parts (the converter turns the commas of a label into blanks, so that
// two blanks stand where a comma stood: "Latin  with a grain of salt")
// takes the kind of its first part; a language followed by a gloss is
// shown "Latin: with a grain of salt", other parts are joined by ", ".
Label classify_label(std::string_view text);

}  // namespace qz
