// A small JSON reader for the tests: parses a whole document into a tree,
// or throws std::runtime_error naming the offset where it went wrong.
// Enough of JSON to read back what thes writes: objects, arrays, strings
// with every escape (\uXXXX as UTF-8, surrogate pairs joined), numbers
// (kept as their text), true, false and null.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qz_test {

struct Json {
    enum Type { null, boolean, number, string, array, object } type = null;
    bool flag = false;
    std::string text;                    // a string, or a number as written
    std::vector<Json> items;             // an array
    std::map<std::string, Json> fields;  // an object

    const Json& operator[](const std::string& name) const;  // throws when missing
    const Json& operator[](std::size_t i) const;             // throws when out of range
    // The strings of an array of strings.
    std::vector<std::string> strings() const;
};

Json parse_json(const std::string& document);

}  // namespace qz_test
