// JSON answers, written by hand: strings, arrays of strings, and the shapes.
#include "thes_json.h"

#include <cstdio>

#include "thes_text.h"

namespace thes {
namespace {

// The length of the UTF-8 character at `i`, or 0 when the bytes there are not one.
std::size_t utf8_length(const std::string& s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t n = b < 0x80 ? 1 : b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xF0 && b < 0xF5 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    const unsigned second = static_cast<unsigned char>(s[i + 1 < s.size() ? i + 1 : i]);
    if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second >= 0xA0) || (b == 0xF0 && second < 0x90) ||
        (b == 0xF4 && second >= 0x90))
        return 0;  // overlong, a surrogate, or past U+10FFFF
    return n;
}

std::string strings(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + json_string(items[i]);
    return out + "]";
}

// The words of a group as shown, segment by segment.
std::string segments(const Group& g) {
    std::string out = "[";
    for (std::size_t i = 0; i < g.segments.size(); ++i) {
        std::vector<std::string> words;
        for (const std::string& w : g.segments[i].words) words.push_back(shown_word(w));
        out += (i ? ", " : "") + strings(words);
    }
    return out + "]";
}

std::string group(const Group& g) {
    return "{\"pos\": " + json_string(g.pos) + ", \"group\": " + json_string(g.label) + ", \"segments\": " +
           segments(g) + "}";
}

std::string head_fields(const Head& h) {
    return "\"head\": " + json_string(h.name) + ", \"number\": " + json_string(h.number) +
           ", \"names\": " + json_string(h.names) + ", \"path\": " + strings(h.path);
}

std::string place(const Place& p) {
    return "{\"word\": " + json_string(shown_word(p.word)) + ", \"stored\": " + json_string(p.word) + ", \"pos\": " + json_string(p.group.pos) + ", \"group\": " +
           json_string(p.group.label) + ", \"segment\": " + std::to_string(p.segment) + ", \"segments\": " +
           segments(p.group) + "}";
}

std::string lookup(const Lookup& l) {
    constexpr const char* answers[] = {"\"word\"", "\"base forms\"", "\"phrases\"", "null"};
    const bool found = l.kind != Lookup::Kind::miss;
    std::string out = "{\"word\": " + json_string(l.asked) + ", \"key\": " + json_string(l.key) +
                      ", \"found\": " + (found ? "true" : "false") + ", \"answer\": " + answers[static_cast<int>(l.kind)];
    if (!found) return out + ", \"suggestions\": " + strings(l.suggestions) + "}";
    out += ", \"looked_up\": " + strings(l.shown) + ", \"see_also\": " + strings(l.see_also) + ", \"heads\": [";
    for (std::size_t i = 0; i < l.heads.size(); ++i) {
        out += std::string(i ? ",\n    " : "\n    ") + "{" + head_fields(l.heads[i].head) + ", \"rank\": " +
               json_string(l.heads[i].rank) + ", \"count\": " + std::to_string(l.heads[i].count) + ", \"places\": [";
        for (std::size_t j = 0; j < l.heads[i].places.size(); ++j)
            out += (j ? ", " : "") + place(l.heads[i].places[j]);
        out += "]}";
    }
    return out + "]}";
}

}  // namespace

std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8_length(text, i);
        if (n == 0) {
            out += "\\ufffd";
            ++i;
        } else if (b == '"' || b == '\\') {
            out += '\\';
            out += text[i++];
        } else if (b < 0x20 || b == 0x7F) {
            char escaped[7];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
            out += escaped;
            ++i;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out + "\"";
}

std::string json_lookups(const std::vector<Lookup>& lookups) {
    std::string out = "{\"lookups\": [";
    for (std::size_t i = 0; i < lookups.size(); ++i) out += std::string(i ? ",\n  " : "\n  ") + lookup(lookups[i]);
    return out + "\n]}\n";
}

std::string json_entry(const std::string& number, const Entry* entry) {
    if (!entry) return "{\"entry\": null, \"number\": " + json_string(number) + "}\n";
    std::string out = "{\"entry\": {" + head_fields(entry->head) + ", \"descriptions\": " +
                      strings(entry->descriptions) + ", \"cross_references\": " + strings(entry->cross_refs) +
                      ", \"groups\": [";
    for (std::size_t i = 0; i < entry->groups.size(); ++i) out += std::string(i ? ",\n    " : "\n    ") + group(entry->groups[i]);
    return out + "]}}\n";
}

std::string json_relation(const Lookup& first, const Lookup& second, const Relation* relation) {
    std::string out = "{\"related\": {\"words\": " + strings({first.asked, second.asked}) +
                      ", \"keys\": " + strings({first.key, second.key}) + ", \"found\": " + (relation ? "true" : "false");
    if (!relation) {
        out += ", \"missing\": [";
        bool any = false;
        for (const Lookup* l : {&first, &second}) {
            if (l->kind != Lookup::Kind::miss) continue;
            out += std::string(any ? ", " : "") + "{\"word\": " + json_string(l->asked) +
                   ", \"suggestions\": " + strings(l->suggestions) + "}";
            any = true;
        }
        return out + "]}}\n";
    }
    out += ", \"score\": " + std::to_string(relation->score) + ", \"meets\": " +
           (relation->meets.empty() ? std::string("null") : json_string(relation->meets)) + ", \"place\": " +
           (relation->place.empty() ? std::string("null") : json_string(relation->place)) + ", \"places\": [";
    out += "{" + head_fields(relation->first_head) + ", \"place\": " + place(relation->first) + "}, ";
    out += "{" + head_fields(relation->second_head) + ", \"place\": " + place(relation->second) + "}";
    return out + "]}}\n";
}

}  // namespace thes
