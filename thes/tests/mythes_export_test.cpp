// `thes --export mythes` read by MyThes, the library of LibreOffice's
// thesaurus: meanings and synonyms of a small e-text of our own (light,
// love, phrases, an accented word, a control byte, the main sense first),
// every entry of the index found by the library's binary search, usage
// labels as tags, lines longer than it reads, the same bytes from every export; on the real
// e-text, every entry found, and 500 keys with a meaning per place.
#include <gtest/gtest.h>

#ifdef THES_HAVE_MYTHES
#include <cstdio>
// (mythes.hxx uses FILE without including its header.)
#include <mythes.hxx>
#endif

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "printable.h"
#include "support.h"

namespace {

using namespace qz_test;

const std::string thes = THES_PATH;

// Converts and loads an e-text in a folder of its own, then exports it
// into out/ there.
void export_etext(const Scratch& folder, const std::string& etext, Outcome* exported = nullptr) {
    write_file(folder / "thes1911.asc", etext);
    ASSERT_EQ(run({THES2QZ_PATH}, folder.path()).status, 0);
    ASSERT_EQ(run({QZ2SQLITE_PATH}, folder.path()).status, 0);
    const Outcome r = run({thes, "--db", "thesaurus.sqlite", "--export", "mythes", "-o", "out"}, folder.path());
    ASSERT_EQ(r.status, 0) << r.err;
    if (exported) *exported = r;
}

#ifdef THES_HAVE_MYTHES

// The meanings the library gives for a word, each as "definition =
// synonym|synonym|...".
class Reader {
public:
    explicit Reader(const fs::path& folder)
        : thes_((folder / "th_en_US_1911.idx").c_str(), (folder / "th_en_US_1911.dat").c_str()) {}

    std::vector<std::string> meanings(const std::string& word) {
        mentry* found = nullptr;
        const int n = thes_.Lookup(word.c_str(), static_cast<int>(word.size()), &found);
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            std::string m = std::string(found[i].defn) + " =";
            for (int j = 0; j < found[i].count; ++j) m += std::string(j ? "|" : " ") + found[i].psyns[j];
            out.push_back(std::move(m));
        }
        thes_.CleanUpAfterLookup(&found, n);
        return out;
    }
    std::string encoding() { return thes_.get_th_encoding(); }

private:
    MyThes thes_;
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Every entry of the index: in strcmp order, each word once, each found by
// the library with the meanings its entry in the .dat file announces,
// what it gives valid UTF-8 with no control character, no meaning without
// a synonym, no two meanings of an entry with the same name.
void expect_every_entry_found(const fs::path& folder) {
    const std::vector<std::string> idx = lines_of(read_file(folder / "th_en_US_1911.idx"));
    const std::string dat = read_file(folder / "th_en_US_1911.dat");
    ASSERT_GE(idx.size(), 2u);
    EXPECT_EQ(idx[0], "UTF-8");
    ASSERT_EQ(idx[1], std::to_string(idx.size() - 2));
    Reader reader(folder);
    for (std::size_t i = 2; i < idx.size(); ++i) {
        const std::size_t bar = idx[i].rfind('|');
        ASSERT_NE(bar, std::string::npos) << idx[i];
        const std::string word = idx[i].substr(0, bar);
        if (i > 2) {
            const std::string before = idx[i - 1].substr(0, idx[i - 1].rfind('|'));
            EXPECT_LT(std::strcmp(before.c_str(), word.c_str()), 0) << before << " / " << word;
        }
        const std::size_t offset = std::stoul(idx[i].substr(bar + 1));
        ASSERT_LT(offset, dat.size()) << word;
        const std::string head = dat.substr(offset, dat.find('\n', offset) - offset);
        ASSERT_TRUE(head.starts_with(word + "|")) << word << " at " << offset << ": " << head;
        const std::vector<std::string> meanings = reader.meanings(word);
        EXPECT_EQ(std::to_string(meanings.size()), head.substr(word.size() + 1)) << word;
        std::vector<std::string> names;
        for (const std::string& m : meanings) {
            // Valid UTF-8, and no control character.
            EXPECT_EQ(qz::plain_text(m), m) << word;
            // "(noun) ray (Light, #420) = ray (Light, #420)|beam|..."
            names.push_back(m.substr(0, m.find(" = ")));
            EXPECT_LT(m.find(" = "), m.size() - 3) << word << ": " << m;
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << word << ": two meanings alike";
    }
}

#endif

// Light, love and levity: Levity stands before Light in the e-text, but
// "light" is ranked under Light first, as `thes light` ranks it. The
// e-text's byte 0x82 is é; "lucid\x01ity" holds a control byte, "bright|"
// the mark '|'.
const std::string fixture_etext =
    "CLASS I\nWORDS EXPRESSING ABSTRACT RELATIONS\n\n"
    "     #419. Levity.-- N. levity; light heart.\n"
    "     Adj. light, frivolous.\n"
    "     Adv. lightly.\n\n"
    "     #420. Light.-- N. light, ray, beam; daylight, sunshine, light.\n"
    "     V. light, lighten; illuminate, light up; Light.\n"
    "     Adj. light, bright|, luminous, lucid\x01ity.\n\n"
    "     #897. Love.-- N. love, fondness; caf\x82 au lait, Caf\x82, love; affection.\n"
    "     V. love, adore; fall in love.\n"
    "     cherish.\n"
    "     Int. alas! my love!\n";

class MythesExport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new Scratch;
        export_etext(*folder_, fixture_etext, &exported_);
    }
    static void TearDownTestSuite() { delete folder_; }
    static fs::path out() { return *folder_ / "out"; }
    static Scratch* folder_;
    static Outcome exported_;
};
Scratch* MythesExport::folder_ = nullptr;
Outcome MythesExport::exported_;

