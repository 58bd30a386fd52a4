// The lookup key of a word or phrase: the form under which the database
// finds it and under which `thes` looks up what a person typed.
//
// From a UTF-8 text: letters folded to lower case (A to Z and the Greek
// capitals), the accented letters of Latin-1 (which hold every accented
// letter of code page 437) folded to their letter without the accent, in
// lower case (Æ and æ to "ae"), control bytes (below 0x20) and the mark
// '|' removed, runs of blanks made one blank, blanks at either end
// dropped. Every other byte is kept as it is, so a key is valid UTF-8
// whenever the text is. Two spellings that differ only in these ways have
// one key: "Love", "love" and "love|" are all "love", "café" and "cafe"
// are "cafe".
#pragma once

#include <string>
#include <string_view>

namespace qz {

std::string lookup_key(std::string_view utf8);

// The same with the accents kept: the spelling that a person who typed
// the word with its accents would be looking for, in lower case ("Café"
// and "café|" give "café"; "Light" gives "light"). It differs from the
// key only where the text holds an accented letter of Latin-1.
std::string lower_spelling(std::string_view utf8);

}  // namespace qz
