// thes on a terminal (a pseudo-terminal): the word highlighted unless
// NO_COLOR is set or TERM is dumb, --color in its three modes, the pager,
// chosen only on a terminal and for an answer longer than the screen, and
// text made to take the terminal over (in every field of a crafted
// database, in the arguments) shown, never obeyed.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "support.h"

namespace {

using namespace qz_test;

const std::string thes = THES_PATH;

// thes run on a terminal 80 columns wide and `rows` high, in the folder of
// the sample's database, its environment changed by `env` (as run() does);
// what it printed.
std::string on_terminal(const std::vector<std::string>& args, const std::vector<std::string>& env,
                        unsigned short rows = 24, const fs::path& folder = sample_database_folder()) {
    struct winsize size {};
    size.ws_col = 80;
    size.ws_row = rows;
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
    if (child == 0) {
        change_environment(env);
        if (chdir(folder.c_str()) != 0) _exit(126);
        std::vector<char*> argv{const_cast<char*>(thes.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    close(terminal);
    waitpid(child, nullptr, 0);
    return out;
}

bool colored(const std::string& out) { return out.find('\033') != std::string::npos; }

TEST(Terminal, TheWordIsHighlightedUnlessNoColorIsSet) {
    const std::string lit = on_terminal({"fact"}, {"NO_COLOR"});
    EXPECT_NE(lit.find("reality (see Adj.); *\033[1;31mfact\033[0m, matter of fact*.\r\n"), std::string::npos) << lit;
    EXPECT_NE(lit.find("\033[1m#1 Being\033[0m"), std::string::npos) << lit;
    EXPECT_TRUE(colored(on_terminal({"fact"}, {"NO_COLOR="}))) << "an empty NO_COLOR counts as unset";
    EXPECT_FALSE(colored(on_terminal({"fact"}, {"NO_COLOR=1"})));
}

TEST(Terminal, ColorAlwaysNeverOrAuto) {
    // On a terminal: never turns it off, always wins over NO_COLOR.
    EXPECT_FALSE(colored(on_terminal({"--color=never", "fact"}, {"NO_COLOR"})));
    EXPECT_TRUE(colored(on_terminal({"--color=always", "fact"}, {"NO_COLOR=1"})));
    EXPECT_TRUE(colored(on_terminal({"--color=auto", "fact"}, {"NO_COLOR"})));
    EXPECT_FALSE(colored(on_terminal({"--color=auto", "fact"}, {"NO_COLOR", "TERM=dumb"})));
    EXPECT_TRUE(colored(on_terminal({"--color=always", "fact"}, {"NO_COLOR", "TERM=dumb"})));
    // Into a pipe (for less -R): only always colours.
    const auto piped = [](const std::vector<std::string>& args) {
        std::vector<std::string> argv{thes};
        argv.insert(argv.end(), args.begin(), args.end());
        return run(argv, sample_database_folder(), {"NO_COLOR"});
    };
    EXPECT_TRUE(colored(piped({"--color=always", "fact"}).out));
    EXPECT_TRUE(colored(piped({"--color", "fact"}).out));
    EXPECT_FALSE(colored(piped({"--color=auto", "fact"}).out));
    EXPECT_FALSE(colored(piped({"fact"}).out));
    const Outcome wrong = piped({"--color=sometimes", "fact"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, "thes: --color takes auto, always or never, not 'sometimes'\nTry 'thes --help'.\n");
}

// A pager of our own that says it ran, then shows what it was given.
class Pager : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(folder_ / "pager", "#!/bin/sh\necho \"paged with $1\"\ncat\n");
        fs::permissions(folder_ / "pager", fs::perms::owner_all);
    }
    std::string pager() const { return "PAGER=" + (folder_ / "pager").string() + " -X"; }
    Scratch folder_;
};

TEST_F(Pager, AnAnswerLongerThanTheScreenGoesThroughThePager) {
    // Eleven lines on a screen of ten rows: paged, colour and all.
    const std::vector<std::string> words = {"fact", "travel"};
    std::string out = on_terminal(words, {pager(), "NO_COLOR"}, 10);
    EXPECT_TRUE(out.starts_with("paged with -X\r\n")) << out;
    EXPECT_NE(out.find("\033[1;31mfact"), std::string::npos) << out;
    // A screen high enough, --no-pager, or a PAGER of cat or empty: no pager.
    EXPECT_FALSE(on_terminal(words, {pager()}, 40).starts_with("paged"));
    EXPECT_FALSE(on_terminal({"--no-pager", "fact", "travel"}, {pager()}, 10).starts_with("paged"));
    out = on_terminal(words, {"PAGER=cat"}, 10);
    EXPECT_TRUE(out.starts_with("fact: 2 places in 2 heads\r\n")) << out;
    EXPECT_TRUE(on_terminal(words, {"PAGER="}, 10).starts_with("fact: 2 places")) << out;
    // A pager that cannot be started leaves the answer to the terminal.
    out = on_terminal(words, {"PAGER=/nonexistent/pager"}, 10);
    EXPECT_TRUE(out.starts_with("fact: 2 places in 2 heads\r\n")) << out;
}

TEST_F(Pager, NoPagerWhenStandardOutputIsNoTerminal) {
    const Outcome r = run({thes, "fact", "travel", "being", "motion"}, sample_database_folder(), {pager()});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("fact: 2 places in 2 heads\n")) << r.out;
}

// What a crafted database puts in every text field, and what a person may
// type: a title change and a screen clear (ESC and BEL), a CSI as the C1
// control U+009B, a byte that is no UTF-8, a right-to-left override, DEL.
const std::string hostile_sql =
    "char(27) || ']0;pwned' || char(7) || char(27) || '[2J' || char(155) || CAST(X'FF' AS TEXT) || char(8238) || "
    "char(127)";
const std::string hostile = "\x1B]0;pwned\x07\x1B[2J\xC2\x9B\xFF\xE2\x80\xAE\x7F";
const std::string shown = "\\x1B]0;pwned\\x07\\x1B[2J\\u{9B}\\xFF\\u{202E}\\x7F";
const std::string in_json = "\\u001b]0;pwned\\u0007\\u001b[2J\\u009b\xEF\xBF\xBD\\u202e\\u007f";

// Whether `out` holds nothing a terminal obeys but thes's own colours:
// no control byte but line ends, no C1 control, no override, valid UTF-8.
::testing::AssertionResult only_text(std::string out) {
    for (const char* colour : {"\033[1;31m", "\033[1m", "\033[0m"})
        for (std::size_t at; (at = out.find(colour)) != std::string::npos;) out.erase(at, std::strlen(colour));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        if ((b < 0x20 && b != '\n' && b != '\r') || b == 0x7F || b == 0xFF ||
            (b == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) < 0xA0) ||
            out.compare(i, 3, "\xE2\x80\xAE") == 0)
            return ::testing::AssertionFailure() << "a raw byte 0x" << std::hex << unsigned(b) << " at " << std::dec << i
                                                 << " of " << out;
    }
    return ::testing::AssertionSuccess();
}