TEST_F(MythesExport, SaysWhatItWrote) {
    EXPECT_EQ(exported_.out, "");
    EXPECT_EQ(exported_.err,
              "thes: wrote out/th_en_US_1911.dat, out/th_en_US_1911.idx, out/thes1911.oxt (39 entries: 25 words "
              "and phrases, 11 words found in phrases, 1 irregular form, 2 accented spellings; 51 meanings (2 with "
              "the words of the nearest group))\n");
    EXPECT_EQ(names_in(out()), (std::vector<std::string>{"th_en_US_1911.dat", "th_en_US_1911.idx", "thes1911.oxt"}));
}

#ifdef THES_HAVE_MYTHES

// One meaning per place, ranked as `thes WORD` ranks them, named by a word
// that can replace the word looked up, the head in its tag: the place's
// own word where that is not the word looked up, else the first word of
// its segment, else of its group, never one that names another meaning
// of the same part of speech; then the rest of the segment, then of the
// group, each once, never the entry word (nor "Light", its capital),
// without marks or control bytes. A word alone in its group takes the
// nearest group of its paragraph, alone in its paragraph the nearest of
// its head. The words that stand only in phrases and the irregular forms
// have the meanings of what `thes` shows for them.
TEST_F(MythesExport, MyThesGivesTheMeaningsAndSynonymsOfEachPlace) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"light",
         {"(noun) ray (Light, #420) = ray (Light, #420)|beam|daylight|sunshine",
          "(noun) daylight (Light, #420) = daylight (Light, #420)|sunshine|ray|beam",
          "(verb) lighten (Light, #420) = lighten (Light, #420)|illuminate|light up",
          "(verb) illuminate (Light, #420) = illuminate (Light, #420)|lighten|light up",
          "(adj) bright (Light, #420) = bright (Light, #420)|luminous|lucidity",
          "(adj) frivolous (Levity, #419) = frivolous (Levity, #419)"}},
        {"love",
         {"(noun) fondness (Love, #897) = fondness (Love, #897)|caf\xC3\xA9 au lait|Caf\xC3\xA9|affection",
          "(noun) caf\xC3\xA9 au lait (Love, #897) = caf\xC3\xA9 au lait (Love, #897)|Caf\xC3\xA9|fondness|affection",
          "(verb) adore (Love, #897) = adore (Love, #897)|fall in love"}},
        {"fall in love", {"(verb) love (Love, #897) = love (Love, #897)|adore"}},
        {"light heart", {"(noun) levity (Levity, #419) = levity (Levity, #419)"}},
        {"my love", {"(interj) alas (Love, #897) = alas (Love, #897)"}},
        {"lucidity", {"(adj) light (Light, #420) = light (Light, #420)|bright|luminous"}},
        {"cherish", {"(verb) love (Love, #897) = love (Love, #897)|adore|fall in love"}},
        {"lightly", {"(adj) light (Levity, #419) = light (Levity, #419)|frivolous"}},
        // Only in phrases: the phrases that hold it.
        {"heart", {"(noun) light heart (Levity, #419) = light heart (Levity, #419)|levity"}},
        // An irregular form: its base form's places, the base form first.
        {"lit",
         {"(noun) light (Light, #420) = light (Light, #420)|ray|beam|daylight|sunshine",
          "(noun) daylight (Light, #420) = daylight (Light, #420)|light|sunshine|ray|beam",
          "(verb) light (Light, #420) = light (Light, #420)|lighten|illuminate|light up",
          "(verb) Light (Light, #420) = Light (Light, #420)|lighten|illuminate|light up",
          "(adj) light (Light, #420) = light (Light, #420)|bright|luminous|lucidity",
          "(adj) light (Levity, #419) = light (Levity, #419)|frivolous"}},
        // The accented word under its key and as typed, lower case.
        {"cafe", {"(noun) caf\xC3\xA9 au lait (Love, #897) = caf\xC3\xA9 au lait (Love, #897)|love|fondness|affection"}},
        {"caf\xC3\xA9", {"(noun) caf\xC3\xA9 au lait (Love, #897) = caf\xC3\xA9 au lait (Love, #897)|love|fondness|affection"}},
        {"caf\xC3\xA9 au lait", {"(noun) Caf\xC3\xA9 (Love, #897) = Caf\xC3\xA9 (Love, #897)|love|fondness|affection"}},
        // Entries are lower case: the word processor looks up "Light" as "light".
        {"Light", {}},
        {"Caf\xC3\xA9", {}},
        {"darkness", {}},
    };
    Reader reader(out());
    EXPECT_EQ(reader.encoding(), "UTF-8");
    for (const auto& [word, meanings] : cases) EXPECT_EQ(reader.meanings(word), meanings) << word;
}

