// Every paragraph, group and segment of a run gets a name of its own: a
// path the run has declared already for that class is declared again with
// "#" and the smallest new number from 2 up, and everything under that
// object is named from the new name. Only the class files and the remarks
// that name such an object change; the trace, the console, the
// dictionaries and the word index are as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support.h"

namespace {

using Lines = std::vector<std::string>;

// A segment word that opens two segments of a group (and a segment title
// that repeats it), two paragraphs of one part of speech in one head, three
// groups of one title and a title that is the new name of another, and a
// head number given twice, in a later class file.
const char* const repeats_etext =
    "\n"
    "CLASS I\n"
    "words\n"
    "#112. Perpetuity.-- Adj. endless, unending; endless, interminable; [endless] [a note, on it] perpetual.\n"
    "#148. Interchange.-- Adj. substituted; vicarious.\n"
    "Adj. exchanged.\n"
    "Adv. instead.\n"
    "Adv. in lieu.\n"
    "#976. Deity.-- N. [Functions] creation. [Functions] preservation. [Functions] judgment.\n"
    "[Functions#2] grace.\n"
    "\n"
    "CLASS II\n"
    "more\n"
    "#112. Perpetuity.-- Adj. lasting.\n";

TEST(ObjectNames, RepeatedPathsGetNamesOfTheirOwn) {
    test::Scratch_dir dir;
    const test::Run_result run = test::convert(dir, repeats_etext);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(test::read_file(dir.file("class1.QZ")), test::schema() +
              " Heads(CLASS I words,Perpetuity.112)\n"
              " Ndx(CLASS I words,Perpetuity.112:Head)\n"
              "  Ref(Perpetuity.112,112)\n"
              "Perpetuity.112\\Adj:Parag\n"
              "Perpetuity.112\\Adj\\1:Group\n"
              "Perpetuity.112\\Adj\\1\\endless:Segm\n"
              " Adj(Perpetuity.112\\Adj\\1\\endless,endless:Adje)\n"
              " Adj(Perpetuity.112\\Adj\\1\\endless,unending:Adju)\n"
              "Perpetuity.112\\Adj\\1\\endless#2:Segm\n"
              " Adj(Perpetuity.112\\Adj\\1\\endless#2,endless:Adje)\n"
              " Adj(Perpetuity.112\\Adj\\1\\endless#2,interminable:Adji)\n"
              "Perpetuity.112\\Adj\\1\\endless#3:Segm\n"
              " Adj(Perpetuity.112\\Adj\\1\\endless#3,perpetual:Adjp)\n"
              " Heads(CLASS I words,Interchange.148)\n"
              " Ndx(CLASS I words,Interchange.148:Head)\n"
              "  Ref(Interchange.148,148)\n"
              "Interchange.148\\Adj:Parag\n"
              "Interchange.148\\Adj\\1:Group\n"
              "Interchange.148\\Adj\\1\\substituted:Segm\n"
              " Adj(Interchange.148\\Adj\\1\\substituted,substituted:Adjs)\n"
              "Interchange.148\\Adj\\1\\vicarious:Segm\n"
              " Adj(Interchange.148\\Adj\\1\\vicarious,vicarious:Adjv)\n"
              "Interchange.148\\Adj#2:Parag\n"
              "Interchange.148\\Adj#2\\1:Group\n"
              "Interchange.148\\Adj#2\\1\\exchanged:Segm\n"
              " Adj(Interchange.148\\Adj#2\\1\\exchanged,exchanged:Adje)\n"
              "Interchange.148\\Adv:Parag\n"
              "Interchange.148\\Adv\\1:Group\n"
              "Interchange.148\\Adv\\1\\instead:Segm\n"
              " Adv(Interchange.148\\Adv\\1\\instead,instead:Advi)\n"
              "Interchange.148\\Adv#2:Parag\n"
              "Interchange.148\\Adv#2\\1:Group\n"
              "Interchange.148\\Adv#2\\1\\in lieu:Segm\n"
              " Adv(Interchange.148\\Adv#2\\1\\in lieu,in lieu:Advi)\n"
              " Heads(CLASS I words,Deity.976)\n"
              " Ndx(CLASS I words,Deity.976:Head)\n"
              "  Ref(Deity.976,976)\n"
              "Deity.976\\N:Parag\n"
              "Deity.976\\N\\Functions:Group\n"
              "Deity.976\\N\\Functions\\creation:Segm\n"
              " N(Deity.976\\N\\Functions\\creation,creation:Nc)\n"
              "Deity.976\\N\\Functions#2:Group\n"
              "Deity.976\\N\\Functions#2\\preservation:Segm\n"
              " N(Deity.976\\N\\Functions#2\\preservation,preservation:Np)\n"
              "Deity.976\\N\\Functions#3:Group\n"
              "Deity.976\\N\\Functions#3\\judgment:Segm\n"
              " N(Deity.976\\N\\Functions#3\\judgment,judgment:Nj)\n"
              "Deity.976\\N\\Functions#2#2:Group\n"
              "Deity.976\\N\\Functions#2#2\\grace:Segm\n"
              " N(Deity.976\\N\\Functions#2#2\\grace,grace:Ng)\n");
    // The names are kept for the whole run, across class files.
    EXPECT_EQ(test::read_file(dir.file("class2.qz")),
              " Heads(CLASS II more,Perpetuity.112)\n"
              " Ndx(CLASS II more,Perpetuity.112:Head)\n"
              "  Ref(Perpetuity.112,112)\n"
              "Perpetuity.112\\Adj#2:Parag\n"
              "Perpetuity.112\\Adj#2\\1:Group\n"
              "Perpetuity.112\\Adj#2\\1\\lasting:Segm\n"
              " Adj(Perpetuity.112\\Adj#2\\1\\lasting,lasting:Adjl)\n");
    // A remark names the segment by its new name.
    EXPECT_EQ(test::read_file(dir.file("remarks.qz")),
              "Rem2:LINK(Remarks:(&Segm),Rem of:STR)\n"
              " Rem2(Perpetuity.112\\Adj\\1\\endless#3,\"a note, on it\")\n");
    // The trace shows the paths as read.
    const Lines trace = test::file_lines(dir.file("out_stre.txt"));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "\t\t\t\t  Sgm:\\Adj\\1\\endless"), 3);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "\t\t\t\t GRP:\\N\\Functions"), 3);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "\t\t\t\tPARAG:Interchange->Adj"), 2);
    EXPECT_EQ(test::read_file(dir.file("out_stre.txt")).find("#3"), std::string::npos);
}

