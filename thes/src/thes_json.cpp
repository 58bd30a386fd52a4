// JSON answers, built as nlohmann::ordered_json values (the keys in the
// order they are set) and written on one line each, bytes that are not
// UTF-8 replaced by U+FFFD.
#include "thes_json.h"

#include <nlohmann/json.hpp>

#include "thes_text.h"

namespace thes {
namespace {

}  // namespace

using Json = nlohmann::ordered_json;

Json json_strings(const std::vector<std::string>& items) {
    Json out = Json::array();
    for (const std::string& item : items) out.push_back(item);
    return out;
}

namespace {

// The words of a group as shown, segment by segment.
Json segments(const Group& g) {
    Json out = Json::array();
    for (const Segment& s : g.segments) {
        Json words = Json::array();
        for (const std::string& w : s.words) words.push_back(shown_word(w));
        out.push_back(std::move(words));
    }
    return out;
}

Json group(const Group& g) {
    Json out = Json::object();
    out["pos"] = g.pos;
    out["group"] = g.label;
    out["segments"] = segments(g);
    return out;
}

}  // namespace

Json json_head_fields(const Head& h) {
    Json out = Json::object();
    out["head"] = h.name;
    out["number"] = h.number;
    out["names"] = h.names;
    out["path"] = json_strings(h.path);
    return out;
}

Json json_place(const Place& p) {
    Json out = Json::object();
    out["word"] = shown_word(p.word);
    out["stored"] = p.word;
    out["pos"] = p.group.pos;
    out["group"] = p.group.label;
    out["segment"] = p.segment;
    out["segments"] = segments(p.group);
    return out;
}

Json json_lookup_form(const Lookup& l) {
    constexpr const char* answers[] = {"word", "base forms", "inflected forms", "adjective", "phrases"};
    const bool found = l.kind != Lookup::Kind::miss;
    Json out = Json::object();
    out["word"] = l.asked;
    out["key"] = l.key;
    out["found"] = found;
    out["answer"] = found ? Json(answers[static_cast<int>(l.kind)]) : Json(nullptr);
    if (!found)
        out["suggestions"] = json_strings(l.suggestions);
    else
        out["looked_up"] = json_strings(l.shown);
    return out;
}

namespace {

Json lookup(const Lookup& l) {
    Json out = json_lookup_form(l);
    if (l.kind == Lookup::Kind::miss) return out;
    out["see_also"] = json_strings(l.see_also);
    Json heads = Json::array();
    for (const Head_places& h : l.heads) {
        Json head = json_head_fields(h.head);
        head["rank"] = h.rank;
        head["count"] = h.count;
        Json places = Json::array();
        for (const Place& p : h.places) places.push_back(json_place(p));
        head["places"] = std::move(places);
        heads.push_back(std::move(head));
    }
    out["heads"] = std::move(heads);
    return out;
}

}  // namespace

std::string json_document(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string json_string(const std::string& text) {
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string json_lookups(const std::vector<Lookup>& lookups) {
    Json all = Json::array();
    for (const Lookup& l : lookups) all.push_back(lookup(l));
    Json out = Json::object();
    out["lookups"] = std::move(all);
    return json_document(out);
}

std::string json_entry(const std::string& number, const Entry* entry) {
    Json out = Json::object();
    if (!entry) {
        out["entry"] = nullptr;
        out["number"] = number;
        return json_document(out);
    }
    Json e = json_head_fields(entry->head);
    e["descriptions"] = json_strings(entry->descriptions);
    e["cross_references"] = json_strings(entry->cross_refs);
    Json groups = Json::array();
    for (const Group& g : entry->groups) groups.push_back(group(g));
    e["groups"] = std::move(groups);
    out["entry"] = std::move(e);
    return json_document(out);
}

}  // namespace thes
