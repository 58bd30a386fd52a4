// Text answers: a small wrapper that breaks lines at blanks, and the layouts.
#include "thes_text.h"

#include <algorithm>
#include <initializer_list>

#include "lookup_key.h"

namespace thes {
namespace {

// The escape sequences take no columns on a terminal, so they must stay out of each width: Wrapper
// counts only the bytes of the text it is given, and show_short keeps an unstyled copy of each
// word to measure.
constexpr const char* highlight_on = "\033[1;31m";
constexpr const char* bold_on = "\033[1m";
constexpr const char* dim_on = "\033[2m";
constexpr const char* style_off = "\033[0m";
constexpr std::size_t hanging = 8;        // where a group's words start, and go on
constexpr std::size_t widest_label = 12;  // a longer group label is followed by its words

// Writes text into lines of at most `width` columns (a longer word stands
// alone), breaking at blanks; lines after the first start at `indent`.
class Wrapper {
public:
    Wrapper(std::string& out, std::size_t width, std::size_t indent) : out_(out), width_(width), indent_(indent) {}

    // Appends `text`; its runs without blanks between `on` and `off` when given.
    void put(std::string_view text, const char* on = nullptr) {
        // Text without a blank joins the atom already waiting, so put("light") and then put(",")
        // make one unbreakable "light,". An atom is written out only at the next blank or by
        // end(), when its full width is known.
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == ' ') {
                flush();
                // A run of blanks leaves one pending blank, since this is a flag and not a count.
                // At column 0 it is dropped, so a line without a prefix does not begin with a
                // blank.
                pending_ = column_ > 0;
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < text.size() && text[j] != ' ') ++j;
            // Each run gets its own pair of codes, so that a line break and the indent after it
            // fall outside the styling when a label or phrase of several words is wrapped.
            if (on) atom_ += on;
            atom_.append(text.substr(i, j - i));
            if (on) atom_ += style_off;
            // Columns are counted as UTF-8 characters: a continuation byte (10xxxxxx) adds
            // nothing, so the two bytes of "é" count as one.
            for (std::size_t k = i; k < j; ++k)
                if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) ++atom_width_;
            i = j;
        }
    }

    // Starts a line with `prefix`, blanks and all.
    void start(std::string_view prefix) {
        // The prefix goes straight to the output, past the atom, so start() must come before the
        // first put(). It sets the column from which the first blank and word are measured.
        out_ += prefix;
        column_ = prefix.size();
        pending_ = false;
    }

    // Ends the last line.
    void end() {
        // The last atom has no blank after it to push it out; without this flush the end of the
        // text would be lost.
        flush();
        out_ += '\n';
        column_ = 0;
        pending_ = false;
    }

private:
    void flush() {
        if (atom_.empty()) return;
        // The blank counts too: at column 75 of 78, a blank and a word of two columns still fit
        // (78), one of three does not (79). A line that stands at the indent or before it is not
        // broken, or a word longer than the width would leave an empty line above itself.
        if (column_ > indent_ && column_ + (pending_ ? 1 : 0) + atom_width_ > width_) {
            // The pending blank is dropped here, as the line break takes its place.
            out_ += '\n';
            out_.append(indent_, ' ');
            column_ = indent_;
        } else if (pending_) {
            out_ += ' ';
            ++column_;
        }
        out_ += atom_;
        column_ += atom_width_;
        atom_.clear();
        atom_width_ = 0;
        pending_ = false;
    }

    // The caller's string is held by reference and must outlive the wrapper. Between calls, atom_
    // holds text not yet written and atom_width_ its columns without style codes; flush() resets
    // both together.
    std::string& out_;
    std::size_t width_, indent_, column_ = 0;
    std::string atom_;
    std::size_t atom_width_ = 0;
    bool pending_ = false;
};

}  // namespace

