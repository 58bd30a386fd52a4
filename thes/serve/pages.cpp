// The frame of every page, and the pages of words, misses, relatedness,
// the home page and errors.
#include "pages.h"

#include <algorithm>
#include <cctype>

#include "html.h"
#include "lookup_key.h"
#include "notes.h"
#include "related/related_text.h"

namespace thes::web {
namespace {

// A word as a link to its page, highlighted when it is one of `keys`.
std::string word_link(const std::string& word, const std::vector<std::string>& keys = {}) {
    const std::string shown = shown_word(word);
    // Compared by lookup key, so `keys` must hold lookup keys, not words as they were typed.
    // Without keys nothing is highlighted.
    const bool lit = std::find(keys.begin(), keys.end(), qz::lookup_key(shown)) != keys.end();
    const std::string text = lit ? "<strong>" + escape(shown) + "</strong>" : escape(shown);
    // A text that leaves no lookup key is written without a link, as there would be nothing to
    // look up.
    if (qz::lookup_key(shown).empty()) return text;
    return "<a href=\"" + word_address(shown) + "\">" + text + "</a>";
}

// Words as links with commas between them; `most` limits how many, and 0 means no limit. Of 12
// words with a limit of 10, ten are written and then ", …"; exactly 10 words get no ellipsis.
std::string links(const std::vector<std::string>& words, std::size_t most = 0) {
    std::string out;
    for (std::size_t i = 0; i < words.size() && (most == 0 || i < most); ++i) out += (i ? ", " : "") + word_link(words[i]);
    return most && words.size() > most ? out + ", …" : out;
}

// Plain text, which the caller escapes. A head without a number is called by its name.
std::string head_title(const Head& h) { return h.number.empty() ? h.name : "#" + h.number + " " + h.names; }

// One head of a word's answer: title, path, each group once with the
// word's segments marked.
std::string head_section(const Head_places& h, const std::vector<std::string>& keys, const Book& book) {
    std::string out = "<section class=\"head\">\n<h2><a href=\"" + head_address(h.head.number) + "\">" +
                      escape(head_title(h.head)) + "</a></h2>\n" + path_links(book, h.head);
    // Two marks are at work: `g.marked` picks whole segments, while `keys` picks single words
    // wherever they stand in the group, in unmarked segments too.
    for (const Marked_group& g : marked_groups(h)) out += group_html(*g.group, g.marked, keys, h.head.number);
    return out + "</section>\n";
}

// Takes plain text and escapes it here; links already returns HTML, which must not be escaped
// again. An empty list of suggestions leaves the question out.
std::string miss_html(const std::string& asked, const std::vector<std::string>& suggestions) {
    std::string out = "<p class=\"miss\"><strong>" + escape(asked) + "</strong>: not in the thesaurus";
    if (!suggestions.empty()) out += "; did you mean: " + links(suggestions) + "?";
    return out + "</p>\n";
}

}  // namespace

// A group: its label, then its segments; `marked` says which segments
// are the word's own, `keys` which words are highlighted. A word is
// followed by its labels and the references that follow it.
std::string group_html(const Group& g, const std::vector<bool>& marked, const std::vector<std::string>& keys,
                       const std::string& head, const std::string& id) {
    // The id attribute is left out when `id` is empty, as it is for the groups that head_section
    // writes.
    std::string out = "<p class=\"group\"" + (id.empty() ? std::string() : " id=\"" + escape(id) + "\"") +
                      "><span class=\"label\">" + escape(group_label(g)) + "</span> ";
    for (std::size_t s = 0; s < g.segments.size(); ++s) {
        // `marked` may be shorter than the list of segments: those beyond its end count as
        // unmarked, so an empty vector marks nothing.
        const bool mark = s < marked.size() && marked[s];
        const Segment& segment = g.segments[s];
        std::string items;
        // Writes the references that stand after `count` words. A position beyond the segment is
        // brought back to its end: in a segment of 3 words a reference after word 7 is written
        // after the third, where otherwise no call would match it. One that reference_html gives
        // as "" adds no blank either.
        auto references_after = [&](std::size_t count) {
            for (const Reference& r : segment.refs)
                if (std::min(r.after, segment.words.size()) == count)
                    if (const std::string shown = reference_html(r, head); !shown.empty())
                        items += count == 0 ? shown + " " : " " + shown;  // before the first word, or after its word
        };
        // This call and the one after each word cover every count from 0 to the number of words,
        // so each reference has its turn exactly once. In a segment without words all of them come
        // here.
        references_after(0);
        for (std::size_t i = 0; i < segment.words.size(); ++i) {
            items += (i ? ", " : "") + word_link(segment.words[i], keys);
            for (const Word_label& l : segment.labels_of(i)) items += " " + label_tag(l);
            references_after(i + 1);
        }
        // Only a segment that ends in a leading reference, having no words, has a blank here; it
        // would stand before the "; " or the full stop.
        if (items.ends_with(' ')) items.pop_back();
        out += mark ? "<mark>" + items + "</mark>" : items;
        // The separator is added outside the mark, so that the highlight covers the segment's
        // words alone.
        out += s + 1 < g.segments.size() ? "; " : ".";
    }
    return out + "</p>\n";
}

std::string word_address(const std::string& word) {
    // A path that browsers would change ("/word/." is "/word/" to them,
    // "%2E" a dot too) or that the server refuses carries the word in
    // the query instead.
    const std::string path = "/word/" + word;
    // The tests look at the word before it is encoded, as the server checks a path after decoding
    // it. The word "." makes "/word/.", which clean_path refuses, and becomes "/word?w=" with the
    // word after it. With obsolete words hidden, kept then joins its parameter with '&' there, and
    // with '?' after an ordinary path.
    return kept(clean_path(path) && clean_text(word) ? "/word/" + percent_encode(word)
                                                     : "/word?w=" + percent_encode(word));
}
std::string head_address(const std::string& number) { return kept("/head/" + percent_encode(number)); }
// Node 0 is the root, whose children home_main lists as the classes, and its address is plain
// "/browse"; node 7 is "/browse/7".
std::string node_address(std::size_t node) { return kept(node ? "/browse/" + std::to_string(node) : "/browse"); }

std::string page(const std::string& title, const std::string& typed, const std::string& main,
                 const std::string& json_address, const std::string& controls) {
    // `title` and `typed` are plain text and escaped here, but `main` and `controls` go in as they
    // are, so their writers must have escaped what they hold. The choice to hide obsolete words is
    // read from the current thread, so this must run while the request's Hiding_obsolete lives.
    // The search form carries it in a hidden field, because a GET form replaces the query of its
    // action with its own fields.
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<meta name=\"color-scheme\" content=\"light dark\">\n<title>" + escape(title) +
        " · thes</title>\n<link rel=\"stylesheet\" href=\"/static/thes.css\">\n"
        "<script src=\"/static/thes.js\" defer></script>\n</head>\n<body>\n<header>\n"
        "<a class=\"home\" href=\"" + kept("/") + "\">thes</a>\n"
        "<form class=\"search\" role=\"search\" action=\"/search\" method=\"get\">\n" +
        (hiding_obsolete() ? std::string("<input type=\"hidden\" name=\"") + modern_parameter + "\" value=\"1\">\n" : "") +
        "<label for=\"q\">Word</label>\n"
        "<input id=\"q\" name=\"q\" type=\"search\" value=\"" + escape(typed) +
        "\" autocomplete=\"off\" spellcheck=\"false\" aria-controls=\"offers\" aria-describedby=\"keys\">\n"
        "<button type=\"submit\">Look up</button>\n"
        "<ul id=\"offers\" aria-label=\"Words to look up\"></ul>\n"
        "<p id=\"keys\" class=\"hint\">Press / to search.</p>\n</form>\n"
        "<nav aria-label=\"Site\"><a href=\"" + node_address(0) + "\">Browse</a> <a href=\"" + kept("/related") +
        "\">Relatedness</a></nav>\n"
        "</header>\n<main>\n" + controls + main + "</main>\n<footer>\n";
    if (!json_address.empty())
        out += "<p>This answer as JSON: <a href=\"" + json_address + "\">" + escape(json_address) + "</a></p>\n";
    return out + "<p>The 1911 edition of Roget's Thesaurus.</p>\n</footer>\n</body>\n</html>\n";
}

std::string path_links(const Book& book, const Head& head) {
    // The index of the head in book.heads(), which is not its number in the book. A head that the
    // book does not have gets no path, and so does one whose path is empty: neither leaves an
    // empty list on the page.
    const auto at = book.head(head.number);
    if (!at) return "";
    const std::vector<std::size_t> path = book.path(book.heads()[*at].node);
    if (path.empty()) return "";
    std::string out = "<nav class=\"path\" aria-label=\"Headings of #" + escape(head.number) + "\"><ol>";
    for (const std::size_t n : path)
        out += "<li><a href=\"" + node_address(n) + "\">" + escape(book.nodes()[n].name) + "</a></li>";
    return out + "</ol></nav>\n";
}

std::string word_main(const Answer& a, const Book& book) {
    // The answer must hold at least one lookup; at() throws when it has none.
    const Lookup& l = a.lookups.at(0);
    std::string out = "<h1>" + escape(l.asked) + "</h1>\n";
    // A miss leaves here, before a count of places or a section is written for it.
    if (l.kind == Lookup::Kind::miss) return out + miss_html(l.asked, l.suggestions);
    std::size_t places = 0;
    // Places are added up over the heads: a word with 2 places in one head and 3 in another has 5
    // places in 2 heads.
    for (const Head_places& h : l.heads) places += h.places.size();
    const std::string count =
        count_of(places, "place", "places") + " in " + count_of(l.heads.size(), "head", "heads") +
        (l.left_out ? "; " + count_of(l.left_out, "obsolete word", "obsolete words") + " left out" : "");
    out += "<p class=\"answer\">";
    switch (l.kind) {
    case Lookup::Kind::word:
        out += count;
        if (!l.see_also.empty()) out += "; see also: " + links(l.see_also);
        break;
    case Lookup::Kind::base_forms:
    case Lookup::Kind::inflected_forms:
        out += "Not in the thesaurus; showing " + links(l.shown) + ": " + count;
        break;
    case Lookup::Kind::adjective:
        out += "Not in the thesaurus; showing its adjective " + links(l.shown) + ": " + count;
        break;
    case Lookup::Kind::phrases:
        // The number named is that of all the phrases, though at most ten are linked: for 12 it
        // says 12, then ten links and an ellipsis. The places counted after them are those of the
        // whole answer.
        out += "Not in the thesaurus on its own; showing the " +
               (l.shown.size() == 1 ? std::string("phrase that holds it: ")
                                    : with_commas(l.shown.size()) + " phrases that hold it: ") +
               links(l.shown, 10) + ". " + count;
        break;
    case Lookup::Kind::miss:
        break;
    }
    out += "</p>\n";
    // The keys are the words shown, not the word asked for: when a base form or a phrase answers
    // in its stead, that is what the groups contain and what is highlighted.
    for (const Head_places& h : l.heads) out += head_section(h, l.shown, book);
    return out;
}

// Splits the second field of the relatedness form at commas, trims blanks and tabs, and drops what
// is then empty: "big, , red " gives "big" and "red". Order and duplicates are kept.
std::vector<std::string> question_options(const std::string& b) {
    std::vector<std::string> options;
    // The last option ends at b.size(), so `at` becomes b.size() + 1 and the loop stops. An empty
    // `b` goes round once and adds nothing.
    for (std::size_t at = 0; at <= b.size();) {
        std::size_t end = b.find(',', at);
        if (end == std::string::npos) end = b.size();
        std::string option = b.substr(at, end - at);
        // For an option of blanks only, the search gives npos and everything is erased. The next
        // line then finds npos again, and npos + 1 wraps round to 0, which is a valid position in
        // an empty string.
        option.erase(0, option.find_first_not_of(" \t"));
        option.erase(option.find_last_not_of(" \t") + 1);
        if (!option.empty()) options.push_back(std::move(option));
        at = end + 1;
    }
    return options;
}

namespace {

// Where two words meet, as a sentence with its capital and full stop.
std::string meeting_sentence(const Relation& r) {
    // The capital is set on the plain text, and the escaping comes after it. The cast to unsigned
    // char is needed because toupper is undefined for negative values other than EOF.
    std::string where = where_they_meet(r);
    where[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(where[0])));
    return escape(where) + ".";
}

// A synonym question's options ranked, best first, in a table.
std::string choices_html(const Answer& a) {
    // Lookup 0 is the word asked about and the options follow it, so option n is found at
    // lookups[n + 1], here and in the table.
    const Lookup& word = a.lookups.at(0);
    if (word.kind == Lookup::Kind::miss) return miss_html(word.asked, word.suggestions) + "<p>No answer.</p>\n";
    std::string best;
    // Options that tie for rank 1 are all named, joined by " or ".
    for (const Choice& c : a.choices)
        if (c.rank == 1)
            best += (best.empty() ? "" : " or ") + std::string("<strong>") + escape(a.lookups[c.option + 1].asked) +
                    "</strong>";
    std::string out = "<p class=\"score\"><strong>" + escape(word.asked) + "</strong>: " +
                      (best.empty() ? "no option is in the thesaurus" : best) + "</p>\n";
    out += "<table class=\"choices\">\n<thead><tr><th scope=\"col\">Rank</th><th scope=\"col\">Option</th>"
           "<th scope=\"col\">Score</th><th scope=\"col\">Where they meet</th></tr></thead>\n<tbody>\n";
    // Suggestions for options that were not found are gathered here and written after the table,
    // whose rows have no room for them.
    std::string misses;
    for (const Choice& c : a.choices) {
        const Lookup& o = a.lookups[c.option + 1];
        // An option without a relation gets dashes for its rank and score. The `continue` matters:
        // the code below dereferences the relation.
        if (!c.relation) {
            out += "<tr><td>-</td><td>" + escape(o.asked) + "</td><td>-</td><td>Not in the thesaurus.</td></tr>\n";
            misses += miss_html(o.asked, o.suggestions);
            continue;
        }
        const std::string score = score_text(c.relation->score);
        out += "<tr><td>" + std::to_string(c.rank) + "</td><td><a href=\"" + word_address(o.asked) + "\">" +
               escape(o.asked) + "</a></td><td><data value=\"" + score + "\">" + score + "</data></td><td>" +
               meeting_sentence(*c.relation) + "</td></tr>\n";
    }
    return out + "</tbody>\n</table>\n" + misses;
}

}  // namespace

