// thes answers words as people type them, end to end on the sample's
// database and on a small e-text of our own: inflected forms, words that
// stand only inside phrases, the main sense first, the short view,
// accents and the e-text's marks, words not to suggest, relatedness in a
// class without a heading, and WordNet's data missing.
#include <gtest/gtest.h>

#include "json_reader.h"
#include "support.h"

namespace {

using namespace qz_test;

const std::string thes = THES_PATH;

Outcome thes_on_sample(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
    args.insert(args.begin(), thes);
    return run(args, sample_database_folder(), env);
}

// The first line of an answer.
std::string first_line(const std::string& out) { return out.substr(0, out.find('\n') + 1); }

TEST(Words, InflectedFormsShowTheirBaseFormsAndFormsOfTheirOwnNameThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"existed", "existed: not in the thesaurus; showing exist\n"},   // regular
        {"facts", "facts: not in the thesaurus; showing fact\n"},        // a plural
        {"went", "went: not in the thesaurus; showing go\n"},            // irregular
        {"truer", "truer: not in the thesaurus; showing true\n"},        // a comparative
        {"breathing", "breathing: not in the thesaurus; showing breathe\n"},
        {"existing", "existing: 1 place in 1 head\n"},                   // a key of its own
    };
    for (const auto& [form, line] : cases) {
        const Outcome r = thes_on_sample({form});
        EXPECT_EQ(r.status, 0) << form;
        EXPECT_EQ(first_line(r.out), line);
    }
    EXPECT_EQ(thes_on_sample({"went"}).out,
              "went: not in the thesaurus; showing go\ngo: 1 place in 1 head\n\n"
              "#5 Motion\n"
              "  CLASS II WORDS RELATING TO SPACE > SECTION I. MOTION\n"
              "  V. 1  *move, go, pass*; travel (see #4 Space); drift.\n");
    EXPECT_TRUE(thes_on_sample({"existing"}).out.starts_with("existing: 1 place in 1 head\nsee also: exist\n\n"));
    const Json l = parse_json(thes_on_sample({"--json", "went", "existing"}).out)["lookups"];
    EXPECT_EQ(l[0]["answer"].text, "base forms");
    EXPECT_EQ(l[0]["looked_up"].strings(), std::vector<std::string>{"go"});
    EXPECT_EQ(l[1]["answer"].text, "word");
    EXPECT_EQ(l[1]["see_also"].strings(), std::vector<std::string>{"exist"});
}

TEST(Words, AWordOnlyInsidePhrasesIsAnsweredByThem) {
    Outcome r = thes_on_sample({"matter"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "matter: not in the thesaurus on its own; showing the phrase that holds it: matter of fact\n"
              "1 place in 1 head\n\n"
              "#1 Being\n"
              "  CLASS I WORDS EXPRESSING ABSTRACT RELATIONS > DIVISION I. FORMAL RELATIONS >\n"
              "    SECTION I. BEING > 1. BEING- IN THE ABSTRACT\n"
              "  N. 1  being, existence, presence; reality (see Adj.); *fact, matter of\n"
                     "        fact*.\n");
    r = thes_on_sample({"--json", "way"});
    const Json way = parse_json(r.out)["lookups"][0];
    EXPECT_EQ(way["answer"].text, "phrases");
    EXPECT_EQ(way["looked_up"].strings(), std::vector<std::string>{"under way"});
    // A form of a word that stands in phrases only: "fading" is "fade", in "fade away".
    EXPECT_EQ(first_line(thes_on_sample({"fading"}).out),
              "fading: not in the thesaurus on its own; showing the phrase that holds it: fade away\n");
}

TEST(Words, TheShortViewIsOneLinePerPlace) {
    const Outcome r = thes_on_sample({"-s", "fact", "travel"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "fact: 2 places in 2 heads\n"
              "#3 Truth-Fact  N.  fact (see #1 Being)\n"
              "#1 Being  N.  fact, matter of fact\n"
              "\ntravel: 2 places in 1 head\n"
              "#5 Motion  N.  travel (see V.)\n"
              "#5 Motion  V.  travel (see #4 Space)\n");
    EXPECT_EQ(thes_on_sample({"--short", "--json", "fact"}).out, thes_on_sample({"--json", "fact"}).out);
}

// A small e-text of our own: accents (the e-text's code page 437 byte
// 0x82 is é), the mark '|', a word the spelling dictionary marks, and
// class I without a heading of its own, as in the real e-text.
class Fixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new Scratch;
        write_file(*folder_ / "thes1911.asc",
                   "     #1. Order.-- N. order, caf\x82, coin, coon; abord|, regularity.\n"
                   "     V. arrange, fine.\n\n"
                   "SECTION II. TIME\n%\n2. TIME IN GENERAL\n%\n\n"
                   "     #5. Time.-- N. time, season; swag bellied|.\n");
        ASSERT_EQ(run({THES2QZ_PATH}, folder_->path()).status, 0);
        ASSERT_EQ(run({QZ2SQLITE_PATH}, folder_->path()).status, 0);
    }
    static void TearDownTestSuite() { delete folder_; }
    static Outcome thes_here(std::vector<std::string> args) {
        args.insert(args.begin(), thes);
        return run(args, folder_->path());
    }
    static Scratch* folder_;
};
Scratch* Fixture::folder_ = nullptr;

