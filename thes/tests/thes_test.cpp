// thes end to end: the sample's outputs loaded into a database in a scratch
// folder, thes run there, whole outputs and exit statuses compared.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "json_reader.h"
#include "support.h"

namespace {

using namespace qz_test;

// Compiled in as a macro. It should be a full path: one test changes to the sample's folder in a
// shell before it starts thes, where a relative path would be looked up from that folder.
const std::string thes = THES_PATH;

// What thes prints above a group: number and names, then the headings from class to section. The
// first heading line is 78 characters wide, so the next heading goes to a line of its own,
// indented four. The text ends with a line end, so a test can append the group's lines directly.
const std::string being_place =
    "#1 Being\n"
    "  CLASS I WORDS EXPRESSING ABSTRACT RELATIONS > DIVISION I. FORMAL RELATIONS >\n"
    "    SECTION I. BEING > 1. BEING- IN THE ABSTRACT\n";
const std::string truth_place =
    "#3 Truth-Fact\n"
    "  CLASS I WORDS EXPRESSING ABSTRACT RELATIONS > DIVISION I. FORMAL RELATIONS >\n"
    "    SECTION I. BEING > 2. BEING- IN THE CONCRETE\n";

class Thes : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test's body from running, so without the sample's
    // database each test here reports this one cause and not a wrong output.
    void SetUp() override { ASSERT_FALSE(sample_database_folder().empty()); }
    // thes with these arguments, in the folder of the sample's database.
    static Outcome thes_in_folder(std::vector<std::string> args) {
        // The arguments are taken by value, so putting the program in front as argument zero
        // leaves the caller's list as it was.
        args.insert(args.begin(), thes);
        return run(args, sample_database_folder());
    }
};