TEST_F(MythesExport, TheLibraryFindsEveryEntryOfTheIndex) { expect_every_entry_found(out()); }

// The meanings of a word follow the places of `thes -s WORD`, one a line:
// the part of speech, and the head in the tag of the first item.
TEST_F(MythesExport, MeaningsAreInTheOrderOfThesShortView) {
    Reader reader(out());
    for (const std::string word : {"light", "love"}) {
        const Outcome r = run({thes, "--db", "thesaurus.sqlite", "-s", word}, folder_->path());
        std::vector<std::string> places = lines_of(r.out), labels;
        places.erase(places.begin());  // "light: 6 places in 2 heads"
        for (const std::string& m : reader.meanings(word)) labels.push_back(m.substr(0, m.find(" =")));
        ASSERT_EQ(labels.size(), places.size()) << r.out;
        const std::pair<const char*, const char*> pos[] = {{"N.", "(noun)"}, {"V.", "(verb)"}, {"Adj.", "(adj)"}};
        for (std::size_t i = 0; i < places.size(); ++i) {
            // "#420 Light  N.  light, ray, beam" against "(noun) Light (#420)"
            const std::string& p = places[i];
            const std::size_t blank = p.find(' '), two = p.find("  ");
            std::string word_pos = p.substr(two + 2, p.find("  ", two + 2) - two - 2);
            for (const auto& [short_pos, mythes_pos] : pos)
                if (word_pos == short_pos) word_pos = mythes_pos;
            EXPECT_TRUE(labels[i].starts_with(word_pos + " ")) << labels[i];
            EXPECT_TRUE(labels[i].ends_with(" (" + p.substr(blank + 1, two - blank - 1) + ", " + p.substr(0, blank) + ")"))
                << labels[i] << " / " << p;
        }
    }
}

#endif

