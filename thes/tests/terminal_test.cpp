// thes on a terminal (a pseudo-terminal): the word highlighted unless
// NO_COLOR is set, --color in its three modes, and the pager, chosen only
// on a terminal and for an answer longer than the screen.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support.h"

namespace {

using namespace qz_test;

const std::string thes = THES_PATH;

// thes run on a terminal 80 columns wide and `rows` high, in the folder of
// the sample's database, its environment changed by `env` (as run() does);
// what it printed.
std::string on_terminal(const std::vector<std::string>& args, const std::vector<std::string>& env,
                        unsigned short rows = 24) {
    struct winsize size {};
    size.ws_col = 80;
    size.ws_row = rows;
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
    if (child == 0) {
        change_environment(env);
        if (chdir(sample_database_folder().c_str()) != 0) _exit(126);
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

}  // namespace
