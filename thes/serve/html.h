// Writing text safely into pages and addresses: every text from the
// e-text or from a request goes through one of these where it lands (HTML
// text or attribute, a path segment or query value of an address), and
// what a request asks for is checked before anything reads it.
#pragma once

#include <string>
#include <string_view>

#include "thes_text.h"

namespace thes::web {

// HTML text or a quoted attribute value: & < > " ' as references; bytes
// that are not UTF-8 as U+FFFD, control bytes (the e-text has some) as
// U+FFFD too, but tab and line end.
std::string escape(std::string_view text);

// A path segment or query value: thes::percent_encode (thes_text.h).
using thes::percent_encode;

// Whether the bytes are UTF-8 without a control byte (NUL included).
bool clean_text(std::string_view text);

// Whether a decoded request path may be served: clean text, starting with
// '/', without a segment "." or ".." (the site serves no files, but an
// address that tries to leave it is answered as what it is), nor a
// backslash.
bool clean_path(std::string_view path);

}  // namespace thes::web