// One group: its label, then its segments; `marked` tells which segments
// are between asterisks, `keys` which words are highlighted. A word is
// followed by its labels ("ens [Latin]") and the references that follow
// it in the e-text ("truth (see #494 Truth)").
void show_group(std::string& out, const Group& group, const std::vector<bool>& marked,
                const std::vector<std::string>& keys, const Style& style) {
    // The words start after the label, at the same column on every line, so
    // long as the label is short.
    std::string label = "  " + printable(group_label(group));
    // "  N. 1" has 6 columns, so the words start at column 8 and the label is padded to 7, the
    // blank before the first word making up the rest. A label of 9 columns moves the indent to 10.
    // From 12 columns on, later lines go back to 8.
    const std::size_t indent = label.size() < widest_label ? std::max(hanging, label.size() + 1) : hanging;
    // Written as a sum on the left so that a long label, where indent is less than its size, skips
    // the padding; the subtraction of unsigned sizes below would wrap around for it.
    if (label.size() + 1 < indent) label.append(indent - 1 - label.size(), ' ');
    Wrapper w(out, style.width, indent);
    w.start(label);
    for (std::size_t s = 0; s < group.segments.size(); ++s) {
        // `marked` may be shorter than the segments, or empty as show_entry passes it; segments
        // past its end count as unmarked.
        const bool mark = s < marked.size() && marked[s];
        const Segment& segment = group.segments[s];
        const auto& words = segment.words;
        bool first = true;
        // The segment's items, each after a blank (the first after the
        // opening asterisk of a marked segment).
        auto item = [&](const std::string& text, const char* on) {
            // The asterisk follows its blank and has none after it, so it sticks to the first item
            // and cannot be left alone at the end of a line.
            w.put(first && mark ? " *" : " ");
            first = false;
            w.put(text, on);
        };
        // A reference whose position lies past the last word is treated as standing after that
        // word. In a segment without words each position becomes 0, so the call for 0 shows them
        // all.
        auto references_after = [&](std::size_t count) {
            for (const Reference& r : segment.refs)
                if (std::min(r.after, words.size()) == count)
                    if (const std::string shown = reference_text(r); !shown.empty()) item(printable(shown), nullptr);
        };
        references_after(0);
        for (std::size_t i = 0; i < words.size(); ++i) {
            // Words are compared by lookup key, not by spelling, so `keys` must hold lookup keys
            // for a match to be found. The stored word is used here, before shown_word takes out
            // its marks.
            const bool lit = style.color && std::find(keys.begin(), keys.end(), qz::lookup_key(words[i])) != keys.end();
            item(printable(shown_word(words[i])), lit ? highlight_on : nullptr);
            for (const Word_label& l : segment.labels_of(i))
                item("[" + printable(l.name) + "]", style.color ? dim_on : nullptr);
            references_after(i + 1);
            // The comma joins the last item put, which may be a label or a reference: "ens
            // [Latin], being". It is put without a style, so it stays plain after a highlighted
            // word.
            if (i + 1 < words.size()) w.put(",");
        }
        // `first` is still set when neither a word nor a readable reference was put; the segment
        // then gets no asterisk and no closing mark.
        if (first) continue;  // nothing to show
        w.put(std::string(mark ? "*" : "") + (s + 1 < group.segments.size() ? ";" : "."));
    }
    w.end();
}

std::vector<bool> marked_at(const Group& group, std::initializer_list<std::size_t> segments) {
    // The result has one flag for each segment of the group, whatever positions are given; those
    // out of range are ignored and repeated ones change nothing.
    std::vector<bool> marked(group.segments.size(), false);
    for (const std::size_t s : segments)
        if (s < marked.size()) marked[s] = true;
    return marked;
}

