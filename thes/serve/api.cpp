// The browse and suggest documents.
#include "api.h"

#include <nlohmann/json.hpp>

#include "lookup_key.h"
#include "pages.h"
#include "thes_json.h"

namespace thes::web {

// One node's counts, path, headings and entries are gathered in `b`, which goes under a single
// "browse" key at the end. Headings go one level down; their own children are not followed.
std::string browse_json(const Book& book, std::size_t node) {
    using Json = nlohmann::ordered_json;
    // `at` throws std::out_of_range for a node past the end, so the unchecked `nodes()[node]` in
    // `counted` is reached only with a valid one.
    const Book_node& n = book.nodes().at(node);
    auto counted = [&](std::size_t k) {
        Json out = Json::object();
        out["node"] = k;
        out["name"] = book.nodes()[k].name;
        out["heads"] = book.nodes()[k].head_count;
        out["words"] = book.nodes()[k].word_count;
        return out;
    };
    Json b = counted(node);
    // The key is already there, so ordered_json changes its value to null and keeps its place.
    if (node == 0) b["name"] = nullptr;
    Json path = Json::array();
    for (const std::size_t p : book.path(node)) {
        Json step = Json::object();
        step["node"] = p;
        step["name"] = book.nodes()[p].name;
        path.push_back(std::move(step));
    }
    b["path"] = std::move(path);
    Json headings = Json::array();
    for (const std::size_t c : n.children) headings.push_back(counted(c));
    b["headings"] = std::move(headings);
    Json entries = Json::array();
    // n.heads holds indexes into book.heads(); "number" is the head's own number, not that index.
    for (const std::size_t h : n.heads) {
        Json e = Json::object();
        e["number"] = book.heads()[h].number;
        e["names"] = book.heads()[h].names;
        e["words"] = book.heads()[h].words;
        entries.push_back(std::move(e));
    }
    b["entries"] = std::move(entries);
    Json out = Json::object();
    out["browse"] = std::move(b);
    return json_document(out);
}

std::string offers_json(const std::string& typed, const std::vector<std::string>& offers) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["word"] = typed;
    out["key"] = qz::lookup_key(typed);
    out["offers"] = offers;
    // Each offer's page, as the site's links give it.
    nlohmann::ordered_json addresses = nlohmann::ordered_json::array();
    // One address per offer in the same order: addresses[i] belongs to offers[i].
    for (const std::string& o : offers) addresses.push_back(word_address(o));
    out["addresses"] = std::move(addresses);
    return json_document(out);
}

}  // namespace thes::web