TEST_F(MythesExport, EveryExportGivesTheSameBytes) {
    const Outcome again =
        run({thes, "--db", "thesaurus.sqlite", "--export", "mythes", "-o", "again"}, folder_->path());
    ASSERT_EQ(again.status, 0) << again.err;
    for (const std::string name : {"th_en_US_1911.idx", "th_en_US_1911.dat", "thes1911.oxt"})
        EXPECT_EQ(read_file(*folder_ / "again" / name), read_file(out() / name)) << name;
}

// A meaning longer than the library's line is cut at a word, and an entry
// whose index line it could not read whole is left out, both said; what
// stays is read right, the entries after them too.
TEST(MythesExportLimits, LinesStayWithinWhatMyThesReads) {
    std::string many;
    for (char a = 'a'; a <= 'z'; ++a)
        for (char b = 'a'; b <= 'z'; ++b) many += std::string(", word") + a + b + "ish of some length";
    Scratch folder;
    Outcome r;
    export_etext(folder,
                 "CLASS I\nWORDS EXPRESSING ABSTRACT RELATIONS\n\n     #1. Many.-- N. many" + many +
                     ".\n     V. abound, " + std::string(200, 'x') + ".\n     Adj. numerous, zillion.\n",
                 &r);
    EXPECT_EQ(r.err,
              "thes: wrote out/th_en_US_1911.dat, out/th_en_US_1911.idx, out/thes1911.oxt (1,361 entries: 680 words "
              "and phrases, 681 words found in phrases; 3,386 meanings; 3,383 meanings cut to the 16 KB line MyThes "
              "reads; 1 word left out, longer than a MyThes index line)\n");
    for (const std::string& line : lines_of(read_file(folder / "out" / "th_en_US_1911.dat")))
        EXPECT_LE(line.size() + 1, 16382u);
#ifdef THES_HAVE_MYTHES
    expect_every_entry_found(folder / "out");
    Reader reader(folder / "out");
    const std::vector<std::string> m = reader.meanings("many");
    ASSERT_EQ(m.size(), 1u);
    EXPECT_TRUE(m[0].starts_with("(noun) wordaaish of some length (Many, #1) = wordaaish of some length (Many, #1)|"
                                 "wordabish of some length|"))
        << m[0].substr(0, 100);
    const std::string x = std::string(200, 'x') + " (Many, #1)";
    // (MyThes names a meaning this long without its part of speech.)
    EXPECT_EQ(reader.meanings("abound"), std::vector<std::string>{x + " = " + x});
    EXPECT_EQ(reader.meanings("zillion"), std::vector<std::string>{"(adj) numerous (Many, #1) = numerous (Many, #1)"});
#else
    GTEST_SKIP() << "no MyThes (Debian: libmythes-dev): the files are not read by it";
#endif
}

// A word's usage labels at a place tag its item, and go before the head
// in the tag of the item that names the meaning.
TEST(MythesExportLabels, LabelsTagTheirWords) {
#ifdef THES_HAVE_MYTHES
    Scratch folder;
    export_etext(folder,
                 "CLASS I\nWORDS EXPRESSING ABSTRACT RELATIONS\n\n"
                 "     #1. Being.-- N. being, existence; essence, entity [obs3], ens [Lat].\n");
    Reader reader(folder / "out");
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"ens", {"(noun) essence (Being, #1) = essence (Being, #1)|entity (obsolete)|being|existence"}},
        {"essence", {"(noun) entity (obsolete; Being, #1) = entity (obsolete; Being, #1)|ens (Latin)|being|existence"}},
        {"being", {"(noun) existence (Being, #1) = existence (Being, #1)|essence|entity (obsolete)|ens (Latin)"}},
    };
    for (const auto& [word, meanings] : cases) EXPECT_EQ(reader.meanings(word), meanings) << word;
#else
    GTEST_SKIP() << "no MyThes (Debian: libmythes-dev): the files are not read by it";
#endif
}

