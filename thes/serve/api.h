// The JSON of the server's own answers, which have no command: the book's
// tree at one node (/api/browse/K) and the search box's list
// (/api/suggest?q=TEXT). Written by nlohmann-json, as the command's.
#pragma once

#include <string>
#include <vector>

#include "thes_book.h"

namespace thes::web {

// {"browse": {"node", "name", "path": [{"node", "name"}], "heads", "words",
//  "headings": [{"node", "name", "heads", "words"}],
//  "entries": [{"number", "names", "words"}]}}
std::string browse_json(const Book& book, std::size_t node);
// {"word": TEXT, "key": KEY, "offers": [...]}
std::string offers_json(const std::string& typed, const std::vector<std::string>& offers);

}  // namespace thes::web
