// Relatedness end to end on a small e-text of our own, converted and loaded
// with its cross references: a pair at each kind of level, heads linked
// across classes and as opposites, the score against the odds of meeting
// by chance, the forms a word is scored by, the view against the command,
// and --choose.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "json_reader.h"
#include "support.h"

namespace {

using namespace qz_test;

// Class I has no heading (as in the real e-text): #1 and #2 count under the
// class of their numbers; they are opposites by their names. #2 refers to
// #6, #5 to #3, and #10, in another class, to #3.
const char* const etext =
    "     #1. Order.-- N. order, regularity; arrangement.\n"
    "     V. arrange.\n\n"
    "     #2. Disorder.-- N. disorder, confusion; muddle &c. 6.\n"
    "     Adj. haphazard, confused.\n\n"
    "%\n                         CLASS II\n          WORDS RELATING TO SPACE\n\n"
    "          DIVISION (I) SPACE IN GENERAL\n          Section I. DIMENSIONS\n%\n1. SIZE\n%\n"
    "               (1) Largeness\n     (i) LARGENESS IN GENERAL\n%\n\n"
    "     #3. Greatness.-- N. greatness, magnitude; size, bulk.\n"
    "     [Large size] largeness, bigness.\n"
    "     V. enlarge.\n"
    "     Adj. great, large; big, huge, enormous.\n"
    "     Adv. greatly, largely; tremendously, decidedly.\n\n"
    "     #4. Smallness.-- N. smallness, littleness.\n"
    "     Adj. small, little, tiny.\n\n"
    "%\n     (ii) LARGENESS IN PARTICULAR\n%\n\n"
    "     #5. Expansion.-- N. expansion, growth; swelling &c. 3.\n"
    "     Adj. large, great.\n\n"
    "%\n2. FORM\n%\n               (1) Shape\n%\n\n"
    "     #6. Form.-- N. form, shape; woodlands; muddle.\n"
    "     V. speak of, shape.\n\n"
    "%\n               (2) Outline\n%\n\n"
    "     #7. Outline.-- N. outline, contour.\n\n"
    "          Section II. MOTION\n%\n\n"
    "     #8. Motion.-- N. motion, movement.\n\n"
    "          DIVISION (II) SPACE IN PARTICULAR\n          Section III. PLACE\n%\n\n"
    "     #9. Place.-- N. place, spot.\n\n"
    "%\n                         CLASS III\n          WORDS RELATING TO MATTER\n          Section I. MATTER\n%\n\n"
    "     #10. Matter.-- N. matter, substance; bulk &c. 3.\n";

class Related : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new Scratch;
        write_file(*folder_ / "thes1911.asc", etext);
        ASSERT_EQ(run({THES2QZ_PATH}, folder_->path()).status, 0);
        ASSERT_EQ(run({QZ2SQLITE_PATH}, folder_->path()).status, 0);
    }
    static void TearDownTestSuite() { delete folder_; }
    static Outcome thes(std::vector<std::string> args) {
        args.insert(args.begin(), THES_PATH);
        return run(args, folder_->path());
    }
    // The first two lines of --related: the score, and where they meet.
    static std::string score_and_meeting(const std::string& a, const std::string& b) {
        const std::string out = thes({"--related", a, b}).out;
        const std::size_t second = out.find('\n', out.find('\n') + 1);
        return out.substr(0, second == std::string::npos ? out.size() : second + 1);
    }
    static Scratch* folder_;
};
Scratch* Related::folder_ = nullptr;

struct Case {
    const char *a, *b, *lines;
};
// One pair at each kind of level, near to far, and the links. The odds of
// meeting by chance are this e-text's (meeting_odds): one segment 0.0392,
// a group of heads 0.372, a class 0.676, ...
const Case levels[] = {
    {"great", "large", "great and large: 2.35\n  they meet in 2 segments\n"},  // #3 and #5: two places each, both shared
    {"greatly", "largely", "greatly and largely: 3.24\n  they meet in one segment\n"},
    {"great", "huge", "great and huge: 2.11\n  they meet in one group\n"},
    {"greatness", "largeness", "greatness and largeness: 2.7\n  they meet in one part of speech\n"},
    {"greatness", "enlarge", "greatness and enlarge: 1.82\n  they meet in one head\n"},
    {"greatness", "smallness",
     "greatness and smallness: 0.99\n  they meet under the heading -I- LARGENESS IN GENERAL, a group of heads\n"},
    {"form", "outline", "form and outline: 0.96\n  they meet under the heading 2. FORM, a sub-heading\n"},
    {"greatness", "form", "greatness and form: 0.6\n  they meet under the heading SECTION I. DIMENSIONS, a section\n"},
    {"greatness", "motion",
     "greatness and motion: 0.51\n  they meet under the heading DIVISION -I- SPACE IN GENERAL, a division\n"},
    {"greatness", "place", "greatness and place: 0.39\n  they meet in CLASS II WORDS RELATING TO SPACE\n"},
    {"spot", "substance", "spot and substance: 0\n  no place of the one meets a place of the other\n"},
    // Two classes, tied by a cross reference of #10 to #3.
    {"substance", "greatness",
     "substance and greatness: 0.99\n  a cross reference ties their heads: #10 Matter to #3 Greatness\n"},
    // Two heads of class I, which meet in their class, and are opposites.
    {"order", "disorder", "order and disorder: 0.99\n  their heads are opposites: #1 Order and #2 Disorder\n"},
    // A cross reference of #2 to #6, in two classes; "shape" has two places.
    {"confusion", "shape", "confusion and shape: 0.3\n  a cross reference ties their heads: #2 Disorder to #6 Form\n"},
};

