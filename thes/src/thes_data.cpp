// The queries of `thes`, over the views and indexes of the database.
#include "thes_data.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <new>

#include "lookup_key.h"
#include "printable.h"
#include "qz_db.h"
#include "tree_levels.h"
#include "thes_schema.h"
#include "thes_text.h"

namespace thes {
namespace {

// The words of groups, in the order of the e-text, with each group's and
// segment's own part of its name; completed by the condition that picks
// the groups.
#define GROUP_WORDS                                                                                      \
    "SELECT g.id, s.link, substr(g.name, length(p.name) + 2), sg.id, substr(sg.name, length(g.name) + 2), " \
    "w.name FROM objects AS g JOIN objects AS p ON p.id = g.parent_id "                                   \
    "JOIN objects AS sg ON sg.parent_id = g.id "                                                          \
    "JOIN statements AS s ON s.arg1_object = sg.id AND s.link <> 'In' "                                   \
    "JOIN objects AS w ON w.id = s.arg2_object "                                                          \
    "WHERE s.link IN ('N', 'V', 'Adj', 'Adv', 'Int', 'Phr') AND "

// The places of a key, as the view place_ids gives them, from its tables:
// preparing a view's query costs more than the query itself.
#define KEY_PLACES(columns)                                                                               \
    "SELECT " columns " FROM objects AS w "                                                                \
    "JOIN statements AS s ON s.arg2_object = w.id AND s.link <> 'In' "                                    \
    "JOIN objects AS sg ON sg.id = s.arg1_object AND sg.class = 'Segm' JOIN objects AS g ON g.id = sg.parent_id " \
    "JOIN objects AS p ON p.id = g.parent_id "                                                             \
    "WHERE w.key = ?1 AND s.link IN ('N', 'V', 'Adj', 'Adv', 'Int', 'Phr') "
constexpr const char* places_sql = KEY_PLACES("w.name, s.id, p.parent_id, g.id, sg.id") "ORDER BY s.id";
constexpr const char* has_sql = KEY_PLACES("1") "LIMIT 1";
constexpr const char* place_sql =
    "SELECT word, seq, head_id, group_id, segment_id FROM place_ids WHERE seq = ?1";
constexpr const char* head_sql =
    "SELECT h.name, coalesce(n.arg2_text, '') FROM objects AS h "
    "LEFT JOIN statements AS n ON n.arg1_object = h.id AND n.link <> 'In' AND n.link = 'Ref' "
    "WHERE h.id = ?1 ORDER BY n.id LIMIT 1";
constexpr const char* path_sql =
    "SELECT o.name FROM statements AS m JOIN objects AS o ON o.id = m.arg1_object "
    "WHERE m.link <> 'In' AND m.link = 'Ndx' AND m.arg2_object = ?1 ORDER BY m.id DESC";
constexpr const char* group_sql = GROUP_WORDS "g.id = ?1 ORDER BY sg.id, s.id";
constexpr const char* head_groups_sql = GROUP_WORDS "p.parent_id = ?1 ORDER BY s.id";
// A group's labels (first) and references, each in the order of the
// e-text (the order of the rows of each table): what they are, their
// segment and their place in it (a label's word, from 1; how many words
// come before a reference).
constexpr const char* group_notes_sql =
    "SELECT 0, l.segment_id, l.word_number, l.label, l.kind, coalesce(l.code, ''), '' "
    "FROM word_labels AS l WHERE l.group_id = ?1 UNION ALL "
    "SELECT 1, r.segment_id, r.words_before, r.kind, r.target, coalesce(t.name, ''), coalesce(r.gloss, '') "
    "FROM segment_refs AS r LEFT JOIN objects AS t ON t.id = r.target_id WHERE r.group_id = ?1";
// The groups of a head that hold a reference (some hold no word).
constexpr const char* head_ref_groups_sql =
    "SELECT DISTINCT g.id, substr(p.name, length(h.name) + 2), substr(g.name, length(p.name) + 2) "
    "FROM objects AS p JOIN objects AS h ON h.id = p.parent_id JOIN objects AS g ON g.parent_id = p.id "
    "JOIN segment_refs AS r ON r.group_id = g.id WHERE p.parent_id = ?1";
// The heads whose segments refer to a head, in the order of their first reference.
constexpr const char* referred_from_sql =
    "SELECT p.parent_id, min(r.id) AS first FROM segment_refs AS r JOIN objects AS sg ON sg.id = r.segment_id "
    "JOIN objects AS g ON g.id = sg.parent_id JOIN objects AS p ON p.id = g.parent_id "
    "WHERE r.target_id = ?1 AND p.parent_id <> ?1 GROUP BY p.parent_id ORDER BY first";
constexpr const char* number_sql =
    "SELECT arg1_object FROM statements WHERE link = 'Ref' AND arg2_text = ?1 ORDER BY id LIMIT 1";
constexpr const char* notes_sql =
    "SELECT link, coalesce(arg2_text, ''), coalesce(arg3_text, '') FROM statements "
    "WHERE arg1_object = ?1 AND link <> 'In' AND link IN ('Desc', 'Rel') ORDER BY id";
// Word keys are "word:Pf" (the part of speech and the first letter): every
// entry of the word or phrase is between "word:" and "word;".
constexpr const char* frequency_sql =
    "SELECT coalesce(sum(count), 0) FROM frequencies WHERE key COLLATE NOCASE >= ?1 || ':' "
    "AND key COLLATE NOCASE < ?1 || ';' AND dictionary = 'word keys'";
constexpr const char* name_sql = "SELECT name FROM objects WHERE id = ?1";
constexpr const char* keys_sql = "SELECT keys FROM key_list ORDER BY id";

constexpr const char* class_numerals[] = {"I", "II", "III", "IV", "V", "VI"};
using qz::class_of_number;

// Adds the rows of a GROUP_WORDS query to `groups`, a group for each new id.
void read_groups(qz::Query& q, std::vector<Group>& groups) {
    std::map<std::int64_t, std::size_t> group_at;
    std::map<std::int64_t, std::pair<std::size_t, std::size_t>> segment_at;
    while (q.row()) {
        const std::int64_t group_id = q.column_integer(0);
        auto [g, new_group] = group_at.try_emplace(group_id, groups.size());
        if (new_group) groups.push_back({group_id, q.column_text(1), q.column_text(2), {}});
        Group& group = groups[g->second];
        const std::int64_t segment_id = q.column_integer(3);
        auto [s, new_segment] = segment_at.try_emplace(segment_id, g->second, group.segments.size());
        if (new_segment) group.segments.push_back({segment_id, q.column_text(4), {}, {}, {}});
        groups[s->second.first].segments[s->second.second].words.push_back(q.column_text(5));
    }
}

// Adds the rows of the group_notes_sql query to `group`: a label to its
// word, a reference after its word; a segment that holds no word but a
// reference is put in, in the order of the ids, which is the e-text's
// (`name_of` gives its name).
template <class Name_of>
void read_notes(qz::Query& q, Group& group, const Name_of& name_of) {
    while (q.row()) {
        const bool label = q.column_integer(0) == 0;
        const std::int64_t segment_id = q.column_integer(1);
        auto& segments = group.segments;
        auto s = std::find_if(segments.begin(), segments.end(), [&](const Segment& x) { return x.id == segment_id; });
        if (s == segments.end()) {
            if (label) continue;  // of a word not there
            s = segments.insert(
                std::find_if(segments.begin(), segments.end(), [&](const Segment& x) { return x.id > segment_id; }),
                Segment{segment_id, name_of(segment_id), {}, {}, {}});
        }
        const auto place = static_cast<std::size_t>(q.column_integer(2));
        if (label)
            add_label(*s, place - 1, {q.column_text(3), q.column_text(4), q.column_text(5)});
        else
            s->refs.push_back(reference(place, q.column_text(3), q.column_text(4), q.column_text(5), q.column_text(6)));
    }
}

}  // namespace

int class_number(const std::string& number) { return class_of_number(number); }

const std::vector<Word_label>& Segment::labels_of(std::size_t word) const {
    static const std::vector<Word_label> none;
    return word < labels.size() ? labels[word] : none;
}

bool Segment::obsolete(std::size_t word) const {
    for (const Word_label& l : labels_of(word))
        if (l.kind == "obsolete") return true;
    return false;
}

void add_label(Segment& segment, std::size_t word, Word_label label) {
    if (word >= segment.words.size()) return;
    segment.labels.resize(segment.words.size());
    segment.labels[word].push_back(std::move(label));
}

Reference reference(std::size_t after, std::string kind, std::string target, const std::string& target_head,
                    std::string gloss) {
    Reference r{after, std::move(kind), std::move(target), "", std::move(gloss)};
    // The names are the head's name less its number, as in the view `heads`.
    const std::string suffix = "." + r.target;
    if (!target_head.empty())
        r.names = target_head.ends_with(suffix) ? target_head.substr(0, target_head.size() - suffix.size()) : target_head;
    return r;
}

std::string class_of_head(const std::string& number) {
    const int c = class_of_number(number);
    return c ? "CLASS " + std::string(class_numerals[c - 1]) : "";
}

struct Thesaurus::Impl {
    explicit Impl(const std::string& path) : db(path, qz::Database::Mode::read_only) {
        // Pages read into SQLite's cache (a fault on a page mapped from the
        // file costs twenty times a read on a virtual machine), and every
        // query of the run in one read transaction.
        db.budget(request_steps);
        db.exec("PRAGMA query_only = 1; PRAGMA mmap_size = 0; PRAGMA cache_size = 256; BEGIN");
        check_schema(db);
    }

