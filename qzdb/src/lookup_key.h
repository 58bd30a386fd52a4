// The lookup key of a word or phrase: the form under which the database
// finds it and under which `thes` looks up what a person typed.
//
// From a UTF-8 text: control bytes (below 0x20) and the mark '|' removed;
// then, where the text holds anything but ASCII, Unicode's compatibility
// forms made plain and every character composed (NFKC: "ﬁ" is "fi", "e"
// followed by a combining acute accent is "é"), characters that Unicode
// calls ignorable (a soft hyphen, a zero-width space, a direction mark)
// removed, accents and other marks taken off, case folded as Unicode folds
// it ("É" to "e", "ß" to "ss"), "æ" made "ae" and "ø" "o", by utf8proc;
// then letters A to Z folded to lower case, runs of blanks made one blank
// and blanks at either end dropped. A byte that is not part of valid UTF-8
// is kept as it is, so a key is valid UTF-8 whenever the text is. Two
// spellings that differ only in these ways have one key: "Love", "love"
// and "love|" are all "love"; "café" (however its accent is typed), "CAFÉ"
// and "cafe" are "cafe". A text of ASCII alone takes a fast path of one
// pass over its bytes, with the same result.
#pragma once

#include <string>
#include <string_view>

namespace qz {

std::string lookup_key(std::string_view utf8);

// The same with the accents kept: the spelling that a person who typed
// the word with its accents would be looking for, in lower case ("Café"
// and "café|" give "café", however the accent was typed; "Light" gives
// "light"). Compatibility forms are made plain and ignorable characters
// removed as in the key, but each character is only put in lower case,
// not folded ("ß", "æ" and "ø" stay). It differs from the key only where
// the text holds a character that is not ASCII.
std::string lower_spelling(std::string_view utf8);

}  // namespace qz