TEST_F(Related, EachKindOfLevelScoresByItsOddsOfMeeting) {
    for (const Case& c : levels) EXPECT_EQ(score_and_meeting(c.a, c.b), c.lines) << c.a << " " << c.b;
    // The whole answer: both places, the head shown once where they share it.
    EXPECT_EQ(thes({"--related", "substance", "greatness"}).out,
              "substance and greatness: 0.99\n"
              "  a cross reference ties their heads: #10 Matter to #3 Greatness\n\n"
              "#10 Matter\n  CLASS III WORDS RELATING TO MATTER > SECTION I. MATTER\n"
              "  N. 1  *matter, substance*; bulk (see #3 Greatness).\n\n"
              "#3 Greatness\n"
              "  CLASS II WORDS RELATING TO SPACE > DIVISION -I- SPACE IN GENERAL > SECTION\n"
              "    I. DIMENSIONS > 1. SIZE > -1- LARGENESS > -I- LARGENESS IN GENERAL\n"
              "  N. 1  *greatness, magnitude*; size, bulk.\n");
    // Words of two places each, which meet under a section no more often
    // than so many places would by chance, score 0 and are told so.
    EXPECT_TRUE(thes({"--related", "large", "shape"})
                    .out.starts_with("large and shape: 0\n  they meet under the heading SECTION I. DIMENSIONS, a "
                                     "section\n  no more often than chance would have words of 2 and 2 places meet so\n\n"));
}

// The score is ln(1 / odds) - ln(places1 x places2), when above 0, plus
// 1 - 1/shared: the odds of the level where they meet (a link between
// heads: those of a group of heads) as the table gives them.
TEST_F(Related, TheScoreIsTheInformationOfTheMeetingLessThatOfTheirPlaces) {
    const fs::path db = folder_->path() / "thesaurus.sqlite";
    for (const Case& c : levels) {
        const Json r = parse_json(thes({"--json", "--related", c.a, c.b}).out)["related"];
        if (r["meets"].type == Json::null) continue;
        const std::string meets = r["meets"].text;
        const std::string level = meets == "cross reference" || meets == "opposites" ? "group of heads" : meets;
        const double odds = std::stod(rows(db, "SELECT odds FROM meeting_odds WHERE level = '" + level + "'").at(0));
        const double places = std::stod(r["word_places"][0].text) * std::stod(r["word_places"][1].text);
        const double shared = std::stod(r["shared"].text);
        const double information = -std::log(odds) - std::log(places);
        const double score = information > 0 ? information + (shared > 1 ? 1 - 1 / shared : 0) : 0;
        EXPECT_NEAR(std::stod(r["score"].text), score, 0.005) << c.a << " " << c.b;
    }
}

// The view gives each pair of places the score of its level (18 for one
// segment down to 2 for a class) and that level's odds; thes finds the
// same closest pair, and opposites by their names too, which the view
// cannot (order and disorder: the view has them meet in class I).
TEST_F(Related, TheViewGivesTheSameLevelWhereAndPlace) {
    const std::map<std::string, std::string> level_scores = {
        {"segment", "18"}, {"group", "16"}, {"part of speech", "14"}, {"head", "12"}, {"group of heads", "10"},
        {"cross reference", "10"}, {"opposites", "10"}, {"sub-heading", "8"}, {"section", "6"}, {"division", "4"},
        {"class", "2"}, {"null", "0"}};
    for (const Case& c : levels) {
        const Json r = parse_json(thes({"--json", "--related", c.a, c.b}).out)["related"];
        const auto view = rows(folder_->path() / "thesaurus.sqlite",
                               std::string("SELECT score, coalesce(meets, 'null'), coalesce(place, 'null'), "
                                           "coalesce(odds > 0, 'null') FROM relatedness WHERE key1 = '") +
                                   c.a + "' AND key2 = '" + c.b + "' ORDER BY score DESC, seq1, seq2 LIMIT 1");
        const std::string meets = r["meets"].type == Json::null ? "null" : r["meets"].text;
        const std::string place = r["place"].type == Json::null ? "null" : r["place"].text;
        const std::string expected = std::string(c.a) == "order"
                                         ? "2|class|CLASS I|1"
                                         : level_scores.at(meets) + "|" + meets + "|" + place + (meets == "null" ? "|null" : "|1");
        EXPECT_EQ(view, std::vector<std::string>{expected}) << c.a << " " << c.b;
    }
}

