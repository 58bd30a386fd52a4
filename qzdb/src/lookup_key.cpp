// The lookup key: one pass over the bytes of a text of ASCII, and
// utf8proc's normalisation before it for any other text.
#include "lookup_key.h"

#include <utf8proc.h>

#include <cstdlib>

namespace qz {
namespace {

bool is_ascii(std::string_view text) {
    unsigned char any = 0;
    for (const char c : text) any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// The text without its control bytes (below 0x20) and marks '|'.
std::string without_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != '|') out += c;
    return out;
}

// The last pass of both: control bytes and marks '|' dropped, A to Z
// folded to lower case, runs of blanks made one, blanks at either end
// dropped; every other byte kept.
std::string fold_ascii(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    bool blank = false;  // a blank is pending, to be written before the next kept byte
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == '|') continue;
        if (byte == ' ') {
            blank = !key.empty();
            continue;
        }
        if (blank) key += ' ';
        blank = false;
        key += byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A')) : c;
    }
    return key;
}

utf8proc_int32_t to_lower(utf8proc_int32_t c, void*) { return utf8proc_tolower(c); }

// One run of valid UTF-8 mapped by utf8proc with `options` (and, for the
// lower spelling, each character first put in lower case).
void append_mapped(std::string& out, std::string_view run, utf8proc_option_t options, bool lower_first) {
    utf8proc_uint8_t* mapped = nullptr;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(run.data());
    const utf8proc_ssize_t n = lower_first ? utf8proc_map_custom(bytes, run.size(), &mapped, options, to_lower, nullptr)
                                           : utf8proc_map(bytes, run.size(), &mapped, options);
    if (n >= 0)
        out.append(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(n));
    else  // out of memory: the run as it is
        out.append(run);
    std::free(mapped);
}

// The text mapped run by run: each byte that is not part of a valid UTF-8
// character stays as it is, and cuts the text into runs that are.
std::string mapped(std::string_view text, utf8proc_option_t options, bool lower_first) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::size_t run = 0, at = 0;
    while (at < text.size()) {
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                                    static_cast<utf8proc_ssize_t>(text.size() - at), &c);
        if (n > 0) {
            at += static_cast<std::size_t>(n);
            continue;
        }
        if (at > run) append_mapped(out, text.substr(run, at - run), options, lower_first);
        out += text[at];
        run = ++at;
    }
    if (at > run) append_mapped(out, text.substr(run, at - run), options, lower_first);
    return out;
}

// Unicode's compatibility forms made plain (ﬁ to fi, full-width letters to
// their letters, a no-break space to a blank), characters that are
// ignorable (soft hyphens, zero-width spaces, direction marks) left out,
// and the result composed again (NFKC).
constexpr auto normalised = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPAT | UTF8PROC_COMPOSE |
                                                           UTF8PROC_IGNORE);

// The letters that have no accent to take off but stand for two plain
// letters or one, as people type them: æ as "ae", ø as "o".
std::string plain_letters(std::string key) {
    std::string out;
    out.reserve(key.size());
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] == '\xC3' && i + 1 < key.size() && (key[i + 1] == '\xA6' || key[i + 1] == '\xB8')) {
            out += key[i + 1] == '\xA6' ? "ae" : "o";
            ++i;
        } else {
            out += key[i];
        }
    }
    return out;
}

}  // namespace

std::string lookup_key(std::string_view utf8) {
    if (is_ascii(utf8)) return fold_ascii(utf8);
    // Decomposed, marks (accents) left out, composed again, case folded.
    const auto options = static_cast<utf8proc_option_t>(normalised | UTF8PROC_STRIPMARK | UTF8PROC_CASEFOLD);
    return fold_ascii(plain_letters(mapped(without_controls(utf8), options, false)));
}

std::string lower_spelling(std::string_view utf8) {
    if (is_ascii(utf8)) return fold_ascii(utf8);
    return fold_ascii(mapped(without_controls(utf8), normalised, true));
}

}  // namespace qz
