// The odds of meeting: for each kind of level of the thesaurus's tree
// (tree_levels.h), the probability that two places of words drawn at
// random (each of all the places, one after the other, the same place
// possibly twice) meet at that level or closer (qz_load.h).
//
// Counted exactly, as each level's share of all pairs of places: for the
// segment, group, part of speech and head, the sum over each of (its
// places / all places) squared; for a heading, its places squared less
// those of each object right below it (a heading or a head), which meet
// closer; two places of two heads that a cross reference links
// (`segment_refs`, a segment of the one naming the other) and that meet
// no closer than a group of heads count as meeting there. A head with no
// class heading above it counts under the class of its number. The
// e-text's marked opposites, a few dozen pairs of heads mostly under one
// group already, are left out. The places, headings and numbers are
// those the load gathered as it read the statements; the references are
// read back from their table.
#include "qz_load_state.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qz_db.h"
#include "tree_levels.h"

namespace qz {
namespace {

// The heads whose segments refer to another head, by the referring
// segment's group.
constexpr const char* links_sql =
    "SELECT DISTINCT group_id, target_id FROM segment_refs WHERE kind = 'head' AND target_id IS NOT NULL";

using Counts = std::unordered_map<std::int64_t, double>;

double sum_of_squares(const Counts& counts) {
    double sum = 0;
    for (const auto& [id, n] : counts) sum += n * n;
    return sum;
}

struct Heading {
    std::int64_t id;  // a class with no heading: minus its number
    Level level;
};

}  // namespace

void Loader::write_meeting_odds(Database& db) const {
    const State& state = *state_;
    auto held_by = [&](Object_id id) { return id && id <= state.objects.size() ? state.objects.facts(id).parent : 0; };
    Counts segments, groups, paragraphs, heads;
    double all = 0;
    // A place stands in a segment of a group of a paragraph of a head.
    for (Object_id segment = 1; segment < state.segment_places.size(); ++segment) {
        const double n = state.segment_places[segment];
        const Object_id group = held_by(segment), paragraph = held_by(group), head = held_by(paragraph);
        if (!n || !group || !paragraph || !head) continue;
        segments[segment] += n;
        groups[group] += n;
        paragraphs[paragraph] += n;
        heads[head] += n;
        all += n;
    }
    // The headings above each head, the nearest first, and the class of its
    // number where no class heading is above it.
    std::unordered_map<std::int64_t, std::vector<Heading>> above;
    for (const auto& [head, heading] : state.head_headings)
        above[head].push_back({heading, heading_level(state.objects.name(heading))});
    {
        std::set<std::int64_t> numbered;
        for (const auto& [head, number] : state.head_numbers) {
            if (!numbered.insert(head).second) continue;
            std::vector<Heading>& chain = above[head];
            if (!chain.empty() && chain.back().level == Level::in_class) continue;
            if (const int c = class_of_number(number)) chain.push_back({-c, Level::in_class});
        }
    }
    // Each heading's places, and the objects right below it.
    Counts under;
    std::unordered_map<std::int64_t, Level> level_of;
    std::set<std::pair<std::int64_t, std::int64_t>> below;  // a heading, a heading right below it
    std::array<double, static_cast<int>(Level::segment) + 1> at{};  // the pairs meeting exactly at each level
    for (const auto& [head, chain] : above) {
        if (chain.empty()) continue;
        const auto places = heads.find(head);
        const double n = places == heads.end() ? 0 : places->second;
        for (const Heading& h : chain) {
            under[h.id] += n;
            level_of[h.id] = h.level;
        }
        // The head's own pairs meet closer than its nearest heading.
        at[static_cast<int>(chain.front().level)] -= n * n;
        for (std::size_t i = 1; i < chain.size(); ++i) below.emplace(chain[i].id, chain[i - 1].id);
    }
    for (const auto& [heading, n] : under) at[static_cast<int>(level_of[heading])] += n * n;
    for (const auto& [heading, child] : below) {
        const double n = under[child];
        at[static_cast<int>(level_of[heading])] -= n * n;
    }
    // Linked heads that meet no closer than a group of heads, each way.
    auto chain_of = [&](std::int64_t head) -> const std::vector<Heading>& {
        static const std::vector<Heading> none;
        const auto chain = above.find(head);
        return chain == above.end() ? none : chain->second;
    };
    auto meeting = [&](std::int64_t a, std::int64_t b) {
        const std::vector<Heading>& of_b = chain_of(b);
        for (const Heading& h : chain_of(a))
            if (std::any_of(of_b.begin(), of_b.end(), [&](const Heading& x) { return x.id == h.id; })) return h.level;
        return Level::none;
    };
    std::set<std::pair<std::int64_t, std::int64_t>> linked;
    {
        Query q(db, links_sql);
        while (q.row()) {
            const std::int64_t a = held_by(held_by(static_cast<Object_id>(q.column_integer(0)))),
                               b = q.column_integer(1);
            if (a && a != b) linked.insert({std::min(a, b), std::max(a, b)});
        }
    }
    for (const auto& [a, b] : linked)
        if (meeting(a, b) < Level::heads) {
            const auto na = heads.find(a), nb = heads.find(b);
            if (na != heads.end() && nb != heads.end()) at[static_cast<int>(Level::heads)] += 2 * na->second * nb->second;
        }

    // Nearest first, each level's odds are those of meeting there or closer.
    const std::pair<Level, double> tree[] = {{Level::segment, sum_of_squares(segments)},
                                             {Level::group, sum_of_squares(groups)},
                                             {Level::part_of_speech, sum_of_squares(paragraphs)},
                                             {Level::head, sum_of_squares(heads)}};
    Query insert(db, "INSERT INTO meeting_odds(level, odds) VALUES (?1, ?2)");
    const double pairs = all * all;
    auto write = [&](Level level, double meeting_pairs) {
        insert.text(1, level_name(level));
        insert.real(2, pairs > 0 ? std::min(1.0, meeting_pairs / pairs) : 0.0);
        insert.run();
    };
    for (const auto& [level, meeting_pairs] : tree) write(level, meeting_pairs);
    double so_far = tree[3].second;
    for (const Level level : {Level::heads, Level::sub_heading, Level::section, Level::division, Level::in_class}) {
        so_far += at[static_cast<int>(level)];
        write(level, so_far);
    }
}

}  // namespace qz
