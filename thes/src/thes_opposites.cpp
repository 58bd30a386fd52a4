// The pairs of opposite heads (thes_opposites.h says when two heads pair).
#include "thes_opposites.h"

#include <algorithm>
#include <map>
#include <memory>

#include "lookup_key.h"
#include "qz_db.h"
#include "thes_data.h"

namespace thes {
namespace {

constexpr const char* numbers_sql = "SELECT arg1_object, arg2_text FROM statements WHERE link = 'Ref' ORDER BY id";
constexpr const char* marked_sql =
    "SELECT n.arg2_text, coalesce(r.arg3_text, '') FROM statements AS r "
    "JOIN statements AS n ON n.arg1_object = r.arg1_object AND n.link <> 'In' AND n.link = 'Ref' "
    "WHERE r.link <> 'In' AND r.link = 'Rel' AND r.arg2_text = 'opp' ORDER BY r.id";
constexpr const char* name_sql = "SELECT name FROM objects WHERE id = ?1";
constexpr const char* nearest_sql =
    "SELECT arg1_object FROM statements WHERE link <> 'In' AND link = 'Ndx' AND arg2_object = ?1 ORDER BY id LIMIT 1";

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

std::vector<std::pair<std::string, std::string>> marked_opposites(Thesaurus& t) {
    std::vector<std::pair<std::string, std::string>> marked;
    qz::Query& q = t.query(marked_sql);
    while (q.row()) marked.emplace_back(q.column_text(0), q.column_text(1));
    return marked;
}

Opposites::Opposites(std::vector<std::int64_t> ids, std::vector<std::string> numbers,
                     std::vector<std::pair<std::string, std::string>> marked, std::function<Pairing_head(std::size_t)> head)
    : ids_(std::move(ids)), numbers_(std::move(numbers)), marked_(std::move(marked)), head_(std::move(head)) {}

Opposites::Opposites(Thesaurus& t) {
    qz::Query& q = t.query(numbers_sql);
    while (q.row()) {
        ids_.push_back(q.column_integer(0));
        numbers_.push_back(q.column_text(1));
    }
    auto ids = std::make_shared<std::vector<std::int64_t>>(ids_);
    marked_ = marked_opposites(t);
    auto known = std::make_shared<std::map<std::size_t, Pairing_head>>();
    auto numbers = std::make_shared<std::vector<std::string>>(numbers_);
    head_ = [&t, ids, numbers, known](std::size_t i) {
        auto [at, added] = known->try_emplace(i);
        if (!added) return at->second;
        const std::int64_t id = (*ids)[i];
        qz::Query& n = t.query(name_sql);
        n.integer(1, id);
        while (n.row()) at->second.names = n.column_text(0);
        // The names are the head's name less its number.
        if (const std::string suffix = "." + (*numbers)[i]; at->second.names.ends_with(suffix))
            at->second.names.resize(at->second.names.size() - suffix.size());
        // Right under its nearest heading; a head with none, under its class.
        qz::Query& h = t.query(nearest_sql);
        h.integer(1, id);
        while (h.row()) at->second.node = h.column_integer(0);
        if (at->second.node == 0) at->second.node = -class_number((*numbers)[i]);
        return at->second;
    };
}

std::optional<std::size_t> Opposites::place(const std::string& number) const {
    for (std::size_t i = 0; i < numbers_.size(); ++i)
        if (numbers_[i] == number) return i;
    return std::nullopt;
}

bool Opposites::pair(std::size_t a, std::size_t b, Morphology& morphology) const {
    const Pairing_head first = head_(a), second = head_(b);
    if (first.node != second.node) return false;
    const std::vector<std::string> names_a = name_keys(first.names), names_b = name_keys(second.names);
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

bool Opposites::marked(std::size_t h) const {
    return std::any_of(marked_.begin(), marked_.end(),
                       [&](const auto& pair) { return pair.first == numbers_[h] || pair.second == numbers_[h]; });
}

std::optional<std::size_t> Opposites::opposite(std::size_t h, Morphology& morphology) const {
    for (const auto& [from, to] : marked_) {
        const std::string& other = from == numbers_[h] ? to : to == numbers_[h] ? from : "";
        if (!other.empty())
            if (const auto at = place(other)) return at;
    }
    if (h > 0 && paired_with_next(h - 1, morphology)) return h - 1;
    if (paired_with_next(h, morphology)) return h + 1;
    return std::nullopt;
}

bool Opposites::paired_with_next(std::size_t h, Morphology& morphology) const {
    return h + 1 < numbers_.size() && pair(h, h + 1, morphology) && !(h > 0 && paired_with_next(h - 1, morphology));
}

}  // namespace thes