void show_head(std::string& out, const Head& head, const Style& style) {
    const std::string title =
        head.number.empty() ? printable(head.name) : "#" + printable(head.number) + " " + printable(head.names);
    // The title does not pass through a Wrapper, so it stays on one line however long it is, and
    // one pair of codes can enclose it whole.
    out += style.color ? bold_on + title + style_off : title;
    out += '\n';
    if (head.path.empty()) return;
    Wrapper w(out, style.width, 4);
    w.start("  ");
    // The blanks around ">" are where the path may break. The first heading has none before it and
    // follows the two blanks of the prefix directly; later lines are indented by four.
    for (std::size_t i = 0; i < head.path.size(); ++i) w.put((i ? " > " : "") + printable(head.path[i]));
    w.end();
}

namespace {

// The first lines of a word's answer: what was looked up, and how many
// places it has in how many heads.
std::string header(const Lookup& l) {
    // A place is one segment of a group in which the word stands, so the total may be larger than
    // the number of groups that show_lookup prints.
    std::size_t places = 0;
    for (const Head_places& h : l.heads) places += h.places.size();
    const std::string obsolete = !l.left_out ? ""
                                 : "; " + std::to_string(l.left_out) +
                                       (l.left_out == 1 ? " obsolete word left out" : " obsolete words left out");
    // Both forms end with the newline, so the cases below add none after it. With no heads left
    // under --modern, "0 places in 0 heads" would mislead, so the reason is given instead.
    const std::string count =
        l.heads.empty() && l.modern
            ? "every place of it is marked obsolete, and --modern leaves them out\n"
            : std::to_string(places) + (places == 1 ? " place" : " places") + " in " + std::to_string(l.heads.size()) +
                  (l.heads.size() == 1 ? " head" : " heads") + obsolete + "\n";
    const std::string asked = printable(l.asked);
    // The keys, the first ten of a longer list.
    auto list = [](const std::vector<std::string>& keys) {
        constexpr std::size_t most = 10;
        std::string out;
        for (std::size_t i = 0; i < keys.size() && i < most; ++i) out += (i ? ", " : "") + printable(keys[i]);
        // Twelve keys give the first ten and then ", ..."; exactly ten are listed in full without
        // the dots.
        return keys.size() > most ? out + ", ..." : out;
    };
    switch (l.kind) {
    case Lookup::Kind::word:
        return asked + ": " + count + (l.see_also.empty() ? "" : "see also: " + list(l.see_also) + "\n");
    case Lookup::Kind::base_forms:
    case Lookup::Kind::inflected_forms:
        return asked + ": not in the thesaurus; showing " + list(l.shown) + "\n" + list(l.shown) + ": " + count;
    case Lookup::Kind::adjective:
        return asked + ": not in the thesaurus; showing its adjective " + list(l.shown) + "\n" + list(l.shown) +
               ": " + count;
    case Lookup::Kind::phrases:
        // The number is that of all the phrases, even where the list after it stops at ten.
        return asked + ": not in the thesaurus on its own; showing the " +
               (l.shown.size() == 1 ? std::string("phrase that holds it: ")
                                    : std::to_string(l.shown.size()) + " phrases that hold it: ") +
               list(l.shown) + "\n" + count;
    case Lookup::Kind::miss:
        break;
    }
    // show_miss escapes the word itself, so it is given l.asked and not the escaped copy.
    return show_miss(l.asked, l.suggestions);
}

}  // namespace

std::string group_label(const Group& group) {
    std::string label = group.label;
    const std::size_t hash = label.rfind('#');
    // Only a last '#' followed by nothing but digits is cut: "Title#2" becomes "Title", while
    // "Title#" and "Title#b" stay whole.
    if (hash != std::string::npos && hash + 1 < label.size() &&
        label.find_first_not_of("0123456789", hash + 1) == std::string::npos)
        label.resize(hash);
    // Tested after the cut, so "3#2" is shown as a plain 3. The test for an empty label is needed
    // because the search finds no other character in an empty string either, which would pass it
    // off as a number.
    const bool number = !label.empty() && label.find_first_not_of("0123456789") == std::string::npos;
    return group.pos + ". " + (number ? label : "[" + label + "]");
}

