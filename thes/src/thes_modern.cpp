// Leaving out obsolete words, group by group.
#include "thes_modern.h"

#include <algorithm>
#include <set>

namespace thes {
namespace {

// Counts without changing the group, so it must run before leave_out_obsolete() has removed the
// words.
std::size_t obsolete_words(const Group& group) {
    std::size_t n = 0;
    for (const Segment& s : group.segments)
        for (std::size_t w = 0; w < s.words.size(); ++w) n += s.obsolete(w);
    return n;
}

// The index of `stored` among the words of the segment, or its size.
std::size_t word_at(const Segment& segment, const std::string& stored) {
    // Of equal words in a segment the first is taken.
    return static_cast<std::size_t>(std::find(segment.words.begin(), segment.words.end(), stored) -
                                    segment.words.begin());
}

}  // namespace

std::size_t leave_out_obsolete(Group& group) {
    std::size_t left_out = 0;
    std::vector<Segment> kept;
    for (Segment& s : group.segments) {
        Segment out{s.id, s.name, {}, {}, {}};
        // The references before the first word stay; the others follow
        // their word, and go with it.
        for (const Reference& r : s.refs)
            if (r.after == 0) out.refs.push_back(r);
        // w counts the old words and out.words.size() the kept ones. Moving a word out leaves
        // s.words as long as before, so w stays valid for labels and references.
        for (std::size_t w = 0; w < s.words.size(); ++w) {
            if (s.obsolete(w)) {
                ++left_out;
                continue;
            }
            out.words.push_back(std::move(s.words[w]));
            if (!s.labels_of(w).empty()) {
                // The labels may be fewer than the words, so they are stretched only when a kept
                // word has some, which puts them at that word's new index.
                out.labels.resize(out.words.size());
                out.labels.back() = s.labels_of(w);
            }
            for (const Reference& r : s.refs)
                if (r.after == w + 1 || (w + 1 == s.words.size() && r.after > w + 1)) {
                    out.refs.push_back(r);
                    // Renumbered to the kept words: with the second of three words gone, a
                    // reference after word 3 becomes one after word 2.
                    out.refs.back().after = out.words.size();
                }
        }
        // A segment that had no words from the start stays; one that lost them all goes.
        if (!out.words.empty() || s.words.empty()) kept.push_back(std::move(out));
    }
    group.segments = std::move(kept);
    return left_out;
}

std::size_t leave_out_obsolete(Lookup& lookup) {
    // Each group is counted once, however many places show it.
    std::set<std::int64_t> counted;
    std::size_t left_out = 0;
    for (Head_places& h : lookup.heads) {
        std::vector<Place> kept;
        for (Place& p : h.places) {
            // Counted before the place itself may be dropped, so a group still counts when its
            // place goes.
            if (counted.insert(p.group.id).second) left_out += obsolete_words(p.group);
            const Segment& own = p.group.segments.at(p.segment);
            if (own.obsolete(word_at(own, p.word))) continue;
            // Copied now, because the next call replaces the segments that `own` refers into.
            const std::int64_t segment_id = own.id;
            leave_out_obsolete(p.group);
            // Earlier segments may have gone, moving this one down, so it is found again by id. It
            // still exists, as the place's own word was kept.
            for (std::size_t s = 0; s < p.group.segments.size(); ++s)
                if (p.group.segments[s].id == segment_id) p.segment = s;
            kept.push_back(std::move(p));
        }
        h.places = std::move(kept);
    }
    std::erase_if(lookup.heads, [](const Head_places& h) { return h.places.empty(); });
    return left_out;
}

// Here the groups' counts are simply added up, with no check for repeated ids as for a lookup.
std::size_t leave_out_obsolete(Entry& entry) {
    std::size_t left_out = 0;
    for (Group& g : entry.groups) left_out += leave_out_obsolete(g);
    std::erase_if(entry.groups, [](const Group& g) { return g.segments.empty(); });
    return left_out;
}

}  // namespace thes
