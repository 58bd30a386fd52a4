// Relatedness as text.
#include "related/related_text.h"

#include <algorithm>

namespace thes {
namespace {

// Writes a relation, or the ranked options of a question, as lines of text. show_relation() opens
// with the score and the sentence from where_they_meet(), then shows the heads and groups
// themselves; show_choices() puts the same sentence on the line of each scored option. The level's
// name in r.meets picks the wording, and a name not listed falls through to a general sentence.
// where_they_meet() returns raw text, so its callers pass it through printable().
std::string head_title(const Head& h) { return "#" + h.number + " " + h.names; }

// The plural of a level's name.
std::string plural(const std::string& meets) {
    if (meets == "part of speech") return "parts of speech";
    if (meets == "group of heads") return "groups of heads";
    if (meets == "class") return "classes";
    if (meets == "opposites") return "pairs of opposites";
    // Does for segment, group and head; a level whose plural is not formed with a bare s needs its
    // own line above.
    return meets + "s";
}

}  // namespace

std::string where_they_meet(const Relation& r) {
    const std::string count = std::to_string(r.shared);
    const bool more = r.shared > 1;
    // Comes first because the sentences below build on r.meets and r.place.
    if (r.meets.empty()) return "no place of the one meets a place of the other";
    // These levels are told without r.place: two shared groups give "they meet in 2 groups", a
    // single one "they meet in one group".
    if (r.meets == "segment" || r.meets == "group" || r.meets == "part of speech" || r.meets == "head")
        return "they meet in " + (more ? count + " " + plural(r.meets) : "one " + r.meets);
    if (r.meets == "class") return "they meet in " + (more ? count + " classes, the first " : "") + r.place;
    if (r.meets == "cross reference" || r.meets == "opposites") {
        // r.place is matched with the first head's name to tell which way a cross reference runs;
        // if it differs, the second head is taken as the start. For opposites this only decides
        // which head is written first.
        const bool from_first = r.place == r.first_head.name;
        const Head& from = from_first ? r.first_head : r.second_head;
        const Head& to = from_first ? r.second_head : r.first_head;
        const std::string heads = head_title(from) + (r.meets == "opposites" ? " and " : " to ") + head_title(to);
        if (r.meets == "opposites")
            return more ? count + " pairs of their heads are opposites, the first " + heads
                        : "their heads are opposites: " + heads;
        return more ? count + " cross references tie their heads, the first " + heads
                    : "a cross reference ties their heads: " + heads;
    }
    // With "group of heads" and 3 shared this gives "they meet under 3 groups of heads, the first"
    // and the place; with one, "the heading", the place and "a group of heads".
    return "they meet under " + (more ? count + " " + plural(r.meets) + ", the first " + r.place
                                      : "the heading " + r.place + ", a " + r.meets);
}

std::string chance_note(const Relation& r) {
    // Only for words that meet and still score 0; where nothing meets, where_they_meet() has said
    // so already.
    if (r.score != 0 || r.meets.empty()) return "";
    return "no more often than chance would have words of " + std::to_string(r.places1) + " and " +
           std::to_string(r.places2) + " places meet so";
}

std::string show_relation(const std::string& asked1, const std::string& asked2, const Relation& relation,
                          const Style& style) {
    std::string out = printable(asked1) + " and " + printable(asked2) + ": " + score_text(relation.score) + "\n";
    out += "  " + printable(where_they_meet(relation)) + "\n";
    if (const std::string chance = chance_note(relation); !chance.empty()) out += "  " + chance + "\n";
    const Place& a = relation.first;
    const Place& b = relation.second;
    const std::string key_a = a.key, key_b = b.key;
    // One head, and one group, where they share it; both words marked in it.
    out += '\n';
    show_head(out, relation.first_head, style);
    // Both ids must agree for the single view. The same head with two groups shows the head once
    // and each group with its own mark; different heads show a head and a group for each word.
    if (a.head_id == b.head_id && a.group.id == b.group.id) {
        show_group(out, a.group, marked_at(a.group, {a.segment, b.segment}), {key_a, key_b}, style);
        return out;
    }
    show_group(out, a.group, marked_at(a.group, {a.segment}), {key_a}, style);
    if (a.head_id != b.head_id) {
        out += '\n';
        show_head(out, relation.second_head, style);
    }
    show_group(out, b.group, marked_at(b.group, {b.segment}), {key_b}, style);
    return out;
}

std::string show_choices(const Lookup& word, const std::vector<Lookup>& options, const std::vector<Choice>& choices) {
    // Without the word no option can have a score, so its suggestions take the place of the table.
    if (word.kind == Lookup::Kind::miss) return show_miss(word.asked, word.suggestions) + "no answer\n";
    std::string best;
    // Options tied at the first rank are all named, joined by " or ".
    for (const Choice& c : choices)
        if (c.rank == 1) best += (best.empty() ? "" : " or ") + printable(options[c.option].asked);
    std::string out = printable(word.asked) + ": " + (best.empty() ? "no option is in the thesaurus" : best) + "\n";
    std::size_t widest = 0;
    // Measured on the printable() text, the same that is padded below, so widest - name.size()
    // cannot go below zero.
    for (const Lookup& o : options) widest = std::max(widest, printable(o.asked).size());
    for (const Choice& c : choices) {
        std::string name = printable(options[c.option].asked);
        name.append(widest - name.size(), ' ');
        if (!c.relation) {
            out += "  -  " + name + "  no score: not in the thesaurus\n";
            continue;
        }
        std::string rank = std::to_string(c.rank), score = score_text(c.relation->score);
        // The test keeps the unsigned subtraction from wrapping round: "10" gets one space, while
        // "1000" is left as it is.
        rank.append(rank.size() < 3 ? 3 - rank.size() : 0, ' ');
        score.append(score.size() < 6 ? 6 - score.size() : 0, ' ');
        out += "  " + rank + name + "  " + score + printable(where_they_meet(*c.relation)) + "\n";
    }
    // A second pass, so that the suggestions for absent options stand below the table and do not
    // break it up.
    for (const Choice& c : choices)
        if (!c.relation) out += show_miss(options[c.option].asked, options[c.option].suggestions);
    return out;
}

}  // namespace thes