// A word is scored by the keys that its lookup shows, and --json says which.
TEST_F(Related, EveryFormTheLookupFindsIsScored) {
    const struct {
        const char* word;
        const char* answer;
        const char* looked_up;
        const char* other;
        const char* score;
    } forms[] = {
        {"greater", "base forms", "great", "little", "0.8"},         // WordNet's morphology
        {"woodland", "inflected forms", "woodlands", "form", "2.8"},  // a key whose base form it is
        {"haphazardly", "adjective", "haphazard", "order", "0.99"},    // WordNet's pertainym
        {"speak", "phrases", "speak of", "form", "1.82"},              // a phrase that holds it
    };
    for (const auto& f : forms) {
        const Outcome o = thes({"--json", "--related", f.word, f.other});
        EXPECT_EQ(o.status, 0) << f.word;
        const Json r = parse_json(o.out)["related"];
        EXPECT_EQ(r["lookups"][0]["answer"].text, f.answer) << f.word;
        EXPECT_EQ(r["lookups"][0]["looked_up"].strings(), std::vector<std::string>{f.looked_up}) << f.word;
        EXPECT_EQ(r["scored"][0].text, f.looked_up) << f.word;
        EXPECT_EQ(r["score"].text, f.score) << f.word;
    }
    // The lookup says so too.
    EXPECT_EQ(thes({"--short", "woodland"}).out,
              "woodland: not in the thesaurus; showing woodlands\nwoodlands: 1 place in 1 head\n"
              "#6 Form  N.  woodlands\n");
    EXPECT_TRUE(thes({"haphazardly"}).out.starts_with(
        "haphazardly: not in the thesaurus; showing its adjective haphazard\nhaphazard: 1 place in 1 head\n"));
}

TEST_F(Related, ChooseRanksTheOptionsBestFirst) {
    // enormously is scored by its adjective, enormous; two options tie;
    // one is not in the thesaurus and comes last, with its suggestions.
    Outcome o = thes({"--choose", "enormously", "littleness", "tremendously", "uniquely", "decidedly"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out,
              "enormously: tremendously or decidedly\n"
              "  1  tremendously  1.82  they meet in one head\n"
              "  1  decidedly     1.82  they meet in one head\n"
              "  3  littleness    0.99  they meet under the heading -I- LARGENESS IN GENERAL, a group of heads\n"
              "  -  uniquely      no score: not in the thesaurus\n"
              "uniquely: not in the thesaurus\n");
    const Json c = parse_json(thes({"--json", "--choose", "enormously", "littleness", "tremendously", "uniquely",
                                    "decidedly"})
                                  .out)["choose"];
    EXPECT_EQ(c["answer"].text, "adjective");
    EXPECT_EQ(c["looked_up"].strings(), std::vector<std::string>{"enormous"});
    EXPECT_EQ(c["best"].strings(), (std::vector<std::string>{"tremendously", "decidedly"}));
    std::vector<std::string> ranked;
    for (const Json& option : c["options"].items)
        ranked.push_back(option["word"].text + " " + (option["rank"].type == Json::null ? "-" : option["rank"].text) +
                         " " + (option["score"].type == Json::null ? "-" : option["score"].text));
    EXPECT_EQ(ranked, (std::vector<std::string>{"tremendously 1 1.82", "decidedly 1 1.82", "littleness 3 0.99",
                                                "uniquely - -"}));
    EXPECT_FALSE(c["options"][3]["found"].flag);

    // The question's word not in the thesaurus: no answer, status 1.
    o = thes({"--choose", "qqqq", "great", "small"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "qqqq: not in the thesaurus\nno answer\n");
    const Json missing = parse_json(thes({"--json", "--choose", "qqqq", "great"}).out)["choose"];
    EXPECT_FALSE(missing["found"].flag);
    EXPECT_EQ(missing["best"].items.size(), 0u);
    // No option in the thesaurus: status 0, no answer.
    o = thes({"--choose", "great", "qqqq"});
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(o.out.starts_with("great: no option is in the thesaurus\n")) << o.out;
    // A question needs its options.
    EXPECT_EQ(thes({"--choose", "great"}).status, 2);
}

}  // namespace