// A number that a title of the e-text took already is skipped, and each
// later repeat goes on from where the one before stopped.
TEST(ObjectNames, NumbersTakenBeforeAreSkipped) {
    test::Scratch_dir dir;
    std::string etext = "#5. Many.-- N. [x#3] one. [x] two. [x] three. [x] four. [x#2] five. a";
    for (int i = 0; i < 300; ++i) etext += "; a";
    const test::Run_result run = test::convert(dir, etext + ".\n");
    EXPECT_EQ(run.exit_status, 0);
    Lines groups, segments;
    for (const std::string& line : test::file_lines(dir.file("class1.QZ"))) {
        if (line.ends_with(":Group")) groups.push_back(line);
        if (line.ends_with(":Segm") && line.find("\\a") != std::string::npos) segments.push_back(line);
    }
    EXPECT_EQ(groups, (Lines{"Many.5\\N\\x#3:Group", "Many.5\\N\\x:Group", "Many.5\\N\\x#2:Group",
                             "Many.5\\N\\x#4:Group", "Many.5\\N\\x#2#2:Group", "Many.5\\N\\6:Group"}));
    Lines expected = {"Many.5\\N\\6\\a:Segm"};
    for (int n = 2; n <= 300; ++n) expected.push_back("Many.5\\N\\6\\a#" + std::to_string(n) + ":Segm");
    expected.push_back("Many.5\\N\\6\\a.:Segm");  // the full stop is the last word's
    EXPECT_EQ(segments, expected);
}

// A backslash of the e-text's own (here in a word and in a title) can make
// the name of a segment under one group equal to that of a segment under
// another: the second is renamed all the same.
TEST(ObjectNames, BackslashesOfTheEtextCannotMakeTwoObjectsOne) {
    test::Scratch_dir dir;
    const test::Run_result run = test::convert(dir, "#7. Slash.-- N. x\\y, zed. [1\\x] y; y.\n");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(test::read_file(dir.file("class1.QZ")), test::schema() +
              "  Ref(Slash.7,7)\n"
              "Slash.7\\N:Parag\n"
              "Slash.7\\N\\1:Group\n"
              "Slash.7\\N\\1\\x\\y:Segm\n"
              " N(Slash.7\\N\\1\\x\\y,x\\y:Nx)\n"
              " N(Slash.7\\N\\1\\x\\y,zed:Nz)\n"
              "Slash.7\\N\\1\\x:Group\n"
              "Slash.7\\N\\1\\x\\y#2:Segm\n"
              " N(Slash.7\\N\\1\\x\\y#2,y:Ny)\n"
              "Slash.7\\N\\1\\x\\y.:Segm\n"
              " N(Slash.7\\N\\1\\x\\y.,y.:Ny)\n");
}

