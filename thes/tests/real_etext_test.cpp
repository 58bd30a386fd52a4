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

// thes counts relatedness itself, from the ids of places; its scores are
// those of the view.
TEST_F(RealThes, RelatedScoresAreThoseOfTheView) {
    for (const auto& [a, b, score] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"car", "automobile", "20"}, {"light", "dark", "12"}, {"cut", "run", "10"}, {"noon", "string", "0"}}) {
        EXPECT_EQ(rows(folder_ / "thesaurus.sqlite", "SELECT max(score) FROM relatedness WHERE key1 = '" + a +
                                                         "' AND key2 = '" + b + "'"),
                  std::vector<std::string>{score})
            << a << " " << b;
        const Outcome related = thes({"--related", a, b});
        EXPECT_TRUE(related.out.starts_with(a + " and " + b + ": " + score + "\n")) << related.out;
    }
}

TEST_F(RealThes, AMissGetsSuggestions) {
    const Outcome miss = thes({"lght"});
    EXPECT_EQ(miss.status, 1);
    EXPECT_EQ(miss.out, "lght: not in the thesaurus; did you mean: light, lapt, last, lath, left?\n");
}

}  // namespace
