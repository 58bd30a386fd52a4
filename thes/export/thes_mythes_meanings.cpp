// The meanings of a MyThes entry: first items, tags, borrowed words.
#include "thes_mythes_meanings.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "lookup_key.h"
#include "thes_text.h"

namespace thes {
namespace {

// The longest meaning line the library reads, its line end included (a
// buffer of 16,384 bytes, of which it fills 16,382).
constexpr std::size_t longest_meaning_line = 16382;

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

// A head as a tag names it: "Light, #420".
std::string head_tag(const Head& head) {
    if (head.number.empty()) return mythes_text(head.name);
    return mythes_text(head.names) + ", #" + mythes_text(head.number);
}

// A word as an item of a meaning, appended to `out`, with its tags in the
// format's parentheses after it, which LibreOffice shows but does not
// insert: its usage labels at this place ("inexistence (obsolete)", "ens
// (Latin)"), then, on the item that names a meaning, its head after a
// semicolon ("ray (Light, #420)", "ens (Latin; Existence, #1)").
void item(std::string& out, std::string_view shown, std::string_view labels, const Head* head) {
    out += shown;
    if (labels.empty() && !head) return;
    out += " (";
    out += labels;
    if (head) {
        if (!labels.empty()) out += "; ";
        out += head_tag(*head);
    }
    out += ')';
}

// The labels of a word as its tag names them: "Latin", "obsolete, U.S.".
std::string labels_tag(const std::vector<Word_label>& labels) {
    std::string tag;
    for (const Word_label& l : labels) {
        const std::string name = mythes_text(l.name);
        if (name.empty()) continue;
        if (!tag.empty()) tag += ", ";
        tag += name;
    }
    return tag;
}

}  // namespace

std::string mythes_text(const std::string& stored) {
    const std::string text = qz::plain_text(stored);
    std::string out;
    out.reserve(text.size());
    bool blank = false;
    for (const char c : text) {
        if (c == '|') continue;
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

const Mythes_meanings::Prepared& Mythes_meanings::prepared(const Group& group) {
    auto [at, added] = groups_.try_emplace(group.id);
    if (!added) return at->second;
    for (const Segment& segment : group.segments) {
        std::vector<Word>& words = at->second.segments.emplace_back();
        for (std::size_t i = 0; i < segment.words.size(); ++i)
            words.push_back({qz::lookup_key(segment.words[i]), mythes_text(shown_word(segment.words[i])),
                             labels_tag(segment.labels_of(i))});
    }
    return at->second;
}

void Mythes_meanings::take(const std::vector<Word>& words, const std::string& key) {
    for (const Word& w : words)
        if (!w.shown.empty() && w.key != key && w.key != own_key_ && seen_.insert(w.shown).second)
            words_.push_back({w.shown, w.labels});
}

const std::string* Mythes_meanings::borrow(const Place& place, const std::string& key) {
    const auto [head, index] = whole_.group_at(place.group.id);
    const std::vector<Group>& groups = whole_.groups()[head];
    const std::vector<std::int64_t>& paragraphs = whole_.paragraphs(head);
    // The place's paragraph first, then the whole head.
    for (const bool same_paragraph : {true, false})
        for (std::size_t distance = 1; distance < groups.size(); ++distance)
            for (const bool before : {true, false}) {
                if (before ? distance > index : index + distance >= groups.size()) continue;
                const std::size_t other = before ? index - distance : index + distance;
                if (same_paragraph && paragraphs[other] != paragraphs[index]) continue;
                for (const auto& words : prepared(groups[other]).segments) take(words, key);
                if (!words_.empty()) return &groups[other].pos;
            }
    return nullptr;
}

Mythes_body Mythes_meanings::of(const std::string& key, const std::vector<Head_places>& heads) {
    Mythes_body body;
    std::set<std::tuple<std::int64_t, std::size_t, std::string>> places;  // group, segment, word: those met
    std::set<std::string> names;                                          // the meanings named so far
    for (const Head_places& h : heads)
        for (const Place& p : h.places) {
            if (!places.emplace(p.group.id, p.segment, p.key).second) continue;
            words_.clear();
            seen_.clear();
            const std::string own = p.key == key ? "" : mythes_text(shown_word(p.word));
            own_key_ = own.empty() ? key : p.key;
            const auto& segments = prepared(p.group).segments;
            if (!own.empty()) {
                // The place's own word with its labels there.
                std::string_view labels;
                if (p.segment < segments.size())
                    for (const Word& w : segments[p.segment])
                        if (w.key == p.key) {
                            labels = w.labels;
                            break;
                        }
                seen_.insert(own);
                words_.push_back({own, labels});
            }
            if (p.segment < segments.size()) take(segments[p.segment], key);
            for (std::size_t s = 0; s < segments.size(); ++s)
                if (s != p.segment) take(segments[s], key);
            const std::string* part_of_speech = &p.group.pos;
            if (words_.empty()) {
                // A word alone in its head has no meaning there.
                if (!(part_of_speech = borrow(p, key))) continue;
                ++body.borrowed;
            }
            // The first word whose item names no meaning of this part of
            // speech yet: the name of a meaning is "(noun) ray (Light, #420)".
            const std::string pos = pos_word(*part_of_speech) + "|";
            std::size_t first = 0;
            std::string line;
            for (; first < words_.size(); ++first) {
                line = pos;
                item(line, words_[first].shown, words_[first].labels, &h.head);
                if (!names.count(line)) break;
            }
            if (first == words_.size()) {
                ++body.left_out;
                continue;
            }
            names.insert(line);
            for (std::size_t i = 0; i < words_.size(); ++i) {
                if (i == first) continue;
                next_.clear();
                item(next_, words_[i].shown, words_[i].labels, nullptr);
                // The line with its line end must fit the library's buffer.
                if (line.size() + 1 + next_.size() + 1 > longest_meaning_line) {
                    ++body.shortened;
                    break;
                }
                line += '|';
                line += next_;
            }
            body.lines.push_back(std::move(line));
        }
    return body;
}

}  // namespace thes
