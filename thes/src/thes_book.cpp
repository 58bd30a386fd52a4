// The book's tree, read once from the heads' Ref and Ndx statements, and
// the pairs of opposite heads.
//
// Two heads form a pair when the e-text marks one as the other's opposite
// ("{opp. 100}", a cross reference "opp"), or when they follow each other
// under the same heading and their names are opposites: a name of the one
// is a name of the other with a negating prefix (Existence, Inexistence),
// or WordNet gives it as an antonym of the other's, any word of the
// antonym's synonym set counting (light: "dark, darkness"; love: hate).
#include "thes_book.h"

#include <algorithm>
#include <map>

#include "lookup_key.h"
#include "qz_db.h"

namespace thes {
namespace {

constexpr const char* heads_sql =
    "SELECT arg1_object, arg2_text FROM statements WHERE link = 'Ref' ORDER BY id";
constexpr const char* name_sql = "SELECT name FROM objects WHERE id = ?1";
// Each head's headings, the nearest first.
constexpr const char* headings_sql =
    "SELECT m.arg2_object, o.id, o.name FROM statements AS m JOIN objects AS o ON o.id = m.arg1_object "
    "WHERE m.link <> 'In' AND m.link = 'Ndx' ORDER BY m.id";
constexpr const char* words_sql =
    "SELECT p.parent_id, count(*) FROM statements AS s "
    "JOIN objects AS sg ON sg.id = s.arg1_object AND sg.class = 'Segm' JOIN objects AS g ON g.id = sg.parent_id "
    "JOIN objects AS p ON p.id = g.parent_id "
    "WHERE s.link <> 'In' AND s.link IN ('N', 'V', 'Adj', 'Adv', 'Int', 'Phr') GROUP BY p.parent_id";
constexpr const char* opposites_sql =
    "SELECT arg1_object, coalesce(arg3_text, '') FROM statements "
    "WHERE link <> 'In' AND link = 'Rel' AND arg2_text = 'opp' ORDER BY id";

// The keys of a head's names: "Melody-Concord" is melody and concord.
std::vector<std::string> name_keys(const std::string& names) {
    std::vector<std::string> keys;
    for (std::size_t at = 0; at <= names.size();) {
        std::size_t end = names.find('-', at);
        if (end == std::string::npos) end = names.size();
        if (std::string key = qz::lookup_key(names.substr(at, end - at)); !key.empty()) keys.push_back(key);
        at = end + 1;
    }
    return keys;
}

bool negation_of(const std::string& word, const std::string& other) {
    for (const char* prefix : {"in", "un", "non", "dis", "im", "il", "ir"}) {
        const std::string p = prefix;
        if (word.size() == p.size() + other.size() && word.starts_with(p) && word.ends_with(other)) return true;
        if (word == p + "-" + other) return true;
    }
    return false;
}

}  // namespace

Book::Book(Thesaurus& t) {
    nodes_.push_back({});
    std::map<std::int64_t, std::size_t> head_at;
    qz::Query& q = t.query(heads_sql);
    while (q.row()) {
        const std::int64_t id = q.column_integer(0);
        if (head_at.try_emplace(id, heads_.size()).second) heads_.push_back({id, q.column_text(1), "", 0, 0});
    }
    for (Book_head& h : heads_) {
        qz::Query& n = t.query(name_sql);
        n.integer(1, h.id);
        while (n.row()) h.names = n.column_text(0);
        // The names are the head's name less its number.
        if (const std::string suffix = "." + h.number; !h.number.empty() && h.names.ends_with(suffix))
            h.names.resize(h.names.size() - suffix.size());
    }
    std::map<std::int64_t, std::vector<std::pair<std::int64_t, std::string>>> headings;
    qz::Query& hq = t.query(headings_sql);
    while (hq.row()) headings[hq.column_integer(0)].emplace_back(hq.column_integer(1), hq.column_text(2));
    qz::Query& wq = t.query(words_sql);
    while (wq.row())
        if (auto at = head_at.find(wq.column_integer(0)); at != head_at.end())
            heads_[at->second].words = static_cast<std::size_t>(wq.column_integer(1));

    // Nodes by the heading's object id; the classes without a heading by name.
    std::map<std::int64_t, std::size_t> node_of;
    std::map<std::string, std::size_t> class_node;
    auto child = [this](std::size_t parent, const std::string& name) {
        nodes_.push_back({name, parent, {}, {}, 0, 0});
        nodes_[parent].children.push_back(nodes_.size() - 1);
        return nodes_.size() - 1;
    };
    for (std::size_t i = 0; i < heads_.size(); ++i) {
        Book_head& h = heads_[i];
        auto& above = headings[h.id];  // the nearest first
        std::size_t node = 0;
        if (above.empty() || !above.back().second.starts_with("CLASS "))
            if (const std::string c = class_of_head(h.number); !c.empty()) {
                auto [at, added] = class_node.try_emplace(c, 0);
                if (added) at->second = child(0, c);
                node = at->second;
            }
        for (auto it = above.rbegin(); it != above.rend(); ++it) {
            auto [at, added] = node_of.try_emplace(it->first, 0);
            if (added) at->second = child(node, it->second);
            node = at->second;
        }
        h.node = node;
        nodes_[node].heads.push_back(i);
        for (std::size_t n = node;; n = nodes_[n].parent) {
            ++nodes_[n].head_count;
            nodes_[n].word_count += h.words;
            if (n == 0) break;
        }
    }
    qz::Query& oq = t.query(opposites_sql);
    while (oq.row())
        if (auto at = head_at.find(oq.column_integer(0)); at != head_at.end())
            opposites_.emplace_back(heads_[at->second].number, oq.column_text(1));
}

std::optional<std::size_t> Book::head(const std::string& number) const {
    for (std::size_t i = 0; i < heads_.size(); ++i)
        if (heads_[i].number == number) return i;
    return std::nullopt;
}

std::vector<std::size_t> Book::path(std::size_t node) const {
    std::vector<std::size_t> path;
    for (std::size_t n = node; n != 0 && n < nodes_.size(); n = nodes_[n].parent) path.push_back(n);
    std::reverse(path.begin(), path.end());
    return path;
}

bool Book::pair(std::size_t a, std::size_t b, Morphology& morphology) const {
    if (heads_[a].node != heads_[b].node) return false;
    const std::vector<std::string> names_a = name_keys(heads_[a].names), names_b = name_keys(heads_[b].names);
    for (const std::string& x : names_a)
        for (const std::string& y : names_b)
            if (negation_of(x, y) || negation_of(y, x)) return true;
    auto antonym_of = [&](const std::vector<std::string>& from, const std::vector<std::string>& to) {
        for (const std::string& x : from)
            for (const std::string& antonym : morphology.antonyms(x))
                if (std::find(to.begin(), to.end(), antonym) != to.end()) return true;
        return false;
    };
    return antonym_of(names_a, names_b) || antonym_of(names_b, names_a);
}

std::optional<std::size_t> Book::opposite(std::size_t h, Morphology& morphology) const {
    for (const auto& [from, to] : opposites_) {
        const std::string& other = from == heads_[h].number ? to : to == heads_[h].number ? from : "";
        if (!other.empty())
            if (const auto at = head(other)) return at;
    }
    if (h > 0 && paired_with_next(h - 1, morphology)) return h - 1;
    if (paired_with_next(h, morphology)) return h + 1;
    return std::nullopt;
}

// Neighbours that match are paired from the first of a run on: in a run
// of three that match (A B C), A goes with B and C alone, so that each
// head has one opposite and it has that head as its own.
bool Book::paired_with_next(std::size_t h, Morphology& morphology) const {
    return h + 1 < heads_.size() && pair(h, h + 1, morphology) && !(h > 0 && paired_with_next(h - 1, morphology));
}

}  // namespace thes
