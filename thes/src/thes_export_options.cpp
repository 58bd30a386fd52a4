// The formats of --export and the check of --base.
#include "thes_export_options.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "printable.h"

namespace thes {

const std::vector<std::string>& export_formats() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<std::string> formats{"mythes", "dict", "skos"};
    return formats;
}

// Gives "" when the IRI passes, else the message to show; an empty IRI passes too.
std::string check_base_iri(const std::string& iri) {
    if (iri.empty()) return "";
    for (std::size_t at = 0; at < iri.size();) {
        char32_t c = 0;
        const std::size_t n = qz::utf8_character(std::string_view(iri).substr(at), c);
        if (n == 0) return "the IRI is not valid UTF-8 (byte " + std::to_string(at + 1) + " is no part of a character)";
        // Without the test for ASCII the cast would cut a wider character to its low byte: U+013C
        // would become 0x3C and be refused as "<".
        if (c <= 0x20 || qz::is_control(c) || (c < 0x80 && std::strchr("<>\"{}|^`\\", static_cast<char>(c))))
            return "an IRI holds no blank, control character or any of <>\"{}|^`\\";
        at += n;
    }
    const std::size_t colon = iri.find(':');
    if (colon == 0 || colon == std::string::npos || !std::isalpha(static_cast<unsigned char>(iri[0])))
        return "the IRI must be absolute, as https://example.org/thes/ is";
    // The scheme is what stands before the first colon: "a/b:c" fails here at its slash. No NUL,
    // which strchr would find in any string, gets past the loop above.
    for (std::size_t i = 0; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(iri[i])) && !std::strchr("+-.", iri[i]))
            return "the IRI must be absolute, as https://example.org/thes/ is";
    if (iri.back() != '/' && iri.back() != '#')
        return "the IRI must end in \"/\" or \"#\", as the names of the thesaurus's parts follow it "
               "(https://example.org/thes/ gives https://example.org/thes/class/1)";
    return "";
}

}  // namespace thes