// ---------------------------------------------------------------------------
// The real e-text: the 39 declarations that repeated a name now declare
// names of their own, and nothing else changes. The outputs before that change are known by their
// sizes and FNV-1a digests; a class file is compared with its "#N" name
// endings taken out again.

std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ULL;
    return hash;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// `text` with every "#" and digits that end an object name (a "\\", ":" or
// "," follows them) taken out.
std::string without_name_numbers(const std::string& text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#') {
            std::size_t end = i + 1;
            while (end < text.size() && is_digit(text[end])) ++end;
            if (end > i + 1 && end < text.size() && (text[end] == '\\' || text[end] == ':' || text[end] == ',')) {
                i = end - 1;
                continue;
            }
        }
        plain += text[i];
    }
    return plain;
}

// True when `name` ends in "#" and a number: it had been taken.
bool ends_in_new_number(const std::string& name) {
    const std::size_t mark = name.rfind('#');
    if (mark == std::string::npos || mark + 1 == name.size()) return false;
    return std::all_of(name.begin() + mark + 1, name.end(), is_digit);
}

struct Known_output {
    const char* name;
    std::uint64_t digest;
    std::size_t size;
};

TEST(ObjectNames, RealEtextDeclaresEachNameOnceAndChangesNothingElse) {
    const std::string etext = test::real_etext_path();
    if (etext.empty()) GTEST_SKIP() << "the shared e-text is not here (../shared/data)";
    test::Scratch_dir dir;
    const test::Run_result run = test::convert(dir, test::read_file(etext));
    ASSERT_EQ(run.exit_status, 0);

    const Known_output known[] = {
        {"class1.QZ", 0x3b38ea2945189c4dULL, 1884883},    {"class2.qz", 0xbb52c729b11d89bfULL, 701602},
        {"class3.qz", 0x984af13df1946dc5ULL, 1145030},    {"class4.qz", 0xb7430f0940c76887ULL, 1709365},
        {"class5.qz", 0x7a7e16f0acf7cc31ULL, 1405634},    {"out_comp.txt", 0x19237f40cb19d3b7ULL, 1540373},
        {"out_dict.txt", 0x1fc5e7ae3dcbc686ULL, 733592},  {"out_stre.txt", 0x8772df4ac9e1d698ULL, 3295290},
        {"remarks.qz", 0x6305b41ecbe10fbfULL, 297690},    {"words.qz", 0x5a277317bda43c37ULL, 3501287},
        {"standard output", 0x5a063c1542a894beULL, 102554},
    };
    std::map<std::string, std::set<std::string>> declared;  // class -> names
    int renamed = 0;
    int lines_with_new_names = 0;
    for (const Known_output& output : known) {
        SCOPED_TRACE(output.name);
        const bool is_console = std::string(output.name) == "standard output";
        const std::string bytes = is_console ? run.out : test::read_file(dir.file(output.name));
        const bool is_class_file = std::string(output.name).rfind("class", 0) == 0;
        const std::string plain = is_class_file ? without_name_numbers(bytes) : bytes;
        EXPECT_EQ(plain.size(), output.size);
        EXPECT_EQ(fnv1a(plain), output.digest);
        if (!is_class_file) continue;
        for (const std::string& line : test::lines_of(bytes)) {
            if (line.find('#') != std::string::npos) ++lines_with_new_names;
            if (line.empty() || line[0] == ' ') continue;
            const std::size_t colon = line.rfind(':');
            const std::string kind = line.substr(colon + 1);
            if (kind != "Parag" && kind != "Group" && kind != "Segm") continue;
            const std::string name = line.substr(0, colon);
            EXPECT_TRUE(declared[kind].insert(name).second) << name << " declared twice";
            if (ends_in_new_number(name)) ++renamed;
        }
    }
    // 32 objects took a name already (22 segments, 6 paragraphs, 4 titled
    // groups); 7 numbered groups of the 6 paragraphs had taken a name only
    // as the path under a taken one.
    EXPECT_EQ(renamed, 32);
    std::size_t declarations = 0;
    std::set<std::string> plain_names;
    for (const auto& [kind, names] : declared) {
        declarations += names.size();
        for (const std::string& name : names) plain_names.insert(kind + ":" + without_name_numbers(name + ":"));
    }
    EXPECT_EQ(declarations - plain_names.size(), 39u);
    EXPECT_EQ(lines_with_new_names, 275);
    const std::pair<const char*, const char*> examples[] = {
        {"Segm", "Perpetuity.112\\Adj\\1\\endless#2"}, {"Parag", "Interchange.148\\Adj#2"},
        {"Group", "Interchange.148\\Adj#2\\1"},         {"Group", "Deity.976\\N\\Functions#3"}};
    for (const auto& [kind, name] : examples) EXPECT_EQ(declared[kind].count(name), 1u) << name;
}

}  // namespace
