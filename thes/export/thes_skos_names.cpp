// What the SKOS export calls the parts of the thesaurus: the paths of
// its IRIs, a head's other names, its paragraphs, a cross reference's
// head.
#include <algorithm>
#include <set>
#include <unordered_set>

#include "lookup_key.h"
#include "thes_skos.h"

namespace thes::skos {

int class_number(const std::string& name) {
    if (!name.starts_with("CLASS ")) return 0;
    // With no blank after the numeral, find gives npos and the count stays huge, so substr takes
    // the rest of the name.
    const std::string numeral = name.substr(6, name.find(' ', 6) - 6);
    // At most 12 letters of at most 100 each keep the sum far inside an int.
    if (numeral.size() > 12) return 0;
    int number = 0, last = 0;
    for (auto c = numeral.rbegin(); c != numeral.rend(); ++c) {
        const int value = *c == 'I' ? 1 : *c == 'V' ? 5 : *c == 'X' ? 10 : *c == 'L' ? 50 : *c == 'C' ? 100 : 0;
        if (value == 0) return 0;
        number += value < last ? -value : value;
        last = std::max(last, value);
    }
    // An empty numeral leaves the sum at 0, which reads as no class.
    return number > 0 ? number : 0;
}

// A path is built on that of the node above, so a node must have a smaller index than its
// children: paths[n] has to be filled before the loop reaches n.
std::vector<std::string> node_paths(const Book& book) {
    std::vector<std::string> paths(book.nodes().size());
    // A class number is given out once. A second top node with the same number falls through to
    // "top/" and its place, so that two nodes never share a path.
    std::set<int> classes;
    for (std::size_t n = 0; n < book.nodes().size(); ++n) {
        const auto& children = book.nodes()[n].children;
        for (std::size_t i = 0; i < children.size(); ++i) {
            std::string& path = paths[children[i]];
            if (n > 0)
                path = paths[n] + "/" + std::to_string(i + 1);
            else if (const int c = class_number(book.nodes()[children[i]].name); c > 0 && classes.insert(c).second)
                path = "class/" + std::to_string(c);
            else
                path = "top/" + std::to_string(i + 1);
        }
    }
    return paths;
}

std::vector<std::string> other_names(const std::string& names, const std::vector<Group>& groups) {
    std::vector<std::string> parts;
    if (names.find('-') == std::string::npos) return parts;
    // Parts and words are compared by lookup key, not by spelling, while the part returned keeps
    // the spelling it has in the name.
    std::unordered_set<std::string> keys;
    for (const Group& g : groups)
        for (const Segment& s : g.segments)
            for (const std::string& w : s.words) keys.insert(qz::lookup_key(w));
    // The bound includes names.size(), so a name ending in '-' yields one last empty part, which
    // the test for an empty key drops.
    for (std::size_t at = 0; at <= names.size();) {
        std::size_t end = names.find('-', at);
        if (end == std::string::npos) end = names.size();
        std::string part = names.substr(at, end - at);
        const std::string key = qz::lookup_key(part);
        if (!key.empty() && keys.contains(key) && std::find(parts.begin(), parts.end(), part) == parts.end())
            parts.push_back(std::move(part));
        at = end + 1;
    }
    return parts;
}

std::string referred_number(const std::string& reference) {
    const std::size_t blank = reference.find_last_of(' ');
    return blank == std::string::npos ? reference : reference.substr(blank + 1);
}

// A group that place_of lacks goes by its own pos and takes the next place in that paragraph:
// after two groups there, it gets 3.
std::vector<Paragraph> paragraphs_of(const std::vector<Group>& groups,
                                     const std::unordered_map<std::int64_t, Group_place>& place_of) {
    std::vector<Paragraph> paragraphs;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        auto known = place_of.find(groups[g].id);
        const std::string& name = known != place_of.end() ? known->second.paragraph : groups[g].pos;
        auto at = std::find_if(paragraphs.begin(), paragraphs.end(), [&](const Paragraph& p) { return p.name == name; });
        if (at == paragraphs.end()) at = paragraphs.insert(paragraphs.end(), {name, {}});
        at->groups.emplace_back(g, known != place_of.end() ? known->second.place
                                                           : static_cast<std::int64_t>(at->groups.size() + 1));
    }
    return paragraphs;
}

std::string paragraph_part(std::string name) {
    // The '#' has to go before iri_part runs, which would percent-encode it: "Adj#2" gives
    // "Adj-2".
    std::replace(name.begin(), name.end(), '#', '-');
    return iri_part(name);
}

std::string paragraph_pos(const std::string& name) { return name.substr(0, name.find('#')); }

}  // namespace thes::skos
