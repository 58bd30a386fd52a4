// The pages of the book: a head's whole entry beside its opposite, with
// its neighbours; the tree of classes and headings down to the heads.
#include <cctype>
#include <set>

#include "html.h"
#include "notes.h"
#include "pages.h"

namespace thes::web {
namespace {

std::string count_of(const Book_node& n) {
    // Singular for exactly 1: 1 gives "1 head", 0 gives "0 heads".
    auto figure = [](std::size_t v, const char* one, const char* many) {
        return std::to_string(v) + " " + (v == 1 ? one : many);
    };
    return "<span class=\"count\">" + figure(n.head_count, "head", "heads") + ", " +
           figure(n.word_count, "word", "words") + "</span>";
}

// With `rel` null the attribute is left out altogether, as in the lists of browse_main; head_main
// passes "prev" and "next".
std::string head_link(const Book_head& h, const char* rel = nullptr) {
    return std::string("<a ") + (rel ? "rel=\"" + std::string(rel) + "\" " : "") + "href=\"" + head_address(h.number) +
           "\">#" + escape(h.number) + " " + escape(h.names) + "</a>";
}

// A cross reference "opp 100", the number a link to its head.
std::string cross_reference(const std::string& ref) {
    // For "opp 100" the last blank is at 3, so `number` is "100" and the result is "opp " followed
    // by the link. Cutting at the last blank keeps earlier blanks in the plain part.
    const std::size_t blank = ref.rfind(' ');
    const std::string number = blank == std::string::npos ? "" : ref.substr(blank + 1);
    // A reference with no blank, or whose last word does not begin with a digit, stays plain text.
    // Only the first character is tested, so a number with a letter after it is still linked. The
    // cast is needed because isdigit is undefined for negative char values.
    if (number.empty() || !std::isdigit(static_cast<unsigned char>(number[0]))) return escape(ref);
    return escape(ref.substr(0, blank + 1)) + "<a href=\"" + head_address(number) + "\">" + escape(number) + "</a>";
}

// A whole entry, as `thes --head N` prints it: title, path, descriptions,
// cross references, every group (the first of each part of speech with an
// id that references name), the heads that refer to it.
std::string entry_html(const Entry& e, const Book& book, const char* heading, const char* label) {
    // `heading` is used as the tag name and `label` as an attribute, both unescaped, so they must
    // be fixed strings from the code, as head_main passes.
    std::string out = std::string("<article class=\"entry\" aria-label=\"") + label + "\">\n<" + heading + ">" +
                      "<a href=\"" + head_address(e.head.number) + "\">#" + escape(e.head.number) + " " +
                      escape(e.head.names) + "</a></" + heading + ">\n" + path_links(book, e.head);
    for (const std::string& d : e.descriptions) out += "<p class=\"description\">[" + escape(d) + "]</p>\n";
    for (const std::string& r : e.cross_refs) out += "<p class=\"see\">see also: " + cross_reference(r) + "</p>\n";
    std::set<std::string> named;  // the parts of speech whose first group has its id
    // `insert(...).second` is true only the first time a part of speech comes up, so a second
    // group of the same one gets an empty id and no id is repeated within the entry.
    for (const Group& g : e.groups)
        out += group_html(g, {}, {}, e.head.number, named.insert(g.pos).second ? paragraph_id(e.head.number, g.pos) : "");
    if (e.left_out)
        out += "<p class=\"count\">" + std::to_string(e.left_out) +
               (e.left_out == 1 ? " obsolete word left out" : " obsolete words left out") + "</p>\n";
    if (!e.referred_from.empty()) {
        out += "<p class=\"referred\">Referred to from: ";
        // The comma goes before every head but the first, so the list has none at its end.
        for (std::size_t i = 0; i < e.referred_from.size(); ++i) {
            const Head& h = e.referred_from[i];
            out += (i ? ", " : "") + std::string("<a href=\"") + head_address(h.number) + "\">#" + escape(h.number) + " " +
                   escape(h.names) + "</a>";
        }
        out += "</p>\n";
    }
    return out + "</article>\n";
}

}  // namespace

// `at` is the head's index in book.heads(), not its number; without it the neighbours are left
// out. `opposite` may be null. When the entry is missing, a.args must hold the number asked for,
// since `at(0)` throws on an empty list.
std::string head_main(const Answer& a, const Book& book, std::optional<std::size_t> at, const Answer* opposite) {
    if (!a.entry) return "<h1>#" + escape(a.args.at(0)) + "</h1>\n<p class=\"miss\">No such head.</p>\n";
    std::string out;
    if (at) {
        out += "<nav class=\"neighbours\" aria-label=\"Heads before and after\">";
        // The test for 0 comes before the subtraction, which would wrap round in an unsigned
        // index. The first head has no "Before" and the last no "After".
        if (*at > 0) out += "<span>Before: " + head_link(book.heads()[*at - 1], "prev") + "</span> ";
        if (*at + 1 < book.heads().size()) out += "<span>After: " + head_link(book.heads()[*at + 1], "next") + "</span>";
        out += "</nav>\n";
    }
    // An opposite that was looked up but has no entry counts as none, and the entry then stands
    // without the surrounding div.
    const bool pair = opposite && opposite->entry;
    out += pair ? "<div class=\"pair\">\n" : "";
    out += entry_html(*a.entry, book, "h1", "Entry");
    if (pair) out += entry_html(*opposite->entry, book, "h2", "Opposite") + "</div>\n";
    return out;
}

std::string browse_main(const Book& book, std::size_t node) {
    // The index is unchecked here, unlike in browse_json, so the caller must pass a node that
    // exists.
    const Book_node& n = book.nodes()[node];
    std::string out;
    if (node == 0) {
        out += "<h1>Browse the thesaurus</h1>\n<p>" + count_of(n) + "</p>\n";
    } else {
        out += "<nav class=\"path\" aria-label=\"Headings above\"><ol><li><a href=\"/browse\">All classes</a></li>";
        // The path is taken from the parent, so the node itself is not among the links; its name
        // follows as the title.
        for (const std::size_t p : book.path(n.parent))
            out += "<li><a href=\"" + node_address(p) + "\">" + escape(book.nodes()[p].name) + "</a></li>";
        out += "</ol></nav>\n<h1>" + escape(n.name) + "</h1>\n<p>" + count_of(n) + "</p>\n";
    }
    // A node may have headings, heads or both; an empty list is not written at all.
    if (!n.children.empty()) {
        out += "<ul class=\"nodes\">\n";
        for (const std::size_t c : n.children)
            out += "<li><a href=\"" + node_address(c) + "\">" + escape(book.nodes()[c].name) + "</a> " +
                   count_of(book.nodes()[c]) + "</li>\n";
        out += "</ul>\n";
    }
    if (!n.heads.empty()) {
        out += "<ul class=\"heads\">\n";
        for (const std::size_t h : n.heads)
            out += "<li>" + head_link(book.heads()[h]) + " <span class=\"count\">" +
                   std::to_string(book.heads()[h].words) + " words</span></li>\n";
        out += "</ul>\n";
    }
    return out;
}

}  // namespace thes::web
