// Relatedness as JSON.
#include "related/related_json.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "thes_json.h"

namespace thes {
namespace {

using Json = nlohmann::ordered_json;

// The score, where they meet, and the keys of the two places that scored.
void add_score(Json& out, const Relation& r) {
    // A whole score as an integer (18), else to two decimals (18.5).
    const double score = std::round(r.score * 100) / 100;
    // The test is on the rounded score, so 17.996 becomes 18 and is written as an integer.
    out["score"] = score == std::floor(score) ? Json(static_cast<std::int64_t>(score)) : Json(score);
    out["shared"] = r.shared;
    out["word_places"] = {r.places1, r.places2};  // how many places each word has
    // An empty string, the sign that the words do not meet, is written as null, so the key is
    // present either way.
    out["meets"] = r.meets.empty() ? Json(nullptr) : Json(r.meets);
    out["place"] = r.place.empty() ? Json(nullptr) : Json(r.place);
    out["scored"] = json_strings({r.first.key, r.second.key});
}

}  // namespace

// Puts the first word before the second in every array, so that a reader can match words, keys,
// lookups and places by index.
std::string json_relation(const Lookup& first, const Lookup& second, const Relation* relation) {
    Json r = Json::object();
    r["words"] = json_strings({first.asked, second.asked});
    r["keys"] = json_strings({first.key, second.key});
    r["found"] = relation != nullptr;
    Json lookups = Json::array();
    for (const Lookup* l : {&first, &second}) lookups.push_back(json_lookup_form(*l));
    r["lookups"] = std::move(lookups);
    // missing can be an empty array: relation is also null when both words were found but have no
    // score.
    if (!relation) {
        Json missing = Json::array();
        for (const Lookup* l : {&first, &second}) {
            if (l->kind != Lookup::Kind::miss) continue;
            Json m = Json::object();
            m["word"] = l->asked;
            m["suggestions"] = json_strings(l->suggestions);
            missing.push_back(std::move(m));
        }
        r["missing"] = std::move(missing);
    } else {
        add_score(r, *relation);
        // Holds one entry for each word even when both share a head and group, unlike the text
        // form, which shows those once.
        Json places = Json::array();
        for (const auto& [head, at] : {std::pair{&relation->first_head, &relation->first},
                                       std::pair{&relation->second_head, &relation->second}}) {
            Json p = json_head_fields(*head);
            p["place"] = json_place(*at);
            places.push_back(std::move(p));
        }
        r["places"] = std::move(places);
    }
    Json out = Json::object();
    out["related"] = std::move(r);
    return json_document(out);
}

std::string json_choices(const Lookup& word, const std::vector<Lookup>& options, const std::vector<Choice>& choices) {
    Json c = json_lookup_form(word);
    Json best = Json::array(), all = Json::array();
    for (const Choice& choice : choices) {
        const Lookup& o = options[choice.option];
        // Options tied at rank 1 all go in, and best stays an empty array when none has a score.
        if (choice.rank == 1) best.push_back(o.asked);
        Json option = json_lookup_form(o);
        // Rank 0 means no score and is written as null. Such an option also gets a null score, and
        // none of the other keys that add_score() writes.
        option["rank"] = choice.rank ? Json(choice.rank) : Json(nullptr);
        if (choice.relation)
            add_score(option, *choice.relation);
        else
            option["score"] = nullptr;
        all.push_back(std::move(option));
    }
    c["best"] = std::move(best);
    c["options"] = std::move(all);
    Json out = Json::object();
    out["choose"] = std::move(c);
    return json_document(out);
}

}  // namespace thes
