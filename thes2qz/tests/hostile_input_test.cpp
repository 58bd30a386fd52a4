// Damaged and hostile e-texts run end to end through the converter binary:
// over-long lines, NUL and control bytes, endless comment openers, forms
// left open at the end of the input, a full dictionary, and outputs
// blocked by folders. Whatever the input, the run ends with exit status 0
// (1 where an output could not be opened), nothing on standard error but
// open failures, and a consistent set of outputs (output_checks.h); where
// the reading rules fix the outputs exactly, the cases say what they are.
//
// FuzzRegressions runs every input the fuzzer ever stopped on
// (tests/fuzz_regressions) through the same checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "output_checks.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;


using test::class_files;
using test::dictionary;
using test::dictionary_entries;
using test::empty_dictionary;
using test::expect_sound_outputs;
using test::expect_nothing_converted;
using test::schema;
const std::string remarks_header = "Rem2:LINK(Remarks:(&Segm),Rem of:STR)";

// The bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

bool ends_with(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string repeat(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}


// The head line printed for a head entry line: a tab and the line
// right-aligned in 25 characters.
std::string head_line(const std::string& line) {
    return "\t" + std::string(line.size() < 25 ? 25 - line.size() : 0, ' ') + line + "\n";
}

// The pieces a line of `length` bytes is read in: 8191 bytes at most each.
std::vector<std::size_t> pieces_of(std::size_t length) {
    std::vector<std::size_t> pieces;
    for (; length > 8191; length -= 8191) pieces.push_back(8191);
    pieces.push_back(length);
    return pieces;
}

// ---------------------------------------------------------------------------
// The table.

using Expectation = std::function<void(const test::Scratch_dir&, const test::Run_result&)>;

struct Hostile_case {
    std::string name;
    std::function<std::string()> etext;  // built when the case runs
    Expectation expect;                  // beyond expect_sound_outputs
};

// A line of `length` bytes "x" at the top level: each piece is a line that
// no parser claims, reported with its text.
Hostile_case long_top_level_line(std::size_t length) {
    return {"TopLevelLineOf" + std::to_string(length),
            [=] { return std::string(length, 'x') + "\n"; },
            [=](const test::Scratch_dir& dir, const test::Run_result& run) {
                std::string errors;
                for (std::size_t piece : pieces_of(length)) errors += "Error res=4," + std::string(piece, 'x') + "\n";
                EXPECT_EQ(run.out, errors);
                EXPECT_EQ(test::read_file(dir.file("class1.QZ")), schema());
            }};
}

// A paragraph line of `length` bytes "w": each piece is a continuation line
// and a word of its own, and the words run together into one phrase.
Hostile_case long_paragraph_line(std::size_t length) {
    return {"ParagraphLineOf" + std::to_string(length),
            [=] { return "#1. Long.-- N.\n" + std::string(length, 'w') + "\n"; },
            [=](const test::Scratch_dir& dir, const test::Run_result&) {
                const auto pieces = pieces_of(length);
                std::map<std::size_t, int> words;  // by length, which is also the key order
                std::string phrase;
                for (std::size_t piece : pieces) {
                    ++words[piece];
                    phrase += (phrase.empty() ? "" : " ") + std::string(piece, 'w');
                }
                std::vector<std::pair<std::string, int>> expected;
                for (const auto& [size, count] : words) expected.emplace_back(std::string(size, 'w'), count);
                EXPECT_EQ(test::read_file(dir.file("out_dict.txt")), dictionary(expected));
                EXPECT_EQ(test::read_file(dir.file("out_comp.txt")), dictionary({{phrase + ":Nw", 1}}));
                EXPECT_EQ(test::file_lines(dir.file("words.qz")).size(), pieces.size());
            }};
}

// A paragraph whose words all lie inside comment spans that open one
// million times and never close.
std::string million_openers_in_a_paragraph() {
    std::string text = "#1. Deep.-- N. word, " + repeat("<--", 100) + "\n";
    const std::size_t per_line = 60;
    for (std::size_t written = 100; written < 1000000; written += per_line) text += "x" + repeat("<--", per_line) + "\n";
    return text;
}

// 200010 distinct words of four small letters, in an order that is not
// their key order: word i spells (i * 7919) mod 26^4 in base 26 (7919 is
// prime to 26^4, so no two are alike).
constexpr std::size_t distinct_word_count = 200010;
constexpr long four_letter_words = 26 * 26 * 26 * 26;

const std::vector<std::string>& distinct_words() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> made;
        for (std::size_t i = 0; i < distinct_word_count; ++i) {
            long n = static_cast<long>(i) * 7919 % four_letter_words;
            std::string word(4, 'a');
            for (int place = 3; place >= 0; --place, n /= 26) word[place] = static_cast<char>('a' + n % 26);
            made.push_back(word);
        }
        return made;
    }();
    return words;
}