    Head head(std::int64_t id) {
        Head h;
        h.id = id;
        qz::Query& q = query(head_sql);
        q.integer(1, id);
        while (q.row()) {
            h.name = q.column_text(0);
            h.number = q.column_text(1);
        }
        // The names are the head's name less its number, as in the view `heads`.
        const std::string suffix = "." + h.number;
        h.names = !h.number.empty() && h.name.ends_with(suffix) ? h.name.substr(0, h.name.size() - suffix.size())
                                                                : h.name;
        qz::Query& p = query(path_sql);
        p.integer(1, id);
        while (p.row()) h.path.push_back(p.column_text(0));
        return h;
    }

    // The text that a query of one id gives, "" when it gives none.
    std::string text_by_id(const char* sql, std::int64_t id) {
        qz::Query& q = query(sql);
        q.integer(1, id);
        std::string result;
        while (q.row()) result = q.column_text(0);
        return result;
    }
    std::string name(std::int64_t id) { return text_by_id(name_sql, id); }
    // An object's own part of its name: what follows its holder's name and "\\".
    std::string own_name(std::int64_t id, std::int64_t holder) {
        const std::string full = name(id), above = name(holder);
        return full.starts_with(above + "\\") ? full.substr(above.size() + 1) : full;
    }

    // Completes a place read by places_sql or place_sql.
    Place place(qz::Query& q, std::map<std::int64_t, Group>& groups) {
        Place p;
        p.word = q.column_text(0);
        p.key = qz::lookup_key(p.word);
        p.seq = q.column_integer(1);
        p.head_id = q.column_integer(2);
        const std::int64_t group_id = q.column_integer(3), segment_id = q.column_integer(4);
        auto known = groups.find(group_id);
        if (known == groups.end()) {
            std::vector<Group> read;
            qz::Query& g = query(group_sql);
            g.integer(1, group_id);
            read_groups(g, read);
            if (!read.empty()) {
                qz::Query& n = query(group_notes_sql);
                n.integer(1, group_id);
                read_notes(n, read.front(), [&](std::int64_t id) { return own_name(id, group_id); });
            }
            known = groups.emplace(group_id, read.empty() ? Group{group_id, "", "", {}} : read.front()).first;
        }
        p.group = known->second;
        for (std::size_t i = 0; i < p.group.segments.size(); ++i)
            if (p.group.segments[i].id == segment_id) p.segment = i;
        return p;
    }

