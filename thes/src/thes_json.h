// The answers of `thes --json`: one JSON document for all the words of a
// run, for scripts, the same that the server gives at its /api addresses.
// Names are given as stored (UTF-8; control bytes escaped as JSON
// requires, a byte that is not UTF-8 as U+FFFD), each document on one
// line, written by nlohmann-json.
//
//   {"lookups": [{"word", "key", "found", "answer", "looked_up", "see_also", "heads": [...]} or
//                {"word", "key", "found": false, "answer": null, "suggestions": [...]}]}
//   {"entry": {...}} or {"entry": null, "number": "..."}
//   {"related": {"words", "keys", "found", "score", "meets", "place", "places": [...]}}
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "thes_answer.h"
#include "thes_data.h"

namespace thes {

std::string json_lookups(const std::vector<Lookup>& lookups);
std::string json_entry(const std::string& number, const Entry* entry);
// `relation` is null when a word of the two is not found (its lookup is a
// miss, with its suggestions).
std::string json_relation(const Lookup& first, const Lookup& second, const Relation* relation);

// A JSON string of the bytes.
std::string json_string(const std::string& text);
// A whole document: one line, then a line end.
std::string json_document(const nlohmann::ordered_json& value);

}  // namespace thes
