// JSON answers, built as nlohmann::ordered_json values (the keys in the
// order they are set) and written on one line each, bytes that are not
// UTF-8 replaced by U+FFFD, and the characters that a terminal would obey
// (DEL, the C1 controls, the direction overrides and isolates) written as
// \u escapes: the same strings to a reader of JSON, nothing raw on a
// terminal.
#include "thes_json.h"

#include <nlohmann/json.hpp>

#include "thes_text.h"

namespace thes {
namespace {

using Json = nlohmann::ordered_json;

// Starting from an explicit array makes an empty list come out as [], where a default Json value
// would be null.
Json strings(const std::vector<std::string>& items) {
    Json out = Json::array();
    for (const std::string& item : items) out.push_back(item);
    return out;
}

// The words of a group as shown, segment by segment.
Json segments(const Group& g) {
    // Each segment gives one inner array, even a segment without words, so the "segment" and
    // "word" indexes that notes() writes count straight into this result.
    Json out = Json::array();
    for (const Segment& s : g.segments) {
        Json words = Json::array();
        for (const std::string& w : s.words) words.push_back(shown_word(w));
        out.push_back(std::move(words));
    }
    return out;
}

// The labels and cross references of a group's words, each with the index
// of its segment and word (a reference: how many of the segment's words
// come before it).
void notes(Json& out, const Group& g) {
    // Both lists are flat for the whole group and are set even when empty, so a reader finds
    // "labels" and "references" in each group and place.
    Json labels = Json::array(), refs = Json::array();
    for (std::size_t s = 0; s < g.segments.size(); ++s) {
        const Segment& segment = g.segments[s];
        for (std::size_t w = 0; w < segment.words.size(); ++w)
            for (const Word_label& l : segment.labels_of(w)) {
                Json label = Json::object();
                label["segment"] = s;
                label["word"] = w;
                label["label"] = l.name;
                label["kind"] = l.kind;
                // Both branches are wrapped in Json because ?: needs one type; an empty code
                // becomes null, not "".
                label["code"] = l.code.empty() ? Json(nullptr) : Json(l.code);
                labels.push_back(std::move(label));
            }
        for (const Reference& r : segment.refs) {
            Json ref = Json::object();
            ref["segment"] = s;
            ref["after"] = r.after;
            ref["kind"] = r.kind;
            ref["target"] = r.target;
            // Only a reference of kind "head" that has names shows them; the others still carry
            // the key, as null.
            ref["names"] = r.kind == "head" && !r.names.empty() ? Json(r.names) : Json(nullptr);
            ref["gloss"] = r.gloss.empty() ? Json(nullptr) : Json(r.gloss);
            refs.push_back(std::move(ref));
        }
    }
    out["labels"] = std::move(labels);
    out["references"] = std::move(refs);
}

Json group(const Group& g) {
    Json out = Json::object();
    out["pos"] = g.pos;
    out["group"] = g.label;
    out["segments"] = segments(g);
    notes(out, g);
    return out;
}

// The fields common to a head in a lookup, an entry and a relation. Callers add their own keys to
// the returned object, and since keys keep the order they are set in, these four come first.
Json head_fields(const Head& h) {
    Json out = Json::object();
    out["head"] = h.name;
    out["number"] = h.number;
    out["names"] = h.names;
    out["path"] = strings(h.path);
    return out;
}

// "word" is the text for display and "stored" the same word unchanged. "segment" is an index into
// the "segments" of this same object, so code that removes segments from p.group must also correct
// p.segment.
Json place(const Place& p) {
    Json out = Json::object();
    out["word"] = shown_word(p.word);
    out["stored"] = p.word;
    out["pos"] = p.group.pos;
    out["group"] = p.group.label;
    out["segment"] = p.segment;
    out["segments"] = segments(p.group);
    notes(out, p.group);
    return out;
}

Json lookup(const Lookup& l) {
    // Indexed by the value of Lookup::Kind: the kinds other than miss must be numbered 0, 1 and 2
    // in this order. A new kind needs its text here, or the index below runs past the array.
    constexpr const char* answers[] = {"word", "base forms", "phrases"};
    const bool found = l.kind != Lookup::Kind::miss;
    Json out = Json::object();
    out["word"] = l.asked;
    out["key"] = l.key;
    out["found"] = found;
    out["answer"] = found ? Json(answers[static_cast<int>(l.kind)]) : Json(nullptr);
    // A miss ends here: it has suggestions but no "heads" key at all, so readers should test
    // "found" first.
    if (!found) {
        out["suggestions"] = strings(l.suggestions);
        return out;
    }
    out["looked_up"] = strings(l.shown);
    out["see_also"] = strings(l.see_also);
    // Present only when obsolete words were to be left out: 0 then means that there were none, and
    // a missing key that the lookup was not filtered.
    if (l.modern) out["obsolete_left_out"] = l.left_out;
    Json heads = Json::array();
    for (const Head_places& h : l.heads) {
        Json head = head_fields(h.head);
        head["rank"] = h.rank;
        head["count"] = h.count;
        Json places = Json::array();
        for (const Place& p : h.places) places.push_back(place(p));
        head["places"] = std::move(places);
        heads.push_back(std::move(head));
    }
    out["heads"] = std::move(heads);
    return out;
}

// The JSON text that nlohmann-json wrote, with DEL, U+0080 to U+009F,
// U+202A to U+202E and U+2066 to U+2069 as \uXXXX. They only stand inside
// strings, where an escape means the same character.
std::string escaped(const std::string& json) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto b = static_cast<unsigned char>(json[i]);
        unsigned c = 0;
        std::size_t length = 1;
        if (b == 0x7F) {
            c = b;
        } else if (b == 0xC2 && i + 1 < json.size() && static_cast<unsigned char>(json[i + 1]) <= 0x9F) {
            c = static_cast<unsigned char>(json[i + 1]), length = 2;  // a continuation byte: 0x80 to 0x9F
        } else if (b == 0xE2 && i + 2 < json.size()) {
            // Joins the payload bits of a three-byte sequence; the lead byte E2 stands for 0x2000.
            // For E2 80 AE that is 0x2000 | 0 << 6 | 0x2E = 0x202E, which is escaped; for E2 80 94
            // it is 0x2014, which is not, so its bytes are copied one by one.
            const unsigned code = 0x2000 | (static_cast<unsigned char>(json[i + 1]) & 0x3F) << 6 |
                                  (static_cast<unsigned char>(json[i + 2]) & 0x3F);
            if ((code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069)) c = code, length = 3;
        }
        if (c == 0) {
            out += json[i];
            continue;
        }
        out += "\\u";
        for (const int shift : {12, 8, 4, 0}) out += hex[(c >> shift) & 0xF];
        // The loop's own ++i passes one byte of the character, this the rest: 2 more after an E2
        // sequence, none after DEL.
        i += length - 1;
    }
    return out;
}

}  // namespace