// Where a word of distinct_words stands in it, or -1 for another text.
long reading_index(const std::string& word) {
    static const long inverse = [] {  // of 7919, modulo 26^4
        for (long k = 1; k < four_letter_words; ++k)
            if (k * 7919 % four_letter_words == 1) return k;
        return 0L;
    }();
    if (word.size() != 4) return -1;
    long n = 0;
    for (char c : word) {
        if (c < 'a' || c > 'z') return -1;
        n = n * 26 + (c - 'a');
    }
    return n * inverse % four_letter_words;
}

// A head entry holding the words, one word per phrase, and then the first
// word once more.
std::string etext_of_words(const std::vector<std::string>& words) {
    std::string text = "#1. Many.-- N.\n";
    for (std::size_t i = 0; i < words.size(); ++i) text += words[i] + (i % 100 == 99 ? ",\n" : ", ");
    return text + words.front() + ";\n";
}

std::string first_line(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::getline(in, line);
    return line;
}

// The words that fitted, the first 200000 read, are listed in key order,
// each counted once and the first word twice; the words that came after
// the dictionary was full are not there at all.
void expect_full_dictionary(const test::Scratch_dir& dir) {
    const std::string& first_word = distinct_words().front();
    EXPECT_EQ(first_line(dir.file("out_dict.txt")), "NEXT PRINT NUM=200000 List-count=200000");
    const auto entries = dictionary_entries(dir.file("out_dict.txt"));
    EXPECT_EQ(entries.size(), 200000u);
    long total = 0;
    int misplaced = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [key, count] = entries[i];
        const long index = reading_index(key);
        if (index < 0 || index >= 200000 || (i > 0 && !(entries[i - 1].first < key)) ||
            count != (key == first_word ? 2 : 1))
            ++misplaced;
        total += count;
    }
    EXPECT_EQ(misplaced, 0);
    EXPECT_EQ(total, 200001);

    // The word keys fill the phrase dictionary the same way.
    EXPECT_EQ(first_line(dir.file("out_comp.txt")), "NEXT PRINT NUM=200000 List-count=200000");
    total = 0;
    for (const auto& entry : dictionary_entries(dir.file("out_comp.txt"))) total += entry.second;
    EXPECT_EQ(total, 200001);
    EXPECT_EQ(test::file_lines(dir.file("words.qz")).size(), 200000u);
}

