// Relatedness counted from the ids of the places, the headings of their
// heads and the links between heads (relatedness.h says how).
#include "related/relatedness.h"

#include <algorithm>
#include <set>
#include <utility>

#include "qz_db.h"

namespace thes {
namespace {

// The places of a key: their statement (the order of the e-text), segment,
// group, paragraph and head.
constexpr const char* place_ids_sql =
    "SELECT s.id, sg.id, g.id, p.id, p.parent_id FROM objects AS w "
    "JOIN statements AS s ON s.arg2_object = w.id AND s.link <> 'In' "
    "JOIN objects AS sg ON sg.id = s.arg1_object AND sg.class = 'Segm' JOIN objects AS g ON g.id = sg.parent_id "
    "JOIN objects AS p ON p.id = g.parent_id "
    "WHERE w.key = ?1 AND s.link IN ('N', 'V', 'Adj', 'Adv', 'Int', 'Phr') ORDER BY s.id";
// A head's headings, the nearest first.
constexpr const char* headings_sql =
    "SELECT m.arg1_object, o.name FROM statements AS m JOIN objects AS o ON o.id = m.arg1_object "
    "WHERE m.link <> 'In' AND m.link = 'Ndx' AND m.arg2_object = ?1 ORDER BY m.id";
constexpr const char* number_sql =
    "SELECT arg2_text FROM statements WHERE arg1_object = ?1 AND link <> 'In' AND link = 'Ref' ORDER BY id LIMIT 1";
constexpr const char* name_sql = "SELECT name FROM objects WHERE id = ?1";
constexpr const char* has_refs_sql = "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'segment_refs'";
// The heads whose segments refer to a head.
constexpr const char* referrers_sql =
    "SELECT DISTINCT p.parent_id FROM segment_refs AS r JOIN objects AS sg ON sg.id = r.segment_id "
    "JOIN objects AS g ON g.id = sg.parent_id JOIN objects AS p ON p.id = g.parent_id "
    "WHERE r.target_id = ?1 AND r.kind = 'head'";

constexpr const char* class_numerals[] = {"I", "II", "III", "IV", "V", "VI"};

// Where one pair of places meets.
struct Meeting {
    Level level = Level::none;
    const char* meets = "";
    std::pair<std::int64_t, std::int64_t> at{0, 0};  // the object, or the two linked heads
};

const char* level_name(Level level) {
    switch (level) {
    case Level::segment: return "segment";
    case Level::group: return "group";
    case Level::part_of_speech: return "part of speech";
    case Level::head: return "head";
    case Level::heads: return "group of heads";
    case Level::sub_heading: return "sub-heading";
    case Level::section: return "section";
    case Level::division: return "division";
    case Level::in_class: return "class";
    case Level::none: break;
    }
    return "";
}

}  // namespace

Relatedness::Relatedness(Thesaurus& t, Morphology& morphology) : t_(t), morphology_(morphology) {}
Relatedness::~Relatedness() = default;

std::vector<Relatedness::Ids> Relatedness::places(const std::vector<std::string>& keys) {
    std::vector<Ids> ids;
    for (const std::string& key : keys) {
        qz::Query& q = t_.query(place_ids_sql);
        q.text(1, key);
        while (q.row())
            ids.push_back({q.column_integer(0), q.column_integer(1), q.column_integer(2), q.column_integer(3),
                           q.column_integer(4)});
    }
    std::sort(ids.begin(), ids.end(), [](const Ids& a, const Ids& b) { return a.seq < b.seq; });
    ids.erase(std::unique(ids.begin(), ids.end(), [](const Ids& a, const Ids& b) { return a.seq == b.seq; }),
              ids.end());
    return ids;
}

const std::vector<Relatedness::Heading>& Relatedness::headings(std::int64_t head) {
    auto [at, added] = headings_.try_emplace(head);
    if (!added) return at->second;
    qz::Query& q = t_.query(headings_sql);
    q.integer(1, head);
    while (q.row()) at->second.push_back({q.column_integer(0), heading_level(q.column_text(1))});
    // The class of its number where no class heading is above it.
    if (at->second.empty() || at->second.back().level != Level::in_class) {
        qz::Query& n = t_.query(number_sql);
        n.integer(1, head);
        std::string number;
        while (n.row()) number = n.column_text(0);
        if (const int c = class_number(number)) at->second.push_back({-c, Level::in_class});
    }
    return at->second;
}

const std::vector<std::int64_t>& Relatedness::referrers(std::int64_t head) {
    auto [at, added] = referrers_.try_emplace(head);
    if (!added) return at->second;
    if (!has_refs_) {
        qz::Query& q = t_.query(has_refs_sql);
        has_refs_ = false;
        while (q.row()) has_refs_ = q.column_integer(0) > 0;
    }
    if (!*has_refs_) return at->second;
    qz::Query& q = t_.query(referrers_sql);
    q.integer(1, head);
    while (q.row()) at->second.push_back(q.column_integer(0));
    return at->second;
}

std::optional<std::int64_t> Relatedness::opposite(std::int64_t head) {
    auto [at, added] = opposite_.try_emplace(head);
    if (!added) return at->second;
    if (!opposites_) opposites_ = std::make_unique<Opposites>(t_);
    const std::vector<std::int64_t>& ids = opposites_->ids();
    const auto place = std::find(ids.begin(), ids.end(), head);
    if (place != ids.end())
        if (const auto o = opposites_->opposite(static_cast<std::size_t>(place - ids.begin()), morphology_))
            at->second = ids[*o];
    return at->second;
}

std::string Relatedness::link(std::int64_t a, std::int64_t b, std::int64_t& from) {
    for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
        const std::vector<std::int64_t>& r = referrers(y);
        if (std::find(r.begin(), r.end(), x) != r.end()) {
            from = x;
            return "cross reference";
        }
    }
    if (opposite(a) == b) {
        from = a;
        return "opposites";
    }
    return "";
}

