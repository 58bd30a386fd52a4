// Turtle's literals, IRI parts and statements, for the SKOS export.
#include "thes_skos.h"

#include "thes_text.h"

namespace thes::skos {

std::string literal(std::string_view text, std::string_view language) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // The 5 covers the two quotes, the '@' and a two-letter language.
    out.reserve(text.size() + 5);
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t n = qz::utf8_character(text.substr(at), c);
        if (n == 0) {  // no UTF-8: the replacement character
            out += "\xEF\xBF\xBD";
            // Only one byte is passed over, so decoding starts again at the very next one; three
            // stray bytes give three replacement characters.
            ++at;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (qz::is_control(c)) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out.append(text.substr(at, n));
            }
        }
        at += n;
    }
    out += '"';
    if (!language.empty()) {
        out += '@';
        out += language;
    }
    return out;
}

std::string iri_part(std::string_view text) {
    // "." and ".." would be taken as steps in the path: their dots are encoded.
    if (!text.empty() && text.find_first_not_of('.') == std::string_view::npos) {
        // ".." becomes "%2E%2E", whereas "a.b" holds another character and goes to percent_encode.
        std::string dots;
        for (std::size_t i = 0; i < text.size(); ++i) dots += "%2E";
        return dots;
    }
    return percent_encode(text);
}

// Nothing ends the subject before, so call end() first, and add() at least once before that: a
// subject alone is no Turtle statement.
void Turtle::subject(std::string_view term) {
    out_ << term;
    first_ = true;
}

void Turtle::add(std::string_view predicate, std::string_view object) {
    // The first pair follows the subject on its line; each later one first closes the pair before
    // it with ';'.
    out_ << (first_ ? " " : " ;\n    ") << predicate << " " << object;
    first_ = false;
    ++triples_;
}

void Turtle::end() { out_ << " .\n\n"; }

}  // namespace thes::skos
