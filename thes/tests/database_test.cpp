// Where thes finds its database, each place in its order; and what it does
// with files that are no database (a table of faults, end to end): it
// names what they are, never waits on one, and writes nothing anywhere.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include "support.h"

namespace {

using namespace qz_test;

const std::string thes = THES_PATH;

fs::path sample_database() { return sample_database_folder() / "thesaurus.sqlite"; }

// The places in their order, in a scratch folder that stands for the
// current folder, the home folder and an installation of thes.
class Places : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder_ / "work");
        fs::create_directories(folder_ / "prefix" / "bin");
        fs::copy_file(thes, folder_ / "prefix" / "bin" / "thes");
    }
    std::vector<fs::path> places() const {
        return {folder_ / "named.sqlite",
                folder_ / "work" / "thesaurus.sqlite",
                folder_ / "work" / "run" / "thesaurus.sqlite",
                folder_ / "data" / "thes" / "thesaurus.sqlite",
                folder_ / "home" / ".local" / "share" / "thes" / "thesaurus.sqlite",
                folder_ / "prefix" / "share" / "thes" / "thesaurus.sqlite"};
    }
    // The installed copy of thes, looking up "fact"; XDG_DATA_HOME set
    // (when `xdg`) or unset, HOME always set.
    Outcome installed_thes(bool xdg, const std::string& thes_db = "") const {
        return run({(folder_ / "prefix" / "bin" / "thes").string(), "fact"}, folder_ / "work",
                   {xdg ? "XDG_DATA_HOME=" + (folder_ / "data").string() : "XDG_DATA_HOME",
                    "HOME=" + (folder_ / "home").string(), thes_db.empty() ? "THES_DB" : "THES_DB=" + thes_db});
    }
    Scratch folder_;
};

TEST_F(Places, EachPlaceIsFoundBeforeTheOnesAfterIt) {
    const std::vector<fs::path> all = places();
    for (std::size_t k = 0; k < all.size(); ++k) {
        SCOPED_TRACE(all[k].string());
        for (const fs::path& p : all) fs::remove(p);
        // The database at place k, and files that are no database after it.
        for (std::size_t j = k; j < all.size(); ++j) {
            fs::create_directories(all[j].parent_path());
            if (j == k)
                fs::copy_file(sample_database(), all[j]);
            else
                write_file(all[j], "no database");
        }
        const bool xdg = k != 4;  // the default of XDG_DATA_HOME is under HOME
        const Outcome r = installed_thes(xdg, k == 0 ? all[0].string() : "");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out.starts_with("fact: 2 places")) << r.out;
    }
    // A database named by THES_DB must be there.
    for (const fs::path& p : all) fs::remove(p);
    const Outcome r = installed_thes(true, (folder_ / "gone.sqlite").string());
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with("thes: no database at " + (folder_ / "gone.sqlite").string() + " (named by THES_DB).\n"))
        << r.err;
}

// thes --serve runs the server installed beside it, and says so when there is none.
TEST_F(Places, ServeWithoutTheServerProgramSaysWhatIsMissing) {
    fs::copy_file(sample_database(), folder_ / "work" / "thesaurus.sqlite");
    const Outcome r = run({(folder_ / "prefix" / "bin" / "thes").string(), "--serve", "0"}, folder_ / "work");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "thes: the server program is not installed: there is no " +
                         (folder_ / "prefix" / "libexec" / "thes" / "thes-serve").string() + "\n");
    EXPECT_EQ(r.out, "");
}

TEST_F(Places, HelpAndTheMessageOfNoDatabaseListThePlaces) {
    const Outcome none = installed_thes(true);
    EXPECT_EQ(none.status, 2);
    std::string list;
    const char* why[] = {"the current folder", "where make run puts it", "your data folder", "installed with thes"};
    const std::vector<fs::path> all = places();
    const std::string shown[] = {"thesaurus.sqlite", "run/thesaurus.sqlite", all[3].string(), all[5].string()};
    for (int i = 0; i < 4; ++i) list += "  " + shown[i] + "  (" + why[i] + ")\n";
    EXPECT_EQ(none.err, "thes: no database found; looked at:\n" + list +
                            "Make one: convert the e-text with thes2qz, then run qz2sqlite in the same\n"
                            "folder (in the source tree: make run, then make install); or name one with\n"
                            "--db FILE or THES_DB.\n");
    const Outcome help = run({(folder_ / "prefix" / "bin" / "thes").string(), "--help"}, folder_ / "work",
                             {"XDG_DATA_HOME=" + (folder_ / "data").string(), "THES_DB"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.ends_with(list)) << help.out;
}

// sh -c with a command of this test's own, for what needs a shell: limits
// and redirections.
Outcome shell(const std::string& command, const fs::path& folder) { return run({"/bin/sh", "-c", command}, folder); }

TEST(Faults, FilesThatAreNoDatabaseAndWritesThatFail) {
    Scratch folder;
    const std::string db = (folder / "w.sqlite").string();
    fs::copy_file(sample_database(), db);
    ASSERT_EQ(std::system(("sqlite3 '" + db + "' 'PRAGMA journal_mode = WAL' > /dev/null").c_str()), 0);
    ASSERT_EQ(mkfifo((folder / "fifo.sqlite").c_str(), 0644), 0);
    fs::create_directory(folder / "folder.sqlite");
    fs::create_symlink("missing.sqlite", folder / "dangling.sqlite");
    const std::string prefix = "thes: ";
    struct Case {
        std::string db;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"w.sqlite", 0, ""},  // a database in WAL mode: read, and nothing written beside it
        {"fifo.sqlite", 2, "fifo.sqlite cannot be the database: it is a FIFO (a named pipe), not a database file.\n"},
        {"folder.sqlite", 2, "folder.sqlite cannot be the database: it is a folder, not a database file.\n"},
        {"/dev/null", 2, "/dev/null cannot be the database: it is a character device, not a database file.\n"},
        {"dangling.sqlite", 2,
         "dangling.sqlite cannot be the database: it is a link to missing.sqlite, which cannot be followed.\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = run({thes, "--db", c.db, "fact"}, folder.path());
        EXPECT_EQ(r.status, c.status) << c.db;
        EXPECT_EQ(r.err, c.err.empty() ? "" : prefix + c.err) << c.db;
    }
    EXPECT_EQ(names_in(folder.path()),
              (std::vector<std::string>{"dangling.sqlite", "fifo.sqlite", "folder.sqlite", "w.sqlite"}))
        << "no -wal or -shm file";

    // Writes that fail: a file size limit, a full device, for the answer,
    // the help and the version alike.
    const std::string run_thes = "'" + thes + "' --db w.sqlite ";
    // (The limit holds for every file of the process, so its messages go
    // through a pipe.)
    const Outcome limited = shell("{ (ulimit -f 0; exec " + run_thes + "fact > out.txt); echo \"status $?\"; } 2>&1 | cat",
                                  folder.path());
    EXPECT_EQ(limited.out, "thes: cannot write the answer: file size limit exceeded\nstatus 2\n");
    const std::pair<std::string, std::string> writes[] = {
        {"exec " + run_thes + "fact > /dev/full", "thes: cannot write the answer: No space left on device\n"},
        {"exec " + run_thes + "--help > /dev/full", "thes: cannot write: No space left on device\n"},
        {"exec " + run_thes + "--version > /dev/full", "thes: cannot write: No space left on device\n"},
    };
    for (const auto& [command, err] : writes) {
        const Outcome r = shell(command, folder.path());
        EXPECT_EQ(r.status, 2) << command;
        EXPECT_EQ(r.err, err) << command;
    }
}

}  // namespace