TEST_F(Thes, EachHeadOfEachWordWithItsGroupAndTheWordsSegmentMarked) {
    // Any letter case and the mark '|' find the word; "being" is also a
    // form of "be"; the head named Fact comes first.
    const Outcome r = thes_in_folder({"Being", "FACT|"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Each word is echoed as typed, case and mark included, and a blank line parts the two
    // answers. The stars enclose a whole segment, from one semicolon to the next: in the last
    // group they open before "fact" and close on the wrapped line, after "matter of fact". Head 3
    // stands before head 1 here, so number order alone does not decide.
    EXPECT_EQ(r.out, "Being: 1 place in 1 head\nsee also: be\n\n" + being_place +
                         "  N. 1  *being, existence, presence*; reality (see Adj.); fact, matter of\n"
                         "        fact.\n"
                         "\nFACT|: 2 places in 2 heads\n\n" + truth_place +
                         "  N. 1  truth, verity; *fact (see #1 Being)*; certainty.\n\n" + being_place +
                         "  N. 1  being, existence, presence; reality (see Adj.); *fact, matter of\n"
                         "        fact*.\n");
}

TEST_F(Thes, AWordNotFoundGetsSuggestionsAndStatusOne) {
    // Two neighbouring letters swapped count as one edit, so "being" is the nearest key.
    Outcome r = thes_in_folder({"beign"});
    EXPECT_EQ(r.status, 1);
    // One edit away, then a phrase with a word one edit away, then a shared start.
    EXPECT_EQ(r.out, "beign: not in the thesaurus; did you mean: being, have being, be?\n");
    r = thes_in_folder({"being", "qqqq"});
    // One word not found is enough for status 1, though the other was answered. Nothing is near
    // "qqqq", so its line ends without the "did you mean" part.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with("\nqqqq: not in the thesaurus\n")) << r.out;
}

TEST_F(Thes, WholeEntryOfAHead) {
    Outcome r = thes_in_folder({"--head", "4"});
    EXPECT_EQ(r.status, 0);
    // A whole entry has no word to mark, so no stars. The references out of the head stand before
    // its groups, and the heads that refer to it come last.
    EXPECT_EQ(r.out,
              "#4 Space\n"
              "  CLASS I WORDS EXPRESSING ABSTRACT RELATIONS > DIVISION I. FORMAL RELATIONS >\n"
              "    SECTION I. BEING > 2. BEING- IN THE CONCRETE\n"
              "  see also: space 1\n"
              "  N. 1  space, extent, room; wide open land, expanse.\n"
              "  N. [Limited space] nook, corner; niche.\n"
              "  Adj. 1 spacious, roomy; wide-open, far-reaching.\n"
              "  referred to from: #1 Being, #2 Nonbeing, #5 Motion\n");
    r = thes_in_folder({"--head", "2"});
    EXPECT_NE(r.out.find("\n  [Absence of being.]\n"), std::string::npos) << r.out;
    // An unknown head is an answer like an unknown word: status 1 and a line on standard output,
    // not the status 2 of wrong usage.
    r = thes_in_folder({"--head", "99"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "#99: no such head\n");
}

TEST_F(Thes, RelatedWordsTheirScoreAndWhereTheyMeet) {
    Outcome r = thes_in_folder({"--related", "fact", "truth"});
    EXPECT_EQ(r.status, 0);
    // When both words stand in one group it is printed once, with the segments of both marked.
    EXPECT_EQ(r.out, "fact and truth: 2.08\n  they meet in one group\n\n" + truth_place +
                         "  N. 1  *truth, verity*; *fact (see #1 Being)*; certainty.\n");
    r = thes_in_folder({"--related", "being", "nonbeing"});
    // Here the words stand under different heads, so two places follow, in the order the words
    // were asked for. The reference itself is named in its own direction, from head 2 to head 1.
    EXPECT_EQ(r.out, "being and nonbeing: 0.42\n  a cross reference ties their heads: #2 Nonbeing to #1 Being\n\n" +
                         being_place +
                         "  N. 1  *being, existence, presence*; reality (see Adj.); fact, matter of\n"
                         "        fact.\n\n" +
                         "#2 Nonbeing\n"
                         "  CLASS I WORDS EXPRESSING ABSTRACT RELATIONS > DIVISION I. FORMAL RELATIONS >\n"
                         "    SECTION I. BEING > 1. BEING- IN THE ABSTRACT\n"
                         "  N. 1  *nonbeing, nothingness*; void (see #4 Space: space); blank.\n");
    r = thes_in_folder({"--related", "being", "motion"});
    // Two words that never meet still have an answer, a score of 0, so the status is 0. Status 1
    // is for a word that is not there, as below.
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("being and motion: 0\n  no place of the one meets a place of the other\n"))
        << r.out;
    // No score for a word that is not there: status 1 and its suggestions.
    r = thes_in_folder({"--related", "being", "nothingg"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "nothingg: not in the thesaurus; did you mean: nothingness, nonbeing, nook?\nno score\n");
}

// thes finds the pair of places that the view finds closest, at every
// level, and scores it with the odds the view gives beside it.
TEST_F(Thes, RelatedAgreesWithTheView) {
    // The pairs include one asked both ways round (fact and truth), a word with itself, and one
    // that meets nowhere (being and motion), where the nulls below come into play.
    const std::pair<const char*, const char*> pairs[] = {
        {"being", "existence"}, {"being", "fact"},  {"being", "ontology"}, {"being", "exist"},  {"being", "nonbeing"},
        {"being", "truth"},     {"being", "motion"}, {"fact", "truth"},    {"truth", "fact"},   {"motion", "travel"},
        {"fact", "fact"},       {"nonbeing", "truth"},
    };
    for (const auto& [a, b] : pairs) {
        const Json related = parse_json(thes_in_folder({"--json", "--related", a, b}).out)["related"];
        // The best score comes first and ties go to the earliest places, so one row is left to
        // compare. The nulls of a pair that meets nowhere become the text 'null' and odds of 1,
        // which the formula below turns into a score of 0.
        const auto view = rows(sample_database_folder() / "thesaurus.sqlite",
                               std::string("SELECT coalesce(meets, 'null'), coalesce(place, 'null'), coalesce(odds, 1) "
                                           "FROM relatedness WHERE key1 = '") + a + "' AND key2 = '" + b +
                                   "' ORDER BY score DESC, seq1, seq2 LIMIT 1");
        // A JSON null is given the same spelling as the query's, so that both sides can be
        // compared as text.
        const std::string meets = related["meets"].type == Json::null ? "null" : related["meets"].text;
        const std::string place = related["place"].type == Json::null ? "null" : related["place"].text;
        // This one must be fatal, since the lines below read the first row.
        ASSERT_EQ(view.size(), 1u) << a << " " << b;
        EXPECT_TRUE(view[0].starts_with(meets + "|" + place + "|")) << a << " " << b << ": " << view[0];
        // The row's columns are joined by bars, and the 2 skips the two bars before the odds. With
        // "cross reference" (15 characters) and "Nonbeing.2" (10) the number starts at offset 27.
        const double odds = std::stod(view[0].substr(meets.size() + place.size() + 2));
        const double places = std::stod(related["word_places"][0].text) * std::stod(related["word_places"][1].text);
        const double shared = std::stod(related["shared"].text);
        // This is the logarithm of 1 / (odds * places), held at 0 or above. Odds of 0.01 with 2
        // and 1 places give ln(50), about 3.91; odds of 1 give at most 0.
        const double score = std::max(0.0, -std::log(odds) - std::log(places));
        // Sharing more than once adds to a score above 0: 0.5 for 2, 0.75 for 4, always less than
        // 1. The tolerance is half a unit of the second decimal, as scores such as 0.42 are
        // written with two.
        EXPECT_NEAR(std::stod(related["score"].text), score > 0 && shared > 1 ? score + 1 - 1 / shared : score, 0.005)
            << a << " " << b;
    }
}

TEST_F(Thes, JsonGivesTheSameAnswersAsOneDocument) {
    Outcome r = thes_in_folder({"--json", "fact", "beign"});
    EXPECT_EQ(r.status, 1);
    // Held by value because the parsed document is a temporary that ends with this statement; the
    // references taken below point into this copy.
    const Json lookups = parse_json(r.out)["lookups"];
    // Fatal, because the items are then read by index.
    ASSERT_EQ(lookups.items.size(), 2u);
    const Json& fact = lookups[0];
    EXPECT_EQ(fact["word"].text, "fact");
    EXPECT_TRUE(fact["found"].flag);
    EXPECT_EQ(fact["answer"].text, "word");
    EXPECT_EQ(fact["looked_up"].strings(), std::vector<std::string>{"fact"});
    ASSERT_EQ(fact["heads"].items.size(), 2u);
    // Numbers are compared as text too, since the reader keeps a number's own spelling.
    EXPECT_EQ(fact["heads"][0]["head"].text, "Truth-Fact.3");
    EXPECT_EQ(fact["heads"][0]["rank"].text, "name");
    EXPECT_EQ(fact["heads"][1]["rank"].text, "order");
    EXPECT_EQ(fact["heads"][1]["count"].text, "2") << "fact, and matter of fact in its group";
    const Json& being = fact["heads"][1];
    EXPECT_EQ(being["head"].text, "Being.1");
    EXPECT_EQ(being["number"].text, "1");
    EXPECT_EQ(being["names"].text, "Being");
    EXPECT_EQ(being["path"].strings(),
              (std::vector<std::string>{"CLASS I WORDS EXPRESSING ABSTRACT RELATIONS", "DIVISION I. FORMAL RELATIONS",
                                        "SECTION I. BEING", "1. BEING- IN THE ABSTRACT"}));
    const Json& place = being["places"][0];
    EXPECT_EQ(place["pos"].text, "N");
    EXPECT_EQ(place["group"].text, "1");
    // Segments count from 0: "being, existence, presence" is 0, "reality" is 1, and "fact, matter
    // of fact" is 2, the one read by index on the next line.
    EXPECT_EQ(place["segment"].text, "2");
    EXPECT_EQ(place["segments"][2].strings(), (std::vector<std::string>{"fact", "matter of fact"}));
    EXPECT_FALSE(lookups[1]["found"].flag);
    EXPECT_EQ(lookups[1]["answer"].type, Json::null);
    EXPECT_EQ(lookups[1]["suggestions"].strings(), (std::vector<std::string>{"being", "have being", "be"}));

    r = thes_in_folder({"--json", "--head", "2"});
    const Json entry = parse_json(r.out)["entry"];
    EXPECT_EQ(entry["descriptions"].strings(), std::vector<std::string>{"Absence of being."});
    EXPECT_EQ(entry["groups"].items.size(), 3u);
    EXPECT_EQ(entry["groups"][1]["segments"][1].strings(), std::vector<std::string>{"cease to be"});
    EXPECT_EQ(parse_json(thes_in_folder({"--json", "--head", "99"}).out)["entry"].type, Json::null);

    r = thes_in_folder({"--json", "--related", "being", "nonbeing"});
    const Json related = parse_json(r.out)["related"];
    EXPECT_EQ(related["score"].text, "0.42");
    EXPECT_EQ(related["meets"].text, "cross reference");
    EXPECT_EQ(related["place"].text, "Nonbeing.2");
    // The places follow the order of the words asked for, so index 1 belongs to "nonbeing".
    EXPECT_EQ(related["places"][1]["head"].text, "Nonbeing.2");
    r = thes_in_folder({"--json", "--related", "being", "nothingg"});
    EXPECT_EQ(r.status, 1);
    const Json missing = parse_json(r.out)["related"];
    EXPECT_FALSE(missing["found"].flag);
    EXPECT_EQ(missing["missing"][0]["word"].text, "nothingg");
}

TEST_F(Thes, WrongUsageIsStatusTwo) {
    // Nothing to look up, an option without its value or with too many, two questions at once, an
    // option unknown or given twice, a word that is only the ignored mark, and addresses that
    // --serve refuses: 65536 is one above the highest port, and "zz" is not hexadecimal.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"--json"}, {"--head"}, {"--head", "1", "2"}, {"--related", "being"}, {"--head", "1", "--related", "a", "b"},
        {"--frobnicate", "being"}, {"--db"}, {"|"}, {"--db", "a", "--db", "b", "being"},
        {"--serve", "--json"}, {"--serve", "1", "2"}, {"--serve", "example.org:80"}, {"--serve", "65536"},
        {"--serve", "[::zz]:80"}, {"--head", "1", "--serve"}, {"--serve", "-s"},
    };
    for (const auto& args : cases) {
        const Outcome r = thes_in_folder(args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        // Standard output stays empty, so a script that reads the answer never takes a usage
        // message for one.
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with("thes: ") && r.err.ends_with("Try 'thes --help'.\n")) << r.err;
    }
    EXPECT_EQ(thes_in_folder({"--version"}).out, "thes " THES_VERSION "\n");
    const Outcome help = thes_in_folder({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: thes ")) << help.out;
    // After "--" a word may start with a dash.
    EXPECT_EQ(thes_in_folder({"--", "-being"}).status, 1);
}

TEST_F(Thes, NoDatabaseOrNotAThesaurusIsStatusTwoWithHowToMakeOne) {
    Scratch empty;
    // THES_DB without "=" is removed from the environment and the data folder is moved into the
    // scratch folder, so a database of the person running the tests is not found instead.
    Outcome r = run({thes, "being"}, empty.path(), {"THES_DB", "XDG_DATA_HOME=" + (empty / "data").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("thes: no database found; looked at:\n"
                                  "  thesaurus.sqlite  (the current folder)\n"
                                  "  run/thesaurus.sqlite  (where make run puts it)\n  " +
                                  (empty / "data").string() + "/thes/thesaurus.sqlite  (your data folder)\n"))
        << r.err;
    // Where thes is installed varies, so only the end of that path is compared.
    EXPECT_NE(r.err.find("/share/thes/thesaurus.sqlite  (installed with thes)\nMake one: "), std::string::npos) << r.err;
    // SQLite by default creates a missing file when it opens one, so a mere search could leave an
    // empty database behind.
    EXPECT_EQ(names_in(empty.path()), std::vector<std::string>{}) << "nothing is created";

    // A database named by --db is the only one tried: the message names that path and lists no
    // other places.
    r = run({thes, "--db", "missing.sqlite", "being"}, empty.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with("thes: no database at missing.sqlite (named by --db).\nMake one: ")) << r.err;

    write_file(empty / "text.sqlite", "not a database at all, but long enough to look like one............");
    r = run({thes, "--db", "text.sqlite", "being"}, empty.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with("thes: cannot read text.sqlite: ")) << r.err;

    // A database of another kind, and one of an older load without keys.
    ASSERT_EQ(std::system(("sqlite3 '" + (empty / "other.sqlite").string() + "' 'CREATE TABLE t(x)'").c_str()), 0);
    r = run({thes, "--db", "other.sqlite", "being"}, empty.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with("thes: other.sqlite is not a thesaurus database: it is not a thesaurus database "
                                  "written by qz2sqlite.\n"))
        << r.err;
    // The view is dropped from a copy, because the other tests read the sample's own database.
    fs::copy_file(sample_database_folder() / "thesaurus.sqlite", empty / "old.sqlite");
    ASSERT_EQ(std::system(("sqlite3 '" + (empty / "old.sqlite").string() + "' 'DROP VIEW relatedness'").c_str()), 0);
    r = run({thes, "--db", "old.sqlite", "being"}, empty.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("an older qz2sqlite wrote it; load it again"), std::string::npos) << r.err;
}

// An answer that cannot be written is a failure a script can see.
TEST_F(Thes, AnAnswerThatCannotBeWrittenIsStatusTwo) {
    // The order of the redirections matters: standard error is first sent to the pipe, and only
    // then is standard output closed. The other way round, standard error would be pointed at a
    // closed descriptor and the message lost.
    const std::string command = "cd '" + sample_database_folder().string() + "' && '" + thes + "' being 2>&1 >&-";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string err;
    char buffer[256];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) err.append(buffer, n);
    // The pipe is read to its end first, so thes cannot block on a full one. pclose gives a wait
    // status, from which the exit status must still be taken.
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_TRUE(err.starts_with("thes: cannot write the answer: ")) << err;
}

}  // namespace
