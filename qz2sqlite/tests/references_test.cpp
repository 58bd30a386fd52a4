// End to end: the cross references and labels that a load takes from the
// converter's trace (out_stre.txt), on a small e-text of our own converted
// in a scratch folder; traces that do not belong; the label vocabulary.
// (The real e-text's figures are in real_etext_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>

#include "qz_labels.h"
#include "support.h"

namespace {

using namespace qz_test;
using Rows = std::vector<std::string>;

// Each kind of reference the converter writes: a number, a number with a
// letter, a gloss and a number, a part of speech (of a head that has that
// paragraph, and of one that has not), one it could not read (after which
// the segment goes on), one after a segment whose name repeats (#2), one
// at the end of a paragraph; and the word "void" labelled in each of its
// two places, differently.
constexpr const char* etext =
    "CLASS I\n"
    "WORDS EXPRESSING ABSTRACT RELATIONS\n"
    "\n"
    "SECTION I. BEING\n"
    "\n"
    "     #1. Being.-- N. being, existence &c. 2; reality &c. 2a; fact &c. (truth) 2;\n"
    "presence &c. adj.; essence &c. worth, entity; being, nature [obs3] &c. 2.\n"
    "     Adj. real &c. v.; actual [Lat].\n"
    "\n"
    "     #2. Nonbeing.-- N. nonbeing, nothing &c. 1; void [obs3].\n"
    "     V. vanish &c. 2.\n"
    "\n"
    "     #2a. Nullity.-- N. nullity; void [Fr]; zero &c. (nothing) 2.\n";

// Each test gets a fixture object and a scratch folder of its own, so a test may edit or remove
// the trace without touching another's. A test starts with the class files and the trace converted
// but no database: it calls load() before its first query().
class References : public ::testing::Test {
protected:
    // Writes the e-text under the name the converter is expected to find in its working folder and
    // converts it there. The third test calls this again by hand to get back an unedited trace.
    void SetUp() override {
        write_file(folder_ / "thes1911.asc", etext);
        ASSERT_EQ(run({THES2QZ_PATH}, folder_.path()).status, 0);
    }
    Outcome load() { return run({QZ2SQLITE_PATH}, folder_.path()); }
    Rows query(const std::string& sql) { return rows(folder_ / "thesaurus.sqlite", sql); }
    // The trace with `edit` applied to its lines.
    void edit_trace(const std::function<void(std::vector<std::string>&)>& edit) {
        // Reads the whole trace, cuts it at its newlines, and writes it back with one newline
        // after each line, so an edit that changes nothing gives the same bytes. Only text ended
        // by a newline becomes a line. The loader sees the edit only if this runs before load().
        std::vector<std::string> lines;
        std::string text = read_file(folder_ / "out_stre.txt"), line;
        for (const char c : text) {
            if (c != '\n') {
                line += c;
                continue;
            }
            lines.push_back(line);
            line.clear();
        }
        edit(lines);
        // The buffer that held the old trace is used again for the new one; by now `lines` has its
        // own copies.
        text.clear();
        for (const std::string& l : lines) text += l + "\n";
        write_file(folder_ / "out_stre.txt", text);
    }
    // One row for each label: the word, the label, and the name of its segment from the first
    // backslash on, so 'Being.1\N\1\being#2' becomes '\N\1\being#2'. The LEFT JOIN keeps a label
    // that was put at no segment, shown as '~'; an inner join would hide just the labels the
    // foreign traces are tested for.
    Rows labels_at() {
        return query("SELECT w.name || ' ' || l.label || ' ' || coalesce(substr(sg.name, instr(sg.name, '\\')), '~') "
                     "FROM word_labels AS l JOIN objects AS w ON w.id = l.word_id "
                     "LEFT JOIN objects AS sg ON sg.id = l.segment_id ORDER BY l.id");
    }