// Places in one group are merged by the group's id: places in group 5 segment 0, group 7 segment 1
// and group 5 segment 2 give group 5 with segments 0 and 2 marked, then group 7. The results point
// into `h`, which must stay alive and unchanged while they are used.
std::vector<Marked_group> marked_groups(const Head_places& h) {
    std::vector<Marked_group> groups;
    for (const Place& p : h.places) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Marked_group& g) { return g.group->id == p.group.id; });
        if (it == groups.end()) {
            groups.push_back({&p.group, std::vector<bool>(p.group.segments.size(), false)});
            // push_back may move the vector's elements and in any case invalidates the end
            // iterator, so `it` is taken afresh.
            it = groups.end() - 1;
        }
        if (p.segment < it->marked.size()) it->marked[p.segment] = true;
    }
    return groups;
}

std::string shown_word(const std::string& stored) {
    std::string shown;
    for (const char c : stored)
        if (c != '|') shown += c;
    return shown;
}

std::string show_lookup(const Lookup& l, const Style& style) {
    std::string out = header(l);
    for (const Head_places& h : l.heads) {
        out += '\n';
        show_head(out, h.head, style);
        // Each group is printed once with all its marked segments, where show_short prints a line
        // for each place. The keys highlighted are those in l.shown, not the word asked for.
        for (const Marked_group& g : marked_groups(h)) show_group(out, *g.group, g.marked, l.shown, style);
    }
    return out;
}

std::string show_short(const Lookup& l, const Style& style) {
    auto columns = [](std::string_view text) {
        std::size_t n = 0;
        for (const unsigned char c : text) n += (c & 0xC0) != 0x80;
        return n;
    };
    // Lines are cut and not wrapped here, so no Wrapper is used. Each word is built twice, plain
    // and styled: the plain copy is measured and the styled one written, and both must get the
    // same visible text or the width goes wrong.
    std::string out = header(l);
    for (const Head_places& h : l.heads)
        for (const Place& p : h.places) {
            // The head, the part of speech, then the segment's words, each
            // with its labels and references, while they fit; "..." where
            // they do not.
            std::string line =
                "#" + printable(h.head.number) + " " + printable(h.head.names) + "  " + printable(p.group.pos) + ".  ";
            std::size_t width = columns(line);
            // at() throws std::out_of_range for a segment number the group does not have, whereas
            // marked_groups passes over such a place.
            const Segment& segment = p.group.segments.at(p.segment);
            const auto& words = segment.words;
            auto references_after = [&](std::size_t count, std::string& plain, std::string& styled) {
                for (const Reference& r : segment.refs)
                    if (std::min(r.after, words.size()) == count)
                        if (const std::string shown = reference_text(r); !shown.empty()) {
                            // The blank goes in only after earlier text: references before the
                            // first word start from an empty string, later ones follow their word.
                            plain += (plain.empty() ? "" : " ") + printable(shown);
                            styled += (styled.empty() ? "" : " ") + printable(shown);
                        }
            };
            std::string lead, lead_styled;
            references_after(0, lead, lead_styled);
            // References before the first word are added without a test of the width; the words
            // after them get what is left.
            if (!lead.empty()) {
                line += lead_styled + " ";
                width += columns(lead) + 1;
            }
            for (std::size_t i = 0; i < words.size(); ++i) {
                const bool lit = style.color && std::find(l.shown.begin(), l.shown.end(), qz::lookup_key(words[i])) != l.shown.end();
                std::string plain = printable(shown_word(words[i]));
                std::string styled = lit ? highlight_on + plain + style_off : plain;
                for (const Word_label& label : segment.labels_of(i)) {
                    const std::string tag = "[" + printable(label.name) + "]";
                    plain += " " + tag;
                    styled += " " + (style.color ? dim_on + tag + style_off : tag);
                }
                references_after(i + 1, plain, styled);
                // The reserve is two columns for ", " and three for "...", so the dots fit if the
                // next word does not. At width 63 of 78 a word of 10 columns is kept (63 + 10 + 5
                // = 78), at 64 it is cut. The last word needs no reserve. A word is kept or cut
                // together with its labels and references.
                const std::size_t after = i + 1 < words.size() ? 5 : 0;  // ", ..." must still fit
                if (width + columns(plain) + after > style.width) {
                    line += "...";
                    break;
                }
                line += styled;
                width += columns(plain);
                if (i + 1 < words.size()) {
                    line += ", ";
                    width += 2;
                }
            }
            out += line + "\n";
        }
    return out;
}

