// Decoding of a request's path and query.
#include "form.h"

namespace thes::web {
namespace {

// Value of one hexadecimal digit in either case, or -1 for another character, so percent_decode
// can test a digit and use its value with the same call.
int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percent_decode(std::string_view text, bool plus_is_blank) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both digits must lie inside the text: in "a%4" the '%' at index 1 fails the length test
        // before anything past the end is read, and it is copied as it stands.
        if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            // For "%2B" this is 2 * 16 + 11 = 43, the byte '+'. It is added directly, so an
            // encoded plus never becomes a blank.
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += plus_is_blank && c == '+' ? ' ' : c;
        }
    }
    return out;
}

Target parse_target(std::string_view target) {
    Target out;
    const std::size_t question = target.find('?');
    // Without a '?', `question` is npos and substr takes the whole target.
    out.path = percent_decode(target.substr(0, question), false);
    if (question == std::string_view::npos) return out;
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // The rest is cut off before the empty pair is skipped, so "a=1&&b=2" moves on and gives
        // two parameters.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        // The split comes before the decoding, so an encoded "%26" or "%3D" stays part of its name
        // or value. A pair without '=' gets an empty value.
        out.params.emplace_back(percent_decode(pair.substr(0, equals), true),
                                equals == std::string_view::npos ? std::string()
                                                                 : percent_decode(pair.substr(equals + 1), true));
    }
    return out;
}

const std::string& Target::param(std::string_view name) const {
    // Static, because the caller gets a reference that must outlive this call.
    static const std::string none;
    for (const auto& [n, v] : params)
        if (n == name) return v;
    return none;
}

}  // namespace thes::web