    Scratch folder_;
};

TEST_F(References, EachLandsOnTheSegmentAndAfterTheWordItFollows) {
    const Outcome r = load();
    // Stops the test here when the load fails, since every check below reads its report or its
    // database.
    ASSERT_EQ(r.status, 0) << r.err;
    // The 14 segments are 8 under #1, 3 under #2 and 3 under #2a. The reference that names nothing
    // is "real &c. v.": #1 has no paragraph V. It still counts among the 2 to a part of speech.
    EXPECT_NE(r.out.find("  out_stre.txt  62 lines: 14 segments, 10 cross references (7 to a head, 2 to a part of "
                         "speech, 1 unread), 1 names nothing there\n"),
              std::string::npos)
        << r.out;
    // The last column is the line of the trace. A part of speech is looked for in the head that
    // holds the reference, so "adj" lands on Being.1; "2a" is a head apart from "2"; and "vanish"
    // refers to its own head, which is kept. An unread reference keeps its text, "worth", with '~'
    // for its target.
    EXPECT_EQ(query("SELECT * FROM refs"),
              (Rows{"Being.1|N|1|being|head|2|Nonbeing.2|~|out_stre.txt|10",
                    "Being.1|N|1|reality|head|2a|Nullity.2a|~|out_stre.txt|13",
                    "Being.1|N|1|fact|head|2|Nonbeing.2|truth|out_stre.txt|16",
                    "Being.1|N|1|presence|part of speech|adj|Being.1|~|out_stre.txt|19",
                    "Being.1|N|1|essence|unread|worth|~|~|out_stre.txt|22",
                    "Being.1|N|1|being#2|head|2|Nonbeing.2|~|out_stre.txt|28",
                    "Being.1|Adj|1|real|part of speech|v|~|~|out_stre.txt|33",
                    "Nonbeing.2|N|1|nonbeing|head|1|Being.1|~|out_stre.txt|43",
                    "Nonbeing.2|V|1|vanish|head|2|Nonbeing.2|~|out_stre.txt|51",
                    "Nullity.2a|N|1|zero|head|2|Nonbeing.2|nothing|out_stre.txt|62"}));
    // The word each follows: "existence", not "being"; "essence", before "entity".
    EXPECT_EQ(query("SELECT w.name FROM segment_refs AS r JOIN statements AS s ON s.id = r.word_seq "
                    "JOIN objects AS w ON w.id = s.arg2_object ORDER BY r.id"),
              (Rows{"existence", "reality", "fact", "presence", "essence", "nature", "real", "nothing", "vanish",
                    "zero"}));
    // The places view and refs agree on every segment.
    EXPECT_EQ(query("SELECT count(*) FROM refs AS r WHERE NOT EXISTS (SELECT 1 FROM places AS p WHERE "
                    "p.head = r.head AND p.pos = r.pos AND p.grp = r.grp AND p.segment = r.segment)"),
              Rows{"0"});
    // The two findings stand at the lines of the same references in refs: 22 for "worth", 33 for
    // the part of speech that #1 lacks.
    EXPECT_EQ(query("SELECT kind, line FROM findings WHERE kind LIKE '%reference' ORDER BY id"),
              (Rows{"unread_reference|22", "dangling_reference|33"}));
    // Each label at its own place: "void" is obsolete in #2 only.
    EXPECT_EQ(labels_at(), (Rows{"nature obsolete \\N\\1\\being#2", "actual Latin \\Adj\\1\\actual",
                                 "void obsolete \\N\\1\\void", "void French \\N\\1\\void"}));
    // labels_at() cuts the head off, and both places of "void" then read '\N\1\void'. This query
    // climbs three parents, from segment to group to part of speech to head, to tell them apart.
    EXPECT_EQ(query("SELECT l.label, h.name FROM word_labels AS l JOIN objects AS sg ON sg.id = l.segment_id "
                    "JOIN objects AS g ON g.id = sg.parent_id JOIN objects AS p ON p.id = g.parent_id "
                    "JOIN objects AS h ON h.id = p.parent_id WHERE l.label IN ('obsolete', 'French') ORDER BY l.id"),
              (Rows{"obsolete|Being.1", "obsolete|Nonbeing.2", "French|Nullity.2a"}));
    // The last column keeps the label as the e-text spells it, such as "Lat", beside the name
    // "Latin" and the code "la" it was given.
    EXPECT_EQ(query("SELECT * FROM labels ORDER BY word, label"),
              (Rows{"actual|actual|Adj|Latin|language|la|Lat", "nature|nature|N|obsolete|obsolete|~|obs3",
                    "void|void|N|French|language|fr|Fr", "void|void|N|obsolete|obsolete|~|obs3"}));
}

// Without the trace, or with one that does not belong: no reference at
// all, a label only where its word has one place; status 0 whatever.
TEST_F(References, ATraceThatDoesNotBelongGivesNoReferenceAtAll) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::string>&)> edit;  // null: no trace at all
        const char* report;                                 // the trace's line of the report
        const char* finding;                                // line|detail, or "" for none
    };
    const Case cases[] = {
        {"absent", nullptr, "  out_stre.txt  not there: no cross references were loaded\n", ""},
        {"renamed segment",
         [](std::vector<std::string>& l) {
             // The whole line is compared, its tabs and blanks included, so this edit depends on
             // the converter's exact layout. The number of lines stays 62; only the name tells the
             // trace from the right one.
             for (std::string& line : l)
                 if (line == "\t\t\t\t  Sgm:\\N\\1\\fact") line = "\t\t\t\t  Sgm:\\N\\1\\facts";
         },
         "  out_stre.txt  62 lines: it does not belong to the class files (see the findings): no cross references "
         "were loaded\n",
         "14|segment 3 of the trace is '\\N\\1\\facts', of the class files 'Being.1\\N\\1\\fact': no cross reference "
         "was loaded, and labels were put at their word's only place"},
        {"cut short", [](std::vector<std::string>& l) { l.resize(40); },
         "  out_stre.txt  40 lines: it does not belong to the class files (see the findings): no cross references "
         "were loaded\n",
         "40|the trace ends after 8 of the 14 segments of the class files: no cross reference was loaded, and labels "
         "were put at their word's only place"},
        {"a word more",
         [](std::vector<std::string>& l) { l.insert(l.begin() + 11, "\t\t\t\t\tbeings"); },
         "  out_stre.txt  63 lines: it does not belong to the class files (see the findings): no cross references "
         "were loaded\n",
         "12|word 1 of the segment 'Being.1\\N\\1\\reality' is 'beings' in the trace, 'reality' in the class "
         "files: no cross reference was loaded, and labels were put at their word's only place"},
        {"another run's, longer",
         [](std::vector<std::string>& l) {
             // A vector may not be given a range of its own elements to insert, as growing can
             // move them; hence the copy.
             const std::vector<std::string> copy = l;
             l.insert(l.end(), copy.begin(), copy.end());
         },
         "  out_stre.txt  124 lines: it does not belong to the class files (see the findings): no cross references "
         "were loaded\n",
         "69|the trace has more segments than the 14 of the class files: no cross reference was loaded, and labels "
         "were put at their word's only place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Converts again, because the case before has edited or removed the trace in this same
        // folder. In the first round it repeats what the test framework has already done.
        SetUp();
        // An empty std::function tests as false: that is the case without a trace.
        if (c.edit)
            edit_trace(c.edit);
        else
            fs::remove(folder_ / "out_stre.txt");
        const Outcome r = load();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.report), std::string::npos) << r.out;
        // "nature" and "actual" have one place each, so their labels need no trace. "void" stands
        // in #2 and in #2a, and without a trace that belongs nothing tells which label goes where,
        // so its two labels get no place.
        EXPECT_NE(r.out.find("  labels        4 (language 2, obsolete 2): 2 at their word's only place, 2 at no place "
                             "(their word has several)\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(query("SELECT count(*) FROM segment_refs"), Rows{"0"});
        // An empty `finding` expects no row at all: an absent trace is told in the report but is
        // not a finding.
        EXPECT_EQ(query("SELECT line || '|' || detail FROM findings WHERE kind = 'foreign_trace'"),
                  *c.finding ? Rows{c.finding} : Rows{});
        EXPECT_EQ(labels_at(), (Rows{"nature obsolete \\N\\1\\being#2", "actual Latin \\Adj\\1\\actual",
                                     "void obsolete ~", "void French ~"}));
    }
}