std::vector<Hostile_case> hostile_cases() {
    std::vector<Hostile_case> cases;
    for (std::size_t length : {8191, 8192, 100000}) {
        cases.push_back(long_top_level_line(length));
        cases.push_back(long_paragraph_line(length));
    }

    // A NUL ends the line's text; the rest of the physical line is gone.
    cases.push_back({"NulEndsTheLine", [] { return bytes("abc\0def\nghi\n"); },
                     [](const test::Scratch_dir&, const test::Run_result& run) {
                         EXPECT_EQ(run.out, "Error res=4,abc\nError res=4,ghi\n");
                     }});
    cases.push_back({"LinesThatStartWithNul", [] { return bytes("\0\0\0\n\0#1. X.-- N. y\n\0"); },
                     [](const test::Scratch_dir& dir, const test::Run_result& run) {
                         EXPECT_EQ(run.out, "");
                         expect_nothing_converted(dir);
                     }});
    cases.push_back({"NulInsideAParagraph",
                     [] { return bytes("#1. Nul.-- N. alpha\0beta, gamma\nbeta2, delta;\n"); },
                     [](const test::Scratch_dir& dir, const test::Run_result&) {
                         EXPECT_EQ(test::read_file(dir.file("out_dict.txt")),
                                   dictionary({{"alpha", 1}, {"beta2", 1}, {"delta", 1}}));
                         EXPECT_EQ(test::read_file(dir.file("out_comp.txt")),
                                   dictionary({{"alpha beta2:Na", 1}, {"delta:Nd", 1}}));
                     }});

    // Every byte value, in a paragraph and as the first byte of a line.
    cases.push_back({"EveryByteInAParagraph",
                     [] {
                         std::string text = "#1. Bytes.-- N. ";
                         for (int c = 1; c < 256; ++c) text += static_cast<char>(c);
                         return text + "\n";
                     },
                     nullptr});
    cases.push_back({"EveryByteStartingALine",
                     [] {
                         std::string text = "\nCLASS I\nwords\n#1. Bytes.-- N. first;\n";
                         for (int c = 1; c < 256; ++c) text += std::string(1, static_cast<char>(c)) + "x, y [z];\n";
                         return text;
                     },
                     nullptr});
    cases.push_back({"LoneCarriageReturns",
                     [] { return std::string("#1. A.-- N. a, b;\r#2. B.-- N. c;\r\r\n\rV. d\r"); }, nullptr});

    // One million comment openers: on one line they make one comment block
    // that never closes; in a paragraph, spans nested a million deep.
    cases.push_back({"MillionCommentOpenersOnOneLine", [] { return repeat("<--", 1000000) + "\n"; },
                     [](const test::Scratch_dir& dir, const test::Run_result& run) {
                         EXPECT_EQ(run.out, "");
                         expect_nothing_converted(dir);
                     }});
    cases.push_back({"MillionCommentOpenersInAParagraph", million_openers_in_a_paragraph,
                     [](const test::Scratch_dir& dir, const test::Run_result& run) {
                         const std::string first_line = "#1. Deep.-- N. word, " + repeat("<--", 100);
                         EXPECT_EQ(run.out, head_line(first_line) + "\t\t\t  C=1:Deep <- N\n");
                         EXPECT_EQ(test::read_file(dir.file("out_dict.txt")), dictionary({{"word", 1}}));
                     }});

    // Forms left open at the end of the input.
    cases.push_back({"UnterminatedQuote", [] { return std::string("#1. Quote.-- N. word, \"never closed"); },
                     [](const test::Scratch_dir& dir, const test::Run_result&) {
                         // A short quote stands as a word; only its key is counted.
                         EXPECT_EQ(test::read_file(dir.file("out_dict.txt")), dictionary({{"word", 1}}));
                         EXPECT_EQ(test::read_file(dir.file("out_comp.txt")),
                                   dictionary({{"never closed:Nn", 1}, {"word:Nw", 1}}));
                     }});
    cases.push_back({"UnterminatedBracket", [] { return std::string("#1. Bracket.-- N. word [never closed"); },
                     [](const test::Scratch_dir& dir, const test::Run_result&) {
                         EXPECT_EQ(test::read_file(dir.file("remarks.qz")),
                                   remarks_header + "\n Source(word:Nw,never closed)\n");
                         EXPECT_EQ(test::read_file(dir.file("out_dict.txt")), dictionary({{"word", 1}}));
                     }});
    cases.push_back({"UnterminatedParenthesis", [] { return std::string("#1. Paren.-- N. word (never closed"); },
                     [](const test::Scratch_dir& dir, const test::Run_result&) {
                         EXPECT_TRUE(ends_with(test::read_file(dir.file("out_stre.txt")),
                                               "\t\t\t\t\tword\n\t\t\t\t\t=>(never closed)\n"));
                         EXPECT_EQ(test::read_file(dir.file("out_dict.txt")), dictionary({{"word", 1}}));
                     }});
    cases.push_back({"UnterminatedAngleGroup", [] { return std::string("#1. Angle.-- N. word <never closed"); },
                     [](const test::Scratch_dir& dir, const test::Run_result&) {
                         EXPECT_TRUE(ends_with(test::read_file(dir.file("out_stre.txt")),
                                               "\t\t\t\t\tword\n\t\t\t\t\t=></<never closed >/>\n"));
                     }});
    cases.push_back({"UnterminatedCrossReferenceInAParagraph", [] { return std::string("#1. Ref.-- N. word {see"); },
                     [](const test::Scratch_dir& dir, const test::Run_result& run) {
                         // Reported once the input has ended, so with no line.
                         EXPECT_NE(run.out.find("\nError res=444,\n"), std::string::npos) << run.out;
                         EXPECT_TRUE(ends_with(test::read_file(dir.file("out_stre.txt")),
                                               "Error res=444,\n\t\t\t\t\t=>{see,,}\n"));
                     }});
    cases.push_back({"UnterminatedCrossReferenceInAHeadLine", [] { return std::string("#1. {see\n"); },
                     [](const test::Scratch_dir& dir, const test::Run_result& run) {
                         // Nothing follows, so every step of the head line fails in turn.
                         EXPECT_EQ(run.out, head_line("#1. {see") +
                                                "Error res=444,\nError res=555,\nError res=777,\n"
                                                "Error res=888,\nError res=999,\n\t\t\t  C=1:???,{see=}\n");
                         EXPECT_EQ(test::read_file(dir.file("class1.QZ")),
                                   schema() + "  Ref(???.1,1)\n  Rel(???.1,see,)\n???.1\\:Parag\n");
                     }});
    cases.push_back({"UnterminatedCommentSpan", [] { return std::string("#1. Kept.-- N. word, <-- never closed, more"); },
                     [](const test::Scratch_dir& dir, const test::Run_result&) {
                         EXPECT_EQ(test::read_file(dir.file("out_dict.txt")), dictionary({{"word", 1}}));
                     }});
    cases.push_back({"UnterminatedCommentBlock",
                     [] { return std::string("#1. Kept.-- N. word,\n<-- a block\nthat never closes\n#2. X.-- N. y"); },
                     [](const test::Scratch_dir& dir, const test::Run_result& run) {
                         EXPECT_EQ(run.out, head_line("#1. Kept.-- N. word,") + "\t\t\t  C=1:Kept <- N\n");
                         EXPECT_EQ(test::read_file(dir.file("out_dict.txt")), dictionary({{"word", 1}}));
                     }});

    // A head entry line as the last line, with and without its line end.
    for (const auto& [end, name] : std::vector<std::pair<std::string, std::string>>{
             {"", "WithoutLineEnd"}, {"\n", "Lf"}, {"\r", "Cr"}, {"\r\n", "CrLf"}}) {
        cases.push_back({"HeadEntryLastLine" + name,
                         [=] { return "#1. Last.-- N. word" + end; },
                         [](const test::Scratch_dir& dir, const test::Run_result& run) {
                             EXPECT_EQ(run.out, head_line("#1. Last.-- N. word") + "\t\t\t  C=1:Last <- N\n");
                             EXPECT_EQ(test::read_file(dir.file("out_dict.txt")), dictionary({{"word", 1}}));
                         }});
    }
    cases.push_back({"HeadEntryCutAfterItsName", [] { return std::string("#1. Last"); },
                     [](const test::Scratch_dir&, const test::Run_result& run) {
                         EXPECT_EQ(run.out, head_line("#1. Last") +
                                                "Error res=777,\nError res=888,\nError res=999,\n\t\t\t  C=1:Last\n");
                     }});

    // Heading runs at the end: a class heading takes the next line, and at
    // the end of the input there is none.
    cases.push_back({"ClassHeadingLastLine", [] { return std::string("\nCLASS I"); },
                     [](const test::Scratch_dir& dir, const test::Run_result& run) {
                         EXPECT_EQ(run.out, "");
                         EXPECT_EQ(test::read_file(dir.file("out_stre.txt")), "  CLASS I \n");
                         EXPECT_EQ(test::read_file(dir.file("class1.QZ")), schema());
                     }});
    cases.push_back({"SecondClassHeadingLastLine", [] { return std::string("\nCLASS I\nfirst\n#1. A.-- N. a\n\nCLASS II\n"); },
                     [](const test::Scratch_dir& dir, const test::Run_result&) {
                         EXPECT_TRUE(ends_with(test::read_file(dir.file("out_stre.txt")), "  CLASS II \n"));
                         EXPECT_EQ(test::read_file(dir.file("class2.qz")), "");
                     }});
    cases.push_back({"HeadingRunOfEveryLevelAtTheEnd",
                     [] {
                         return std::string(
                             "\nINTRODUCTION\nCLASS I\nwords\nDIVISION I\nSECTION I\n1. ONE\n3. THREE\n1. SUB\n"
                             "(1) PAREN\n(A) OTHER\nOTHER\n.x\n. (\n(\n.\nI");
                     },
                     nullptr});
    cases.push_back({"ThousandsOfClassFiles",
                     [] { return "\n" + repeat("CLASS X\nmore\n#1. A.-- N. a\n\n", 1100); },
                     [](const test::Scratch_dir& dir, const test::Run_result&) {
                         EXPECT_TRUE(fs::is_regular_file(dir.file("class1100.qz")));
                         EXPECT_EQ(class_files(dir).size(), 1100u);
                     }});

    // A word dictionary fills up at 200000 keys; later new keys are dropped,
    // keys it holds go on being counted.
    cases.push_back({"MoreDistinctWordsThanADictionaryHolds",
                     [] { return etext_of_words(distinct_words()); },
                     [](const test::Scratch_dir& dir, const test::Run_result&) { expect_full_dictionary(dir); }});
    return cases;
}

