// thes on the database of the real e-text, converted and loaded by the
// programs of the same build: the worked examples of the README.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "support.h"

namespace {

using namespace qz_test;

class RealThes : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = real_database_folder();
        if (folder_.empty()) GTEST_SKIP() << "no real e-text at " << real_etext() << " (../shared is absent)";
    }
    Outcome thes(const std::vector<std::string>& args) const {
        std::vector<std::string> argv{THES_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return run(argv, folder_);
    }

    fs::path folder_;
};

// thes counts relatedness itself, from the ids of places; its levels are
// those of the view, and its score weighs the level against the odds of
// meeting there by chance: light (26 places) and dark (10) meet under a
// group of heads no more often than so many places would.
TEST_F(RealThes, RelatedScoresWeighTheViewsLevelAgainstChance) {
    for (const auto& [a, b, view, score] : std::vector<std::tuple<std::string, std::string, std::string, std::string>>{
             {"car", "automobile", "18", "8.59"}, {"daylight", "sunshine", "16", "7.52"},
             {"smart", "intelligent", "10", "2.26"}, {"light", "dark", "10", "0"}, {"noon", "string", "2", "0"}}) {
        EXPECT_EQ(rows(folder_ / "thesaurus.sqlite", "SELECT max(score) FROM relatedness WHERE key1 = '" + a +
                                                         "' AND key2 = '" + b + "'"),
                  std::vector<std::string>{view})
            << a << " " << b;
        const Outcome related = thes({"--related", a, b});
        EXPECT_TRUE(related.out.starts_with(a + " and " + b + ": " + score + "\n")) << related.out;
    }
    EXPECT_TRUE(thes({"--related", "noon", "string"})
                    .out.starts_with("noon and string: 0\n  they meet in CLASS I\n  no more often than chance would "
                                     "have words of 1 and 6 places meet so\n"));
}

// Keys one edit away first, then by how often they stand in the thesaurus.
TEST_F(RealThes, AMissGetsSuggestions) {
    const Outcome miss = thes({"lght"});
    EXPECT_EQ(miss.status, 1);
    EXPECT_EQ(miss.out, "lght: not in the thesaurus; did you mean: light, right, slight, list, lost?\n");
}

// The forms a writer types: each is answered by its base form (status 0),
// and a form that is a key of its own names its base forms too.
TEST_F(RealThes, InflectedFormsAreAnsweredByTheirBaseForms) {
    const std::pair<const char*, const char*> forms[] = {
        {"houses", "house"},   {"cars", "car"},       {"women", "woman"},  {"mice", "mouse"},   {"went", "go"},
        {"ran", "run"},        {"took", "take"},      {"bigger", "big"},   {"happier", "happy"}, {"walking", "walk"},
        {"walked", "walk"},    {"lit", "light"},      {"children", "child"}, {"hottest", "hot"},  {"tried", "try"},
        {"studies", "study"},  {"geese", "goose"},
    };
    for (const auto& [form, base] : forms) {
        const Outcome r = thes({form});
        EXPECT_EQ(r.status, 0) << form;
        EXPECT_TRUE(r.out.starts_with(std::string(form) + ": not in the thesaurus; showing " + base + "\n")) << r.out;
    }
    for (const auto& [form, see_also] : std::vector<std::pair<std::string, std::string>>{
             {"running", "run"}, {"better", "good, well"}, {"saw", "see"}, {"thought", "think"}, {"worse", "bad"}}) {
        const Outcome r = thes({form});
        EXPECT_EQ(r.status, 0) << form;
        EXPECT_NE(r.out.find("\nsee also: " + see_also + "\n"), std::string::npos) << r.out;
    }
}

// The main sense first: the head named after the word, then where the
// word and its phrases stand most often.
TEST_F(RealThes, TheMainSenseComesFirst) {
    for (const auto& [word, first] : std::vector<std::pair<std::string, std::string>>{
             {"light", "#420 Light"}, {"love", "#897 Love"}, {"good", "#618 Good"}, {"house", "#189 Abode"}}) {
        const Outcome r = thes({"--short", word});
        EXPECT_EQ(r.status, 0);
        const std::size_t second_line = r.out.find('\n') + 1;
        EXPECT_EQ(r.out.substr(second_line, first.size() + 2), first + "  ") << r.out;
    }
}

TEST_F(RealThes, AWordInsidePhrasesOnlyIsAnsweredByThem) {
    const Outcome r = thes({"sake"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("sake: not in the thesaurus on its own; showing the 10 phrases that hold it: "
                                  "for fashion's sake, for form's sake, for god's sake, "))
        << r.out;
    EXPECT_NE(r.out.find("*for the sake of"), std::string::npos);
    // A key whose base form it is comes first: speak is answered by speaking.
    EXPECT_TRUE(thes({"speak"}).out.starts_with("speak: not in the thesaurus; showing speaking\n"));
}

// Slurs of the thesaurus that the spelling dictionary marks are never
// suggested; the words themselves are still found.
TEST_F(RealThes, MarkedWordsAreNotSuggested) {
    const Outcome r = thes({"nigge"});  // one edit from a slur of the e-text
    EXPECT_EQ(r.out, "nigge: not in the thesaurus; did you mean: niggle, nice, tinge, bilge, hinge?\n");
    EXPECT_EQ(thes({"nigger"}).status, 0);
}

}  // namespace
