// End to end: qz2sqlite run on a folder of converter outputs, the database
// and the report read back. The golden load uses the reviewed outputs of
// the sample e-text (tests/golden/sample).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "support.h"

namespace {

using namespace qz_test;
using Rows = std::vector<std::string>;

const std::string program = QZ2SQLITE_PATH;

// The suite's one load is shared by its tests, so a test here may only read: a change to the
// folder or the database would show in the tests after it. Tests that need a folder of their own
// use plain TEST with a local Scratch.
class SampleLoad : public ::testing::Test {
protected:
    // GoogleTest calls this once, before the suite's first test. The sample outputs must be in the
    // folder before the program runs there. The outcome is only stored here;
    // LoadsAndPrintsTheReviewedReport checks its status.
    static void SetUpTestSuite() {
        folder_ = new Scratch;
        copy_sample_outputs(folder_->path());
        result_ = new Outcome(run({program}, folder_->path()));
    }
    static void TearDownTestSuite() {
        delete result_;
        delete folder_;
    }
    // Opens the name the program gives its database when no -o is passed. A row comes back as one
    // string, its columns joined by "|", with "~" where a column has no value.
    static Rows query(const std::string& sql) { return rows(*folder_ / "thesaurus.sqlite", sql); }

    static Scratch* folder_;
    static Outcome* result_;
};
Scratch* SampleLoad::folder_ = nullptr;
Outcome* SampleLoad::result_ = nullptr;

// The report must equal the golden file byte for byte, so a change of wording or spacing in the
// report means a new golden file too. Standard error must stay empty even on success.
TEST_F(SampleLoad, LoadsAndPrintsTheReviewedReport) {
    EXPECT_EQ(result_->status, 0);
    EXPECT_EQ(result_->err, "");
    EXPECT_EQ(result_->out, read_file(QZ_GOLDEN_DIR "/sample_report.txt"));
}

// The table counts are fixed numbers, but the line count is compared with a second query: the
// lines of the files not named out_ must equal the rows made from them. Objects without a seq are
// left out of that sum, since they have no line of their own.
TEST_F(SampleLoad, RowsPerTable) {
    const std::pair<const char*, const char*> counts[] = {
        {"files", "7"},      {"classes", "5"},          {"class_members", "5"}, {"links", "17"},
        {"link_roles", "38"}, {"categories", "8"},      {"category_members", "270"},
        {"objects", "223"},  {"statements", "194"},     {"frequencies", "133"}, {"findings", "4"},
    };
    for (const auto& [table, count] : counts)
        EXPECT_EQ(query(std::string("SELECT count(*) FROM ") + table), Rows{count}) << table;
    // Every line of the load files is a declaration or a statement.
    EXPECT_EQ(query("SELECT sum(lines) FROM files WHERE name NOT LIKE 'out_%'"),
              query("SELECT (SELECT count(*) FROM statements) + (SELECT count(*) FROM classes) + "
                    "(SELECT count(*) FROM links) + (SELECT count(*) FROM categories) + "
                    "(SELECT count(*) FROM category_members) + (SELECT count(*) FROM objects WHERE seq IS NOT NULL)"));
}

// SELECT * fixes the number and order of the view's columns as well as their values. "fact" stands
// under two heads and gives one row for each; for "metaphysics" the group column holds a name,
// "Study of being", instead of a number.
TEST_F(SampleLoad, Synonyms) {
    EXPECT_EQ(query("SELECT * FROM synonyms WHERE word = 'fact' ORDER BY seq"),
              (Rows{"fact|Nf|Being.1|N|1|fact|matter of fact|class1.QZ|324|324|fact|being, existence, presence, reality",
                    "fact|Nf|Truth-Fact.3|N|1|fact||class1.QZ|407|407|fact|truth, verity, certainty"}));
    EXPECT_EQ(query("SELECT head, grp, segment, other_words FROM synonyms WHERE word = 'metaphysics'"),
              (Rows{"Being.1|Study of being|ontology|ontology"}));
}

// One line can give several rows: 430 yields both the names and the number of the head, so kind is
// needed as a second sort key to fix their order. A segment takes its name from its first word,
// which then follows as a word row: 434 segment "space", 435 word "space".
TEST_F(SampleLoad, WholeEntry) {
    EXPECT_EQ(query("SELECT seq, kind, text FROM entry WHERE head = 'Space.4' ORDER BY seq, kind"),
              (Rows{"430|names|Space", "430|number|4", "431|cross reference|space 1", "432|paragraph|N",
                    "433|group|1", "434|segment|space", "435|word|space", "436|word|extent", "437|word|room",
                    "438|segment|wide open land", "439|word|wide open land", "440|word|expanse",
                    "441|group|Limited space", "442|segment|nook", "443|word|nook", "444|word|corner",
                    "445|segment|niche", "446|word|niche", "447|paragraph|Adj", "448|group|1",
                    "449|segment|spacious", "450|word|spacious", "451|word|roomy", "452|segment|wide-open",
                    "453|word|wide-open", "454|word|far-reaching"}));
    EXPECT_EQ(query("SELECT kind, text FROM entry WHERE head = 'Nonbeing.2' AND kind = 'description'"),
              (Rows{"description|Absence of being."}));
}

TEST_F(SampleLoad, HierarchyBothWays) {
    EXPECT_EQ(query("SELECT heading FROM head_place WHERE head = 'Being.1' ORDER BY seq"),
              (Rows{"1. BEING- IN THE ABSTRACT", "SECTION I. BEING", "DIVISION I. FORMAL RELATIONS",
                    "CLASS I WORDS EXPRESSING ABSTRACT RELATIONS"}));
    EXPECT_EQ(query("SELECT head, number FROM heads_under WHERE heading = 'SECTION I. BEING' ORDER BY seq"),
              (Rows{"Being.1|1", "Nonbeing.2|2", "Truth-Fact.3|3", "Space.4|4"}));
    EXPECT_EQ(query("SELECT head FROM heads_under WHERE heading = 'CLASS II WORDS RELATING TO SPACE'"),
              (Rows{"Motion.5"}));
}

TEST_F(SampleLoad, CrossReferencesRemarksAndFrequencies) {
    EXPECT_EQ(query("SELECT * FROM cross_refs"), (Rows{"Space.4|space|1|Being.1|class1.QZ|431|431"}));
    EXPECT_EQ(query("SELECT * FROM remarks WHERE head = 'Truth-Fact.3'"),
              (Rows{"Truth-Fact.3|~|~|~|description|Quality of being true, in agreement with what is "
                    "known|remarks.qz|3|490|~"}));
    EXPECT_EQ(query("SELECT * FROM remarks WHERE key = 'metaphysics'"),
              (Rows{"~|~|metaphysics|Nm|source|Gr|remarks.qz|2|489|metaphysics"}));
    EXPECT_EQ(query("SELECT * FROM most_frequent WHERE dictionary = 'words' LIMIT 3"),
              (Rows{"words|1|fact|4", "words|2|be|2", "words|3|being|2"}));
    EXPECT_EQ(query("SELECT * FROM most_frequent WHERE dictionary = 'word keys' LIMIT 2"),
              (Rows{"word keys|1|fact:Nf|2", "word keys|2|true:Adjt|2"}));
    EXPECT_EQ(query("SELECT head, number, names FROM heads ORDER BY seq"),
              (Rows{"Being.1|1|Being", "Nonbeing.2|2|Nonbeing", "Truth-Fact.3|3|Truth-Fact", "Space.4|4|Space",
                    "Motion.5|5|Motion"}));
}

// ---------------------------------------------------------------- command line

TEST(CommandLine, HelpAndWrongUsage) {
    Scratch folder;
    const Outcome help = run({program, "--help"}, folder.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: qz2sqlite [DIR] [-o FILE]"), std::string::npos);
    const Outcome version = run({program, "--version"}, folder.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "qz2sqlite " QZ2SQLITE_VERSION "\n");
    // In turn: an unknown option, two folders, -o without a name, -o given twice, and an empty
    // folder name. Wrong usage ends with 2, which tells it from a failed load, which ends with 1.
    const std::vector<std::vector<std::string>> wrong = {
        {program, "-x"}, {program, "a", "b"}, {program, "-o"}, {program, "-o", "a", "-o", "b"}, {program, ""}};
    for (const auto& argv : wrong) {
        const Outcome r = run(argv, folder.path());
        EXPECT_EQ(r.status, 2) << argv.back();
        EXPECT_NE(r.err.find("Try 'qz2sqlite --help'"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
    // Neither the help nor a refused command line may leave a file behind, not even an empty
    // database.
    EXPECT_EQ(names_in(folder.path()), Rows{});
}

// The name after -o is taken from the working directory, not from the input folder: out.db lands
// beside "in".
TEST(CommandLine, FolderAndOutputFile) {
    Scratch folder;
    fs::create_directory(folder / "in");
    copy_sample_outputs(folder / "in");
    const Outcome r = run({program, "in", "-o", "out.db"}, folder.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(rows(folder / "out.db", "SELECT count(*) FROM heads"), Rows{"5"});
    EXPECT_EQ(names_in(folder.path()), (Rows{"in", "out.db"}));
    // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the expected mode is 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st {};
    ASSERT_EQ(stat((folder / "out.db").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask) << "the usual mode, not the temporary file's 0600";

    // A name that SQLite could read as a URI is a file name all the same.
    const Outcome uri = run({program, "in", "-o", "file:uri.db?mode=memory"}, folder.path());
    EXPECT_EQ(uri.status, 0) << uri.err;
    EXPECT_EQ(rows(folder / "file:uri.db?mode=memory", "SELECT count(*) FROM heads"), Rows{"5"});
    // Read as a URI, mode=memory would keep the database in memory and leave no file, so the
    // file's presence under its full name is the proof.
    EXPECT_EQ(names_in(folder.path()), (Rows{"file:uri.db?mode=memory", "in", "out.db"}));
}

// The program run in `folder` with its standard output closed, or a pipe
// whose reader has gone (with the usual handling of SIGPIPE); its exit
// status, or -1 when a signal ended it.
int run_without_a_reader(const fs::path& folder, bool closed) {
    int ends[2];
    // -2 keeps a failed set-up apart from -1, a death by signal.
    if (pipe(ends) != 0) return -2;
    // The read end is closed before the fork, so that the child inherits no copy of it. A copy
    // left open would count as a reader, and writing to the pipe would raise no SIGPIPE.
    close(ends[0]);
    const pid_t child = fork();
    if (child == 0) {
        // An ignored signal stays ignored across exec. The default is restored so that a program
        // that does nothing about SIGPIPE is really ended by it, and the caller sees -1.
        std::signal(SIGPIPE, SIG_DFL);
        if (closed) {
            // With descriptor 1 free, the next file the program opens can be given that number,
            // and text meant for standard output could then go into that file.
            close(1);
        } else if (dup2(ends[1], 1) < 0) {
            // _exit, not exit: the child must not flush output buffers copied from the test
            // process or run its exit handlers. 126 means the set-up failed, 127 that the program
            // could not be started.
            _exit(126);
        }
        if (chdir(folder.c_str()) != 0) _exit(126);
        // execl does not search PATH, and the working directory has already changed, so a relative
        // program path would be looked up from the scratch folder.
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    int status = 0;
    waitpid(child, &status, 0);
    // The exit code has meaning only after a normal exit, so WIFEXITED is asked first.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The report is for the console: where it cannot be written, the database
// is loaded all the same and the load counts as done.
TEST(CommandLine, ReportWithNowhereToGoLosesOnlyTheReport) {
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "standard output closed" : "a pipe whose reader has gone");
        Scratch folder;
        copy_sample_outputs(folder.path());
        EXPECT_EQ(run_without_a_reader(folder.path(), closed), 0);
        EXPECT_EQ(rows(folder / "thesaurus.sqlite", "SELECT count(*) FROM heads"), Rows{"5"});
        // The first ten bytes of a load file must still be its own first line, not report text
        // written through a reused descriptor.
        EXPECT_EQ(read_file(folder / "class1.QZ").substr(0, 10), "W:CLASS()\n");
    }
}

// ---------------------------------------------------------------- failures

// A database that a failed load must leave exactly as it was.
void put_old_database(const fs::path& path) { write_file(path, "an older database, byte for byte"); }

TEST(FailedLoad, MissingFileLeavesTheOldDatabaseUntouched) {
    Scratch folder;
    copy_sample_outputs(folder.path());
    fs::remove(folder / "words.qz");
    put_old_database(folder / "thesaurus.sqlite");
    const Outcome r = run({program}, folder.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qz2sqlite: cannot read ./words.qz: No such file or directory\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(folder / "thesaurus.sqlite"), "an older database, byte for byte");
    // The full listing also shows that the failed load left no temporary file.
    EXPECT_EQ(names_in(folder.path()),
              (Rows{"class1.QZ", "class2.qz", "out_comp.txt", "out_dict.txt", "out_stre.txt", "remarks.qz", "thesaurus.sqlite"}));
}

TEST(FailedLoad, UnreadableFileAndMissingFolder) {
    Scratch folder;
    copy_sample_outputs(folder.path());
    fs::remove(folder / "remarks.qz");
    // A folder in the file's place gets past the open and fails at the first read, a different
    // path from the missing file above. Unlike removed permissions, it also stops a test run by
    // root.
    fs::create_directory(folder / "remarks.qz");  // opens, but cannot be read
    Outcome r = run({program}, folder.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qz2sqlite: cannot read ./remarks.qz: Is a directory\n");
    r = run({program, "nowhere"}, folder.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qz2sqlite: cannot read nowhere/class1.QZ: No such file or directory\n");
    // remarks.qz is still a folder here, yet the message expected is about the output, so the
    // place for the database has to be tried before that file is read.
    r = run({program, "-o", "nowhere/db"}, folder.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qz2sqlite: cannot write nowhere/db: No such file or directory\n");
    EXPECT_EQ(names_in(folder.path()),
              (Rows{"class1.QZ", "class2.qz", "out_comp.txt", "out_dict.txt", "out_stre.txt", "remarks.qz", "words.qz"}));
}

TEST(FailedLoad, DatabaseThatCannotBeReplaced) {
    Scratch folder;
    copy_sample_outputs(folder.path());
    fs::create_directory(folder / "thesaurus.sqlite");
    // The file inside makes the folder non-empty and shows afterwards that its contents were left
    // alone.
    write_file(folder / "thesaurus.sqlite" / "kept", "kept");
    const Outcome r = run({program}, folder.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qz2sqlite: cannot write ./thesaurus.sqlite: it is a folder; only a regular file is replaced, "
                     "and it is left as it is\n");
    EXPECT_EQ(read_file(folder / "thesaurus.sqlite" / "kept"), "kept");
    EXPECT_EQ(names_in(folder.path()), (Rows{"class1.QZ", "class2.qz", "out_comp.txt", "out_dict.txt",
                                             "out_stre.txt", "remarks.qz", "thesaurus.sqlite", "words.qz"}));
}

TEST(FailedLoad, ASecondLoadReplacesTheFirst) {
    Scratch folder;
    copy_sample_outputs(folder.path());
    ASSERT_EQ(run({program}, folder.path()).status, 0);
    // An empty load file is valid input. Without class2.qz's content the heads drop from 5 to 4; a
    // load that added to the old database would not lose Motion.5.
    write_file(folder / "class2.qz", "");
    ASSERT_EQ(run({program}, folder.path()).status, 0);
    EXPECT_EQ(rows(folder / "thesaurus.sqlite", "SELECT count(*) FROM heads"), Rows{"4"});
}

}  // namespace
