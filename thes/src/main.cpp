// thes: looks words up in the database that qz2sqlite writes.
//
//   thes [OPTIONS] WORD...
//   thes [OPTIONS] --head N
//   thes [OPTIONS] --related WORD1 WORD2
//   thes [OPTIONS] --choose WORD OPTION...
//   thes [--db FILE] --serve [[ADDRESS:]PORT]   (runs the server program)
//   thes [--db FILE] --export FORMAT -o DIR [--base IRI]
//
// Exit status: 0 every word (or the head, or the question's word) found, or the export written; 1
// one not found, or the export not written (the old files kept); 2 wrong
// usage, no database, a database that cannot be read (or memory that runs
// out while reading it), or an answer (or the help) that cannot be written.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lookup_key.h"
#include "qz_db.h"
#include "thes_data.h"
#include "thes_export_options.h"
#include "thes_launch.h"
#include "thes_output.h"
#include "thes_places.h"
#include "thes_request.h"
#include "thes_text.h"

namespace {

// Turns a command line into one of three runs: an answer written to standard output, a server
// started, or an export made. parse() fills Options or ends the program with a status,
// find_database() picks the file, and with_database() runs the callback that opens the thesaurus.
// An answer is first gathered whole in a string and written only after that callback has returned.
// A non-empty export_format marks an export and o.serve the server; in the other runs o.mode says
// which question is asked. Functions that can end the run give the exit status back, having told
// the reason on stderr when it is a failure.
constexpr const char* usage =
    "Usage: thes [OPTIONS] WORD...\n"
    "       thes [OPTIONS] --head N\n"
    "       thes [OPTIONS] --related WORD1 WORD2\n"
    "       thes [OPTIONS] --choose WORD OPTION...\n"
    "       thes [--db FILE] --serve [[ADDRESS:]PORT]\n"
    "       thes [--db FILE] --export FORMAT -o DIR [--base IRI]\n"
    "Looks words up in the thesaurus database that qz2sqlite writes.\n"
    "\n"
    "  WORD...            each head a word is in, the main sense first: its place,\n"
    "                     and the word's group in each part of speech, the word's\n"
    "                     segment marked\n"
    "  --head N           the whole entry of head number N\n"
    "  --related A B      how closely two words are related (higher is closer)\n"
    "                     and where they meet\n"
    "  --choose WORD OPTION...  the options ranked by how closely each is related\n"
    "                     to WORD, best first: the answer to a synonym question\n"
    "  --serve [[ADDRESS:]PORT]  the thesaurus in the browser: a web server on\n"
    "                     127.0.0.1, port 8080 unless given (ADDRESS: another\n"
    "                     numeric address to listen on; 0.0.0.0 for all of them)\n"
    "  --export FORMAT -o DIR  the whole thesaurus for other programs, into the\n"
    "                     folder DIR (made when absent): mythes (LibreOffice's\n"
    "                     thesaurus: th_en_US_1911.idx and .dat, and thes1911.oxt,\n"
    "                     the extension to add in LibreOffice), dict (dictd and\n"
    "                     dict: thes1911.index and thes1911.dict.dz) or skos (Turtle:\n"
    "                     thes1911.ttl, its IRIs under --base IRI, by default\n"
    "                     " THES_DEFAULT_BASE_IRI ")\n"
    "  -s, --short        one line per place: head, part of speech, the word's segment\n"
    "  --modern           leave out the words the e-text marks obsolete (of words\n"
    "                     and --head)\n"
    "  --json             one JSON document instead of text\n"
    "  --color[=WHEN]     highlight the word: auto (on a terminal, unless NO_COLOR\n"
    "                     is set and not empty), always (--color alone) or never\n"
    "  --no-pager         never page; on a terminal an answer longer than the\n"
    "                     screen goes through $PAGER, else less -FRX\n"
    "  --db FILE          the database\n"
    "  -h, --help         print this help\n"
    "  --version          print the version\n"
    "\n"
    "A word is found whatever its letter case and accents; an inflected form by\n"
    "its base forms (went: go), a base form by its inflected forms (woodland:\n"
    "woodlands), an adverb by its adjective (haphazardly: haphazard), a word that\n"
    "stands only inside phrases by them.\n"
    "A word that is not in the thesaurus gets up to five suggestions.\n"
    "\n"
    "Exit status: 0 found (or exported; for --choose, WORD found), 1 not found (or not exported: the old\n"
    "files kept), 2 wrong usage, no database or a failed write.\n"
    "\n"
    "The database is the first of: --db FILE; $THES_DB; ./thesaurus.sqlite;\n"
    "./run/thesaurus.sqlite; $XDG_DATA_HOME/thes/thesaurus.sqlite (default\n"
    "~/.local/share/thes/thesaurus.sqlite); PREFIX/share/thes/thesaurus.sqlite\n"
    "beside the program PREFIX/bin/thes. Here that is:\n";

// Ends with a newline, so the two messages in find_database() that print it last need none of
// their own.
constexpr const char* how_to_make =
    "Make one: convert the e-text with thes2qz, then run qz2sqlite in the same\n"
    "folder (in the source tree: make run, then make install); or name one with\n"
    "--db FILE or THES_DB.\n";

// Shared by the three branches of parse() that can find have_mode already set; the same mode given
// twice gets it too.
constexpr const char* modes_alone = "--head, --related, --choose, --serve and --export go alone";

// Gives back the status, so a caller can complain and leave in one return statement. why is
// written as it stands: callers that quote an argument pass it through printable() first.
int wrong_usage(const std::string& why) {
    std::fprintf(stderr, "thes: %s\nTry 'thes --help'.\n", why.c_str());
    return 2;
}

using Mode = thes::Request::Mode;
// automatic is settled only in text_style(), once the terminal is known.
enum class Color { automatic, always, never };

// An empty string here means the option was not given, which holds because parse() refuses empty
// values for --db, --export, -o and --base. serve and an export are not Modes: mode stays words
// beside them, so code has to test for those two before it trusts mode. args holds the words, the
// head number or the [ADDRESS:]PORT, as the run has it.
struct Options {
    Mode mode = Mode::words;
    bool json = false, short_view = false, pager = true, serve = false, modern = false;
    Color color = Color::automatic;
    std::string db, export_format, output, base_iri;
    std::vector<std::string> args;
};

// Writes text that a person asked for (the help, the version); a failed
// write is status 2, as an answer's is.
int print(const std::string& text) {
    // The flush belongs to the check: stdout is buffered, so a full disk may show only when the
    // buffer is written out.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::perror("thes: cannot write");
        return 2;
    }
    return 0;
}

