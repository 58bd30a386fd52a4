// thes shows what the book says of a word besides the word: its usage
// labels ("ens [Latin]") and the cross references that follow it ("truth
// (see #494 Truth)"), in text, the short view and JSON; the heads that
// refer to a head; --modern, which leaves out obsolete words. End to end
// on a small e-text of our own, converted and loaded in a scratch folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support.h"

namespace {

using namespace qz_test;
using Json = nlohmann::ordered_json;

const std::string thes = THES_PATH;

// "void" is obsolete in #2 and French in #2a; "inanity" obsolete at its
// one place, alone in its segment.
constexpr const char* etext =
    "CLASS I\nWORDS EXPRESSING ABSTRACT RELATIONS\n\nSECTION I. BEING\n\n"
    "     #1. Being.-- N. being, existence &c. 2; reality &c. 2a; fact &c. (truth) 2;\n"
    "presence &c. adj.; essence, entity [obs3], ens [Lat].\n"
    "     Adj. real &c. v.; actual.\n\n"
    "     #2. Nonbeing.-- N. nonbeing, nothing &c. 1; void [obs3]; inanity [obs3].\n"
    "     V. vanish &c. 2.\n\n"
    "     #2a. Nullity.-- N. nullity; void [Fr]; zero &c. (nothing) 2.\n";

// The tests share one database, built once for the suite; they only query it, so their order does
// not matter. GoogleTest makes a new fixture object for each test, which is why the folder and the
// flag are static.
class Notes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new Scratch;
        write_file(*folder_ / "thes1911.asc", etext);
        // The e-text must be written before this. Both programs get no arguments and work in the
        // scratch folder, and && keeps the loader from running after a failed conversion.
        ready_ = run({THES2QZ_PATH}, folder_->path()).status == 0 && run({QZ2SQLITE_PATH}, folder_->path()).status == 0;
    }
    static void TearDownTestSuite() { delete folder_; }
    // A fatal failure here keeps the test body from running, so a failed build of the database
    // shows as such and not as wrong output.
    void SetUp() override { ASSERT_TRUE(ready_); }
    static Outcome thes_here(std::vector<std::string> args) {
        // The options go in front of the test's own, and the run starts in the scratch folder,
        // where the database was built.
        args.insert(args.begin(), {thes, "--no-pager"});
        return run(args, folder_->path());
    }

    static Scratch* folder_;
    static bool ready_;
};
Scratch* Notes::folder_ = nullptr;
bool Notes::ready_ = false;

const std::string being_head = "#1 Being\n  SECTION I. BEING\n";
// Stars enclose the whole segment that holds the word looked up, its reference included. The line
// breaks are part of the expected text, so a change of the wrapping width changes this string.
const std::string being_group =
    "  N. 1  *being, existence (see #2 Nonbeing)*; reality (see #2a Nullity); fact\n"
    "        (see #2 Nonbeing: truth); presence (see Adj.); essence, entity\n"
    "        [obsolete], ens [Latin].\n";
const std::string nullity_place =
    "#2a Nullity\n  SECTION I. BEING\n  N. 1  nullity; *void [French]*; zero (see #2 Nonbeing: nothing).\n";

