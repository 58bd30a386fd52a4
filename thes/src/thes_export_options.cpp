// The formats of --export and the check of --base.
#include "thes_export_options.h"

#include <cctype>
#include <cstring>

namespace thes {

const std::vector<std::string>& export_formats() {
    static const std::vector<std::string> formats{"mythes", "dict", "skos"};
    return formats;
}

std::string check_base_iri(const std::string& iri) {
    if (iri.empty()) return "";
    for (const char c : iri)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || std::strchr("<>\"{}|^`\\", c))
            return "an IRI holds no blank, control character or any of <>\"{}|^`\\";
    const std::size_t colon = iri.find(':');
    if (colon == 0 || colon == std::string::npos || !std::isalpha(static_cast<unsigned char>(iri[0])))
        return "the IRI must be absolute, as https://example.org/thes/ is";
    for (std::size_t i = 0; i < colon; ++i)
        if (!std::isalnum(static_cast<unsigned char>(iri[i])) && !std::strchr("+-.", iri[i]))
            return "the IRI must be absolute, as https://example.org/thes/ is";
    return "";
}

}  // namespace thes
