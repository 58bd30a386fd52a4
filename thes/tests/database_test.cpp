// Where thes finds its database, each place in its order; and what it does
// with files that are no database (a table of faults, end to end): it
// names what they are, never waits on one, never loops on one, and writes
// nothing anywhere.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "qz_db.h"
#include "support.h"
#include "thes_data.h"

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
        const Outcome r = run({thes, "--db", c.db, "fact"}, folder.path(), {}, 60);
        EXPECT_FALSE(r.timed_out) << c.db;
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

// The open itself, which the command and the server both pass through,
// refuses what is no regular file without waiting: a FIFO put at the path
// after the command looked at it (or swapped in under the server) is told
// at once, as is a device or a folder.
TEST(Faults, TheOpenRefusesWhatIsNoRegularFileWithoutWaiting) {
    Scratch folder;
    ASSERT_EQ(mkfifo((folder / "fifo.sqlite").c_str(), 0644), 0);
    fs::create_directory(folder / "folder.sqlite");
    const std::pair<std::string, std::string> cases[] = {
        {(folder / "fifo.sqlite").string(), "it is a FIFO (a named pipe), not a database file"},
        {"/dev/null", "it is a character device, not a database file"},
        {(folder / "folder.sqlite").string(), "it is a folder, not a database file"},
    };
    for (const auto& [path, why] : cases) {
        // On a thread of its own, so that an open that waits fails the test
        // rather than holding it (the thread is left to the end of the process).
        auto opened = std::make_shared<std::promise<std::string>>();
        std::future<std::string> message = opened->get_future();
        std::thread([opened, path = path] {
            try {
                thes::Thesaurus t(path);
                opened->set_value("opened");
            } catch (const qz::Db_error& e) {
                opened->set_value(e.what());
            } catch (const std::exception& e) {
                opened->set_value(std::string("another error: ") + e.what());
            }
        }).detach();
        ASSERT_EQ(message.wait_for(std::chrono::seconds(10)), std::future_status::ready) << path << " is waited on";
        EXPECT_EQ(message.get(), "cannot open the database: " + why) << path;
    }
}

// Databases made by hand so that a lookup would never end: a view where
// qz2sqlite writes a table or an index (the check of the schema refuses
// it), and a view of the right name that never ends (the budget of steps
// stops it). Each is
// told with the file's name, status 2, at once.
TEST(Faults, DatabasesMadeToLoopAreRefusedOrStopped) {
    Scratch folder;
    const std::string endless = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) ";
    struct Case {
        std::string sql;
        std::vector<std::string> args;
        std::string err;
    };
    const std::string not_thesaurus = "thes: crafted.sqlite is not a thesaurus database: ";
    const Case cases[] = {
        {"DROP TABLE key_list; CREATE VIEW key_list(id, keys) AS " + endless + "SELECT n, 'x' FROM r;",
         {"qqqq"}, not_thesaurus + "its key_list is a view, where qz2sqlite writes a table.\n"},
        {"DROP INDEX objects_by_key; CREATE VIEW objects_by_key AS SELECT 1;", {"fact"},
         not_thesaurus + "its objects_by_key is a view, where qz2sqlite writes an index.\n"},
        {"DROP VIEW relatedness; DROP VIEW places; DROP VIEW place_ids; "
         "CREATE VIEW place_ids(word, seq, head_id, group_id, segment_id) AS " + endless +
             "SELECT 'x', n, 0, 0, 0 FROM r; CREATE VIEW relatedness AS SELECT 1;",
         {"--related", "fact", "truth"},
         "thes: gave up reading crafted.sqlite: the lookup went past its budget of 50,000,000 steps of SQLite for "
         "each word; a database that qz2sqlite wrote needs far fewer, so this one was made to loop or is far too "
         "large\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const fs::path db = folder / "crafted.sqlite";
        fs::remove(db);
        fs::copy_file(sample_database(), db);
        ASSERT_EQ(run({"/usr/bin/sqlite3", db.string(), c.sql}, folder.path()).err, "");
        std::vector<std::string> argv = {thes, "--db", "crafted.sqlite"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto start = std::chrono::steady_clock::now();
        const Outcome r = run(argv, folder.path(), {}, 60);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.substr(0, r.err.find("Make one:")), c.err);
        EXPECT_LT(seconds, 20.0) << "the budget is about half a second of a core";
    }
}

}  // namespace
