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
// The segments that refer to a head, by their names, which begin with
// their head's name and a backslash ("Motion.264\\V\\1\\move").
constexpr const char* referrers_sql =
    "SELECT sg.name FROM segment_refs AS r JOIN objects AS sg ON sg.id = r.segment_id "
    "WHERE r.target_id = ?1 AND r.kind = 'head'";

// A head's statement Ref (its place in the order of the e-text) and number;
// the heads before and after it.
constexpr const char* ref_sql =
    "SELECT id, arg2_text FROM statements WHERE arg1_object = ?1 AND link <> 'In' AND link = 'Ref' ORDER BY id LIMIT 1";
constexpr const char* next_sql =
    "SELECT arg1_object FROM statements NOT INDEXED WHERE id > ?1 AND link = 'Ref' ORDER BY id LIMIT 1";
constexpr const char* previous_sql =
    "SELECT arg1_object FROM statements NOT INDEXED WHERE id < ?1 AND link = 'Ref' ORDER BY id DESC LIMIT 1";

constexpr const char* odds_sql = "SELECT level, odds FROM meeting_odds";

constexpr const char* class_numerals[] = {"I", "II", "III", "IV", "V", "VI"};

// Where one pair of places meets.
struct Meeting {
    Level level = Level::none;
    const char* meets = "";
    std::pair<std::int64_t, std::int64_t> at{0, 0};  // the object, or the two linked heads
};

using qz::level_name;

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

const std::vector<std::string>& Relatedness::referrers(std::int64_t head) {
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
    while (q.row()) at->second.push_back(q.column_text(0));
    return at->second;
}

Relatedness::Head_order& Relatedness::order(std::int64_t head) {
    auto [at, added] = order_.try_emplace(head);
    if (!added) return at->second;
    qz::Query& q = t_.query(ref_sql);
    q.integer(1, head);
    while (q.row()) {
        at->second.ref = q.column_integer(0);
        at->second.number = q.column_text(1);
    }
    return at->second;
}

std::int64_t Relatedness::neighbour(std::int64_t head, bool next) {
    Head_order& h = order(head);
    std::int64_t& known = next ? h.next : h.previous;
    if (known < 0) {
        known = 0;
        qz::Query& q = t_.query(next ? next_sql : previous_sql);
        q.integer(1, h.ref);
        while (q.row()) known = q.column_integer(0);
    }
    return known;
}

Pairing_head Relatedness::pairing_head(std::int64_t head) {
    Pairing_head p;
    p.names = name(head);
    if (const std::string suffix = "." + order(head).number; p.names.ends_with(suffix))
        p.names.resize(p.names.size() - suffix.size());
    const std::vector<Heading>& above = headings(head);
    if (!above.empty()) p.node = above.front().id;
    return p;
}

bool Relatedness::opposites(std::int64_t a, std::int64_t b) {
    // A pair that the e-text marks, wherever the two stand; a head it marks
    // has no other opposite.
    if (!marked_) marked_ = marked_opposites(t_);
    const std::string& number_a = order(a).number;
    const std::string& number_b = order(b).number;
    bool marked = false;
    for (const auto& [x, y] : *marked_) {
        if ((x == number_a && y == number_b) || (x == number_b && y == number_a)) return true;
        marked = marked || x == number_a || y == number_a || x == number_b || y == number_b;
    }
    if (marked) return false;
    // Else two neighbours under one heading, the earlier paired with the
    // later as in the book: counted from the first of their run of
    // neighbours that pair by name.
    if (pairing_head(a).node != pairing_head(b).node) return false;
    std::int64_t first = a, second = b;
    if (neighbour(a, true) != b) {
        if (neighbour(b, true) != a) return false;
        std::swap(first, second);
    }
    std::vector<std::int64_t> run = {first, second};
    auto pairs = [this](const std::vector<std::int64_t>& heads, std::size_t at) {
        const Opposites o(std::vector<std::string>(heads.size()), {},
                          [this, &heads](std::size_t i) { return pairing_head(heads[i]); });
        return o.opposite(at, morphology_) == at + 1;
    };
    // They must pair by name; the heads before them then decide whether the
    // earlier is already paired with its own neighbour.
    if (!pairs(run, 0)) return false;
    while (true) {
        const std::int64_t before = neighbour(run.front(), false);
        if (before == 0 || !pairs({before, run.front()}, 0)) break;
        run.insert(run.begin(), before);
    }
    return pairs(run, run.size() - 2);
}

const char* Relatedness::link(std::int64_t a, std::int64_t b, std::int64_t& from) {
    for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
        const std::vector<std::string>& r = referrers(y);
        if (r.empty()) continue;
        const std::string prefix = name(x) + "\\";
        if (std::any_of(r.begin(), r.end(), [&](const std::string& segment) { return segment.starts_with(prefix); })) {
            from = x;
            return "cross reference";
        }
    }
    if (opposites(a, b)) {
        from = a;
        return "opposites";
    }
    return nullptr;
}

double Relatedness::odds(Level level) {
    if (!odds_) {
        odds_.emplace();
        odds_->fill(0);
        qz::Query& q = t_.query(odds_sql);
        while (q.row())
            for (int l = 1; l < static_cast<int>(odds_->size()); ++l)
                if (q.column_text(0) == level_name(static_cast<Level>(l))) (*odds_)[l] = q.column_real(1);
    }
    return (*odds_)[static_cast<int>(level)];
}

const std::string& Relatedness::name(std::int64_t id) {
    auto [at, added] = names_.try_emplace(id);
    if (!added) return at->second;
    if (id < 0) return at->second = "CLASS " + std::string(class_numerals[-id - 1]);
    qz::Query& q = t_.query(name_sql);
    q.integer(1, id);
    while (q.row()) at->second = q.column_text(0);
    return at->second;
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
    // A pair of places of two heads that the book links meets as two heads
    // of one group do, where it meets no closer in the tree; asked only
    // when no pair meets closer than that.
    if (best <= Level::heads) {
        std::size_t i = 0;
        for (const Ids& a : first)
            for (const Ids& b : second) {
                Meeting& m = meetings[i++];
                if (a.head == b.head || m.level >= Level::heads) continue;
                std::int64_t from = 0;
                if (const char* how = link(a.head, b.head, from)) {
                    m = {Level::heads, how, {from, from == a.head ? b.head : a.head}};
                    best = Level::heads;
                }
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
    out.places1 = first.size();
    out.places2 = second.size();
    out.score = chance_score(odds(best), first.size(), second.size(), out.shared);
    out.meets = m.meets;
    out.place = best == Level::none ? "" : name(m.at.first);
    return t_.place(first[chosen / second.size()].seq, out.first, out.first_head) &&
           t_.place(second[chosen % second.size()].seq, out.second, out.second_head);
}

}  // namespace thes