    bool place_at(std::int64_t seq, Place& out, Head& out_head) {
        std::map<std::int64_t, Group> groups;
        qz::Query& q = query(place_sql);
        q.integer(1, seq);
        bool found = false;
        while (q.row()) {
            out = place(q, groups);
            found = true;
        }
        if (found) out_head = head(out.head_id);
        return found;
    }

    // The statement of this SQL text, prepared on first use.
    qz::Query& query(const char* sql) {
        auto& q = queries[sql];
        if (!q) q = std::make_unique<qz::Query>(db, sql);
        return *q;
    }

    qz::Database db;
    std::map<const char*, std::unique_ptr<qz::Query>> queries;
};

int with_database(const std::string& db, const char* how_to_make, const std::function<int()>& use) {
    const std::string shown = qz::printable(db);
    try {
        return use();
    } catch (const Not_thesaurus& e) {
        std::fprintf(stderr, "thes: %s is not a thesaurus database: %s.\n%s", shown.c_str(),
                     qz::printable(e.what()).c_str(), how_to_make);
    } catch (const Over_budget&) {
        std::fprintf(stderr,
                     "thes: gave up reading %s: the lookup went past its budget of %s steps of SQLite for each word; "
                     "a database that qz2sqlite wrote needs far fewer, so this one was made to loop or is far too "
                     "large\n",
                     shown.c_str(), with_commas(Thesaurus::request_steps).c_str());
    } catch (const qz::Db_error& e) {
        std::fprintf(stderr, "thes: cannot read %s: %s\n", shown.c_str(), qz::printable(e.what()).c_str());
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "thes: out of memory while reading %s\n", shown.c_str());
    }
    return 2;
}