std::string Relatedness::name(std::int64_t id) {
    if (id < 0) return "CLASS " + std::string(class_numerals[-id - 1]);
    qz::Query& q = t_.query(name_sql);
    q.integer(1, id);
    std::string result;
    while (q.row()) result = q.column_text(0);
    return result;
}

bool Relatedness::relate(const std::vector<std::string>& keys1, const std::vector<std::string>& keys2,
                         Relation& out) {
    const std::vector<Ids> first = places(keys1), second = places(keys2);
    if (first.empty() || second.empty()) return false;
    // Where each pair of places meets in the tree.
    std::vector<Meeting> meetings;
    meetings.reserve(first.size() * second.size());
    Level best = Level::none;
    for (const Ids& a : first)
        for (const Ids& b : second) {
            Meeting m;
            if (a.segment == b.segment) {
                m = {Level::segment, "", {a.segment, 0}};
            } else if (a.group == b.group) {
                m = {Level::group, "", {a.group, 0}};
            } else if (a.paragraph == b.paragraph) {
                m = {Level::part_of_speech, "", {a.paragraph, 0}};
            } else if (a.head == b.head) {
                m = {Level::head, "", {a.head, 0}};
            } else {
                const std::vector<Heading>& above_b = headings(b.head);
                for (const Heading& h : headings(a.head))
                    if (std::any_of(above_b.begin(), above_b.end(), [&](const Heading& x) { return x.id == h.id; })) {
                        m = {h.level, "", {h.id, 0}};
                        break;
                    }
            }
            m.meets = level_name(m.level);
            best = std::max(best, m.level);
            meetings.push_back(m);
        }
    // Heads that the book links, where no pair meets as close as that.
    if (best <= Level::heads) {
        std::size_t i = 0;
        for (const Ids& a : first)
            for (const Ids& b : second) {
                Meeting& m = meetings[i++];
                std::int64_t from = 0;
                if (a.head == b.head || m.level >= Level::heads) continue;
                static const std::string cross_reference = "cross reference";
                const std::string how = link(a.head, b.head, from);
                if (how.empty()) continue;
                m = {Level::heads, how == cross_reference ? "cross reference" : "opposites",
                     {from, from == a.head ? b.head : a.head}};
                best = Level::heads;
            }
    }
    // The first pair at the best level decides what they are; the places
    // met at that level in the same way count.
    std::size_t chosen = meetings.size();
    std::set<std::pair<std::int64_t, std::int64_t>> shared;
    for (std::size_t i = 0; i < meetings.size(); ++i) {
        if (meetings[i].level != best) continue;
        if (chosen == meetings.size()) chosen = i;
        if (best != Level::none && std::string_view(meetings[i].meets) == meetings[chosen].meets)
            shared.insert(meetings[i].at);
    }
    const Meeting& m = meetings[chosen];
    out = Relation{};
    out.level = best;
    out.shared = shared.size();
    out.score = level_score(best, out.shared);
    out.meets = m.meets;
    out.place = best == Level::none ? "" : name(m.at.first);
    return t_.place(first[chosen / second.size()].seq, out.first, out.first_head) &&
           t_.place(second[chosen % second.size()].seq, out.second, out.second_head);
}

}  // namespace thes
