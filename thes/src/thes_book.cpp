// The book's tree, read once from the heads' Ref and Ndx statements.
#include "thes_book.h"

#include <algorithm>
#include <map>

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
// Climbs from segment to group to paragraph to its parent, the head. Rows are statements, so a
// word with two places in a head counts twice.
constexpr const char* words_sql =
    "SELECT p.parent_id, count(*) FROM statements AS s "
    "JOIN objects AS sg ON sg.id = s.arg1_object AND sg.class = 'Segm' JOIN objects AS g ON g.id = sg.parent_id "
    "JOIN objects AS p ON p.id = g.parent_id "
    "WHERE s.link <> 'In' AND s.link IN ('N', 'V', 'Adj', 'Adv', 'Int', 'Phr') GROUP BY p.parent_id";
}  // namespace

// The order of the steps matters: heads first, then their names, headings and words, then the
// tree, and the opposites last, since their callback reads the names and nodes.
Book::Book(Thesaurus& t, bool count_words) : opposites_({}, {}, {}) {
    // Node 0 is the root; the climbs towards it here and in `path` end there.
    nodes_.push_back({});
    std::map<std::int64_t, std::size_t> head_at;
    qz::Query& q = t.query(heads_sql);
    while (q.row()) {
        const std::int64_t id = q.column_integer(0);
        // A head with several Ref statements keeps its first. The index is taken before the push,
        // so it is the head's own position in `heads_`.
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
    // Must run before the tree is built, which adds these counts up; without it they all stay 0.
    if (count_words) {
        qz::Query& wq = t.query(words_sql);
        while (wq.row())
            if (auto at = head_at.find(wq.column_integer(0)); at != head_at.end())
                heads_[at->second].words = static_cast<std::size_t>(wq.column_integer(1));
    }

    // Nodes by the heading's object id; the classes without a heading by name.
    std::map<std::int64_t, std::size_t> node_of;
    std::map<std::string, std::size_t> class_node;
    // Returns an index, not a reference, because a later push may move the nodes.
    auto child = [this](std::size_t parent, const std::string& name) {
        nodes_.push_back({name, parent, {}, {}, 0, 0});
        nodes_[parent].children.push_back(nodes_.size() - 1);
        return nodes_.size() - 1;
    };
    for (std::size_t i = 0; i < heads_.size(); ++i) {
        Book_head& h = heads_[i];
        auto& above = headings[h.id];  // the nearest first
        std::size_t node = 0;
        // The farthest heading is the last one. Where it is no class, the class from the head's
        // number stands above the rest; with no such class either, the head's topmost heading
        // hangs from the root.
        if (above.empty() || !above.back().second.starts_with("CLASS "))
            if (const std::string c = class_of_head(h.number); !c.empty()) {
                auto [at, added] = class_node.try_emplace(c, 0);
                if (added) at->second = child(0, c);
                node = at->second;
            }
        // Goes from the farthest heading down to the nearest. Heads with the headings (12, 7, 3)
        // and (13, 7, 3) share nodes 3 and 7, and the second adds only 13. The first head to reach
        // a heading fixes its parent.
        for (auto it = above.rbegin(); it != above.rend(); ++it) {
            auto [at, added] = node_of.try_emplace(it->first, 0);
            if (added) at->second = child(node, it->second);
            node = at->second;
        }
        h.node = node;
        nodes_[node].heads.push_back(i);
        // Counts the head in its node and in every ancestor, the root included, so a node's totals
        // cover its whole subtree.
        for (std::size_t n = node;; n = nodes_[n].parent) {
            ++nodes_[n].head_count;
            nodes_[n].word_count += h.words;
            if (n == 0) break;
        }
    }
    std::vector<std::string> numbers;
    for (const Book_head& h : heads_) numbers.push_back(h.number);
    // The numbers keep the order of `heads_`, so the index passed to the callback finds the same
    // head.
    opposites_ = Opposites(std::move(numbers), marked_opposites(t), [this](std::size_t h) {
        return Pairing_head{heads_[h].names, static_cast<std::int64_t>(heads_[h].node)};
    });
}

// Compares the number as exact text and gives the index of the first match.
std::optional<std::size_t> Book::head(const std::string& number) const {
    for (std::size_t i = 0; i < heads_.size(); ++i)
        if (heads_[i].number == number) return i;
    return std::nullopt;
}

// Runs from the topmost node down to `node` itself, without the root; empty for the root or an
// index out of range.
std::vector<std::size_t> Book::path(std::size_t node) const {
    std::vector<std::size_t> path;
    for (std::size_t n = node; n != 0 && n < nodes_.size(); n = nodes_[n].parent) path.push_back(n);
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace thes