TEST_F(References, ALongLineOfTheTraceIsSkippedLikeAnyOther) {
    edit_trace([](std::vector<std::string>& l) { l.insert(l.begin(), std::string((1 << 20) + 10, 'x')); });
    const Outcome r = load();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(query("SELECT file, line FROM findings WHERE kind = 'unfit_line'"), Rows{"out_stre.txt|1"});
    // All 10 references still load: a line that fits no form does not make the trace foreign,
    // unlike the added word in the test above, which has the form of a word.
    EXPECT_EQ(query("SELECT count(*) FROM segment_refs"), Rows{"10"});
}

// Calls the classifier directly, with no files and no database, so it needs no fixture.
TEST(LabelVocabulary, SpellingsFoldAndEachHasItsKind) {
    struct Case {
        const char* text;
        const char* kind;
        const char* code;
        const char* name;
    };
    // A full stop at the end may be missing or present: "Lat" and "Lat." are one label, and "U.S"
    // gains its stop. Two blanks stand for a comma, written without a blank between digits ("70
    // 000  000" gives "70,000,000"), but for a colon after a language. Text that matches none of
    // the other kinds here is a note under its own words, even when empty.
    const Case cases[] = {
        {"obs3", "obsolete", "", "obsolete"},
        {"obsolete", "obsolete", "", "obsolete"},
        {"Lat", "language", "la", "Latin"},
        {"Lat.", "language", "la", "Latin"},
        {"Latin", "language", "la", "Latin"},
        {"Fr", "language", "fr", "French"},
        {"Grk", "language", "el", "Greek"},
        {"Jap.", "language", "ja", "Japanese"},
        {"Latin  with a grain of salt", "language", "la", "Latin: with a grain of salt"},
        {"U.S.", "region", "", "U.S."},
        {"U.S", "region", "", "U.S."},
        {"Brit", "region", "", "British"},
        {"coll.", "register", "", "colloquial"},
        {"coll", "register", "", "colloquial"},
        {"vulg.", "register", "", "vulgar"},
        {"Med", "field", "", "medicine"},
        {"Law", "field", "", "law"},
        {"Math  Comp", "field", "", "mathematics, computing"},
        {"Hamlet", "quotation", "", "Hamlet"},
        {"Julius Caesar", "quotation", "", "Julius Caesar"},
        {"Hor.", "quotation", "", "Hor."},
        {"slightly drunk", "note", "", "slightly drunk"},
        {"dog  wolf", "note", "", "dog, wolf"},
        {"70  000  000", "note", "", "70,000,000"},
        {"", "note", "", ""},
    };
    for (const Case& c : cases) {
        const qz::Label label = qz::classify_label(c.text);
        // Kind and code are C strings, compared by their characters and not by address. A label
        // without a code must give "", since a null pointer would not equal it.
        EXPECT_STREQ(label.kind, c.kind) << c.text;
        EXPECT_STREQ(label.code, c.code) << c.text;
        EXPECT_EQ(label.name, c.name) << c.text;
    }
}

}  // namespace
