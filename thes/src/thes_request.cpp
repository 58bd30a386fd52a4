// Answering a request, and writing the answer as text or JSON.
#include "thes_request.h"

#include "thes_json.h"
#include "thes_modern.h"

namespace thes {

// A request is turned into an Answer once, and answer_json and answer_text then only format it,
// without going back to the database. The mode chooses which fields are filled: entry for a head,
// lookups and relation for a related pair, lookups alone for words. The formatters branch on the
// same mode, so they rely on those fields being set as they are here.
Answer answer(Thesaurus& t, Morphology& morphology, const Request& request) {
    Answer a;
    a.mode = request.mode;
    a.args = request.args;
    using Kind = Lookup::Kind;
    switch (request.mode) {
    case Request::Mode::head: {
        Entry entry;
        if (t.entry(request.args.at(0), entry)) a.entry = std::move(entry);
        if (a.entry && request.modern) {
            a.entry->modern = true;
            a.entry->left_out = leave_out_obsolete(*a.entry);
        }
        // Depends on the entry alone, so a head still counts as found after obsolete words are
        // left out. Returning here skips the morphology question, and that flag keeps its default
        // of true.
        a.found = a.entry.has_value();
        return a;
    }
    case Request::Mode::related: {
        a.lookups = find_keys(t, morphology, request.args);
        Relation relation;
        // Both words must be found before shown.front() is used on them; a miss leaves the
        // relation unset.
        if (a.lookups.at(0).kind != Kind::miss && a.lookups.at(1).kind != Kind::miss &&
            t.relation(a.lookups[0].shown.front(), a.lookups[1].shown.front(), relation))
            a.relation = std::move(relation);
        a.found = a.relation.has_value();
        break;
    }
    case Request::Mode::words:
        a.lookups = look_up(t, morphology, request.args);
        if (request.modern)
            for (Lookup& l : a.lookups) {
                l.modern = true;
                l.left_out = leave_out_obsolete(l);
            }
        a.found = true;
        // One miss among several words makes the whole answer not found, though the other lookups
        // are still shown.
        for (const Lookup& l : a.lookups) a.found = a.found && l.kind != Kind::miss;
        break;
    }
    a.morphology = morphology.available();
    return a;
}

std::string answer_json(const Answer& a) {
    switch (a.mode) {
    case Request::Mode::head:
        // A null pointer stands for a head that does not exist; the number asked for is passed
        // along either way.
        return json_entry(a.args.at(0), a.entry ? &*a.entry : nullptr);
    case Request::Mode::related:
        return json_relation(a.lookups.at(0), a.lookups.at(1), a.relation ? &*a.relation : nullptr);
    case Request::Mode::words:
        break;
    }
    return json_lookups(a.lookups);
}

std::string answer_text(const Answer& a, const Style& style, bool short_view) {
    switch (a.mode) {
    case Request::Mode::head:
        return a.entry ? show_entry(*a.entry, style) : "#" + printable(a.args.at(0)) + ": no such head\n";
    case Request::Mode::related: {
        if (a.relation) return show_relation(a.lookups.at(0).asked, a.lookups.at(1).asked, *a.relation, style);
        std::string out;
        // Only the missed words are explained. When both were found but have no relation, the text
        // is just "no score".
        for (const Lookup& l : a.lookups)
            if (l.kind == Lookup::Kind::miss) out += show_miss(l.asked, l.suggestions);
        return out + "no score\n";
    }
    case Request::Mode::words:
        break;
    }
    std::string out;
    for (std::size_t i = 0; i < a.lookups.size(); ++i) {
        // A blank line goes between lookups, not before the first or after the last.
        if (i) out += '\n';
        out += short_view ? show_short(a.lookups[i], style) : show_lookup(a.lookups[i], style);
    }
    return out;
}

}  // namespace thes