Thesaurus::Thesaurus(const std::string& path) : impl_(std::make_unique<Impl>(path)) {}
Thesaurus::~Thesaurus() = default;

void Thesaurus::begin_request(std::size_t words) {
    impl_->db.budget(request_steps * std::max<std::size_t>(words, 1));
}

void Thesaurus::without_budget() { impl_->db.budget(0); }

std::vector<Head_places> Thesaurus::lookup(const std::vector<std::string>& keys) {
    std::vector<Place> places;
    std::map<std::int64_t, Group> groups;
    for (const std::string& key : keys) {
        qz::Query& q = impl_->query(places_sql);
        q.text(1, key);
        while (q.row()) places.push_back(impl_->place(q, groups));
    }
    std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.seq < b.seq; });
    std::vector<Head_places> result;
    std::map<std::int64_t, std::size_t> head_at;
    for (Place& p : places) {
        auto [at, added] = head_at.try_emplace(p.head_id, result.size());
        if (added) result.push_back({Head{p.head_id, "", "", "", {}}, {}, "", 0});
        result[at->second].places.push_back(std::move(p));
    }
    for (Head_places& h : result) h.head = impl_->head(h.head.id);
    return result;
}

std::int64_t Thesaurus::frequency(const std::string& key) {
    qz::Query& q = impl_->query(frequency_sql);
    q.text(1, key);
    std::int64_t count = 0;
    while (q.row()) count = q.column_integer(0);
    return count;
}

bool Thesaurus::has(const std::string& key) {
    qz::Query& q = impl_->query(has_sql);
    q.text(1, key);
    bool found = false;
    while (q.row()) found = true;
    return found;
}

bool Thesaurus::entry(const std::string& number, Entry& out) {
    qz::Query q(impl_->db, number_sql);
    q.text(1, number);
    std::int64_t id = 0;
    while (q.row()) id = q.column_integer(0);
    if (id == 0) return false;
    out = Entry{};
    out.head = impl_->head(id);
    qz::Query notes(impl_->db, notes_sql);
    notes.integer(1, id);
    while (notes.row()) {
        if (notes.column_text(0) == "Desc")
            out.descriptions.push_back(notes.column_text(1));
        else
            out.cross_refs.push_back(notes.column_text(1) + " " + notes.column_text(2));
    }
    qz::Query groups(impl_->db, head_groups_sql);
    groups.integer(1, id);
    read_groups(groups, out.groups);
    // Groups that hold only references, in the order of their ids.
    qz::Query more(impl_->db, head_ref_groups_sql);
    more.integer(1, id);
    while (more.row()) {
        const std::int64_t group_id = more.column_integer(0);
        auto& g = out.groups;
        if (std::find_if(g.begin(), g.end(), [&](const Group& x) { return x.id == group_id; }) == g.end())
            g.insert(std::find_if(g.begin(), g.end(), [&](const Group& x) { return x.id > group_id; }),
                     Group{group_id, more.column_text(1), more.column_text(2), {}});
    }
    for (Group& g : out.groups) {
        qz::Query& n = impl_->query(group_notes_sql);
        n.integer(1, g.id);
        read_notes(n, g, [&](std::int64_t segment) { return impl_->own_name(segment, g.id); });
    }
    qz::Query from(impl_->db, referred_from_sql);
    from.integer(1, id);
    while (from.row()) {
        Head h = impl_->head(from.column_integer(0));
        h.path.clear();
        out.referred_from.push_back(std::move(h));
    }
    return true;
}

bool Thesaurus::place(std::int64_t seq, Place& out, Head& head) { return impl_->place_at(seq, out, head); }

qz::Query& Thesaurus::query(const char* sql) { return impl_->query(sql); }

void Thesaurus::each_key_row(const std::function<void(std::string_view)>& take) {
    // Each row of the list fits a page of the file, which is read where it
    // stands: the keys are never copied.
    qz::Query& q = impl_->query(keys_sql);
    while (q.row()) take(q.column_bytes(0));
}

}  // namespace thes