TEST(Terminal, HostileTextInEveryFieldIsShownNotObeyed) {
    Scratch folder;
    fs::copy_file(sample_database_folder() / "thesaurus.sqlite", folder / "thesaurus.sqlite");
    // Every name (words, heads, headings, groups), description, cross
    // reference and head number.
    const std::string sql = "UPDATE objects SET name = name || " + hostile_sql +
                            "; UPDATE statements SET arg2_text = arg2_text || " + hostile_sql +
                            " WHERE link IN ('Ref', 'Desc', 'Rel'); UPDATE statements SET arg3_text = arg3_text || " +
                            hostile_sql + " WHERE link = 'Rel';";
    ASSERT_EQ(run({"/usr/bin/sqlite3", (folder / "thesaurus.sqlite").string(), sql}, folder.path()).err, "");
    const std::vector<std::vector<std::string>> asked = {
        {"fact"}, {"-s", "fact"}, {"--head", "4" + hostile}, {"--related", "fact", "truth"},
        {"fact" + hostile},  // found: the arguments are shown, escaped, with the answer
        {"--color=never", "lght"}, {"--json", "fact"}, {"--json", "--head", "4" + hostile}};
    for (const auto& args : asked) {
        std::vector<std::string> with = {"--no-pager"};
        with.insert(with.end(), args.begin(), args.end());
        const std::string out = on_terminal(with, {"NO_COLOR"}, 24, folder.path());
        SCOPED_TRACE(args.back());
        EXPECT_TRUE(only_text(out));
        if (args.front() == "--color=never") continue;  // a miss: its suggestions are keys, which hold none
        EXPECT_NE(out.find(args.front() == "--json" ? in_json : shown), std::string::npos) << out;
    }
    // The head number and names of the text answer, and the entry's fields.
    const std::string entry = on_terminal({"--no-pager", "--color=never", "--head", "4" + hostile}, {}, 24, folder.path());
    EXPECT_TRUE(entry.starts_with("#4" + shown + " Space\r\n  CLASS I WORDS")) << entry;
    EXPECT_NE(entry.find("\r\n  see also: space" + shown + " 1" + shown + "\r\n"), std::string::npos) << entry;

    // Messages that echo what was typed: an option, a value, a path.
    const std::pair<std::vector<std::string>, std::string> messages[] = {
        {{"--frob" + hostile}, "thes: unknown option --frob" + shown + "\r\n"},
        {{"--color=" + hostile, "fact"}, "thes: --color takes auto, always or never, not '" + shown + "'\r\n"},
        {{"--db", "x" + hostile, "fact"}, "thes: no database at x" + shown + " (named by --db).\r\n"},
        {{"--export", "mythes", "-o", "/dev/null/" + hostile}, "cannot reach /dev/null/" + shown + ": Not a directory"},
        {{"--export", "skos", "-o", "out", "--base", "http://ex.org/\xFF/"}, "thes: --base: the IRI is not valid UTF-8"},
    };
    for (const auto& [args, message] : messages) {
        const std::string out = on_terminal(args, {}, 24, folder.path());
        EXPECT_TRUE(only_text(out));
        EXPECT_NE(out.find(message), std::string::npos) << out;
    }
}

}  // namespace
