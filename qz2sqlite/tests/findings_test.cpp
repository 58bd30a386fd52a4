// The integrity report on small hand-made loads: one fixture with a finding
// of every kind, and texts that would be SQL if anything built SQL from them.
#include <gtest/gtest.h>

#include "support.h"

namespace {

using namespace qz_test;
using Rows = std::vector<std::string>;

// The path comes from a macro set by the build. With no `-o` argument, a run here leaves its
// database at thesaurus.sqlite in the folder it is given.
const std::string program = QZ2SQLITE_PATH;

// The declarations the fixtures need, in the converter's forms.
const std::string schema =
    "W:CLASS()\n"
    "Group:CLASS(ParGro\\Parag,GroSeg\\Segments,GENLK=ParGro)\n"
    "Segm:CLASS(GroSeg\\Group,GENLK=GroSeg)\n"
    "Parag:CLASS(HeaPar\\Head,ParGro\\Groups,GENLK=HeaPar)\n"
    "Ref:LINK(Numeric Reference:{&Head},Head:{&Ref})\n"
    "In:LINK(Words:(&List),Head:{&W})\n"
    "Desc:LINK(Description:{&Head},desc_of:STR)\n"
    "Rel:LINK(relate to:{&Head},uses:{&Reltype},rel-from:{&Ref})\n"
    "HeaPar:LINK(Part of speach:{&Head},Name:STR,Head:Parag)\n"
    "ParGro:LINK(Groups:{&Parag},Name:STR,Parag:Group)\n"
    "GroSeg:LINK(Segments:{&Group},Name:STR,Group:Segm)\n"
    "N:LINK(Nouns:{&Segm},Segm:{&N})\n"
    " CATEG(Part,SUPER)\n"
    " ISA(Head,Part)\n"
    " CATEG(List,SUPER)\n"
    " ISA(N,List)\n"
    " CATEG(N,SUPER)\n"
    " ISA(Na,N)\n"
    " ISA(Nb,N)\n"
    " CATEG(W,SUPER)\n"
    " ISA(Wa,W)\n"
    " ISA(Wb,W)\n";  // 22 lines

// Writes the five input files of one load into `folder`. `class1`, `words` and `dictionary` vary
// by test; the schema, the remarks declaration and out_comp.txt are fixed, so what they add to the
// findings is the same in each test.
void write_load(const fs::path& folder, const std::string& class1, const std::string& words,
                const std::string& dictionary) {
    write_file(folder / "class1.QZ", schema + class1);
    write_file(folder / "remarks.qz", "Rem2:LINK(Remarks:(&Segm),Rem of:STR)\n");
    write_file(folder / "words.qz", words);
    write_file(folder / "out_dict.txt", dictionary);
    // This dictionary adds up: the header says one entry counting 1, there is one entry of 1, and
    // TOTAL is 1. A dictionary mismatch can therefore come only from the `dictionary` text a test
    // passes.
    write_file(folder / "out_comp.txt", "NEXT PRINT NUM=1 List-count=1\n0\t a:Na\t\t 1\nTOTAL\t\t1\n");
}

// The load has to succeed although it is full of faults, since findings are reported and do not
// change the exit status. The whole list is compared, so a surplus finding fails the test just as
// a missing one does.
TEST(Findings, OneOfEveryKind) {
    Scratch folder;
    write_load(folder.path(),
               "  Ref(A.1,1)\n"                  // 23
               "A.1\\N:Parag\n"                  // 24
               "A.1\\N\\1:Group\n"               // 25
               "A.1\\N\\1\\a:Segm\n"             // 26
               " N(A.1\\N\\1\\a,a:Na)\n"         // 27
               " N(A.1\\N\\1\\a,b:Nq)\n"         // 28 a class nothing names
               " N(A.1\\N\\1\\a,c:Group)\n"      // 29 a class that does not fit
               " N(A.1\\N\\1\\a,\"quoted\")\n"   // 30 a text where an object is wanted
               "A.1\\N\\1\\a:Segm\n"             // 31 declared twice
               "A.1\\N\\2:Group\n"               // 32 a group without words
               "A.1\\N\\2\\x:Segm\n"             // 33 a segment without words
               "  Ref(B.2,1)\n"                  // 34 the number of A.1
               "  Rel(B.2,a,9)\n"                // 35 no head 9
               " Phr(B.2\\Phr\\1\\p,p:Na)\n"     // 36 no link Phr: its bare arguments stay texts
               "not a line of the format\n",     // 37
               " In(a:Na,a:Wa)\n"
               " In(zz:Na,zz:Wz)\n",             // no class file uses zz:Na
               "NEXT PRINT NUM=2 List-count=2\n0\t a\t\t 1\nTOTAL\t\t5\n");
    const Outcome r = run({program}, folder.path());
    // Stops the test here, because the checks below read a database that only a successful load
    // provides.
    ASSERT_EQ(r.status, 0) << r.err;
    // Ordering by id makes the sequence part of the test: findings tied to reading a line come
    // first, in file order, and those that need the whole load, such as unknown classes and unused
    // keys, follow.
    EXPECT_EQ(rows(folder / "thesaurus.sqlite", "SELECT kind, file, line, text, detail FROM findings ORDER BY id"),
              (Rows{
                  "misfit_argument|class1.QZ|29| N(A.1\\N\\1\\a,c:Group)|argument 2 (role 'Segm', typed {&N}): "
                  "the class 'Group' is not 'N' nor a member of it",
                  "misfit_argument|class1.QZ|30| N(A.1\\N\\1\\a,\"quoted\")|argument 2 (role 'Segm', typed {&N}): "
                  "a quoted text where an object is wanted",
                  "declared_twice|class1.QZ|31|A.1\\N\\1\\a:Segm|first declared in class1.QZ:26",
                  "shared_number|class1.QZ|34|  Ref(B.2,1)|the number '1' is also the number of A.1 (class1.QZ:23)",
                  "undeclared_link|class1.QZ|36| Phr(B.2\\Phr\\1\\p,p:Na)|no declaration of the link 'Phr' comes "
                  "before this line",
                  "unfit_line|class1.QZ|37|not a line of the format|no leading space and no colon",
                  "dictionary_mismatch|out_dict.txt|1|NEXT PRINT NUM=2 List-count=2|the header counts 2 and 2 "
                  "entries; the file has 1",
                  "dictionary_mismatch|out_dict.txt|3|TOTAL\t\t5|the TOTAL line says 5; the counts add up to 1",
                  "unknown_class|class1.QZ|5|Ref:LINK(Numeric Reference:{&Head},Head:{&Ref})|the role 'Head' is "
                  "typed {&Ref}, and no declaration names the class 'Ref'",
                  "unknown_class|class1.QZ|8|Rel:LINK(relate to:{&Head},uses:{&Reltype},rel-from:{&Ref})|the role "
                  "'uses' is typed {&Reltype}, and no declaration names the class 'Reltype'",
                  "unknown_class|class1.QZ|8|Rel:LINK(relate to:{&Head},uses:{&Reltype},rel-from:{&Ref})|the role "
                  "'rel-from' is typed {&Ref}, and no declaration names the class 'Ref'",
                  "unknown_class|class1.QZ|28| N(A.1\\N\\1\\a,b:Nq)|no declaration names the class 'Nq' (1 use)",
                  "unknown_class|words.qz|2| In(zz:Na,zz:Wz)|no declaration names the class 'Wz' (1 use)",
                  "dangling_cross_ref|class1.QZ|35|  Rel(B.2,a,9)|no head has the number '9'",
                  "unused_index_entry|words.qz|2|zz:Na|no word statement of a class file has this word key",
                  "unindexed_word_key|class1.QZ|28|b:Nq|no statement of the word index has this word key first",
                  "unindexed_word_key|class1.QZ|29|c:Group|no statement of the word index has this word key first",
                  "empty_group|class1.QZ|32|A.1\\N\\2:Group|no segment of this group has a word",
                  "empty_segment|class1.QZ|33|A.1\\N\\2\\x:Segm|no word statement names this segment",
              }));
    // The report counts them by kind, with the first examples.
    EXPECT_NE(r.out.find("  lines that fit no form: 1\n    class1.QZ:37: not a line of the format\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("  classes that no declaration or category names: 5\n"), std::string::npos);
    EXPECT_NE(r.out.find("  dictionary figures that do not add up: 2\n"), std::string::npos);
}

// A remark whose first argument is a head, where the declaration wants a segment, is reported as a
// misfit and still stored under that head.
TEST(Findings, RemarkOnAHeadNamesTheHead) {
    Scratch folder;
    // An empty word index and a dictionary of zero entries, with zero in the header and in TOTAL,
    // keep the figures consistent.
    write_load(folder.path(), "  Ref(A.1,1)\n", "", "NEXT PRINT NUM=0 List-count=0\nTOTAL\t\t0\n");
    write_file(folder / "remarks.qz", "Rem2:LINK(Remarks:(&Segm),Rem of:STR)\n Rem2(A.1,\"on the head\")\n");
    const Outcome r = run({program}, folder.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path db = folder / "thesaurus.sqlite";
    // The filter is needed because the schema alone gives unknown_class findings, for Ref and
    // Reltype.
    EXPECT_EQ(rows(db, "SELECT kind, line, detail FROM findings WHERE kind = 'misfit_argument'"),
              (Rows{"misfit_argument|2|argument 1 (role 'Remarks', typed (&Segm)): it names the Head 'A.1'"}));
    EXPECT_EQ(rows(db, "SELECT head, kind, text FROM remarks"), (Rows{"A.1|remark|on the head"}));
}

// Texts that would change what SQL does, were any SQL built from the load.
TEST(Findings, TextsReachTheDatabaseAsData) {
    // Holds a quote, a bracket, a semicolon and an SQL comment mark, but no comma, colon,
    // backslash or double quote, which have a meaning in the load format. It can therefore stand
    // unquoted as a segment name and as a word key.
    const std::string evil = "x'); DROP TABLE statements; --";
    Scratch folder;
    // The text is placed in each kind of position the checks below read back: a quoted
    // description, a segment name, a word key, the word index and a dictionary entry. The head
    // carries a quote and a semicolon of its own.
    write_load(folder.path(),
               "  Ref(O'Brien;.1,1)\n"
               "  Desc(O'Brien;.1,\"" + evil + " \"quoted\", (bracketed)\")\n"
               "O'Brien;.1\\N:Parag\n"
               "O'Brien;.1\\N\\1:Group\n"
               "O'Brien;.1\\N\\1\\" + evil + ":Segm\n"
               " N(O'Brien;.1\\N\\1\\" + evil + "," + evil + ":Na)\n",
               " In(" + evil + ":Na," + evil + ":Wa)\n",
               "NEXT PRINT NUM=1 List-count=1\n0\t " + evil + "\t 1\nTOTAL\t\t1\n");
    const Outcome r = run({program}, folder.path());
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path db = folder / "thesaurus.sqlite";
    // The four are Ref, Desc and N from class1.QZ and In from words.qz; declarations are not
    // counted as statements. The query would also fail if the table had been dropped.
    EXPECT_EQ(rows(db, "SELECT count(*) FROM statements"), Rows{"4"});
    // The doubled quote belongs to this query's own SQL literal and matches the head O'Brien;.1.
    // The description must come back with its inner quotes and brackets, the word without its
    // class Na.
    EXPECT_EQ(rows(db, "SELECT text FROM entry WHERE head = 'O''Brien;.1' AND kind IN ('description', 'word')"),
              (Rows{evil + " \"quoted\", (bracketed)", evil}));
    EXPECT_EQ(rows(db, "SELECT word, head, segment FROM synonyms"), (Rows{evil + "|O'Brien;.1|" + evil}));
    // Only the key from out_dict.txt is expected; the entry of out_comp.txt must not appear under
    // 'words'.
    EXPECT_EQ(rows(db, "SELECT key FROM frequencies WHERE dictionary = 'words'"), Rows{evil});
}

}  // namespace