// Lists the places in the order find_database() tries them, as both ask database_places(), so the
// help and the failure message show the real search.
std::string places_list(const std::string& db) {
    std::string list;
    for (const thes::Database_place& p : thes::database_places(db))
        list += "  " + thes::printable(p.path) + "  (" + p.why + ")\n";
    return list;
}

// Reads the arguments; returns -1 to go on, or the exit status.
int parse(int argc, char** argv, Options& o) {
    // have_mode is needed beside o.mode, whose default, words, looks the same as no mode given.
    // After "--" sets options_end, every argument is a word: in "thes -- --head" the word is
    // "--head".
    bool options_end = false, have_mode = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option's value: the rest of "--name=value", else the next argument.
        auto value = [&](std::string_view name, std::string& out) {
            // For "--db=x" the name has 4 characters and the '=' is at index 4, so out becomes
            // "x". "--db=" gives an empty string, which the callers refuse.
            if (arg.size() > name.size() && arg[name.size()] == '=') {
                out = arg.substr(name.size() + 1);
                return true;
            }
            // Fails only when the option is the last argument. Otherwise the next one is taken
            // whatever it looks like, so "-o --json" names a folder "--json"; the ++i below moves
            // the outer loop past it.
            if (i + 1 == argc) return false;
            out = argv[++i];
            return true;
        };
        // Without an '=' find() gives npos and substr() takes the whole argument, so name equals
        // arg for a plain option.
        const std::string_view name = arg.substr(0, arg.find('='));
        // An empty argument and a lone "-" are shorter than 2 and so count as words.
        if (options_end || arg.size() < 2 || arg[0] != '-') {
            o.args.emplace_back(arg);
        } else if (arg == "--") {
            options_end = true;
        } else if (arg == "-h" || arg == "--help") {
            // Acts as soon as it is met: later arguments are not checked, and the list reflects a
            // --db only if that came before.
            return print(usage + places_list(o.db));
        } else if (arg == "--version") {
            return print("thes " THES_VERSION "\n");
        } else if (arg == "--json") {
            o.json = true;
        } else if (arg == "-s" || arg == "--short") {
            o.short_view = true;
        } else if (arg == "--modern") {
            o.modern = true;
        } else if (arg == "--no-pager") {
            o.pager = false;
        } else if (arg == "--color" || arg == "--colour") {
            // The next argument is left alone here: in "--color never" the word never is looked
            // up, and only "--color=never" turns colour off.
            o.color = Color::always;
        } else if (name == "--color" || name == "--colour") {
            // The plain form was caught above, so arg has an '=' at name.size() and the start of
            // the substring is within arg. "--color=" leaves when empty and is refused below.
            const std::string_view when = arg.substr(name.size() + 1);
            if (when == "auto")
                o.color = Color::automatic;
            else if (when == "always")
                o.color = Color::always;
            else if (when == "never")
                o.color = Color::never;
            else
                return wrong_usage("--color takes auto, always or never, not '" + thes::printable(when) + "'");
        } else if (name == "--db") {
            // A non-empty o.db can only come from an earlier --db, since the next line lets no
            // empty value through.
            if (!o.db.empty()) return wrong_usage("--db given twice");
            if (!value("--db", o.db) || o.db.empty()) return wrong_usage("--db needs a file name");
        } else if (name == "--export") {
            if (have_mode) return wrong_usage(modes_alone);
            have_mode = true;
            if (!value("--export", o.export_format) || o.export_format.empty())
                return wrong_usage("--export needs a format: mythes, dict or skos");
        } else if (name == "-o" || name == "--output") {
            if (!o.output.empty()) return wrong_usage("-o given twice");
            if (!value(name, o.output) || o.output.empty()) return wrong_usage("-o needs a folder");
        } else if (name == "--base") {
            if (!value("--base", o.base_iri) || o.base_iri.empty()) return wrong_usage("--base needs an IRI");
        } else if (arg == "--serve") {
            // Compares arg, not name, because the port is an ordinary argument kept in o.args:
            // "--serve 8080" works, while "--serve=8080" ends as an unknown option. The modes
            // below are matched the same way.
            if (have_mode) return wrong_usage(modes_alone);
            have_mode = o.serve = true;
        } else if (arg == "--head" || arg == "--related" || arg == "--choose") {
            if (have_mode) return wrong_usage(modes_alone);
            have_mode = true;
            o.mode = arg == "--head" ? Mode::head : arg == "--related" ? Mode::related : Mode::choose;
        } else {
            return wrong_usage("unknown option " + thes::printable(arg));
        }
    }
    // Checks between options wait until all arguments are read, so the options may come in any
    // order. An export is settled here and returns, so the checks after this block apply only to
    // the other runs.
    if (!o.export_format.empty()) {
        const auto& formats = thes::export_formats();
        if (std::find(formats.begin(), formats.end(), o.export_format) == formats.end())
            return wrong_usage("--export takes mythes, dict or skos, not '" + thes::printable(o.export_format) + "'");
        if (o.output.empty()) return wrong_usage("--export needs -o DIR, the folder to write into");
        if (o.json || o.short_view || o.modern || !o.args.empty())
            return wrong_usage("--export takes no words, --json, --short or --modern");
        if (!o.base_iri.empty() && o.export_format != "skos") return wrong_usage("--base goes with --export skos");
        // Runs with an empty string when --base was not given, so check_base_iri() must let that
        // pass for such an export to start.
        if (const std::string why = thes::check_base_iri(o.base_iri); !why.empty()) return wrong_usage("--base: " + why);
        return -1;
    }
    if (!o.output.empty() || !o.base_iri.empty()) return wrong_usage("-o and --base go with --export");
    if (o.serve) {
        thes::Listen at;
        if (o.json || o.short_view || o.modern) return wrong_usage("--serve takes no --json, --short or --modern");
        if (o.args.size() > 1) return wrong_usage("--serve takes one [ADDRESS:]PORT");
        // at is filled only to test the argument, so that a bad address is wrong usage before a
        // database is looked for; main() hands the text itself to start_server().
        if (const std::string why = thes::parse_listen(o.args.empty() ? "" : o.args[0], at); !why.empty())
            return wrong_usage("--serve: " + why);
        return -1;
    }
    // 0 means no fixed count: words and choose take as many as there are, and their least numbers
    // are tested below.
    const std::size_t wanted = o.mode == Mode::head ? 1 : o.mode == Mode::related ? 2 : 0;
    if (wanted && o.args.size() != wanted)
        return wrong_usage(o.mode == Mode::head ? "--head needs one head number" : "--related needs two words");
    // The first argument is the word and the rest are its options, so two is the least that makes
    // a question.
    if (o.mode == Mode::choose && o.args.size() < 2) return wrong_usage("--choose needs a word and its options");
    if (o.args.empty()) return wrong_usage("no word to look up");
    return -1;
}

