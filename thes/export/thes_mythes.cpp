// The MyThes export: the thesaurus of LibreOffice and OpenOffice, as
// th_en_US_1911.dat (the entries) and th_en_US_1911.idx (the index that
// the library searches), both UTF-8.
//
// An entry per lookup key, its meanings ranked as `thes KEY` ranks them:
// one meaning per place of the word, "(noun)|Light (#420)|" then the
// words of the word's segment, then those of the rest of its group, each
// once, never the entry word itself, without the e-text's marks '|' and
// without control bytes. A word with an accent typed as it is ("café")
// has an entry of its own too, with the same meanings as its key
// ("cafe"), since the word processor looks up what was typed, then its
// lower case, but never folds accents.
//
// The index is in byte order, which is the order of the library's binary
// search (strcmp). Lines stay within what the library reads: an index
// line within its 200-byte buffer (an entry with a longer word is left
// out, else the library would misread the rest of the index), a meaning
// within its 16,384-byte buffer (the last words of a longer one are
// dropped). Offsets fit the library's unsigned int.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "lookup_key.h"
#include "thes_export.h"
#include "thes_text.h"

namespace thes {
namespace {

// The longest index line the library reads whole, its line end included
// (fgets into a buffer of 200 bytes), and the longest meaning line (a
// buffer of 16,384 bytes, of which it fills 16,382).
constexpr std::size_t longest_index_line = 199;
constexpr std::size_t longest_meaning_line = 16382;
// The library keeps offsets as unsigned int, read with atoi.
constexpr std::uint64_t largest_offset = 0x7FFFFFFF;

const std::string mythes_name = "th_en_US_1911";

// A word or a name as the format holds it: without control bytes or the
// separator '|', blanks squeezed.
std::string mythes_text(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool blank = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '|') continue;
        if (c == ' ') {
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// The part of speech in the words of the format.
std::string pos_word(const std::string& pos) {
    if (pos == "N") return "(noun)";
    if (pos == "V") return "(verb)";
    if (pos == "Adj") return "(adj)";
    if (pos == "Adv") return "(adv)";
    if (pos == "Int") return "(interj)";
    if (pos == "Phr") return "(phrase)";
    return "(" + mythes_text(pos) + ")";
}

// A head as a meaning names it: "Light (#420)".
std::string head_label(const Head& head) {
    if (head.number.empty()) return mythes_text(head.name);
    return mythes_text(head.names) + " (#" + mythes_text(head.number) + ")";
}

// The meanings of one key, one line each, in the order of `heads`.
struct Body {
    std::vector<std::string> lines;
    std::size_t shortened = 0;  // meanings whose last words were dropped
};

// The words of a group as the meanings take them, each with its key,
// made once per group (a group is read again for each of its words).
struct Prepared_word {
    std::string key, shown;
};
struct Prepared_group {
    std::vector<std::vector<Prepared_word>> segments;
    bool repeats = false;  // whether a word stands twice (most groups hold each once)
};

class Meanings {
public:
    Body of(const std::string& key, const std::vector<Head_places>& heads) {
        Body body;
        for (const Head_places& h : heads) {
            const std::string label = head_label(h.head);
            for (const Place& p : h.places) {
                const Prepared_group& group = prepared(p.group);
                const auto& segments = group.segments;
                std::string line = pos_word(p.group.pos) + "|" + label;
                bool cut = false;
                seen_.clear();
                auto take = [&](const std::vector<Prepared_word>& words) {
                    for (const Prepared_word& w : words) {
                        if (cut) return;
                        if (w.shown.empty() || w.key == key || (group.repeats && !seen_.insert(w.shown).second))
                            continue;
                        // The line with its line end must fit the library's buffer.
                        if (line.size() + 1 + w.shown.size() + 1 > longest_meaning_line) {
                            cut = true;
                            return;
                        }
                        line += '|';
                        line += w.shown;
                    }
                };
                if (p.segment < segments.size()) take(segments[p.segment]);
                for (std::size_t s = 0; s < segments.size(); ++s)
                    if (s != p.segment) take(segments[s]);
                if (cut) ++body.shortened;
                body.lines.push_back(std::move(line));
            }
        }
        return body;
    }

private:
    const Prepared_group& prepared(const Group& group) {
        auto [at, added] = groups_.try_emplace(group.id);
        if (!added) return at->second;
        Prepared_group& prepared = at->second;
        seen_.clear();
        for (const Segment& segment : group.segments) {
            std::vector<Prepared_word>& words = prepared.segments.emplace_back();
            for (const std::string& stored : segment.words)
                words.push_back({qz::lookup_key(stored), mythes_text(shown_word(stored))});
        }
        for (const auto& words : prepared.segments)
            for (const Prepared_word& w : words)
                if (!seen_.insert(w.shown).second) prepared.repeats = true;
        return prepared;
    }

    std::unordered_map<std::int64_t, Prepared_group> groups_;
    std::unordered_set<std::string_view> seen_;
};

class Writer {
public:
    explicit Writer(Export_file& dat) : dat_(dat) { dat_ << "UTF-8\n"; }

    // Writes the entry of `word` into the .dat file; false when its index
    // line would be too long for the library, and nothing is written.
    bool add(const std::string& word, const Body& body) {
        const std::uint64_t offset = dat_.size();
        if (offset > largest_offset)
            throw Export_error("cannot write " + dat_.target() + ": it grows past the 2 GB that MyThes reads");
        const std::string offset_text = std::to_string(offset);
        if (word.size() + 1 + offset_text.size() + 1 > longest_index_line) return false;
        dat_ << word << "|" << std::to_string(body.lines.size()) << "\n";
        for (const std::string& line : body.lines) dat_ << line << "\n";
        index_.emplace_back(word, offset);
        meanings_ += body.lines.size();
        shortened_ += body.shortened;
        return true;
    }

    // The index, in byte order.
    void write_index(Export_file& idx) {
        std::sort(index_.begin(), index_.end());
        idx << "UTF-8\n" << std::to_string(index_.size()) << "\n";
        for (const auto& [word, offset] : index_) idx << word << "|" << std::to_string(offset) << "\n";
    }

    std::size_t entries() const { return index_.size(); }
    std::uint64_t meanings() const { return meanings_; }
    std::uint64_t shortened() const { return shortened_; }

private:
    Export_file& dat_;
    std::vector<std::pair<std::string, std::uint64_t>> index_;
    std::uint64_t meanings_ = 0, shortened_ = 0;
};

}  // namespace

Export_summary write_mythes(Thesaurus&, const Whole_thesaurus& whole, Export_folder& folder) {
    Export_file& dat = folder.create(mythes_name + ".dat");
    Export_file& idx = folder.create(mythes_name + ".idx");
    Writer writer(dat);
    // The accented spellings, written after the keys (the index is sorted anyway).
    std::map<std::string, Body> typed;
    std::size_t too_long = 0;
    Meanings meanings;
    whole.each_key([&](const std::string& key, const std::vector<Head_places>& heads) {
        Body body = meanings.of(key, heads);
        for (std::string& form : accented_spellings(key, heads)) typed.emplace(std::move(form), body);
        if (!writer.add(key, body)) ++too_long;
    });
    std::size_t typed_entries = 0;
    for (const auto& [form, body] : typed)
        if (writer.add(form, body))
            ++typed_entries;
        else
            ++too_long;
    writer.write_index(idx);

    Export_summary summary;
    summary.files = {dat.target(), idx.target()};
    summary.counts = with_commas(writer.entries()) + " entries";
    if (typed_entries > 0) summary.counts += " (" + with_commas(typed_entries) + " for accented spellings)";
    summary.counts += ", " + with_commas(writer.meanings()) + " meanings";
    if (writer.shortened() > 0)
        summary.counts += "; " + with_commas(writer.shortened()) + " meanings cut to the 16 KB line MyThes reads";
    if (too_long > 0)
        summary.counts += "; " + with_commas(too_long) + (too_long == 1 ? " word" : " words") +
                          " left out, longer than a MyThes index line";
    return summary;
}

}  // namespace thes
