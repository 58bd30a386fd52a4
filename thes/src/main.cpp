// thes: looks words up in the database that qz2sqlite writes.
//
//   thes [--db FILE] [--json] WORD...
//   thes [--db FILE] [--json] --head N
//   thes [--db FILE] [--json] --related WORD1 WORD2
//
// Exit status: 0 every word (or the head) found, 1 one not found, 2 wrong
// usage, no database, a database that cannot be read (or memory that runs
// out while reading it), or an answer that cannot be written.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "lookup_key.h"
#include "qz_db.h"
#include "thes_data.h"
#include "thes_json.h"
#include "thes_suggest.h"
#include "thes_text.h"

namespace {

constexpr const char* usage =
    "Usage: thes [--db FILE] [--json] WORD...\n"
    "       thes [--db FILE] [--json] --head N\n"
    "       thes [--db FILE] [--json] --related WORD1 WORD2\n"
    "Looks words up in the thesaurus database that qz2sqlite writes.\n"
    "\n"
    "  WORD...            each head a word is in: its place, and the word's group\n"
    "                     in each part of speech, the word's segment marked\n"
    "  --head N           the whole entry of head number N\n"
    "  --related A B      how closely two words are related (higher is closer)\n"
    "                     and where they meet\n"
    "  --json             one JSON document instead of text\n"
    "  --db FILE          the database (default: thesaurus.sqlite, else\n"
    "                     run/thesaurus.sqlite)\n"
    "  -h, --help         print this help\n"
    "  --version          print the version\n"
    "\n"
    "A word is found whatever its letter case. A word that is not in the\n"
    "thesaurus gets up to five suggestions. NO_COLOR (set and not empty) turns\n"
    "off the highlighting on a terminal.\n"
    "\n"
    "Exit status: 0 found, 1 not found, 2 wrong usage or no database.\n";

constexpr const char* how_to_make =
    "Make one: convert the e-text with thes2qz, then run qz2sqlite in the same\n"
    "folder (in the source tree: make run); or name one with --db FILE.\n";

int wrong_usage(const std::string& why) {
    std::fprintf(stderr, "thes: %s\nTry 'thes --help'.\n", why.c_str());
    return 2;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

enum class Mode { words, head, related };

struct Options {
    Mode mode = Mode::words;
    bool json = false;
    std::string db;
    std::vector<std::string> args;
};

// Reads the arguments; returns -1 to go on, or the exit status.
int parse(int argc, char** argv, Options& o) {
    bool options_end = false, have_mode = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            o.args.emplace_back(arg);
        } else if (arg == "--") {
            options_end = true;
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::puts("thes " THES_VERSION);
            return 0;
        } else if (arg == "--json") {
            o.json = true;
        } else if (arg == "--db") {
            if (!o.db.empty()) return wrong_usage("--db given twice");
            if (i + 1 == argc || argv[i + 1][0] == '\0') return wrong_usage("--db needs a file name");
            o.db = argv[++i];
        } else if (arg == "--head" || arg == "--related") {
            if (have_mode) return wrong_usage("--head and --related go alone");
            have_mode = true;
            o.mode = arg == "--head" ? Mode::head : Mode::related;
        } else {
            return wrong_usage("unknown option " + std::string(arg));
        }
    }
    const std::size_t wanted = o.mode == Mode::head ? 1 : o.mode == Mode::related ? 2 : 0;
    if (wanted && o.args.size() != wanted)
        return wrong_usage(o.mode == Mode::head ? "--head needs one head number" : "--related needs two words");
    if (o.args.empty()) return wrong_usage("no word to look up");
    return -1;
}

// The database named, or the first of the defaults that exists.
bool find_database(std::string& db) {
    if (!db.empty()) return exists(db);
    for (const char* name : {"thesaurus.sqlite", "run/thesaurus.sqlite"})
        if (exists(name)) {
            db = name;
            return true;
        }
    return false;
}

thes::Style text_style() {
    thes::Style style;
    if (isatty(STDOUT_FILENO) != 1) return style;
    const char* no_color = std::getenv("NO_COLOR");
    style.color = !no_color || !*no_color;
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 40) style.width = size.ws_col - 1;
    return style;
}

