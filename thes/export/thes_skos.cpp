// `thes --export skos`: the whole thesaurus as one SKOS concept scheme in
// Turtle, thes1911.ttl.
//
// A concept for every class, heading, head, paragraph (a head's words of
// one part of speech) and group, tied by skos:broader and skos:narrower in
// the tree that the browser shows (thes_book.h); the classes are the top
// concepts. A head's names are its prefLabel, its number its notation, its
// descriptions scope notes, its cross references skos:related (stated both
// ways). The words of a group are its labels: each place of a word is a
// SKOS-XL label of its group, and each distinct word also a plain
// skos:altLabel, for readers without SKOS-XL.
//
// IRIs are the base followed by a path taken from the e-text, never from
// the database's row ids: class/3 (class III), class/3/2/4 (the fourth
// heading under the second under it), head/420, head/420/N (a
// paragraph by its part of speech; "Adj-2" for the second of a head's
// Adj paragraphs), head/420/N/1 (a group by its place in its paragraph,
// which is its number when it has one) and head/420/N/1/2/3 (the third
// word of the group's second segment). Every prefLabel of a class,
// heading, paragraph or group differs from every other one.
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "qz_db.h"
#include "thes_skos.h"
#include "thes_text.h"

namespace thes {
namespace {

using namespace skos;

// Each group's paragraph, by the paragraph's own part of its name ("N",
// "Adj", "Adj#2"), and the group's place in it (from 1), counting every
// group the e-text gives the paragraph, the few without a word too: so the
// place of a numbered group is its number.
constexpr const char* paragraphs_sql =
    "SELECT g.id, substr(p.name, length(h.name) + 2), "
    "row_number() OVER (PARTITION BY g.parent_id ORDER BY coalesce(g.seq, g.id)) FROM objects AS g "
    "JOIN objects AS p ON p.id = g.parent_id JOIN objects AS h ON h.id = p.parent_id "
    "WHERE g.class = 'Group' AND p.class = 'Parag'";

constexpr const char* scheme_label = "Roget's Thesaurus of English Words and Phrases (1911)";

std::string english(std::string_view text) { return literal(text, "en"); }

class Writer {
public:
    Writer(Export_file& file, std::string base) : ttl_(file), base_(std::move(base)) {}

    std::string iri(std::string_view path) const { return "<" + base_ + std::string(path) + ">"; }
    std::string scheme() const { return iri(""); }

    // A concept's first statements: its type and scheme.
    void start_concept(const std::string& subject) {
        ttl_.subject(subject);
        ttl_.add("a", "skos:Concept");
        ttl_.add("skos:inScheme", scheme());
        ++concepts;
    }
    void add(std::string_view predicate, std::string_view object) { ttl_.add(predicate, object); }
    void subject(std::string_view term) { ttl_.subject(term); }
    void end() { ttl_.end(); }

    // The label itself when no class, heading, paragraph or group has it
    // yet, else the label followed by " (2)", " (3)", ...
    std::string unique_label(const std::string& label) {
        if (used_.insert(label).second) return label;
        for (int n = 2;; ++n)
            if (std::string other = label + " (" + std::to_string(n) + ")"; used_.insert(other).second) return other;
    }

