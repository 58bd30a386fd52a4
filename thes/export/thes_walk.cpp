// Reading the whole thesaurus: four scans, each in the order of the file.
#include "thes_walk.h"

#include <algorithm>
#include <unordered_map>

#include "lookup_key.h"
#include "qz_db.h"
#include "thes_rank.h"

namespace thes {
namespace {

// Every head with its number: the first `Ref` statement of each.
constexpr const char* heads_sql =
    "SELECT h.id, h.name, coalesce((SELECT n.arg2_text FROM statements AS n WHERE n.arg1_object = h.id "
    "AND n.link <> 'In' AND n.link = 'Ref' ORDER BY n.id LIMIT 1), '') FROM objects AS h "
    "WHERE h.class = 'Head' ORDER BY coalesce(h.seq, h.id)";
// The headings above each head, the top first, as Thesaurus::lookup has them.
constexpr const char* paths_sql =
    "SELECT m.arg2_object, o.name FROM statements AS m JOIN objects AS o ON o.id = m.arg1_object "
    "WHERE m.link <> 'In' AND m.link = 'Ndx' ORDER BY m.id DESC";
// Every word statement in the order of the file, with its segment, group,
// paragraph and head.
constexpr const char* words_sql =
    "SELECT p.parent_id, g.id, s.link, substr(g.name, length(p.name) + 2), sg.id, "
    "substr(sg.name, length(g.name) + 2), w.name, s.id, p.id FROM statements AS s "
    "CROSS JOIN objects AS sg ON sg.id = s.arg1_object CROSS JOIN objects AS g ON g.id = sg.parent_id "
    "CROSS JOIN objects AS p ON p.id = g.parent_id CROSS JOIN objects AS w ON w.id = s.arg2_object "
    "WHERE s.link IN ('N', 'V', 'Adj', 'Adv', 'Int', 'Phr') AND sg.class = 'Segm' ORDER BY s.id";
// The labels of every place, and every reference of the e-text's segments
// with where it stands (its head, group and segment: some segments hold no
// word but a reference).
constexpr const char* labels_sql =
    "SELECT segment_id, word_number, label, kind, coalesce(code, '') FROM word_labels WHERE segment_id IS NOT NULL "
    "ORDER BY id";
// The constructor reads these columns by number, so a change in their order must be made there
// too. The LEFT JOIN keeps a reference whose target has no object, with an empty name for it.
constexpr const char* refs_sql =
    "SELECT p.parent_id, g.id, substr(p.name, length(h.name) + 2), substr(g.name, length(p.name) + 2), sg.id, "
    "substr(sg.name, length(g.name) + 2), r.words_before, "
    "r.kind, r.target, coalesce(t.name, ''), coalesce(r.gloss, ''), p.id FROM segment_refs AS r "
    "JOIN objects AS sg ON sg.id = r.segment_id JOIN objects AS g ON g.id = sg.parent_id "
    "JOIN objects AS p ON p.id = g.parent_id JOIN objects AS h ON h.id = p.parent_id "
    "LEFT JOIN objects AS t ON t.id = r.target_id ORDER BY r.id";
// Descriptions and cross references.
constexpr const char* notes_sql =
    "SELECT arg1_object, link, coalesce(arg2_text, ''), coalesce(arg3_text, '') FROM statements "
    "WHERE link <> 'In' AND link IN ('Desc', 'Rel') ORDER BY id";

}  // namespace

// The lower-case spellings of the places' words that differ from the key, each once, in the order
// in which they are first met.
std::vector<std::string> accented_spellings(const std::string& key, const std::vector<Head_places>& heads) {
    std::vector<std::string> spellings;
    for (const Head_places& h : heads)
        for (const Place& p : h.places)
            if (std::string s = qz::lower_spelling(p.word);
                s != key && std::find(spellings.begin(), spellings.end(), s) == spellings.end())
                spellings.push_back(std::move(s));
    return spellings;
}

// The order of the scans matters. Heads come first, since every later row is tied to a head or
// dropped; words and then references build the groups and segments; only then are indexes fixed,
// and labels, which need them, come last.
Whole_thesaurus::Whole_thesaurus(Thesaurus& t) {
    std::unordered_map<std::int64_t, std::size_t> head_at;
    qz::Query& h = t.query(heads_sql);
    while (h.row()) {
        Head head;
        head.id = h.column_integer(0);
        head.name = h.column_text(1);
        head.number = h.column_text(2);
        // The names are the head's name less its number, as in the view `heads`.
        const std::string suffix = "." + head.number;
        // "Existence.1" with number "1" gives "Existence". Without the test for an empty number
        // the suffix would be a lone ".", and a name ending in a dot would lose it.
        head.names = !head.number.empty() && head.name.ends_with(suffix)
                         ? head.name.substr(0, head.name.size() - suffix.size())
                         : head.name;
        head_at.emplace(head.id, heads_.size());
        heads_.push_back(std::move(head));
    }
    // These four run parallel to heads_: one index serves them all, so they are sized once the
    // last head is in.
    groups_.resize(heads_.size());
    paragraphs_.resize(heads_.size());
    cross_refs_.resize(heads_.size());
    descriptions_.resize(heads_.size());

    qz::Query& p = t.query(paths_sql);
    while (p.row())
        if (auto at = head_at.find(p.column_integer(0)); at != head_at.end())
            heads_[at->second].path.push_back(p.column_text(1));

    qz::Query& n = t.query(notes_sql);
    while (n.row()) {
        auto at = head_at.find(n.column_integer(0));
        if (at == head_at.end()) continue;
        // The query lets through only Desc and Rel, so the other branch is a cross reference. Its
        // two texts are joined by a blank, as in "opp 100", and the number stays the last word.
        if (n.column_text(1) == "Desc")
            descriptions_[at->second].push_back(n.column_text(2));
        else
            cross_refs_[at->second].push_back(n.column_text(2) + " " + n.column_text(3));
    }

    // Groups and segments by id: a group's statements may stand apart.
    // Places take their group's and segment's ids until every group and
    // segment is in (references add some), then their indexes.
    std::unordered_map<std::int64_t, std::pair<std::size_t, std::size_t>> group_place;  // head, group
    // A segment's index within its group. It holds only during the scan of words, which appends;
    // the references below may insert and shift what follows, so they search by id instead.
    std::unordered_map<std::int64_t, std::size_t> segment_at;
    std::unordered_map<std::int64_t, std::int64_t> paragraph_of;  // by group
    qz::Query& w = t.query(words_sql);
    while (w.row()) {
        auto head = head_at.find(w.column_integer(0));
        if (head == head_at.end()) continue;
        std::vector<Group>& groups = groups_[head->second];
        const std::int64_t group_id = w.column_integer(1);
        // groups.size() is read before the push below, so it is the index the new group is about
        // to get.
        auto [g, new_group] = group_place.try_emplace(group_id, head->second, groups.size());
        if (new_group) {
            groups.push_back({group_id, w.column_text(2), w.column_text(3), {}});
            paragraph_of.emplace(group_id, w.column_integer(8));
        }
        // The group is found by its stored place, so a statement that stands apart from the others
        // of its group still joins it.
        Group& group = groups_[g->second.first][g->second.second];
        const std::int64_t segment_id = w.column_integer(4);
        auto [s, new_segment] = segment_at.try_emplace(segment_id, group.segments.size());
        if (new_segment) group.segments.push_back({segment_id, w.column_text(5), {}, {}, {}});
        Segment& segment = group.segments[s->second];
        std::string word = w.column_text(6);
        const std::int64_t seq = w.column_integer(7);
        // A word whose key is empty gets no entry in keys_, but is still pushed to the segment
        // below: labels find words by number, and leaving one out would shift those after it.
        if (std::string key = qz::lookup_key(word); !key.empty()) {
            // Each place points to the key as stored in the map, since the local one has been
            // moved from.
            auto& [stored_key, places] = *keys_.try_emplace(std::move(key)).first;
            // The group and segment fields hold database ids for now and must not be used as
            // indexes before the loop over keys_ below replaces them. The head is an index from
            // the start.
            places.push_back({seq, g->second.first, static_cast<std::size_t>(group_id),
                              static_cast<std::size_t>(segment_id), word, &stored_key});
        }
        // The word is moved only here, after the place above has used it.
        segment.words.push_back(std::move(word));
    }

    // References; one in a segment (or group) that holds no word puts that
    // in, in the order of the ids, which is the e-text's.
    qz::Query& r = t.query(refs_sql);
    while (r.row()) {
        auto head = head_at.find(r.column_integer(0));
        if (head == head_at.end()) continue;
        std::vector<Group>& groups = groups_[head->second];
        const std::int64_t group_id = r.column_integer(1), segment_id = r.column_integer(4);
        // Searched within the one head, by id, because the inserts made in this loop change the
        // indexes.
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.id == group_id; });
        if (g == groups.end()) {
            // A new group goes before the first one with a greater id: with groups 10, 20 and 30,
            // group 25 lands before 30, and 30 moves from index 2 to 3.
            g = groups.insert(std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.id > group_id; }),
                              Group{group_id, r.column_text(2), r.column_text(3), {}});
            // Needed for a group without words too, as the at() below throws for a group with no
            // paragraph recorded.
            paragraph_of.emplace(group_id, r.column_integer(11));
        }
        auto& segments = g->segments;
        auto s = std::find_if(segments.begin(), segments.end(), [&](const Segment& x) { return x.id == segment_id; });
        // The same rule for a segment: it is put in by id, with no words, to carry its references.
        if (s == segments.end())
            s = segments.insert(
                std::find_if(segments.begin(), segments.end(), [&](const Segment& x) { return x.id > segment_id; }),
                Segment{segment_id, r.column_text(5), {}, {}, {}});
        s->refs.push_back(reference(static_cast<std::size_t>(r.column_integer(6)), r.column_text(7), r.column_text(8),
                                    r.column_text(9), r.column_text(10)));
    }

    // Every group and segment is in: where each is, by id.
    struct Segment_at {
        std::size_t head, group, segment;
    };
    std::unordered_map<std::int64_t, std::size_t> group_index;
    std::unordered_map<std::int64_t, Segment_at> segment_index;
    // From here on no group or segment may be added or moved, as the indexes taken here are used
    // by the places, by the labels and by group_at_.
    for (std::size_t h = 0; h < groups_.size(); ++h)
        for (std::size_t gi = 0; gi < groups_[h].size(); ++gi) {
            group_index.emplace(groups_[h][gi].id, gi);
            group_at_.emplace(groups_[h][gi].id, std::make_pair(h, gi));
            // Pushed in step with the groups, so paragraphs_[h][gi] is the paragraph id of
            // groups_[h][gi].
            paragraphs_[h].push_back(paragraph_of.at(groups_[h][gi].id));
            for (std::size_t si = 0; si < groups_[h][gi].segments.size(); ++si)
                segment_index.emplace(groups_[h][gi].segments[si].id, Segment_at{h, gi, si});
        }
    // Turns ids into indexes in place. It can run only once, as afterwards the fields no longer
    // hold ids to look up.
    for (auto& [key, places] : keys_)
        for (Where& where : places) {
            where.group = group_index.at(static_cast<std::int64_t>(where.group));
            where.segment = segment_index.at(static_cast<std::int64_t>(where.segment)).segment;
        }

    // Labels, at their words.
    qz::Query& l = t.query(labels_sql);
    // Labels of a segment that was not read in are skipped. The table counts words from 1 and the
    // segment from 0, hence the 1 taken off: word number 3 is index 2.
    while (l.row()) {
        const auto at = segment_index.find(l.column_integer(0));
        if (at == segment_index.end()) continue;
        add_label(groups_[at->second.head][at->second.group].segments[at->second.segment],
                  static_cast<std::size_t>(l.column_integer(1)) - 1, {l.column_text(2), l.column_text(3), l.column_text(4)});
    }
}

