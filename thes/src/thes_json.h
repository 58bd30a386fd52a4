// The answers of `thes --json`: one JSON document for all the words of a
// run, for scripts, the same that the server gives at its /api addresses.
// Names are given as stored (UTF-8; control bytes escaped as JSON
// requires, a byte that is not UTF-8 as U+FFFD), each document on one
// line, written by nlohmann-json.
//
//   {"lookups": [{"word", "key", "found", "answer", "looked_up", "see_also", "heads": [...]} or
//                {"word", "key", "found": false, "answer": null, "suggestions": [...]}]}
//   {"entry": {...}} or {"entry": null, "number": "..."}
// and the parts of them that the answers of relatedness share
// (related/related_json.h).
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "thes_answer.h"
#include "thes_data.h"

namespace thes {

std::string json_lookups(const std::vector<Lookup>& lookups);
std::string json_entry(const std::string& number, const Entry* entry);

nlohmann::ordered_json json_strings(const std::vector<std::string>& items);
// A head's "head", "number", "names" and "path".
nlohmann::ordered_json json_head_fields(const Head& head);
// A place's "word", "stored", "pos", "group", "segment" and "segments".
nlohmann::ordered_json json_place(const Place& place);
// What a lookup found, without its heads: "word", "key", "found",
// "answer", then "looked_up", or for a miss "suggestions".
nlohmann::ordered_json json_lookup_form(const Lookup& lookup);

// A JSON string of the bytes.
std::string json_string(const std::string& text);
// A whole document: one line, then a line end.
std::string json_document(const nlohmann::ordered_json& value);

}  // namespace thes
