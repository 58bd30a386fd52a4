// The pairs of opposite heads (thes_opposites.h says when two heads pair).
#include "thes_opposites.h"

#include <algorithm>

#include "lookup_key.h"
#include "qz_db.h"
#include "thes_data.h"

namespace thes {
namespace {

// Opposite heads are found in two ways, marks first and neighbours second. marked_opposites reads
// the marked number pairs from the database in the shape the Opposites constructor takes. opposite
// goes through those pairs and turns to the heads just before and after only when no mark leads to
// a listed head. The neighbour test runs from paired_with_next to pair, which asks the head_
// callback for both heads on each call and compares their names; no result is kept between calls.
constexpr const char* marked_sql =
    "SELECT n.arg2_text, coalesce(r.arg3_text, '') FROM statements AS r "
    "JOIN statements AS n ON n.arg1_object = r.arg1_object AND n.link <> 'In' AND n.link = 'Ref' "
    "WHERE r.link <> 'In' AND r.link = 'Rel' AND r.arg2_text = 'opp' ORDER BY r.id";

// The keys of a head's names: "Melody-Concord" is melody and concord.
std::vector<std::string> name_keys(const std::string& names) {
    std::vector<std::string> keys;
    // The bound is <= so that an empty last piece is still visited; the step to end + 1 then ends
    // the loop. "Melody-Concord" (14 bytes) gives 0 to 6, then 7 to 14, then at is 15.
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
        // The length must be exactly prefix plus other: "inexistence" is 2 + 9 = 11 bytes. Without
        // that test "in" and any ending, such as "tence", would match too.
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

Opposites::Opposites(std::vector<std::string> numbers, std::vector<std::pair<std::string, std::string>> marked,
                     std::function<Pairing_head(std::size_t)> head)
    : numbers_(std::move(numbers)), marked_(std::move(marked)), head_(std::move(head)) {}

std::optional<std::size_t> Opposites::place(const std::string& number) const {
    for (std::size_t i = 0; i < numbers_.size(); ++i)
        if (numbers_[i] == number) return i;
    return std::nullopt;
}

bool Opposites::pair(std::size_t a, std::size_t b, Morphology& morphology) const {
    const Pairing_head first = head_(a), second = head_(b);
    // Comparing headings first spares the name and antonym work for heads under different
    // headings.
    if (first.node != second.node) return false;
    const std::vector<std::string> names_a = name_keys(first.names), names_b = name_keys(second.names);
    for (const std::string& x : names_a)
        for (const std::string& y : names_b)
            if (negation_of(x, y) || negation_of(y, x)) return true;
    // Antonyms may be listed from one side only, so the caller tries both directions.
    auto antonym_of = [&](const std::vector<std::string>& from, const std::vector<std::string>& to) {
        for (const std::string& x : from)
            for (const std::string& antonym : morphology.antonyms(x))
                if (std::find(to.begin(), to.end(), antonym) != to.end()) return true;
        return false;
    };
    return antonym_of(names_a, names_b) || antonym_of(names_b, names_a);
}

std::optional<std::size_t> Opposites::opposite(std::size_t h, Morphology& morphology) const {
    for (const auto& [from, to] : marked_) {
        // A mark works from either end. An empty string means that this mark is about other heads,
        // or that its other number is absent.
        const std::string& other = from == numbers_[h] ? to : to == numbers_[h] ? from : "";
        if (!other.empty())
            if (const auto at = place(other)) return at;
    }
    if (h > 0 && paired_with_next(h - 1, morphology)) return h - 1;
    if (paired_with_next(h, morphology)) return h + 1;
    return std::nullopt;
}

// Looks back recursively to the start of the run: h pairs forward only if h - 1 has not already
// taken it. With A B C all matching, A takes B, so B may not take C.
bool Opposites::paired_with_next(std::size_t h, Morphology& morphology) const {
    return h + 1 < numbers_.size() && pair(h, h + 1, morphology) && !(h > 0 && paired_with_next(h - 1, morphology));
}

}  // namespace thes