std::string show_miss(const std::string& asked, const std::vector<std::string>& suggestions) {
    std::string out = printable(asked) + ": not in the thesaurus";
    // The first suggestion brings the opening words and the others a comma: "lght: not in the
    // thesaurus; did you mean: light, sight?".
    for (std::size_t i = 0; i < suggestions.size(); ++i) out += (i ? ", " : "; did you mean: ") + printable(suggestions[i]);
    return out + (suggestions.empty() ? "\n" : "?\n");
}

std::string show_entry(const Entry& entry, const Style& style) {
    std::string out;
    show_head(out, entry.head, style);
    for (const std::string& d : entry.descriptions) {
        // Each description has its own Wrapper and so starts a new line at column 2, its further
        // lines at column 4. The brackets stick to its first and last words.
        Wrapper w(out, style.width, 4);
        w.start("  ");
        w.put("[" + printable(d) + "]");
        w.end();
    }
    for (const std::string& r : entry.cross_refs) out += "  see also: " + printable(r) + "\n";
    // No segments and no keys are passed, so the entry has no asterisks or highlighted words; its
    // labels are still dimmed when colour is on.
    for (const Group& g : entry.groups) show_group(out, g, {}, {}, style);
    if (!entry.referred_from.empty()) {
        Wrapper w(out, style.width, 4);
        w.start("  referred to from:");
        for (std::size_t i = 0; i < entry.referred_from.size(); ++i) {
            const Head& h = entry.referred_from[i];
            // The blank in front separates each head from the prefix or from the head before it,
            // and the comma sticks to the name it follows. Long names may break at their own
            // blanks.
            w.put(" #" + printable(h.number) + " " + printable(h.names) + (i + 1 < entry.referred_from.size() ? "," : ""));
        }
        w.end();
    }
    if (entry.left_out)
        out += "  " + std::to_string(entry.left_out) +
               (entry.left_out == 1 ? " obsolete word left out\n" : " obsolete words left out\n");
    return out;
}

// The text is returned unescaped, and both callers pass it through printable. They also test for
// the empty string, so that a reference of another kind leaves no stray blank.
std::string reference_text(const Reference& r) {
    const std::string gloss = r.gloss.empty() ? "" : ": " + r.gloss;
    if (r.kind == "head") return "(see #" + r.target + (r.names.empty() ? "" : " " + r.names) + gloss + ")";
    if (r.kind == "part of speech") return "(see " + part_of_speech_name(r.target) + gloss + ")";
    return "";
}

std::string part_of_speech_name(const std::string& target) {
    if (target == "adj") return "Adj.";
    if (target == "adv") return "Adv.";
    if (target == "n") return "N.";
    if (target == "v") return "V.";
    // A name not in the list is returned as it stands.
    return target;
}

std::string percent_encode(std::string_view text) {
    constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // The shifts below need an unsigned byte: where char is signed, "é" (C3 A9) would give
        // negative indexes into `hex` instead of %C3%A9. The '%' is itself encoded, so text must
        // be encoded once only: "%20" would become "%2520".
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
            b == '_' || b == '~') {
            out += c;
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

std::string with_commas(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: in 57290, before the
        // third digit, with three left. The test for i > 0 keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string count_of(std::uint64_t n, const std::string& one, const std::string& many) {
    // Zero takes the plural: "0 entries".
    return with_commas(n) + " " + (n == 1 ? one : many);
}

}  // namespace thes
