// Headings, head entries and paragraphs end to end: small e-texts run
// through the converter, with the trace, the class-file statements after
// the schema, standard output and the remarks file compared line by line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support.h"

namespace {

using Lines = std::vector<std::string>;

const std::size_t schema_lines = 299;

struct Conversion {
    test::Scratch_dir dir;
    test::Run_result run;
    Lines trace;
    Lines statements;  // class1.QZ after the schema
    Lines console;
    Lines remarks;

    explicit Conversion(const std::string& etext) {
        run = test::convert(dir, etext);
        trace = test::file_lines(dir.file("out_stre.txt"));
        Lines class_file = test::file_lines(dir.file("class1.QZ"));
        if (class_file.size() >= schema_lines) statements.assign(class_file.begin() + schema_lines, class_file.end());
        console = test::lines_of(run.out);
        remarks = test::file_lines(dir.file("remarks.qz"));
    }
};

// The head and paragraph of the worked example under its headings.
const char* const worked_example =
    "\n"
    "THESAURUS\n"
    "CLASS I\n"
    "WORDS EXPRESSING ABSTRACT RELATIONS\n"
    "SECTION I. EXISTENCE\n"
    "1. BEING, IN THE ABSTRACT\n"
    "     #1. Existence.-- N. existence, being; entity [Lat]. subsistence.\n";

TEST(Parsers, WorkedExampleOfHeadingsHeadAndParagraph) {
    Conversion c(worked_example);
    EXPECT_EQ(c.run.exit_status, 0);
    EXPECT_EQ(c.trace, (Lines{
        "0 THESAURUS",
        "  CLASS I WORDS EXPRESSING ABSTRACT RELATIONS",
        "      SECTION I. EXISTENCE",
        "        1. BEING- IN THE ABSTRACT",
        "\t\t\t  C=1:Existence <- N",
        "\t\t\t\tPARAG:Existence->N",
        "\t\t\t\t GRP:\\N\\1",
        "\t\t\t\t  Sgm:\\N\\1\\existence",
        "\t\t\t\t\texistence",
        "\t\t\t\t\tbeing",
        "\t\t\t\t  Sgm:\\N\\1\\entity",
        "\t\t\t\t\tentity",
        "\t\t\t\t\t=>[Lat]",
        "\t\t\t\t GRP:\\N\\2",
        "\t\t\t\t  Sgm:\\N\\2\\subsistence",
        "\t\t\t\t\tsubsistence",
    }));
    EXPECT_EQ(c.statements, (Lines{
        " Pof(CLASS I WORDS EXPRESSING ABSTRACT RELATIONS,0 THESAURUS)",
        " Ndx(0 THESAURUS,CLASS I WORDS EXPRESSING ABSTRACT RELATIONS:Partition)",
        " Pof(SECTION I. EXISTENCE,CLASS I WORDS EXPRESSING ABSTRACT RELATIONS)",
        " Ndx(CLASS I WORDS EXPRESSING ABSTRACT RELATIONS,SECTION I. EXISTENCE:Partition)",
        " Ndx(0 THESAURUS,SECTION I. EXISTENCE:Partition)",
        " Pof(1. BEING- IN THE ABSTRACT,SECTION I. EXISTENCE)",
        " Ndx(SECTION I. EXISTENCE,1. BEING- IN THE ABSTRACT:Partition)",
        " Ndx(CLASS I WORDS EXPRESSING ABSTRACT RELATIONS,1. BEING- IN THE ABSTRACT:Partition)",
        " Ndx(0 THESAURUS,1. BEING- IN THE ABSTRACT:Partition)",
        " Heads(1. BEING- IN THE ABSTRACT,Existence.1)",
        " Ndx(1. BEING- IN THE ABSTRACT,Existence.1:Head)",
        " Ndx(SECTION I. EXISTENCE,Existence.1:Head)",
        " Ndx(CLASS I WORDS EXPRESSING ABSTRACT RELATIONS,Existence.1:Head)",
        " Ndx(0 THESAURUS,Existence.1:Head)",
        "  Ref(Existence.1,1)",
        "Existence.1\\N:Parag",
        "Existence.1\\N\\1:Group",
        "Existence.1\\N\\1\\existence:Segm",
        " N(Existence.1\\N\\1\\existence,existence:Ne)",
        " N(Existence.1\\N\\1\\existence,being:Nb)",
        "Existence.1\\N\\1\\entity:Segm",
        " N(Existence.1\\N\\1\\entity,entity:Ne)",
        "Existence.1\\N\\2:Group",
        "Existence.1\\N\\2\\subsistence:Segm",
        " N(Existence.1\\N\\2\\subsistence,subsistence:Ns)",
    }));
    EXPECT_EQ(c.console, (Lines{
        "\t#1. Existence.-- N. existence, being; entity [Lat]. subsistence.",
        "\t\t\t  C=1:Existence <- N",
    }));
    EXPECT_EQ(c.remarks, (Lines{"Rem2:LINK(Remarks:(&Segm),Rem of:STR)", " Source(entity:Ne,Lat)"}));
    EXPECT_EQ(test::read_file(c.dir.file("out_dict.txt")),
              "NEXT PRINT NUM=4 List-count=4\n"
              "0\t being\t\t 1\n1\t entity\t\t 1\n2\t existence\t 1\n3\t subsistence\t 1\n"
              "TOTAL\t\t4\n");
    EXPECT_EQ(test::read_file(c.dir.file("out_comp.txt")),
              "NEXT PRINT NUM=4 List-count=4\n"
              "0\t being:Nb\t 1\n1\t entity:Ne\t 1\n2\t existence:Ne\t 1\n3\t subsistence:Ns\t 1\n"
              "TOTAL\t\t4\n");
    EXPECT_EQ(test::read_file(c.dir.file("words.qz")),
              " In(being:Nb,being:Wb)\n In(entity:Ne,entity:We)\n"
              " In(existence:Ne,existence:We)\n In(subsistence:Ns,subsistence:Ws)\n");
}


// One small e-text and the outputs it must give; an output left out is
// not compared.
struct Parse_case {
    const char* name;
    std::string etext;
    std::optional<Lines> trace;
    std::optional<Lines> statements;
    std::optional<Lines> console;
    std::optional<Lines> remarks;
};

void expect_outputs(const Parse_case& c) {
    SCOPED_TRACE(c.name);
    Conversion run(c.etext);
    EXPECT_EQ(run.run.exit_status, 0);
    EXPECT_EQ(run.run.err, "");
    if (c.trace) {
        EXPECT_EQ(run.trace, *c.trace);
    }
    if (c.statements) {
        EXPECT_EQ(run.statements, *c.statements);
    }
    if (c.console) {
        EXPECT_EQ(run.console, *c.console);
    }
    if (c.remarks) {
        EXPECT_EQ(run.remarks, *c.remarks);
    }
}

TEST(Parsers, HeadingLevelsAndNumbering) {
    const Parse_case cases[] = {
        {"numbering errors 501, 502, 503",
         "\nIntro\n1. ONE\n3. THREE\n2. TWO\n1. ONE AGAIN\n#1. Xy.-- N. zz.\n",
         Lines{"0 THESAURUS", "        1. ONE", "Error res=501,3. THREE", "        3. THREE",
               "Error res=502,2. TWO", "          2. TWO", "Error res=503,1. ONE AGAIN", "        1. ONE AGAIN",
               "\t\t\t  C=1:Xy <- N", "\t\t\t\tPARAG:Xy->N", "\t\t\t\t GRP:\\N\\1", "\t\t\t\t  Sgm:\\N\\1\\zz",
               "\t\t\t\t\tzz"},
         Lines{" Pof(1. ONE,0 THESAURUS)", " Ndx(0 THESAURUS,1. ONE:Partition)",
               " Pof(3. THREE,0 THESAURUS)", " Ndx(0 THESAURUS,3. THREE:Partition)",
               " Pof(2. TWO,3. THREE)", " Ndx(3. THREE,2. TWO:Partition)", " Ndx(0 THESAURUS,2. TWO:Partition)",
               " Pof(1. ONE AGAIN,0 THESAURUS)", " Ndx(0 THESAURUS,1. ONE AGAIN:Partition)",
               " Heads(1. ONE AGAIN,Xy.1)", " Ndx(1. ONE AGAIN,Xy.1:Head)", " Ndx(0 THESAURUS,Xy.1:Head)",
               "  Ref(Xy.1,1)", "Xy.1\\N:Parag", "Xy.1\\N\\1:Group", "Xy.1\\N\\1\\zz:Segm",
               " N(Xy.1\\N\\1\\zz,zz:Nz)"},
         Lines{"Error res=501,3. THREE", "Error res=502,2. TWO", "Error res=503,1. ONE AGAIN",
               "\t         #1. Xy.-- N. zz.", "\t\t\t  C=1:Xy <- N"},
         Lines{}},
        {"numbering without errors: 1, 2, 1 and back to 2",
         "\nSECTION I\n1. A\n2. B\n1. C\n2. D\n3. E\n1. F\n2. G\n",
         Lines{"      SECTION I", "        1. A", "        2. B", "          1. C", "          2. D", "          3. E",
               "Error res=503,1. F", "        1. F", "        2. G"},
         std::nullopt, std::nullopt, std::nullopt},
        {"parenthesised, other, one-character and period headings",
         "\nIntro\nSECTION I\n(1) Simple\n(a) other\nPlain words\nI\nNTRODUCTION\n. SECTION II\n#2. Ab.-- N. cd.\n",
         Lines{"0 THESAURUS", "      SECTION I", "            -1- SIMPLE", "              -A- OTHER",
               "                PLAIN WORDS", "                INTRODUCTION", "      SECTION II",
               "\t\t\t  C=2:Ab <- N", "\t\t\t\tPARAG:Ab->N", "\t\t\t\t GRP:\\N\\1", "\t\t\t\t  Sgm:\\N\\1\\cd",
               "\t\t\t\t\tcd"},
         Lines{" Pof(SECTION I,0 THESAURUS)", " Ndx(0 THESAURUS,SECTION I:Partition)",
               " Pof(-1- SIMPLE,SECTION I)", " Ndx(SECTION I,-1- SIMPLE:Partition)",
               " Ndx(0 THESAURUS,-1- SIMPLE:Partition)",
               " Pof(-A- OTHER,-1- SIMPLE)", " Ndx(-1- SIMPLE,-A- OTHER:Partition)",
               " Ndx(SECTION I,-A- OTHER:Partition)", " Ndx(0 THESAURUS,-A- OTHER:Partition)",
               " Pof(PLAIN WORDS,-A- OTHER)", " Ndx(-A- OTHER,PLAIN WORDS:Partition)",
               " Ndx(-1- SIMPLE,PLAIN WORDS:Partition)", " Ndx(SECTION I,PLAIN WORDS:Partition)",
               " Ndx(0 THESAURUS,PLAIN WORDS:Partition)",
               " Pof(INTRODUCTION,-A- OTHER)", " Ndx(-A- OTHER,INTRODUCTION:Partition)",
               " Ndx(-1- SIMPLE,INTRODUCTION:Partition)", " Ndx(SECTION I,INTRODUCTION:Partition)",
               " Ndx(0 THESAURUS,INTRODUCTION:Partition)",
               " Pof(SECTION II,0 THESAURUS)", " Ndx(0 THESAURUS,SECTION II:Partition)",
               " Heads(SECTION II,Ab.2)", " Ndx(SECTION II,Ab.2:Head)", " Ndx(0 THESAURUS,Ab.2:Head)",
               "  Ref(Ab.2,2)", "Ab.2\\N:Parag", "Ab.2\\N\\1:Group", "Ab.2\\N\\1\\cd:Segm", " N(Ab.2\\N\\1\\cd,cd:Nc)"},
         std::nullopt, std::nullopt},
        {"headings that are empty or a lone ( are other headings",
         "\n.x\n. (\nSECTION I\n. (\n",
         Lines{"0 THESAURUS", "0 THESAURUS", "      SECTION I", "                -"},
         Lines{" Pof(SECTION I,0 THESAURUS)", " Ndx(0 THESAURUS,SECTION I:Partition)", " Pof(-,SECTION I)",
               " Ndx(SECTION I,-:Partition)", " Ndx(0 THESAURUS,-:Partition)"},
         Lines{}, Lines{}},
        {"a run of headings at the end of the input",
         "\nIntro\nSECTION I\n", Lines{"0 THESAURUS", "      SECTION I"}, std::nullopt, Lines{}, std::nullopt},
    };
    for (const Parse_case& c : cases) expect_outputs(c);
}

TEST(Parsers, EachClassHasItsOwnFile) {
    Conversion c("\nCLASS I\nfirst class words\n#1. Aa.-- N. aa.\n\nCLASS II\nsecond class, words\n#2. Bb.-- N. bb.\n"
                 "\nClass III\nthird\n");
    EXPECT_EQ(c.trace[0], "  CLASS I first class words");
    EXPECT_EQ(c.statements, (Lines{" Heads(CLASS I first class words,Aa.1)", " Ndx(CLASS I first class words,Aa.1:Head)",
                                   "  Ref(Aa.1,1)", "Aa.1\\N:Parag", "Aa.1\\N\\1:Group", "Aa.1\\N\\1\\aa:Segm",
                                   " N(Aa.1\\N\\1\\aa,aa:Na)"}));
    EXPECT_EQ(test::file_lines(c.dir.file("class2.qz")),
              (Lines{" Heads(CLASS II second class- words,Bb.2)", " Ndx(CLASS II second class- words,Bb.2:Head)",
                     "  Ref(Bb.2,2)", "Bb.2\\N:Parag", "Bb.2\\N\\1:Group", "Bb.2\\N\\1\\bb:Segm",
                     " N(Bb.2\\N\\1\\bb,bb:Nb)"}));
    EXPECT_EQ(test::read_file(c.dir.file("class3.qz")), "");
    EXPECT_EQ(c.trace.back(), "  CLASS III third");
}

TEST(Parsers, HeadEntries) {
    const Parse_case cases[] = {
        {"no name: Vigor", "#5. -- N. aa.\n", std::nullopt,
         Lines{"  Ref(Vigor.5,5)", "Vigor.5\\N:Parag", "Vigor.5\\N\\1:Group", "Vigor.5\\N\\1\\aa:Segm",
               " N(Vigor.5\\N\\1\\aa,aa:Na)"},
         Lines{"\t            #5. -- N. aa.", "\t\t\t  C=5:Vigor <- N"}, std::nullopt},
        {"223. without #", "223. Sample.-- N. aa.\n", std::nullopt, std::nullopt,
         Lines{"\t    223. Sample.-- N. aa.", "\t\t\t  C=223:Sample <- N"}, std::nullopt},
        {"noun mark right after the name", "#6. Ab. N. cd.\n", std::nullopt, std::nullopt,
         Lines{"\t           #6. Ab. N. cd.", "\t\t\t  C=6:Ab <- N"}, std::nullopt},
        {"other mark after the name", "#7. Ab. V. cd.\n",
         Lines{"Error res=777,#7. Ab. V. cd.", "Error res=888,#7. Ab. V. cd.", "Error res=999,#7. Ab. V. cd.",
               "\t\t\t  C=7:Ab", "\t\t\t\tPARAG:Ab->"},
         Lines{"  Ref(Ab.7,7)", "Ab.7\\:Parag"}, std::nullopt, std::nullopt},
        {"phrase paragraphs: first kept, later skipped",
         "#8. Ab.-- Phr. cd ef.\nPhr. skipped words\nmore skipped\n  V. gh.\n",
         std::nullopt,
         Lines{"  Ref(Ab.8,8)", "Ab.8\\Phr:Parag", "Ab.8\\Phr\\1:Group", "Ab.8\\Phr\\1\\cd ef:Segm",
               " Phr(Ab.8\\Phr\\1\\cd ef,cd ef:Phrc)", "Ab.8\\V:Parag", "Ab.8\\V\\1:Group", "Ab.8\\V\\1\\gh:Segm",
               " V(Ab.8\\V\\1\\gh,gh:Vg)"},
         std::nullopt, std::nullopt},
        {"name that is no word", "#9. 5.-- N. aa.\n", Lines{"Error res=555,#9. 5.-- N. aa.", "\t\t\t  C=9:??? <- N",
                                                         "\t\t\t\tPARAG:???->N", "\t\t\t\t GRP:\\N\\1",
                                                         "\t\t\t\t  Sgm:\\N\\1\\aa", "\t\t\t\t\taa"},
         std::nullopt, std::nullopt, std::nullopt},
        {"two-field cross reference", "#10. {see. 12} Ab.-- N. cd.\n", std::nullopt,
         Lines{"  Ref(Ab.10,10)", "  Rel(Ab.10,see,12)", "Ab.10\\N:Parag", "Ab.10\\N\\1:Group",
               "Ab.10\\N\\1\\cd:Segm", " N(Ab.10\\N\\1\\cd,cd:Nc)"},
         Lines{"\t#10. {see. 12} Ab.-- N. cd.", "\t\t\t  C=10:Ab,{see=12} <- N"}, std::nullopt},
        {"three-field cross reference", "#11. {see. 12, 13} Ab.-- N. cd.\n", std::nullopt, std::nullopt,
         Lines{"\t#11. {see. 12, 13} Ab.-- N. cd.", "\t\t\t  C=11:Ab,{see=12,13} <- N"}, std::nullopt},
        {"malformed cross reference", "#12. {12} Ab.-- N. cd.\n",
         Lines{"Error res=444,#12. {12} Ab.-- N. cd.", "Error res=555,#12. {12} Ab.-- N. cd.",
               "\t\t\t  C=12:???, name2=Ab,{12=} <- N", "\t\t\t\tPARAG:???->N", "\t\t\t\t GRP:\\N\\1",
               "\t\t\t\t  Sgm:\\N\\1\\cd", "\t\t\t\t\tcd"},
         Lines{"  Ref(???-Ab.12,12)", "  Rel(???-Ab.12,12,)", "???-Ab.12\\N:Parag", "???-Ab.12\\N\\1:Group",
               "???-Ab.12\\N\\1\\cd:Segm", " N(???-Ab.12\\N\\1\\cd,cd:Nc)"},
         std::nullopt, std::nullopt},
        {"two descriptions", "#13. Ab [first desc] [second desc].-- N. cd.\n", std::nullopt,
         Lines{"  Ref(Ab.13,13)", "  Desc(Ab.13,\"first desc\")", "  Desc(Ab.13,\"second desc\")", "Ab.13\\N:Parag",
               "Ab.13\\N\\1:Group", "Ab.13\\N\\1\\cd:Segm", " N(Ab.13\\N\\1\\cd,cd:Nc)"},
         Lines{"\t#13. Ab [first desc] [second desc].-- N. cd.", "\t\t\t  C=13:Ab -->first desc-->second desc <- N"},
         std::nullopt},
        {"second name", "#14. Ab. Cd.-- N. ef.\n", std::nullopt, std::nullopt,
         Lines{"\t    #14. Ab. Cd.-- N. ef.", "\t\t\t  C=14:Ab, name2=Cd <- N"}, std::nullopt},
        {"head entry line at the end", "#15.\n", Lines{"Error res=555,", "Error res=777,", "Error res=888,",
                                                   "Error res=999,", "\t\t\t  C=15:???", "\t\t\t\tPARAG:???->"},
         Lines{"  Ref(???.15,15)", "???.15\\:Parag"}, std::nullopt, std::nullopt},
    };
    for (const Parse_case& c : cases) expect_outputs(c);
}

Lines with_header(Lines remarks) {
    remarks.insert(remarks.begin(), "Rem2:LINK(Remarks:(&Segm),Rem of:STR)");
    return remarks;
}

TEST(Parsers, Paragraphs) {
    const std::string quote58(58, 'q');
    const Parse_case cases[] = {
        {"paragraph that ends at once", "#1. Ab.-- N.\n", Lines{"\t\t\t  C=1:Ab <- N", "\t\t\t\tPARAG:Ab->N"},
         Lines{"  Ref(Ab.1,1)", "Ab.1\\N:Parag"}, std::nullopt, Lines{}},
        {"long bracketed text at the start is a description",
         "#1. Ab.-- N. [a description longer than forty characters, with a comma] cd.\n",
         Lines{"\t\t\t  C=1:Ab <- N", "\t\t\t\tPARAG:Ab->N",
               "\t\t\t\t\t=>[a description longer than forty characters, with a comma]", "\t\t\t\t GRP:\\N\\1",
               "\t\t\t\t  Sgm:\\N\\1\\cd", "\t\t\t\t\tcd"},
         std::nullopt, std::nullopt,
         with_header({" Desc(Ab.1,\"a description longer than forty characters, with a comma\")"})},
        {"short title with delimiters, titled groups counted",
         "#1. Ab.-- N. [a, b] cd. [Lat] ef. gh.\n",
         Lines{"\t\t\t  C=1:Ab <- N", "\t\t\t\tPARAG:Ab->N", "\t\t\t\t\t=>[a, b]", "\t\t\t\t GRP:\\N\\a- b",
               "\t\t\t\t  Sgm:\\N\\a- b\\cd", "\t\t\t\t\tcd", "\t\t\t\t\t=>[Lat]", "\t\t\t\t GRP:\\N\\Lat",
               "\t\t\t\t  Sgm:\\N\\Lat\\ef", "\t\t\t\t\tef", "\t\t\t\t GRP:\\N\\3", "\t\t\t\t  Sgm:\\N\\3\\gh",
               "\t\t\t\t\tgh"},
         std::nullopt, std::nullopt, Lines{}},
        {"segments: word-named, titled, numbered",
         "#1. Ab.-- N. cd; [title] ef; 12 gh; [#1] ij.\n",
         Lines{"\t\t\t  C=1:Ab <- N", "\t\t\t\tPARAG:Ab->N", "\t\t\t\t GRP:\\N\\1", "\t\t\t\t  Sgm:\\N\\1\\cd",
               "\t\t\t\t\tcd", "\t\t\t\t\t=>[title]", "\t\t\t\t  Sgm:\\N\\1\\title", "\t\t\t\t\tef",
               "\t\t\t\t  Sgm:\\N\\1\\3", "\t\t\t\t\t  ???>12", "\t\t\t\t\tgh", "\t\t\t\t\t=>[#1]",
               "\t\t\t\t  Sgm:\\N\\1\\#1", "\t\t\t\t\tij"},
         Lines{"  Ref(Ab.1,1)", "Ab.1\\N:Parag", "Ab.1\\N\\1:Group", "Ab.1\\N\\1\\cd:Segm", " N(Ab.1\\N\\1\\cd,cd:Nc)",
               "Ab.1\\N\\1\\title:Segm", " N(Ab.1\\N\\1\\title,ef:Ne)", "Ab.1\\N\\1\\3:Segm",
               " N(Ab.1\\N\\1\\3,gh:Ng)", "Ab.1\\N\\1\\#1:Segm", " N(Ab.1\\N\\1\\#1,ij:Ni)"},
         std::nullopt, Lines{}},
        {"quoted texts: used as words up to 60 characters",
         "#1. Ab.-- N. \"a, quote\" cd; \"" + quote58 + "\"; \"" + quote58 + "q\" ef; \"\".\n",
         Lines{"\t\t\t  C=1:Ab <- N", "\t\t\t\tPARAG:Ab->N", "\t\t\t\t\t=>\"a, quote\"", "\t\t\t\t GRP:\\N\\1",
               "\t\t\t\t  Sgm:\\N\\1\\a  quote", "\t\t\t\t\ta  quote", "\t\t\t\t\tcd",
               "\t\t\t\t\t=>\"" + quote58 + "\"", "\t\t\t\t  Sgm:\\N\\1\\" + quote58, "\t\t\t\t\t" + quote58,
               "\t\t\t\t\t=>\"" + quote58 + "q\"", "\t\t\t\t  Sgm:\\N\\1\\ef", "\t\t\t\t\tef",
               "\t\t\t\t\t=>\"\"", "\t\t\t\t  Sgm:\\N\\1\\", "\t\t\t\t\t"},
         Lines{"  Ref(Ab.1,1)", "Ab.1\\N:Parag", "Ab.1\\N\\1:Group", "Ab.1\\N\\1\\a  quote:Segm",
               " N(Ab.1\\N\\1\\a  quote,a  quote:Na)", " N(Ab.1\\N\\1\\a  quote,cd:Nc)",
               "Ab.1\\N\\1\\" + quote58 + ":Segm", " N(Ab.1\\N\\1\\" + quote58 + "," + quote58 + ":Nq)",
               "Ab.1\\N\\1\\ef:Segm", " N(Ab.1\\N\\1\\ef,ef:Ne)", "Ab.1\\N\\1\\:Segm", " N(Ab.1\\N\\1\\,:N)"},
         std::nullopt, Lines{}},
        {"references after &c.",
         "#1. Ab.-- N. cd &c. (ef) 12; gh &c. n.; ij &c.; kl.\n",
         Lines{"\t\t\t  C=1:Ab <- N", "\t\t\t\tPARAG:Ab->N", "\t\t\t\t GRP:\\N\\1", "\t\t\t\t  Sgm:\\N\\1\\cd",
               "\t\t\t\t\tcd", "\t\t\t\t\t&c.(ef)  12", "\t\t\t\t  Sgm:\\N\\1\\gh", "\t\t\t\t\tgh",
               "\t\t\t\t\t&c.->n.", "\t\t\t\t  Sgm:\\N\\1\\ij", "\t\t\t\t\tij", "\t\t\t\t\t&c.???;",
               "\t\t\t\t\tkl"},
         std::nullopt, std::nullopt, Lines{}},
        {"cross references, parentheses, angle groups and others",
         "#1. Ab.-- N. cd {see. 12, 13} ef {xy. 4} (see 12) <ab> ! 5 gh.\n",
         Lines{"\t\t\t  C=1:Ab <- N", "\t\t\t\tPARAG:Ab->N", "\t\t\t\t GRP:\\N\\1", "\t\t\t\t  Sgm:\\N\\1\\cd",
               "\t\t\t\t\tcd", "\t\t\t\t\t=>{see,12,13}", "\t\t\t\t\tef", "\t\t\t\t\t=>{xy,4,}",
               "\t\t\t\t\t=>(see 12)", "\t\t\t\t\t=></<ab >/>", "\t\t\t\t\t=>!", "\t\t\t\t\t  ???>5",
               "\t\t\t\t\tgh"},
         std::nullopt, std::nullopt, Lines{}},
        {"remarks: source, remark on the head, remark on a segment",
         "#1. Ab.-- N. cd [source, text]; [a, remark] ef; [gh] [after title].\n", std::nullopt, std::nullopt,
         std::nullopt,
         with_header({" Source(cd:Nc,source  text)", " Rem2(Ab.1,\"a, remark\")",
                      " Rem2(Ab.1\\N\\1\\gh,\"after title\")"})},
        {"phrases count their words", "#1. Ab.-- N. state of being, being.\n", std::nullopt, std::nullopt,
         std::nullopt, Lines{}},
    };
    for (const Parse_case& c : cases) expect_outputs(c);
}

TEST(Parsers, PhrasesCountWordsAndKeys) {
    Conversion c("#1. Ab.-- N. state of being, being.\n");
    EXPECT_EQ(test::read_file(c.dir.file("out_dict.txt")),
              "NEXT PRINT NUM=3 List-count=3\n0\t being\t\t 2\n1\t of\t\t 1\n2\t state\t\t 1\nTOTAL\t\t4\n");
    EXPECT_EQ(test::read_file(c.dir.file("out_comp.txt")),
              "NEXT PRINT NUM=2 List-count=2\n0\t being:Nb\t 1\n1\t state of being:Ns\t 1\nTOTAL\t\t2\n");
    EXPECT_EQ(test::read_file(c.dir.file("words.qz")),
              " In(being:Nb,being:Wb)\n In(state of being:Ns,state:Ws)\n In(state of being:Ns,of:Wo)\n"
              " In(state of being:Ns,being:Wb)\n");
}

// The real e-text: every head entry line gives a head, and every class
// heading a class file. This revision has no heading for the first class,
// so its first class heading, "CLASS II", still writes to class1.QZ.
TEST(Parsers, RealEtextHeadsAndClassFiles) {
    const std::string path = test::real_etext_path();
    if (path.empty()) GTEST_SKIP() << "the shared e-text is not here (../shared/data)";
    const std::string etext = test::read_file(path);
    int head_entry_lines = 0;
    int class_headings = 0;
    for (const std::string& line : test::lines_of(etext)) {
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        if (line[first] == '#') ++head_entry_lines;
        if (line.compare(first, 6, "CLASS ") == 0 && line.find_first_not_of("IVX \r", first + 6) == std::string::npos)
            ++class_headings;
    }
    ASSERT_GT(head_entry_lines, 1000);
    ASSERT_EQ(class_headings, 5);

    Conversion c(etext);
    EXPECT_EQ(c.run.exit_status, 0);
    int summaries = 0;
    int entry_lines = 0;
    for (const std::string& line : c.console) {
        if (line.rfind("\t\t\t  C=", 0) == 0) ++summaries;
        else if (line.rfind("\t", 0) == 0) ++entry_lines;
    }
    EXPECT_EQ(entry_lines, head_entry_lines);
    EXPECT_EQ(summaries, head_entry_lines);
    EXPECT_GT(c.statements.size(), 1000u);
    for (int n = 2; n <= class_headings; ++n) {
        const std::string name = "class" + std::to_string(n) + ".qz";
        EXPECT_GT(test::file_lines(c.dir.file(name)).size(), 1000u) << name;
    }
    EXPECT_FALSE(test::file_exists(c.dir.file("class" + std::to_string(class_headings + 1) + ".qz")));
}

}  // namespace
