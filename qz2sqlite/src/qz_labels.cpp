// The vocabulary of usage labels: each spelling the e-text uses, folded
// (lower case, runs of blanks made one, full stops at the end dropped),
// with its kind, language code and the name it is shown by.
#include "qz_labels.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace qz {
namespace {

// The key must already be in the form that folded() returns, or no lookup can match it: lower
// case, single blanks, no full stop at the end. The code is filled for languages and is "" for the
// other kinds.
struct Spelling {
    std::string_view folded;
    const char* kind;
    const char* code;
    const char* name;  // nullptr: the text as written
};

constexpr const char* obsolete = "obsolete";
// classify_label compares a kind with this constant by address, not by characters, so language
// rows must use the constant and not a literal of their own.
constexpr const char* language = "language";
constexpr const char* region = "region";
// Spelled without its last vowel because "register" is a reserved word in C++.
constexpr const char* registr = "register";
constexpr const char* field = "field";
constexpr const char* quotation = "quotation";
constexpr const char* note = "note";

// The rows need not be sorted, since vocabulary() sorts a copy, but a spelling should occur once:
// among equal keys the sort does not fix which one is found. Full stops inside a spelling stay, so
// "U.S." is listed as "u.s" and "Hen. IV" as "hen. iv".
constexpr Spelling spellings[] = {
    {"abbr", note, "", "abbreviation"},
    {"addison", quotation, "", nullptr},
    {"afrikaans", language, "af", "Afrikaans"},
    {"all coll", registr, "", "colloquial"},
    {"all pejorative", registr, "", "pejorative"},
    {"all slang", registr, "", "slang"},
    {"am. hist", field, "", "American history"},
    {"anat", field, "", "anatomy"},
    {"anatomy", field, "", "anatomy"},
    {"antony and cleopatra", quotation, "", nullptr},
    {"arab", language, "ar", "Arabic"},
    {"arabic", language, "ar", "Arabic"},
    {"arch", field, "", "architecture"},
    {"as you like it", quotation, "", nullptr},
    {"astron", field, "", "astronomy"},
    {"aust", region, "", "Australian"},
    {"australia", region, "", "Australian"},
    {"bacon", quotation, "", nullptr},
    {"baseball", field, "", "baseball"},
    {"bioch", field, "", "biochemistry"},
    {"biochem", field, "", "biochemistry"},
    {"biol", field, "", "biology"},
    {"biology", field, "", "biology"},
    {"brit", region, "", "British"},
    {"british", region, "", "British"},
    {"can", region, "", "Canadian"},
    {"canada", region, "", "Canadian"},
    {"canadian", region, "", "Canadian"},
    {"chaucer", quotation, "", nullptr},
    {"chem", field, "", "chemistry"},
    {"chemistry", field, "", "chemistry"},
    {"chemsub", field, "", "chemistry"},
    {"cic", quotation, "", nullptr},
    {"cicero", quotation, "", nullptr},
    {"coleridge", quotation, "", nullptr},
    {"coll", registr, "", "colloquial"},
    {"colloquial", registr, "", "colloquial"},
    {"comp", field, "", "computing"},
    {"computing", field, "", "computing"},
    {"contr", note, "", "contraction"},
    {"coriolanus", quotation, "", nullptr},
    {"denman", quotation, "", nullptr},
    {"derogatory", registr, "", "derogatory"},
    {"dial", registr, "", "dialect"},
    {"dialect", registr, "", "dialect"},
    {"disraeli", quotation, "", nullptr},
    {"dryden", quotation, "", nullptr},
    {"dutch", language, "nl", "Dutch"},
    {"engin", field, "", "engineering"},
    {"england", region, "", "English"},
    {"euphemism", registr, "", "euphemism"},
    {"fig", registr, "", "figurative"},
    {"fr", language, "fr", "French"},
    {"french", language, "fr", "French"},
    {"gay", quotation, "", nullptr},
    {"genet", field, "", "genetics"},
    {"geom", field, "", "geometry"},
    {"ger", language, "de", "German"},
    {"german", language, "de", "German"},
    {"golf", field, "", "golf"},
    {"goldsmith", quotation, "", nullptr},
    {"gr", language, "el", "Greek"},
    {"gram", field, "", "grammar"},
    {"gray", quotation, "", nullptr},
    {"great britain", region, "", "British"},
    {"greek", language, "el", "Greek"},
    {"grk", language, "el", "Greek"},
    {"hamlet", quotation, "", nullptr},
    {"hen. iv", quotation, "", nullptr},
    {"henry iv", quotation, "", nullptr},
    {"henry vi", quotation, "", nullptr},
    {"henry viii", quotation, "", nullptr},
    {"heraldry", field, "", "heraldry"},
    {"hor", quotation, "", nullptr},
    {"horace", quotation, "", nullptr},
    {"horace smith", quotation, "", nullptr},
    {"informal", registr, "", "informal"},
    {"intrans", note, "", "intransitive"},
    {"intransitive", note, "", "intransitive"},
    {"ireland", region, "", "Irish"},
    {"irish", region, "", "Irish"},
    {"ironical", registr, "", "ironical"},
    {"ironically", registr, "", "ironical"},
    {"it", language, "it", "Italian"},
    {"ital", language, "it", "Italian"},
    {"italian", language, "it", "Italian"},
    {"jap", language, "ja", "Japanese"},
    {"japan", region, "", "Japan"},
    {"japanese", language, "ja", "Japanese"},
    {"joc", registr, "", "jocular"},
    {"jocular", registr, "", "jocular"},
    {"johnson", quotation, "", nullptr},
    {"jul. caesar", quotation, "", nullptr},
    {"julius caesar", quotation, "", nullptr},
    {"jurisprudence", field, "", "law"},
    {"juvenal", quotation, "", nullptr},
    {"l.l.l", quotation, "", nullptr},
    {"lat", language, "la", "Latin"},
    {"latin", language, "la", "Latin"},
    {"law", field, "", "law"},
    {"lear", quotation, "", nullptr},
    {"local u.s", region, "", "local U.S."},
    {"louisiana", region, "", "Louisiana"},
    {"lucan", quotation, "", nullptr},
    {"lucretius", quotation, "", nullptr},
    {"m.n. d", quotation, "", nullptr},
    {"macbeth", quotation, "", nullptr},
    {"math", field, "", "mathematics"},
    {"measure for measure", quotation, "", nullptr},
    {"med", field, "", "medicine"},
    {"medical", field, "", "medicine"},
    {"medicine", field, "", "medicine"},
    {"merrick", quotation, "", nullptr},
    {"metonymically", registr, "", "metonymic"},
    {"microb", field, "", "microbiology"},
    {"microbiol", field, "", "microbiology"},
    {"midsummer night's dream", quotation, "", nullptr},
    {"midsummer-night's dream", quotation, "", nullptr},
    {"military", field, "", "military"},
    {"milton", quotation, "", nullptr},
    {"mus", field, "", "music"},
    {"n. am", region, "", "North American"},
    {"nfld", region, "", "Newfoundland"},
    {"o.meredith", quotation, "", nullptr},
    {"obs", obsolete, "", "obsolete"},
    {"obs2", obsolete, "", "obsolete"},
    {"obs3", obsolete, "", "obsolete"},
    {"obsolete", obsolete, "", "obsolete"},
    {"oceanography", field, "", "oceanography"},
    {"othello", quotation, "", nullptr},
    {"ovid", quotation, "", nullptr},
    {"p.l", quotation, "", nullptr},
    {"parl", field, "", "parliament"},
    {"parliamentary", field, "", "parliament"},
    {"pejorative", registr, "", "pejorative"},
    {"phil", field, "", "philosophy"},
    {"photography", field, "", "photography"},
    {"phys", field, "", "physics"},
    {"physiol", field, "", "physiology"},
    {"pope", quotation, "", nullptr},
    {"quintilian", quotation, "", nullptr},
    {"richard ii", quotation, "", nullptr},
    {"romeo and jul", quotation, "", nullptr},
    {"romeo and juliet", quotation, "", nullptr},
    {"rude", registr, "", "rude"},
    {"rural u.s", region, "", "rural U.S."},
    {"russ", language, "ru", "Russian"},
    {"russian", language, "ru", "Russian"},
    {"s.africa", region, "", "South African"},
    {"sarcastic", registr, "", "sarcastic"},
    {"satirically", registr, "", "satirical"},
    {"scot", region, "", "Scottish"},
    {"scottish", region, "", "Scottish"},
    {"semant", field, "", "semantics"},
    {"shakespeare", quotation, "", nullptr},
    {"slang", registr, "", "slang"},
    {"sp", language, "es", "Spanish"},
    {"spanish", language, "es", "Spanish"},
    {"statistics", field, "", "statistics"},
    {"tempest", quotation, "", nullptr},
    {"tennyson", quotation, "", nullptr},
    {"theol", field, "", "theology"},
    {"thomson", quotation, "", nullptr},
    {"topography", field, "", "topography"},
    {"trans", note, "", "transitive"},
    {"transitive", note, "", "transitive"},
    {"twelfth night", quotation, "", nullptr},
    {"two gentlemen", quotation, "", nullptr},
    {"u.s", region, "", "U.S."},
    {"u.s terminology", region, "", "U.S."},
    {"us", region, "", "U.S."},
    {"us dialect", region, "", "U.S. dialect"},
    {"venus and adonis", quotation, "", nullptr},
    {"vergil", quotation, "", nullptr},
    {"vulg", registr, "", "vulgar"},
    {"vulgar", registr, "", "vulgar"},
    {"western us", region, "", "Western U.S."},
};

// The spellings sorted, for a binary search.
const std::vector<Spelling>& vocabulary() {
    // Built on the first call and kept until the program ends, so the pointers that find() returns
    // into it stay valid. The keys are views of string literals and need no storage of their own.
    static const std::vector<Spelling> sorted = [] {
        std::vector<Spelling> v(std::begin(spellings), std::end(spellings));
        // Must be the same order as the comparison in find(), or the binary search would miss
        // entries.
        std::sort(v.begin(), v.end(), [](const Spelling& a, const Spelling& b) { return a.folded < b.folded; });
        return v;
    }();
    return sorted;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Lower case (ASCII), blanks made one, full stops and blanks at the end dropped.
std::string folded(std::string_view text) {
    // "Hen.  IV." becomes "hen. iv": the two blanks become one, the inner stop stays, the last one
    // goes. A text of nothing but blanks and stops becomes "", which no row has.
    std::string out;
    for (const char c : text) {
        if (is_blank(c)) {
            // A blank is added only after a character that is not a blank, which also drops blanks
            // at the start and turns tabs into spaces.
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            // Done by hand so that the result does not depend on the locale; bytes other than A to
            // Z pass unchanged.
            out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
    return out;
}

// Returns the row for the folded text, or nullptr when the vocabulary lacks it. The pointer is
// into the shared table and is not the caller's to free.
const Spelling* find(std::string_view text) {
    const std::vector<Spelling>& v = vocabulary();
    const std::string key = folded(text);
    const auto at = std::lower_bound(v.begin(), v.end(), key,
                                     [](const Spelling& s, const std::string& k) { return s.folded < k; });
    // lower_bound gives the first key not less than the one sought, so equality must still be
    // tested: "frenc" lands on "french" and is no match.
    return at != v.end() && at->folded == key ? &*at : nullptr;
}

// The text as written, blanks made one and trimmed.
std::string tidy(std::string_view text) {
    // Unlike folded(), this keeps capitals and full stops, since the result is shown: "Hen.  IV."
    // becomes "Hen. IV."
    std::string out;
    for (const char c : text) {
        if (is_blank(c)) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The parts of a label: split at commas and semicolons, and at runs of two
// or more blanks (where the converter blanked out a comma and kept the
// blank after it).
std::vector<std::string_view> parts_of(std::string_view text) {
    // The parts are views into the caller's text and must not outlive it. A single blank does not
    // split, so "Hen. IV" is one part, while "Lat.  Hor." gives "Lat." and "Hor."
    auto separator = [](char c) { return c == ',' || c == ';'; };
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (separator(text[i]) || is_blank(text[i]))) ++i;
        const std::size_t start = i;
        // A lone blank before a comma or at the end of the text stays in the part; find() and
        // tidy() drop it later.
        while (i < text.size() && !separator(text[i]) &&
               !(is_blank(text[i]) && i + 1 < text.size() && is_blank(text[i + 1])))
            ++i;
        // After separators at the end of the text nothing is left, and no empty part is added.
        // Hence a text of separators alone has no parts, and a part always starts with a character
        // that is neither separator nor blank.
        if (i > start) parts.push_back(text.substr(start, i - start));
    }
    return parts;
}

}  // namespace

// Tries the whole text as one spelling, then its parts. The first part alone decides kind and
// code; the later ones only extend the name. When the first part is unknown, kind and code keep
// the defaults of Label, even if a later part is known.
Label classify_label(std::string_view text) {
    Label label;
    // The whole text comes first because folding joins what parts_of would split: "Julius  Caesar"
    // with two blanks is found as "julius caesar", while its parts "Julius" and "Caesar" would not
    // be.
    if (const Spelling* whole = find(text)) {
        label.kind = whole->kind;
        label.code = whole->code;
        // Rows without a name, such as the quotations, show the text as written, with its blanks
        // tidied.
        label.name = whole->name ? whole->name : tidy(text);
        return label;
    }
    const std::vector<std::string_view> parts = parts_of(text);
    const Spelling* first = parts.empty() ? nullptr : find(parts.front());
    if (first) {
        label.kind = first->kind;
        label.code = first->code;
    }
    // "Lat., law" gives "Latin", then "Latin: law", with kind language and code "la". "Coll., US"
    // gives "colloquial, U.S.", since the colon follows only a language, and only before the
    // second part.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Spelling* known = i == 0 ? first : find(parts[i]);
        // Never empty, because a part holds at least one character that is not a blank; the call
        // of front() below relies on this.
        const std::string shown = known && known->name ? known->name : tidy(parts[i]);
        // A number split at its commas is joined again without blanks: "70", "000", "000" grows to
        // "70,000" and then "70,000,000". The casts are needed because isdigit is undefined for
        // negative char values.
        const bool digits = i > 0 && !label.name.empty() && std::isdigit(static_cast<unsigned char>(label.name.back())) &&
                            std::isdigit(static_cast<unsigned char>(shown.front()));
        if (i == 0)
            label.name = shown;
        else if (digits)  // "70,000,000"
            label.name += "," + shown;
        else
            label.name += (i == 1 && first && first->kind == language ? ": " : ", ") + shown;
    }
    // Reached with an empty name only when the text had no parts, as with "," alone, which is then
    // shown as it stands. An empty text keeps an empty name.
    if (label.name.empty()) label.name = tidy(text);
    return label;
}

}  // namespace qz