std::string related_main(const Answer* a, const std::string& first, const std::string& second, const Book& book) {
    std::string out = "<h1>Relatedness</h1>\n"
                      "<form class=\"related\" action=\"/related\" method=\"get\">\n" +
                      (hiding_obsolete() ? std::string("<input type=\"hidden\" name=\"") + modern_parameter +
                                               "\" value=\"1\">\n"
                                         : "") +
                      "<label for=\"a\">First word</label> <input id=\"a\" name=\"a\" value=\"" + escape(first) +
                      "\">\n<label for=\"b\">Second word, or options separated by commas</label> "
                      "<input id=\"b\" name=\"b\" value=\"" + escape(second) +
                      "\">\n<button type=\"submit\">Compare</button>\n</form>\n";
    // A null answer means that there is nothing to compare yet: the page is the form, with what
    // was typed put back, and an explanation.
    if (!a) return out + "<p>How closely two words are related: where their places meet in the book (one segment, "
                         "group, part of speech or head, a heading above, heads that the book links), weighed "
                         "against how often words of so many places would meet there by chance; 0 where no more "
                         "often. Given options, which of them is closest to the first word.</p>\n";
    // Taken before the test for a relation, because the scores of a choice stand with its options
    // and not in a->relation.
    if (a->mode == Request::Mode::choose) return out + choices_html(*a);
    if (!a->relation) {
        // Each word that was missed gets its own line, so two unknown words are both named with
        // their suggestions.
        for (const Lookup& l : a->lookups)
            if (l.kind == Lookup::Kind::miss) out += miss_html(l.asked, l.suggestions);
        return out + "<p>No score.</p>\n";
    }
    const Relation& r = *a->relation;
    const std::string score = score_text(r.score);
    out += "<p class=\"score\"><strong>" + escape(first) + "</strong> and <strong>" + escape(second) +
           "</strong>: <data value=\"" + score + "\">" + score + "</data></p>\n<p>" + meeting_sentence(r) + "</p>\n";
    // An empty note adds no paragraph, and the test also ensures that there is a first character
    // to capitalize.
    if (std::string chance = chance_note(r); !chance.empty()) {
        chance[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(chance[0])));
        out += "<p>" + escape(chance) + ".</p>\n";
    }
    // The head of each place, one head where they share it, the words of
    // both marked where they share a group.
    std::vector<Head_places> heads = {{r.first_head, {r.first}, "", 0}};
    // Heads are compared by id. When both words meet in one head, the second place joins the
    // first, so that head is shown once with both places marked; otherwise each place gets a
    // section of its own, the first word's first.
    if (r.second_head.id == r.first_head.id)
        heads[0].places.push_back(r.second);
    else
        heads.push_back({r.second_head, {r.second}, "", 0});
    // Both keys are passed for each head, so either word is highlighted wherever it occurs in the
    // groups shown, even in the other word's head.
    for (const Head_places& h : heads) out += head_section(h, {r.first.key, r.second.key}, book);
    return out;
}

std::string home_main(const Book& book) {
    std::string out = "<h1>The 1911 Roget's Thesaurus</h1>\n"
                      "<p>Look a word up in the box above, browse the classes below, or see how closely "
                      "<a href=\"/related\">two words are related</a>.</p>\n<h2>Classes</h2>\n<ul class=\"nodes\">\n";
    // Node 0 must exist: the classes are its children, listed in the book's order with their
    // counts of heads and words.
    for (const std::size_t c : book.nodes()[0].children)
        out += "<li><a href=\"" + node_address(c) + "\">" + escape(book.nodes()[c].name) + "</a> <span class=\"count\">" +
               count_of(book.nodes()[c].head_count, "head", "heads") + ", " +
               count_of(book.nodes()[c].word_count, "word", "words") + "</span></li>\n";
    return out + "</ul>\n";
}

std::string error_main(int status, const std::string& why) {
    // `why` is plain text and is escaped here, so it may repeat something from the request.
    return "<h1>" + std::to_string(status) + "</h1>\n<p>" + escape(why) + "</p>\n<p><a href=\"/\">The thesaurus</a></p>\n";
}

}  // namespace thes::web