void PrintTo(const Hostile_case& c, std::ostream* out) { *out << c.name; }

class HostileInput : public testing::TestWithParam<Hostile_case> {};

TEST_P(HostileInput, ConvertsWithoutHarm) {
    const Hostile_case& c = GetParam();
    test::Scratch_dir dir;
    const test::Run_result run = test::convert(dir, c.etext());
    expect_sound_outputs(dir, run);
    if (c.expect) c.expect(dir, run);
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileInput, testing::ValuesIn(hostile_cases()),
                         [](const testing::TestParamInfo<Hostile_case>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Files that cannot be used.

// One output at a time is blocked by a folder of its name: that output is
// reported once, in the three lines of an open failure, every other output
// is written exactly as in an unhindered run, and the exit status is 1.
class HostileBlockedOutput : public testing::TestWithParam<const char*> {};

TEST_P(HostileBlockedOutput, OnlyThatOutputIsLost) {
    const std::string blocked = GetParam();
    const std::string etext = test::read_file(EXAMPLES_DIR "/sample.asc");
    test::Scratch_dir reference;
    const test::Run_result expected = test::convert(reference, etext);
    ASSERT_EQ(expected.err, "");

    test::Scratch_dir dir;
    fs::create_directory(dir.file(blocked));
    const test::Run_result run = test::convert(dir, etext);
    EXPECT_EQ(run.exit_status, 1);
    const std::string name = std::regex_replace(blocked, std::regex("\\."), "\\.");
    EXPECT_TRUE(std::regex_match(run.err, std::regex(name + ": [^\n]+\n Cannot open output file\\.\n: [^\n]+\n")))
        << run.err;
    EXPECT_EQ(run.out, expected.out);
    EXPECT_TRUE(fs::is_directory(dir.file(blocked)));
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(reference.path())) {
        const std::string file = entry.path().filename().string();
        if (file == blocked || file[0] == '.') continue;
        EXPECT_EQ(test::read_file(dir.file(file)), test::read_file(entry.path().string())) << file;
        ++compared;
    }
    EXPECT_EQ(compared, 7);  // the e-text, and every output but the blocked one
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileBlockedOutput,
                         testing::Values("class1.QZ", "class2.qz", "out_stre.txt", "remarks.qz", "out_dict.txt",
                                         "words.qz", "out_comp.txt"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::regex_replace(info.param, std::regex("[^A-Za-z0-9]"), "_");
                         });

// ---------------------------------------------------------------------------
// Every input the fuzzer stopped on: each once crashed, hung, leaked or drew
// a sanitizer report.

TEST(FuzzRegressions, EachInputConvertsSoundly) {
    const fs::path folder = fs::path(FIXTURE_DIR) / ".." / "fuzz_regressions";
    std::vector<fs::path> inputs;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() != ".md") inputs.push_back(entry.path());
    if (inputs.empty()) GTEST_SKIP() << "no fuzz regression inputs in " << folder;
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        test::Scratch_dir dir;
        expect_sound_outputs(dir, test::convert(dir, test::read_file(input.string())));
    }
}

}  // namespace