// A word's places; or, when `just_found`, whether it has one (then its
// `heads` hold one empty entry).
thes::Lookup look_up(thes::Thesaurus& t, const std::string& word, bool just_found = false) {
    thes::Lookup l{word, qz::lookup_key(word), {}, {}};
    if (!just_found)
        l.heads = t.lookup(l.key);
    else if (t.has(l.key))
        l.heads.emplace_back();
    return l;
}

// Suggestions for every word not found, from one reading of the keys.
void suggest(thes::Thesaurus& t, std::vector<thes::Lookup>& lookups) {
    std::vector<std::pair<thes::Lookup*, thes::Suggester>> misses;
    for (thes::Lookup& l : lookups)
        if (l.heads.empty()) misses.emplace_back(&l, thes::Suggester(l.key));
    if (misses.empty()) return;
    t.each_key([&](std::string_view key) {
        for (auto& miss : misses) miss.second.add(key);
    });
    for (auto& [lookup, suggester] : misses) lookup->suggestions = suggester.result();
}

int run(thes::Thesaurus& t, const Options& o, std::string& out) {
    const thes::Style style = text_style();
    if (o.mode == Mode::head) {
        thes::Entry entry;
        const bool found = t.entry(o.args[0], entry);
        if (o.json)
            out = thes::json_entry(o.args[0], found ? &entry : nullptr);
        else
            out = found ? thes::show_entry(entry, style) : "#" + thes::printable(o.args[0]) + ": no such head\n";
        return found ? 0 : 1;
    }
    std::vector<thes::Lookup> lookups;
    for (const std::string& word : o.args) lookups.push_back(look_up(t, word, o.mode == Mode::related));
    suggest(t, lookups);
    bool all_found = true;
    for (const thes::Lookup& l : lookups) all_found = all_found && !l.heads.empty();
    if (o.mode == Mode::related) {
        thes::Relation relation;
        const bool related = all_found && t.relation(lookups[0].key, lookups[1].key, relation);
        if (o.json) {
            out = thes::json_relation(lookups[0], lookups[1], related ? &relation : nullptr);
        } else if (related) {
            out = thes::show_relation(lookups[0].asked, lookups[1].asked, relation, style);
        } else {
            for (const thes::Lookup& l : lookups)
                if (l.heads.empty()) out += thes::show_miss(l.asked, l.suggestions);
            out += "no score\n";
        }
        return related ? 0 : 1;
    }
    if (o.json) {
        out = thes::json_lookups(lookups);
    } else {
        for (std::size_t i = 0; i < lookups.size(); ++i) {
            if (i) out += '\n';
            const thes::Lookup& l = lookups[i];
            out += l.heads.empty() ? thes::show_miss(l.asked, l.suggestions)
                                   : thes::show_lookup(l.asked, l.key, l.heads, style);
        }
    }
    return all_found ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (const int status = parse(argc, argv, o); status >= 0) return status;
    if (o.mode != Mode::head)
        for (const std::string& word : o.args)
            if (qz::lookup_key(word).empty()) return wrong_usage("'" + thes::printable(word) + "' has nothing to look up");
    if (!find_database(o.db)) {
        if (o.db.empty())
            std::fprintf(stderr, "thes: no database here: neither thesaurus.sqlite nor run/thesaurus.sqlite exists.\n%s",
                         how_to_make);
        else
            std::fprintf(stderr, "thes: no database at %s.\n%s", o.db.c_str(), how_to_make);
        return 2;
    }
    std::string out;
    int status = 0;
    try {
        thes::Thesaurus t(o.db);
        status = run(t, o, out);
    } catch (const thes::Not_thesaurus& e) {
        std::fprintf(stderr, "thes: %s is not a thesaurus database: %s.\n%s", o.db.c_str(), e.what(), how_to_make);
        return 2;
    } catch (const qz::Db_error& e) {
        std::fprintf(stderr, "thes: cannot read %s: %s\n", o.db.c_str(), e.what());
        return 2;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "thes: out of memory while reading %s\n", o.db.c_str());
        return 2;
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::perror("thes: cannot write the answer");
        return 2;
    }
    return status;
}
