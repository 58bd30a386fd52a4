// The MyThes export: the thesaurus of LibreOffice and OpenOffice, as
// th_en_US_1911.dat (the entries) and th_en_US_1911.idx (the index that
// the library searches), both valid UTF-8 without control characters
// (U+FFFD for a byte that is not UTF-8), and thes1911.oxt, the extension
// that installs them in LibreOffice (thes_oxt.h).
//
// An entry per lookup key, its meanings made of the places `thes KEY`
// shows (thes_mythes_meanings.h); an entry for every other word that
// `thes` finds (thes_found.h: the words that stand only inside phrases,
// the irregular forms), with the meanings of what `thes` shows for it. A
// word with an accent typed as it is ("café") has an entry of its own
// too, with the same meanings as its key ("cafe"), since the word
// processor looks up what was typed, then its lower case, but never folds
// accents. A word with no meaning to offer has no entry.
//
// The index is in byte order, which is the order of the library's binary
// search (strcmp). Lines stay within what the library reads: an index
// line within its 200-byte buffer (an entry with a longer word is left
// out, else the library would misread the rest of the index), a meaning
// within its 16,384-byte buffer. Offsets fit the library's unsigned int.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "thes_export.h"
#include "thes_found.h"
#include "thes_mythes_meanings.h"
#include "thes_oxt.h"

namespace thes {
namespace {

// The longest index line the library reads whole, its line end included
// (fgets into a buffer of 200 bytes).
constexpr std::size_t longest_index_line = 199;
// The library keeps offsets as unsigned int, read with atoi.
constexpr std::uint64_t largest_offset = 0x7FFFFFFF;

const std::string mythes_name = "th_en_US_1911";
constexpr const char* oxt_name = "thes1911";

// The entries, into the .dat file's bytes, and the index of them.
class Writer {
public:
    Writer() { dat_ = "UTF-8\n"; }

    // Adds the entry of `key` (in valid UTF-8); false when it has no
    // meaning or its index line would be too long for the library, and
    // nothing is added.
    bool add(const std::string& key, const Mythes_body& body) {
        if (body.lines.empty()) {
            ++empty_;
            return false;
        }
        const std::uint64_t offset = dat_.size();
        if (offset > largest_offset)
            throw Export_error("cannot write " + mythes_name + ".dat: it grows past the 2 GB that MyThes reads");
        const std::string offset_text = std::to_string(offset);
        const std::string word = mythes_text(key);
        if (word.size() + 1 + offset_text.size() + 1 > longest_index_line) {
            ++too_long_;
            return false;
        }
        dat_ += word + "|" + std::to_string(body.lines.size()) + "\n";
        for (const std::string& line : body.lines) {
            dat_ += line;
            dat_ += '\n';
        }
        index_.emplace_back(word, offset);
        meanings_ += body.lines.size();
        shortened_ += body.shortened;
        borrowed_ += body.borrowed;
        left_out_ += body.left_out;
        return true;
    }

    const std::string& dat() const { return dat_; }
    // The index, in byte order.
    std::string index() {
        std::sort(index_.begin(), index_.end());
        std::string idx = "UTF-8\n" + std::to_string(index_.size()) + "\n";
        for (const auto& [word, offset] : index_) idx += word + "|" + std::to_string(offset) + "\n";
        return idx;
    }

    // What `thes` says it wrote.
    std::string counts(std::size_t keys, const Found_counts& found, std::size_t accented) const {
        std::string out = count_of(index_.size(), "entry", "entries") + ": " +
                          count_of(keys, "word or phrase", "words and phrases");
        auto part = [&](std::size_t n, const char* one, const char* many) {
            if (n > 0) out += ", " + count_of(n, one, many);
        };
        part(found.inflected, "word shown the words formed from it", "words shown the words formed from them");
        part(found.in_phrases, "word found in phrases", "words found in phrases");
        part(found.irregular, "irregular form", "irregular forms");
        part(accented, "accented spelling", "accented spellings");
        out += "; " + count_of(meanings_, "meaning", "meanings");
        if (borrowed_ > 0) out += " (" + with_commas(borrowed_) + " with the words of the nearest group)";
        if (shortened_ > 0) out += "; " + with_commas(shortened_) + " meanings cut to the 16 KB line MyThes reads";
        if (left_out_ > 0)
            out += "; " + count_of(left_out_, "place", "places") + " with no meaning, all its words leading others";
        if (empty_ > 0) out += "; " + count_of(empty_, "word", "words") + " with no synonym left out";
        if (too_long_ > 0) out += "; " + count_of(too_long_, "word", "words") + " left out, longer than a MyThes index line";
        return out;
    }

private:
    std::string dat_;
    std::vector<std::pair<std::string, std::uint64_t>> index_;
    std::uint64_t meanings_ = 0, shortened_ = 0, borrowed_ = 0, left_out_ = 0;
    std::size_t empty_ = 0, too_long_ = 0;
};

}  // namespace

Export_summary write_mythes(Thesaurus&, const Whole_thesaurus& whole, Export_folder& folder) {
    Export_file& dat = folder.create(mythes_name + ".dat");
    Export_file& idx = folder.create(mythes_name + ".idx");
    Export_file& oxt = folder.create(std::string(oxt_name) + ".oxt");
    std::future<std::vector<Lookup>> found_words_ahead = std::async(std::launch::async, found_words, std::cref(whole));
    Writer writer;
    Mythes_meanings meanings(whole);
    // The accented spellings, added after the keys (the index is sorted anyway).
    std::map<std::string, Mythes_body> typed;
    std::size_t keys = 0;
    whole.each_key([&](const std::string& key, const std::vector<Head_places>& heads) {
        Mythes_body body = meanings.of(key, heads);
        if (!writer.add(key, body)) return;
        ++keys;
        for (std::string& form : accented_spellings(key, heads)) typed.emplace(std::move(form), body);
    });
    Found_counts found;
    for (const Lookup& l : found_words_ahead.get())
        if (writer.add(l.key, meanings.of(l.key, whole.places_of(l.shown, l.key)))) found.add(l);
    std::size_t accented = 0;
    for (const auto& [form, body] : typed) accented += writer.add(form, body);
    dat << writer.dat();
    const std::string index = writer.index();
    idx << index;
    oxt << make_oxt(mythes_name, writer.dat(), index, oxt.target());

    Export_summary summary;
    summary.files = {dat.target(), idx.target(), oxt.target()};
    summary.counts = writer.counts(keys, found, accented);
    return summary;
}

}  // namespace thes
