// Turtle's literals, IRI parts and statements, for the SKOS export.
#include "thes_skos.h"

#include "thes_text.h"

namespace thes::skos {

std::string literal(std::string_view text, std::string_view language) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + 5);
    out += '"';
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (b < 0x20 || b == 0x7F) {
                out += "\\u00";
                out += hex[b >> 4];
                out += hex[b & 0xF];
            } else {
                out += c;
            }
        }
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
        std::string dots;
        for (std::size_t i = 0; i < text.size(); ++i) dots += "%2E";
        return dots;
    }
    return percent_encode(text);
}

void Turtle::subject(std::string_view term) {
    out_ << term;
    first_ = true;
}

void Turtle::add(std::string_view predicate, std::string_view object) {
    out_ << (first_ ? " " : " ;\n    ") << predicate << " " << object;
    first_ = false;
    ++triples_;
}

void Turtle::end() { out_ << " .\n\n"; }

}  // namespace thes::skos
