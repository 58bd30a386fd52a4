// The dict export: the thesaurus as a database of a DICT server (RFC
// 2229: dictd, read by dict, GoldenDict and the like), thes1911.index and
// thes1911.dict.dz, in the format dictfmt makes with
//
//   dictfmt -p --utf8 --allchars --without-time --without-ver --without-url
//           --without-headword --columns 0 --headword-separator TAB -s SHORT
//
// One definition per lookup key, the text `thes KEY` prints (colour off, 78
// columns), under the key and under each lower-cased spelling of its words
// that keeps accents ("café" beside "cafe": dictd folds letter case but not
// accents); and one for every other word that `thes` finds (thes_found.h:
// the words that stand only inside phrases, the irregular forms), the text
// `thes WORD` prints for it. The index is sorted by the bytes of its
// headwords, as dictd's binary search over a UTF-8 database with all
// characters expects. Headwords are valid UTF-8 without control
// characters (U+FFFD for a byte that is not UTF-8), definitions are text
// as `thes` prints it, where every such character is shown as an escape.
// The same database gives the same bytes: nothing depends on the time.
#include <algorithm>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "thes_dict_zip.h"
#include "thes_export.h"
#include "thes_found.h"
#include "thes_text.h"

namespace thes {
namespace {

constexpr const char* name = "thes1911";
constexpr const char* short_name = "The 1911 edition of Roget's Thesaurus";
// What dictfmt puts before the text that precedes the first headword.
constexpr const char* notice =
    "The original data was distributed with the notice shown below. No\n"
    "additional restrictions are claimed.  Please redistribute this changed\n"
    "version under the same conditions and restriction that apply to the\n"
    "original version.\n\n";

struct Index_line {
    std::string headword;
    std::uint64_t offset, length;
};

// An offset or length as dictd writes them: base 64, the most significant
// digit first, no padding.
std::string base64(std::uint64_t n) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    do {
        out.insert(out.begin(), digits[n & 63]);
        n >>= 6;
    } while (n);
    return out;
}

// The characters of the headwords, each once, in the order of their code
// points: what dictfmt writes as 00-database-alphabet (dictd's "lev"
// strategy tries them).
std::string alphabet_of(const std::vector<Index_line>& lines) {
    std::set<std::string> characters;
    for (const Index_line& l : lines) {
        const std::string& w = l.headword;
        for (std::size_t i = 0; i < w.size();) {
            std::size_t end = i + 1;
            while (end < w.size() && (static_cast<unsigned char>(w[end]) & 0xC0) == 0x80) ++end;
            characters.insert(w.substr(i, end - i));
            i = end;
        }
    }
    std::string out;
    for (const std::string& c : characters) out += c;
    return out;
}

}  // namespace

Export_summary write_dict(Thesaurus&, const Whole_thesaurus& whole, Export_folder& folder) {
    Export_file& index_file = folder.create(std::string(name) + ".index");
    Export_file& data_file = folder.create(std::string(name) + ".dict.dz");
    Dictzip data;
    std::vector<Index_line> lines, headers;
    auto entry = [&](std::vector<Index_line>& into, const std::string& headword, const std::string& text) {
        into.push_back({headword, data.size(), text.size()});
        data.write(text);
    };

    std::future<std::vector<Lookup>> found_words_ahead = std::async(std::launch::async, found_words, std::cref(whole));
    const std::string count = with_commas(whole.key_count());
    entry(headers, "00-database-utf8", "\n");
    entry(headers, "00-database-allchars", "\n");
    entry(headers, "00-database-short", "00-database-short\n     " + std::string(short_name) + "\n");
    entry(headers, "00-database-info",
          std::string(notice) +
              "The 1911 edition of Roget's Thesaurus, from its plain-text e-text:\n" + count +
              " words and phrases, each under its lookup key (letter case and accents\n"
              "folded; a word with accents under its accented spelling too), and the\n"
              "words that \"thes\" finds all the same: those that stand only inside\n"
              "phrases, and irregular inflected forms. A definition is what \"thes\n"
              "WORD\" prints: every head the word stands in, the main sense first, with\n"
              "the headings above the head and the word's group in each part of\n"
              "speech, its own segment between asterisks.\n");

    // The definitions, in the order of their keys.
    const Style style{false, 78};
    Lookup lookup;
    lookup.kind = Lookup::Kind::word;
    whole.each_key([&](const std::string& key, std::vector<Head_places>& heads) {
        lookup.asked = lookup.key = key;
        lookup.shown = {key};
        lookup.heads = std::move(heads);
        entry(lines, qz::plain_text(key), show_lookup(lookup, style));
        for (const std::string& a : accented_spellings(key, lookup.heads))
            lines.push_back({qz::plain_text(a), lines.back().offset, lines.back().length});
    });
    Found_counts found;
    for (Lookup& l : found_words_ahead.get()) {
        l.heads = whole.places_of(l.shown, l.key);
        entry(lines, qz::plain_text(l.key), show_lookup(l, style));
        found.add(l);
    }
    const std::size_t headwords = lines.size();

    entry(headers, "00-database-url", "unknown\n");
    entry(headers, "00-database-alphabet", alphabet_of(lines) + "\n");
    data.finish(data_file);

    lines.insert(lines.end(), headers.begin(), headers.end());
    std::sort(lines.begin(), lines.end(), [](const Index_line& a, const Index_line& b) {
        return a.headword != b.headword ? a.headword < b.headword : a.offset < b.offset;
    });
    std::string index;
    for (const Index_line& l : lines) index += l.headword + '\t' + base64(l.offset) + '\t' + base64(l.length) + '\n';
    index_file << index;
    std::string counts = count_of(whole.key_count() + found.all(), "definition", "definitions") +
                         ": " + count_of(whole.key_count(), "word or phrase", "words and phrases");
    if (found.inflected > 0)
        counts += ", " + count_of(found.inflected, "word shown the words formed from it", "words shown the words formed from them");
    if (found.in_phrases > 0) counts += ", " + count_of(found.in_phrases, "word found in phrases", "words found in phrases");
    if (found.irregular > 0) counts += ", " + count_of(found.irregular, "irregular form", "irregular forms");
    return {{index_file.target(), data_file.target()}, counts + "; " + count_of(headwords, "headword", "headwords")};
}

}  // namespace thes