    std::uint64_t triples() const { return ttl_.triples(); }
    std::uint64_t concepts = 0, word_labels = 0;

private:
    skos::Turtle ttl_;
    std::string base_;
    std::unordered_set<std::string> used_;
};

// The language of a word at a place: that of its label of a language
// ("ens"@la), else English.
std::string language_of(const Segment& segment, std::size_t word) {
    for (const Word_label& l : segment.labels_of(word))
        if (l.kind == "language" && !l.code.empty()) return l.code;
    return "en";
}

// A group's concept: its labels and its words. Each place of a word is a
// SKOS-XL label, with the word's usage labels as notes; each distinct
// word (in its language) also a plain label. A word that the e-text marks
// obsolete at every place of the group is a hidden label (found by a
// search, not shown as a synonym), else an alternative one. `related`:
// the heads its cross references name.
void write_group(Writer& w, const std::string& path, const std::string& label, const std::string& broader,
                 const Group& group, const std::vector<std::string>& related) {
    const std::string subject = w.iri(path);
    w.start_concept(subject);
    const std::string pref = w.unique_label(label);
    w.add("skos:prefLabel", english(pref));
    w.add("skos:broader", broader);
    for (const std::string& r : related) w.add("skos:related", r);
    struct Word_place {
        std::string iri, word, literal;
        const Segment* segment;
        std::size_t index;
    };
    std::vector<Word_place> places;
    std::map<std::string, bool> obsolete;  // a word: obsolete at every place of the group
    // A word's IRI counts the segments that hold words (not those that hold
    // only a cross reference).
    std::size_t place = 0;
    for (const Segment& segment : group.segments) {
        if (segment.words.empty()) continue;
        ++place;
        for (std::size_t i = 0; i < segment.words.size(); ++i) {
            std::string word = shown_word(segment.words[i]);
            if (word.empty() || word == pref) continue;  // the e-text's punctuation marks name empty words
            const auto [at, added] = obsolete.try_emplace(word, true);
            at->second = at->second && segment.obsolete(i);
            places.push_back({w.iri(path + "/" + std::to_string(place) + "/" + std::to_string(i + 1)), word,
                              literal(word, language_of(segment, i)), &segment, i});
        }
    }
    auto predicate = [&](const std::string& word, const char* prefix) {
        return std::string(prefix) + (obsolete.at(word) ? "hiddenLabel" : "altLabel");
    };
    std::set<std::string> shown;
    for (const Word_place& p : places)
        if (shown.insert(p.literal).second) w.add(predicate(p.word, "skos:"), p.literal);
    for (const Word_place& p : places) w.add(predicate(p.word, "skosxl:"), p.iri);
    w.end();
    for (const Word_place& p : places) {
        w.subject(p.iri);
        w.add("a", "skosxl:Label");
        w.add("skosxl:literalForm", p.literal);
        for (const Word_label& l : p.segment->labels_of(p.index)) w.add("skos:note", english(l.name));
        w.end();
        ++w.word_labels;
    }
}

}  // namespace

Export_summary write_skos(Thesaurus& t, const Whole_thesaurus& whole, Export_folder& folder,
                          const Export_options& options) {
    const Book book(t, false);  // the tree and its heads, no counts of words
    std::unordered_map<std::int64_t, Group_place> place_of;
    qz::Query& q = t.query(paragraphs_sql);
    while (q.row()) place_of.emplace(q.column_integer(0), Group_place{q.column_text(1), q.column_integer(2)});

    // The book's heads with their places in the whole, and by number.
    std::unordered_map<std::int64_t, std::size_t> whole_at;
    for (std::size_t i = 0; i < whole.heads().size(); ++i) whole_at.emplace(whole.heads()[i].id, i);
    std::unordered_map<std::string, std::size_t> by_number;
    for (std::size_t h = 0; h < book.heads().size(); ++h)
        if (!by_number.emplace(book.heads()[h].number, h).second)
            throw Export_error("the database has two heads numbered " + printable(book.heads()[h].number));

    // Cross references, each stated from both heads.
    std::vector<std::set<std::size_t>> related(book.heads().size());
    std::uint64_t missing = 0;
    for (std::size_t h = 0; h < book.heads().size(); ++h) {
        auto in_whole = whole_at.find(book.heads()[h].id);
        if (in_whole == whole_at.end()) continue;
        for (const std::string& reference : whole.cross_refs()[in_whole->second]) {
            auto to = by_number.find(referred_number(reference));
            if (to == by_number.end() || to->second == h) {
                ++missing;
                continue;
            }
            related[h].insert(to->second);
            related[to->second].insert(h);
        }
    }

    const std::string name = "thes1911.ttl";
    Export_file& file = folder.create(name);
    Writer w(file, options.base_iri.empty() ? THES_DEFAULT_BASE_IRI : options.base_iri);
    file << "# " << scheme_label << " as a SKOS concept scheme, written by thes --export skos.\n"
         << "@prefix skos: <http://www.w3.org/2004/02/skos/core#> .\n"
         << "@prefix skosxl: <http://www.w3.org/2008/05/skos-xl#> .\n\n";

    const std::vector<std::string> paths = node_paths(book);
    const std::vector<Group> no_groups;
    const std::vector<std::string> none;
    std::vector<std::string> head_iris;
    for (const Book_head& h : book.heads()) head_iris.push_back(w.iri("head/" + iri_part(h.number)));
    const Book_node& top = book.nodes()[0];

    w.subject(w.scheme());
    w.add("a", "skos:ConceptScheme");
    w.add("skos:prefLabel", english(scheme_label));
    for (const std::size_t c : top.children) w.add("skos:hasTopConcept", w.iri(paths[c]));
    for (const std::size_t h : top.heads) w.add("skos:hasTopConcept", head_iris[h]);
    w.end();

    for (std::size_t n = 1; n < book.nodes().size(); ++n) {
        const Book_node& node = book.nodes()[n];
        w.start_concept(w.iri(paths[n]));
        if (!node.name.empty()) w.add("skos:prefLabel", english(w.unique_label(node.name)));
        if (node.parent == 0)
            w.add("skos:topConceptOf", w.scheme());
        else
            w.add("skos:broader", w.iri(paths[node.parent]));
        for (const std::size_t c : node.children) w.add("skos:narrower", w.iri(paths[c]));
        for (const std::size_t h : node.heads) w.add("skos:narrower", head_iris[h]);
        w.end();
    }

    // Each head's paragraphs, and the cross references of the e-text's
    // segments: each ties the group that holds it to the head it names
    // (both ways, as skos:related is symmetric; never a group to its own
    // head, which is above it).
    std::vector<std::vector<Paragraph>> paragraphs_by_head(book.heads().size());
    std::map<std::pair<std::size_t, std::size_t>, std::vector<std::string>> group_related;  // head, group: heads
    std::vector<std::vector<std::string>> referred_by(book.heads().size());                  // groups
    std::uint64_t group_refs = 0;
    for (std::size_t h = 0; h < book.heads().size(); ++h) {
        auto in_whole = whole_at.find(book.heads()[h].id);
        if (in_whole == whole_at.end()) continue;
        const std::vector<Group>& groups = whole.groups()[in_whole->second];
        paragraphs_by_head[h] = paragraphs_of(groups, place_of);
        const std::string path = "head/" + iri_part(book.heads()[h].number);
        for (const Paragraph& p : paragraphs_by_head[h])
            for (const auto& [g, place] : p.groups) {
                std::set<std::size_t> targets;
                for (const Segment& segment : groups[g].segments)
                    for (const Reference& r : segment.refs)
                        if (r.kind == "head")
                            if (auto to = by_number.find(r.target); to != by_number.end() && to->second != h)
                                targets.insert(to->second);
                for (const std::size_t to : targets) {
                    group_related[{h, g}].push_back(head_iris[to]);
                    referred_by[to].push_back(w.iri(path + "/" + paragraph_part(p.name) + "/" + std::to_string(place)));
                    ++group_refs;
                }
            }
    }

    for (std::size_t h = 0; h < book.heads().size(); ++h) {
        const Book_head& head = book.heads()[h];
        auto in_whole = whole_at.find(head.id);
        const bool known = in_whole != whole_at.end();
        const std::vector<Group>& groups = known ? whole.groups()[in_whole->second] : no_groups;
        const std::string path = "head/" + iri_part(head.number);
        const std::vector<Paragraph>& paragraphs = paragraphs_by_head[h];

        w.start_concept(head_iris[h]);
        if (!head.names.empty()) w.add("skos:prefLabel", english(head.names));
        for (const std::string& other : other_names(head.names, groups))
            if (other != head.names) w.add("skos:altLabel", english(other));
        w.add("skos:notation", literal(head.number));
        for (const std::string& d : known ? whole.descriptions()[in_whole->second] : none)
            w.add("skos:scopeNote", english(d));
        if (head.node == 0)
            w.add("skos:topConceptOf", w.scheme());
        else
            w.add("skos:broader", w.iri(paths[head.node]));
        for (const Paragraph& p : paragraphs) w.add("skos:narrower", w.iri(path + "/" + paragraph_part(p.name)));
        for (const std::size_t r : related[h]) w.add("skos:related", head_iris[r]);
        for (const std::string& g : referred_by[h]) w.add("skos:related", g);
        w.end();

        const std::string title = "#" + head.number + " " + head.names + ", ";
        for (const Paragraph& p : paragraphs) {
            const std::string p_path = path + "/" + paragraph_part(p.name);
            const std::string p_iri = w.iri(p_path);
            w.start_concept(p_iri);
            w.add("skos:prefLabel", english(w.unique_label(title + paragraph_pos(p.name) + ".")));
            w.add("skos:broader", head_iris[h]);
            for (const auto& [g, place] : p.groups) w.add("skos:narrower", w.iri(p_path + "/" + std::to_string(place)));
            w.end();
            for (const auto& [g, place] : p.groups) {
                const auto related_heads = group_related.find({h, g});
                write_group(w, p_path + "/" + std::to_string(place), title + group_label(groups[g]), p_iri, groups[g],
                            related_heads == group_related.end() ? none : related_heads->second);
            }
        }
    }

    Export_summary summary;
    summary.files.push_back(file.target());
    summary.counts = with_commas(w.concepts) + " concepts, " + with_commas(w.word_labels) + " word labels, " +
                     with_commas(group_refs) + (group_refs == 1 ? " reference of a group" : " references of groups") +
                     " to heads, " + with_commas(w.triples()) + " triples";
    if (missing > 0)
        summary.counts += "; " + count_of(missing, "cross reference", "cross references") +
                          " to no other head left out";
    return summary;
}

}  // namespace thes