// The real e-text: every entry of the index found by the library, each
// meaning with a synonym and a name no other meaning of its entry has;
// 500 keys, every n-th in byte order, with a meaning for each place of
// the word (the rows of the view `places`) less those that repeat one,
// the first under the head `thes` ranks first.
TEST(MythesExportReal, EveryEntryIsFoundAndFiveHundredKeysHaveAMeaningPerPlace) {
#ifndef THES_HAVE_MYTHES
    GTEST_SKIP() << "no MyThes (Debian: libmythes-dev): the files are not read by it";
#else
    const fs::path real = real_database_folder();
    if (real.empty()) GTEST_SKIP() << "the real e-text is absent";
    Scratch folder;
    const Outcome r = run({thes, "--db", (real / "thesaurus.sqlite").string(), "--export", "mythes", "-o", "out"},
                          folder.path());
    ASSERT_EQ(r.status, 0) << r.err;
    expect_every_entry_found(folder / "out");
    const std::vector<std::string> counts =
        rows(real / "thesaurus.sqlite", "SELECT key, count(*) FROM places WHERE key <> '' GROUP BY key ORDER BY key");
    ASSERT_GT(counts.size(), 50000u);
    const std::size_t step = counts.size() / 500;
    Reader reader(folder / "out");
    std::size_t checked = 0;
    for (std::size_t i = 0; i < counts.size() && checked < 500; i += step, ++checked) {
        const std::size_t bar = counts[i].rfind('|');
        const std::string key = counts[i].substr(0, bar);
        const std::vector<std::string> meanings = reader.meanings(key);
        EXPECT_GE(meanings.size(), 1u) << key;
        EXPECT_LE(meanings.size(), std::stoul(counts[i].substr(bar + 1))) << key;
        if (checked % 50 == 0 && !meanings.empty()) {
            // "light: 26 places in 19 heads" then "#420 Light  N.  ...".
            const Outcome s = run({thes, "--db", (real / "thesaurus.sqlite").string(), "-s", "--", key}, folder.path());
            const std::string first = lines_of(s.out).at(1);
            const std::string number = first.substr(1, first.find(' ') - 1);
            EXPECT_NE(meanings[0].find(", #" + number + ") ="), std::string::npos) << key << ": " << meanings[0];
        }
    }
    EXPECT_EQ(checked, 500u);
#endif
}

// A database made to hold hostile text in every name, description, cross
// reference and head number (ESC and BEL, the C1 control U+009B, a byte
// that is no UTF-8, a right-to-left override, DEL): the library finds
// every entry, and gives valid UTF-8 without control characters.
TEST(MythesExportHostile, TheLibraryGetsValidUtf8WithoutControls) {
#ifndef THES_HAVE_MYTHES
    GTEST_SKIP() << "no MyThes (Debian: libmythes-dev): the files are not read by it";
#else
    Scratch folder;
    write_file(folder / "thes1911.asc", fixture_etext);
    ASSERT_EQ(run({THES2QZ_PATH}, folder.path()).status, 0);
    ASSERT_EQ(run({QZ2SQLITE_PATH}, folder.path()).status, 0);
    const std::string hostile = "char(27) || ']0;pwned' || char(7) || char(27) || '[2J' || char(155) || "
                                "CAST(X'FF' AS TEXT) || char(8238) || char(127)";
    ASSERT_EQ(run({"/usr/bin/sqlite3", "thesaurus.sqlite",
                   "UPDATE objects SET name = name || " + hostile + "; UPDATE statements SET arg2_text = arg2_text || " +
                       hostile + " WHERE link IN ('Ref', 'Desc', 'Rel');"},
                  folder.path()).err,
              "");
    const Outcome r = run({thes, "--db", "thesaurus.sqlite", "--export", "mythes", "-o", "out"}, folder.path());
    ASSERT_EQ(r.status, 0) << r.err;
    expect_every_entry_found(folder / "out");
    // The word light, as the export takes it: the replacement character for
    // the byte, the right-to-left override kept as text; the rest left out.
    const std::vector<std::string> light = Reader(folder / "out").meanings("light]0;pwned[2j\xEF\xBF\xBD");
    ASSERT_FALSE(light.empty());
    const std::string rest = "]0;pwned[2J\xEF\xBF\xBD\xE2\x80\xAE";
    EXPECT_TRUE(light[0].starts_with("(noun) ray" + rest + " (Light, #420" + rest + ") = ")) << light[0];
    EXPECT_NE(light[0].find("ray" + rest), std::string::npos) << light[0];
#endif
}

}  // namespace