TEST_F(Fixture, AccentsFoldAndMarksAreNotShown) {
    // However the accent is typed: composed, as a combining mark after the
    // letter (as macOS sends it), in either case, or not at all.
    for (const std::string word : {"cafe", "caf\xC3\xA9", "CAF\xC3\x89", "cafe\xCC\x81", "CAFE\xCC\x81"}) {
        const Outcome r = thes_here({word});
        EXPECT_EQ(r.status, 0) << word;
        EXPECT_EQ(r.out, word + ": 1 place in 1 head\n\n#1 Order\n"
                                "  N. 1  *order, caf\xC3\xA9, coin, coon*; abord, regularity.\n");
    }
    // A ligature, full-width letters: their letters.
    for (const std::string word : {"\xEF\xAC\x81ne", "\xEF\xBD\x86\xEF\xBD\x89\xEF\xBD\x8E\xEF\xBD\x85"}) {
        const Outcome r = thes_here({word});
        EXPECT_EQ(r.status, 0) << word;
        EXPECT_EQ(r.out, word + ": 1 place in 1 head\n\n#1 Order\n  V. 1  *arrange, fine*.\n");
    }
    EXPECT_EQ(thes_here({"swag", "bellied"}).status, 0);
    const Outcome r = thes_here({"--json", "abord"});
    const Json p = parse_json(r.out)["lookups"][0]["heads"][0]["places"][0];
    EXPECT_EQ(p["word"].text, "abord");
    EXPECT_EQ(p["stored"].text, "abord|");
    EXPECT_EQ(p["segments"][1].strings(), (std::vector<std::string>{"abord", "regularity"}));
}

TEST_F(Fixture, AWordMarkedNotToBeSuggestedIsFoundButNeverSuggested) {
    EXPECT_EQ(thes_here({"coan"}).out, "coan: not in the thesaurus; did you mean: coin?\n");
    EXPECT_EQ(thes_here({"coon"}).status, 0);
}

// Class I has no heading: its heads meet in the class, as those of other
// classes meet under theirs. Order has no heading (as the real #1 and #2),
// Time has two. Every head of this e-text is in class I, so meeting
// there is what chance gives any two words: 0.
TEST_F(Fixture, HeadsOfClassIMeetInTheirClass) {
    const Outcome r = thes_here({"--related", "order", "time"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("order and time: 0\n  they meet in CLASS I\n")) << r.out;
    const Json related = parse_json(thes_here({"--json", "--related", "order", "time"}).out)["related"];
    EXPECT_EQ(related["meets"].text, "class");
    EXPECT_EQ(related["place"].text, "CLASS I");
}

// Without WordNet's data thes still answers, says once that inflected
// forms are not looked up, and the statuses keep their meaning.
TEST(Words, WithoutWordNetsDataInflectedFormsAreNotLookedUp) {
    const std::vector<std::string> missing = {"WNSEARCHDIR=/nonexistent/wordnet"};
    const std::string note = "thes: WordNet's data cannot be read: inflected forms are not looked up\n";
    Outcome r = thes_on_sample({"fact", "travel"}, missing);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, note);
    EXPECT_EQ(r.out, thes_on_sample({"fact", "travel"}).out);
    r = thes_on_sample({"went", "facts"}, missing);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, note);
    EXPECT_TRUE(r.out.starts_with("went: not in the thesaurus")) << r.out;
    EXPECT_EQ(thes_on_sample({"--json", "went"}, missing).status, 1);
    EXPECT_EQ(thes_on_sample({"--head", "1"}, missing).err, "") << "no word, no note";
}

}  // namespace