// The database to open: the first of its places there; "" after a message
// when there is none.
std::string find_database(const std::string& option) {
    const std::vector<thes::Database_place> places = thes::database_places(option);
    for (const thes::Database_place& p : places) {
        // Empty means the file will do. The text "missing" is compared below, so rewording it in
        // not_a_database_file() would turn a place to skip into an error.
        const std::string why = thes::not_a_database_file(p.path);
        if (why.empty()) return p.path;
        // Only an absent place that nobody named is passed over. A named one that is absent ends
        // the search, so that the answer never comes quietly from another database, and a file
        // that is there but unfit ends it whether named or not.
        if (why == "missing" && !p.named) continue;
        const std::string path = thes::printable(p.path);
        if (why == "missing")
            std::fprintf(stderr, "thes: no database at %s (named by %s).\n%s", path.c_str(), p.why.c_str(), how_to_make);
        else
            std::fprintf(stderr, "thes: %s cannot be the database: %s.\n", path.c_str(), thes::printable(why).c_str());
        return "";
    }
    std::fprintf(stderr, "thes: no database found; looked at:\n%s%s", places_list(option).c_str(), how_to_make);
    return "";
}

thes::Style text_style(const Options& o, const thes::Terminal& terminal) {
    thes::Style style;
    const char* no_color = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    const bool dumb = term && std::string_view(term) == "dumb";
    // --color=always outranks NO_COLOR, TERM and a pipe; never fails both tests. automatic wants a
    // terminal, a TERM other than dumb, and NO_COLOR unset or empty, so "NO_COLOR=" keeps the
    // colour.
    style.color = o.color == Color::always ||
                  (o.color == Color::automatic && terminal.is_terminal && !dumb && (!no_color || !*no_color));
    // Keeps one column free: 80 columns give a width of 79. Below 40 the default width of Style
    // stays.
    if (terminal.columns >= 40) style.width = terminal.columns - 1;
    return style;
}

