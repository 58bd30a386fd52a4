// Whether a database is one that `thes` can read, by its schema.
#include "thes_schema.h"

#include <map>
#include <string>

#include "thes_data.h"

namespace thes {
namespace {

// What `thes` reads, and the kind of each as qz2sqlite writes it: the
// tables of a load, then what a load with lookup keys adds, then what a
// load with the e-text's cross references and labels adds.
struct Part {
    const char* name;
    const char* kind;
    int since;  // 0: every load; 1: with lookup keys; 2: with references and labels
};
constexpr Part parts[] = {
    {"objects", "a table", 0},        {"statements", "a table", 0},      {"frequencies", "a table", 0},
    {"key_list", "a table", 1},       {"objects_by_key", "an index", 1}, {"place_ids", "a view", 1},
    {"relatedness", "a view", 1},     {"segment_refs", "a table", 2},    {"word_labels", "a table", 2},
    {"meeting_odds", "a table", 2},
};
// The whole schema: a few dozen rows.
constexpr const char* schema_sql = "SELECT name, type, coalesce(sql, '') FROM sqlite_schema";

// What an entry of the schema is ("a table", "a view", ...).
std::string kind_of(const std::string& type, const std::string& text) {
    if (type == "table" && text.starts_with("CREATE VIRTUAL TABLE ")) return "a virtual table";
    return (type == "index" ? "an " : "a ") + type;
}

}  // namespace

void check_schema(qz::Database& db) {
    constexpr const char* missing[] = {
        "it is not a thesaurus database written by qz2sqlite",
        "it has no lookup keys: an older qz2sqlite wrote it; load it again",
        "it has no cross references, labels or odds of meeting: an older qz2sqlite wrote it; load it again",
    };
    std::map<std::string, std::string> found;  // name: kind
    qz::Query q(db, schema_sql);
    while (q.row()) found[q.column_text(0)] = kind_of(q.column_text(1), q.column_text(2));
    for (const int since : {0, 1, 2})
        for (const Part& part : parts) {
            if (part.since != since) continue;
            const auto it = found.find(part.name);
            if (it == found.end()) throw Not_thesaurus(missing[since]);
            if (it->second != part.kind)
                throw Not_thesaurus("its " + std::string(part.name) + " is " + it->second + ", where qz2sqlite writes " +
                                    part.kind);
        }
}

}  // namespace thes
