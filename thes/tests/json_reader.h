// The JSON reader of the tests: parses a whole document into a tree, or
// throws std::runtime_error saying where it went wrong (nlohmann-json
// parses, strictly). Numbers are kept as their text.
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
