// The JSON reader of the tests: nlohmann-json parses, strictly (UTF-8
// checked, nothing after the document); the tree is copied into Json.
#include "json_reader.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace qz_test {
namespace {

// Recurses through arrays and objects, so the result is a full copy that holds nothing of the
// parser's tree. A null keeps the defaults of Json.
Json convert(const nlohmann::json& j) {
    Json out;
    switch (j.type()) {
    case nlohmann::json::value_t::null:
        break;
    case nlohmann::json::value_t::boolean:
        out.type = Json::boolean;
        out.flag = j.get<bool>();
        break;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        out.type = Json::number;
        // dump() writes the parsed value anew, so 1.50 in the document becomes the text 1.5.
        out.text = j.dump();
        break;
    case nlohmann::json::value_t::string:
        out.type = Json::string;
        out.text = j.get<std::string>();
        break;
    case nlohmann::json::value_t::array:
        out.type = Json::array;
        for (const auto& item : j) out.items.push_back(convert(item));
        break;
    case nlohmann::json::value_t::object:
        out.type = Json::object;
        // Names are unique by now: of a repeated name the parser keeps the last value.
        for (const auto& [name, value] : j.items()) out.fields.emplace(name, convert(value));
        break;
    default:
        throw std::runtime_error("JSON: a value of an unexpected type");
    }
    return out;
}

}  // namespace

// The reference points into this tree and is valid only while the tree lives.
const Json& Json::operator[](const std::string& name) const {
    const auto found = fields.find(name);
    if (type != object || found == fields.end()) throw std::runtime_error("JSON: no field " + name);
    return found->second;
}

const Json& Json::operator[](std::size_t i) const {
    if (type != array || i >= items.size()) throw std::runtime_error("JSON: no item " + std::to_string(i));
    return items[i];
}

// No type is checked: a number gives its text, a null, boolean, array or object an empty string,
// and a Json without items an empty vector.
std::vector<std::string> Json::strings() const {
    std::vector<std::string> result;
    for (const Json& item : items) result.push_back(item.text);
    return result;
}

Json parse_json(const std::string& document) {
    try {
        // The runtime_error of convert is no nlohmann exception and passes the catch unchanged.
        return convert(nlohmann::json::parse(document));
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("JSON: ") + e.what());
    }
}

}  // namespace qz_test