TEST_F(Notes, LabelsAndReferencesFollowTheirWords) {
    Outcome r = thes_here({"being", "void"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "being: 1 place in 1 head\n\n" + being_head + being_group +
                         "\nvoid: 2 places in 2 heads\n\n"
                         "#2 Nonbeing\n  SECTION I. BEING\n"
                         "  N. 1  nonbeing, nothing (see #1 Being); *void [obsolete]*; inanity\n"
                         "        [obsolete].\n\n" +
                         nullity_place);
    // The short view gives one line to a place, with the part of speech and only the segment that
    // holds the word.
    r = thes_here({"-s", "void", "ens"});
    EXPECT_EQ(r.out,
              "void: 2 places in 2 heads\n#2 Nonbeing  N.  void [obsolete]\n#2a Nullity  N.  void [French]\n\n"
              "ens: 1 place in 1 head\n#1 Being  N.  essence, entity [obsolete], ens [Latin]\n");
    // Labels are dim where colour is asked for.
    r = thes_here({"--color=always", "ens"});
    // Only the word itself is bold red; the star that ends its segment stays plain.
    EXPECT_NE(r.out.find("entity\n        \033[2m[obsolete]\033[0m, \033[1;31mens\033[0m \033[2m[Latin]\033[0m*."),
              std::string::npos)
        << r.out;
}

TEST_F(Notes, JsonGivesEachLabelAndReferenceWithItsPlace) {
    const Outcome r = thes_here({"--json", "being"});
    const Json place = Json::parse(r.out)["lookups"][0]["heads"][0]["places"][0];
    // Segments and words count from 0: entity and ens are words 1 and 2 of segment 4. The
    // comparison is of dumped text, so the order of the members counts too.
    EXPECT_EQ(place["labels"].dump(),
              R"([{"segment":4,"word":1,"label":"obsolete","kind":"obsolete","code":null},)"
              R"({"segment":4,"word":2,"label":"Latin","kind":"language","code":"la"}])");
    // Here "after" is the number of words that come before the reference, not an index: 2 in
    // segment 0 puts it behind both being and existence. Targets are strings because a head number
    // can be "2a".
    EXPECT_EQ(place["references"].dump(),
              R"([{"segment":0,"after":2,"kind":"head","target":"2","names":"Nonbeing","gloss":null},)"
              R"({"segment":1,"after":1,"kind":"head","target":"2a","names":"Nullity","gloss":null},)"
              R"({"segment":2,"after":1,"kind":"head","target":"2","names":"Nonbeing","gloss":"truth"},)"
              R"({"segment":3,"after":1,"kind":"part of speech","target":"adj","names":null,"gloss":null}])");
    EXPECT_FALSE(Json::parse(r.out)["lookups"][0].contains("obsolete_left_out"));
}

TEST_F(Notes, AHeadNamesTheHeadsThatReferToIt) {
    const Outcome r = thes_here({"--head", "2"});
    // #1 refers here twice, from existence and from fact, but is listed once; the reference of
    // vanish to its own head is not listed.
    EXPECT_EQ(r.out,
              "#2 Nonbeing\n  SECTION I. BEING\n"
              "  N. 1  nonbeing, nothing (see #1 Being); void [obsolete]; inanity [obsolete].\n"
              "  V. 1  vanish (see #2 Nonbeing).\n"
              "  referred to from: #1 Being, #2a Nullity\n");
    const Json entry = Json::parse(thes_here({"--json", "--head", "2"}).out)["entry"];
    EXPECT_EQ(entry["referred_from"].dump(),
              R"([{"head":"Being.1","number":"1","names":"Being"},{"head":"Nullity.2a","number":"2a","names":"Nullity"}])");
}

TEST_F(Notes, ModernLeavesOutObsoleteWordsAndWhatTheyLeaveEmpty) {
    Outcome r = thes_here({"--modern", "void", "inanity", "nonbeing"});
    EXPECT_EQ(r.status, 0);
    // The 2 for void matches the obsolete words of #2, void and inanity, though that head is no
    // longer shown. Their segments go with them, so nonbeing's segment now ends the group with the
    // full stop.
    EXPECT_EQ(r.out,
              "void: 1 place in 1 head; 2 obsolete words left out\n\n" + nullity_place +
                  "\ninanity: every place of it is marked obsolete, and --modern leaves them out\n"
                  "\nnonbeing: 1 place in 1 head; 2 obsolete words left out\n\n"
                  "#2 Nonbeing\n  SECTION I. BEING\n  N. 1  *nonbeing, nothing (see #1 Being)*.\n");
    r = thes_here({"--modern", "--head", "2"});
    EXPECT_EQ(r.out,
              "#2 Nonbeing\n  SECTION I. BEING\n"
              "  N. 1  nonbeing, nothing (see #1 Being).\n"
              "  V. 1  vanish (see #2 Nonbeing).\n"
              "  referred to from: #1 Being, #2a Nullity\n"
              "  2 obsolete words left out\n");
    const Json lookup = Json::parse(thes_here({"--modern", "--json", "void"}).out)["lookups"][0];
    EXPECT_EQ(lookup["obsolete_left_out"], 2);
    EXPECT_EQ(lookup["heads"].size(), 1u);
    // The rest of the answer is as without it.
    EXPECT_EQ(thes_here({"--modern", "ens"}).out,
              "ens: 1 place in 1 head; 1 obsolete word left out\n\n" + being_head +
                  "  N. 1  being, existence (see #2 Nonbeing); reality (see #2a Nullity); fact\n"
                  "        (see #2 Nonbeing: truth); presence (see Adj.); *essence, ens [Latin]*.\n");
}

}  // namespace