// Fills out whether or not anything was found, since a miss has text to show as well; only the
// status tells the two apart.
int run(thes::Thesaurus& t, const Options& o, const thes::Style& style, std::string& out) {
    thes::Morphology morphology;
    const thes::Request request{o.mode, o.args, o.modern};
    const thes::Answer answer = thes::answer(t, morphology, request);
    // Goes to stderr so that JSON on standard output stays whole. It is a warning only: the answer
    // is still written and the status does not change.
    if (!answer.morphology) std::fputs("thes: WordNet's data cannot be read: inflected forms are not looked up\n", stderr);
    out = o.json ? thes::answer_json(answer) : thes::answer_text(answer, style, o.short_view);
    return answer.found ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A file size limit is a failed write with its reason, not a signal.
    signal(SIGXFSZ, SIG_IGN);
    Options o;
    // parse() gives -1 to go on, so the 0 of --help and --version ends the run here too.
    if (const int status = parse(argc, argv, o); status >= 0) return status;
    const bool exporting = !o.export_format.empty();
    // A word that is not empty can still give an empty key; that is wrong usage, told before any
    // database is sought. A head number or a port is no word, hence the conditions.
    if (o.mode != Mode::head && !o.serve && !exporting)
        for (const std::string& word : o.args)
            if (qz::lookup_key(word).empty()) return wrong_usage("'" + thes::printable(word) + "' has nothing to look up");
    const std::string db = find_database(o.db);
    if (db.empty()) return 2;
    if (o.serve) return thes::start_server(db, o.args.empty() ? "" : o.args[0]);
    // Set before the callback below builds the Thesaurus, and after the server branch has left, so
    // it covers lookups and exports but not --serve.
    qz::Database::one_thread_only();
    const thes::Terminal terminal = thes::standard_output();
    std::string out;
    // Stays false for an export and whenever the callback does not reach its end; then there is no
    // text to write and the status is returned as it is. The status alone could not tell, as a
    // lookup returns one too.
    bool answered = false;
    const int status = thes::with_database(db, how_to_make, [&] {
        thes::Thesaurus t(db);
        // A database that is no thesaurus is told here, in the words of a lookup.
        if (exporting) return thes::start_export(db, o.export_format, o.output, o.base_iri);
        t.begin_request(o.mode == Mode::words ? o.args.size() : 1);
        const int found = run(t, o, text_style(o, terminal), out);
        answered = true;
        return found;
    });
    if (!answered) return status;
    // By now the callback has returned and its Thesaurus is gone, so none is held while a person
    // reads in the pager. JSON is not paged even on a terminal.
    if (const std::string why = thes::write_answer(out, terminal, o.pager && !o.json); !why.empty()) {
        std::fprintf(stderr, "thes: cannot write the answer: %s\n", why.c_str());
        return 2;
    }
    return status;
}