// An indent of -1 keeps the document on one line, and the replace handler avoids the exception
// that dump() throws by default on bytes that are not UTF-8. Escaping must come after dump(): a
// backslash put into the value earlier would itself be escaped.
std::string json_document(const nlohmann::ordered_json& value) {
    return escaped(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)) + "\n";
}

// Has no line end, unlike json_document(), so the result can be put inside other text.
std::string json_string(const std::string& text) {
    return escaped(Json(text).dump(-1, ' ', false, Json::error_handler_t::replace));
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
    // A null entry means that none was found; the number is given back as it was passed in.
    if (!entry) {
        out["entry"] = nullptr;
        out["number"] = number;
        return json_document(out);
    }
    Json e = head_fields(entry->head);
    e["descriptions"] = strings(entry->descriptions);
    e["cross_references"] = strings(entry->cross_refs);
    Json groups = Json::array();
    for (const Group& g : entry->groups) groups.push_back(group(g));
    e["groups"] = std::move(groups);
    Json from = Json::array();
    // These heads are written without "path", which is why head_fields() is not used.
    for (const Head& h : entry->referred_from) {
        Json head = Json::object();
        head["head"] = h.name;
        head["number"] = h.number;
        head["names"] = h.names;
        from.push_back(std::move(head));
    }
    e["referred_from"] = std::move(from);
    if (entry->modern) e["obsolete_left_out"] = entry->left_out;
    out["entry"] = std::move(e);
    return json_document(out);
}

std::string json_relation(const Lookup& first, const Lookup& second, const Relation* relation) {
    Json r = Json::object();
    r["words"] = strings({first.asked, second.asked});
    r["keys"] = strings({first.key, second.key});
    r["found"] = relation != nullptr;
    if (!relation) {
        Json missing = Json::array();
        // Pointers, because a braced list of the lookups themselves would copy them. Only misses
        // are listed, so "missing" is empty when both words were found but no relation was passed.
        for (const Lookup* l : {&first, &second}) {
            if (l->kind != Lookup::Kind::miss) continue;
            Json m = Json::object();
            m["word"] = l->asked;
            m["suggestions"] = strings(l->suggestions);
            missing.push_back(std::move(m));
        }
        r["missing"] = std::move(missing);
    } else {
        r["score"] = relation->score;
        r["meets"] = relation->meets.empty() ? Json(nullptr) : Json(relation->meets);
        r["place"] = relation->place.empty() ? Json(nullptr) : Json(relation->place);
        Json places = Json::array();
        // Pairs each head with its own place, first word before second, so "places" has the same
        // order as "words" and "keys".
        for (const auto& [head, at] : {std::pair{&relation->first_head, &relation->first},
                                       std::pair{&relation->second_head, &relation->second}}) {
            Json p = head_fields(*head);
            p["place"] = place(*at);
            places.push_back(std::move(p));
        }
        r["places"] = std::move(places);
    }
    Json out = Json::object();
    out["related"] = std::move(r);
    return json_document(out);
}

}  // namespace thes