// Gathers places under their heads and ranks the result. The places must come in the order of the
// file, since both the heads' order before ranking and the order of places within a head follow
// from it.
void Whole_thesaurus::by_head(const std::vector<const Where*>& places, const std::vector<std::string>& keys,
                              const std::string& asked, std::vector<Head_places>& heads) const {
    heads.clear();
    // By head, in the order of the head's first place.
    std::unordered_map<std::size_t, std::size_t> at;
    // Places in heads 5, 2 and 5 give two entries: head 5 with two places, then head 2 with one.
    for (const Where* w : places) {
        auto [i, added] = at.try_emplace(w->head, heads.size());
        if (added) heads.push_back({heads_[w->head], {}, "", 0});
        Place place;
        place.word = w->word;
        place.key = *w->key;
        place.seq = w->seq;
        place.head_id = heads_[w->head].id;
        place.group = groups_[w->head][w->group];
        place.segment = w->segment;
        heads[i->second].places.push_back(std::move(place));
    }
    // Ranking comes last, when each head has all its places.
    rank_heads(heads, keys, asked);
}

// Calls `take` once for each key, with the key itself as the text asked. The vector of heads is
// used again for the next key, so a callback that wants to keep it must copy it or move it out
// before returning.
void Whole_thesaurus::each_key(
    const std::function<void(const std::string& key, std::vector<Head_places>& heads)>& take) const {
    std::vector<Head_places> heads;
    std::vector<const Where*> places;
    // Each key's places were gathered in the order of the file (the scan's).
    for (const auto& [key, where] : keys_) {
        places.clear();
        for (const Where& w : where) places.push_back(&w);
        by_head(places, {key}, key, heads);
        take(key, heads);
    }
}

// The same result for several keys together. A key that is not in the thesaurus adds nothing, and
// a key given twice adds its places twice.
std::vector<Head_places> Whole_thesaurus::places_of(const std::vector<std::string>& keys,
                                                    const std::string& asked) const {
    std::vector<const Where*> places;
    for (const std::string& key : keys)
        if (auto at = keys_.find(key); at != keys_.end())
            for (const Where& w : at->second) places.push_back(&w);
    // The places were collected key by key, so the order of the file has to be restored across
    // keys before by_head: seq 4 and 9 of one key and 6 of another become 4, 6, 9.
    std::stable_sort(places.begin(), places.end(), [](const Where* a, const Where* b) { return a->seq < b->seq; });
    std::vector<Head_places> heads;
    by_head(places, keys, asked, heads);
    return heads;
}

// The keys come in the order in which each_key visits them.
std::vector<std::string> Whole_thesaurus::keys() const {
    std::vector<std::string> all;
    all.reserve(keys_.size());
    for (const auto& [key, where] : keys_) all.push_back(key);
    return all;
}

}  // namespace thes
