// `thes --export FORMAT -o DIR` as every format has it, run with the
// mythes format on the sample's database: usage errors, the folder made
// with its parents, the mode of new files, a second export replacing the
// first, failures that leave the old files byte for byte and no temporary
// file behind (the second rename among them), and the leftovers of a
// killed export.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <string>
#include <vector>

#include "support.h"

namespace {

using namespace qz_test;

const std::string thes = THES_PATH;
const std::vector<std::string> mythes_files = {"th_en_US_1911.dat", "th_en_US_1911.idx", "thes1911.oxt"};

std::string sample_db() { return (sample_database_folder() / "thesaurus.sqlite").string(); }

// `thes --db SAMPLE --export mythes -o DIR` in `folder`.
Outcome export_into(const Scratch& folder, const std::string& dir) {
    return run({thes, "--db", sample_db(), "--export", "mythes", "-o", dir}, folder.path());
}

mode_t mode_of(const fs::path& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The umask of this process for a while (a child started meanwhile has it).
class Umask {
public:
    explicit Umask(mode_t mask) : old_(umask(mask)) {}
    ~Umask() { umask(old_); }

private:
    mode_t old_;
};

TEST(Export, UsageErrorsAreStatusTwoAndWriteNothing) {
    const std::string db = sample_db();
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--db", db, "--export", "nosuch", "-o", "out"}, "thes: --export takes mythes, dict or skos, not 'nosuch'\n"},
        {{"--db", db, "--export", "mythes"}, "thes: --export needs -o DIR, the folder to write into\n"},
        {{"--db", db, "--export", "mythes", "-o", "out", "--base", "https://example.org/thes/"},
         "thes: --base goes with --export skos\n"},
        {{"--db", db, "--export", "mythes", "-o", "out", "light"}, "thes: --export takes no words, --json, --short or --modern\n"},
        {{"--db", "missing.sqlite", "--export", "mythes", "-o", "out"}, "thes: no database at missing.sqlite"},
        {{"--db", db, "--export", "skos", "-o", "out", "--base", "http://ex.org"},
         "thes: --base: the IRI must end in \"/\" or \"#\", as the names of the thesaurus's parts follow it "
         "(https://example.org/thes/ gives https://example.org/thes/class/1)\n"},
        {{"--db", db, "--export", "skos", "-o", "out", "--base", "http://ex.org/\xFF/"},
         "thes: --base: the IRI is not valid UTF-8 (byte 15 is no part of a character)\n"},
        {{"--db", db, "--export", "skos", "-o", "out", "--base", "http://ex.org/\xC2\x9B/"},
         "thes: --base: an IRI holds no blank, control character or any of <>\"{}|^`\\\n"},
    };
    for (auto [args, message] : cases) {
        Scratch folder;
        args.insert(args.begin(), thes);
        const Outcome r = run(args, folder.path());
        EXPECT_EQ(r.status, 2) << message;
        EXPECT_TRUE(r.err.starts_with(message)) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{}) << message;
    }
}

TEST(Export, TheFolderIsMadeWithItsParentsAndFilesGetTheModeOfNewFiles) {
    Scratch folder;
    Outcome r;
    {
        const Umask mask(027);
        r = export_into(folder, "a/b/c//");
    }
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "thes: wrote a/b/c/th_en_US_1911.dat, a/b/c/th_en_US_1911.idx, a/b/c/thes1911.oxt (107 entries: 64 "
              "words and phrases, 24 words found in phrases, 19 irregular forms; 118 meanings (1 with the words of "
              "the nearest group))\n");
    EXPECT_EQ(names_in(folder / "a/b/c"), mythes_files);
    for (const std::string& name : mythes_files) EXPECT_EQ(mode_of(folder / "a/b/c" / name), 0640u) << name;
}

TEST(Export, ASecondExportReplacesTheFirst) {
    Scratch folder;
    ASSERT_EQ(export_into(folder, "fresh").status, 0);
    fs::create_directory(folder / "out");
    for (const std::string& name : mythes_files) {
        write_file(folder / "out" / name, "old " + name + "\n");
        fs::permissions(folder / "out" / name, fs::perms::owner_read | fs::perms::owner_write);
    }
    Outcome r;
    {
        const Umask mask(022);
        r = export_into(folder, "out");
    }
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(names_in(folder / "out"), mythes_files);
    for (const std::string& name : mythes_files) {
        EXPECT_EQ(read_file(folder / "out" / name), read_file(folder / "fresh" / name)) << name;
        EXPECT_EQ(mode_of(folder / "out" / name), 0644u) << name;
    }
}

// Status 1, one line naming the file and the reason; the old files as
// they were, and nothing else in the folder.
TEST(Export, AFailureLeavesTheOldFilesAndNoTemporaryFile) {
    Scratch folder;
    write_file(folder / "a file", "not a folder\n");
    fs::create_directories(folder / "out/th_en_US_1911.idx");
    write_file(folder / "out/th_en_US_1911.idx/inside", "kept\n");
    write_file(folder / "out/th_en_US_1911.dat", "old dat\n");
    const std::pair<std::string, std::string> cases[] = {
        {"a file", "a file is not a folder"},
        {"a file/sub", "cannot reach a file/sub: Not a directory"},
        {"out", "cannot write out/th_en_US_1911.idx: it is a folder"},
    };
    for (const auto& [dir, why] : cases) {
        const Outcome r = export_into(folder, dir);
        EXPECT_EQ(r.status, 1) << dir;
        EXPECT_EQ(r.err, "thes: mythes export not written: " + why + "\n");
    }
    EXPECT_EQ(read_file(folder / "a file"), "not a folder\n");
    EXPECT_EQ(names_in(folder / "out"), (std::vector<std::string>{"th_en_US_1911.dat", "th_en_US_1911.idx"}));
    EXPECT_EQ(read_file(folder / "out/th_en_US_1911.dat"), "old dat\n");
    EXPECT_EQ(names_in(folder / "out/th_en_US_1911.idx"), std::vector<std::string>{"inside"});
}

// A write that fails half way (here the file size limit) is reported with
// the file and the reason, and the files written so far are removed.
TEST(Export, AFailedWriteLeavesTheOldFiles) {
    ASSERT_FALSE(sample_database_folder().empty());  // loaded before the limit, which binds this process too
    Scratch folder;
    fs::create_directory(folder / "out");
    for (const std::string& name : mythes_files) write_file(folder / "out" / name, "old " + name + "\n");
    rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit limit = old_limit;
    limit.rlim_cur = 2000;  // the sample's .dat is larger, its .idx smaller
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const Outcome r = export_into(folder, "out");
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "thes: mythes export not written: cannot write out/th_en_US_1911.dat: File too large\n");
    EXPECT_EQ(names_in(folder / "out"), mythes_files);
    for (const std::string& name : mythes_files) EXPECT_EQ(read_file(folder / "out" / name), "old " + name + "\n");
}

// The wait status of a mythes export of the real e-text's database into
// `out` (which holds its two old files), sent `signal_number` once both
// of its temporary files are there.
int export_stopped_by(int signal_number, const fs::path& real, const fs::path& out) {
    const std::string db = (real / "thesaurus.sqlite").string();
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        execl(thes.c_str(), thes.c_str(), "--db", db.c_str(), "--export", "mythes", "-o", out.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The old files and a temporary file beside each.
    for (int i = 0; i < 2000 && names_in(out).size() < 2 * mythes_files.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    kill(child, signal_number);
    int status = 0;
    return waitpid(child, &status, 0) == child ? status : -1;
}

// An export stopped by a signal half way removes its temporary files and
// leaves the old ones; the real e-text's export lasts long enough to be
// stopped while it writes.
TEST(Export, ASignalLeavesTheOldFilesAndNoTemporaryFile) {
    const fs::path real = real_database_folder();
    if (real.empty()) GTEST_SKIP() << "the real e-text is absent";
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        Scratch folder;
        fs::create_directory(folder / "out");
        for (const std::string& name : mythes_files) write_file(folder / "out" / name, "old " + name + "\n");
        const int status = export_stopped_by(signal_number, real, folder / "out");
        ASSERT_NE(status, -1);
        if (WIFEXITED(status)) {
            // The export was done before the signal came: nothing to check.
            EXPECT_EQ(WEXITSTATUS(status), 0);
            continue;
        }
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal_number);
        EXPECT_EQ(names_in(folder / "out"), mythes_files);
        for (const std::string& name : mythes_files)
            EXPECT_EQ(read_file(folder / "out" / name), "old " + name + "\n") << name;
    }
}

// The old files of a folder, "old NAME\n" each.
void old_files(const fs::path& out) {
    fs::create_directories(out);
    for (const std::string& name : mythes_files) write_file(out / name, "old " + name + "\n");
}

void expect_old_files(const fs::path& out) {
    EXPECT_EQ(names_in(out), mythes_files) << "no temporary file left";
    for (const std::string& name : mythes_files) EXPECT_EQ(read_file(out / name), "old " + name + "\n") << name;
}

const char* const setpriv = "/usr/bin/setpriv";

// The second file's rename cannot be done: in a sticky folder open to all
// (as /tmp is), the old .idx belongs to root and the export runs as the
// user nobody, who owns the old .dat. It is seen before the first rename.
TEST(Export, ASecondRenameThatCannotBeDoneIsSeenBeforeTheFirst) {
    if (geteuid() != 0 || access(setpriv, X_OK) != 0) GTEST_SKIP() << "needs root and setpriv (util-linux) to run as nobody";
    Scratch folder;
    fs::permissions(folder.path(), fs::perms(0755));
    fs::copy_file(sample_db(), folder / "t.sqlite");
    fs::permissions(folder / "t.sqlite", fs::perms(0644));
    old_files(folder / "out");
    ASSERT_EQ(chmod((folder / "out").c_str(), 01777), 0);
    ASSERT_EQ(chown((folder / "out" / "th_en_US_1911.dat").c_str(), 65534, 65534), 0);
    // thes and its export program copied where nobody may run them: the
    // build may stand in a folder closed to nobody (a checkout in a
    // private temporary folder).
    fs::create_directories(folder / "bin");
    fs::create_directories(folder / "libexec" / "thes");
    fs::copy_file(thes, folder / "bin" / "thes");
    fs::copy_file(fs::path(thes).parent_path().parent_path() / "libexec" / "thes" / "thes-export",
                  folder / "libexec" / "thes" / "thes-export");
    const Outcome r = run({setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups", (folder / "bin" / "thes").string(),
                           "--db", "t.sqlite", "--export", "mythes", "-o", "out"},
                          folder.path());
    if (r.status == 2 && (r.err.find("cannot read") != std::string::npos || r.err.find("cannot start") != std::string::npos))
        GTEST_SKIP() << "nobody cannot run thes here: " << r.err;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "thes: mythes export not written: cannot write out/th_en_US_1911.idx: it belongs to user 0, and "
                     "in a sticky folder only a file's owner or the folder's may replace it\n");
    expect_old_files(folder / "out");
}

// A rename that fails all the same (here the old .idx is immutable, which
// no check looks at): the .dat already replaced is put back.
TEST(Export, ARenameThatFailsPutsBackTheFilesAlreadyReplaced) {
    Scratch folder;
    old_files(folder / "out");
    const fs::path idx = folder / "out" / "th_en_US_1911.idx";
    if (run({"/usr/bin/chattr", "+i", idx.string()}, folder.path()).status != 0)
        GTEST_SKIP() << "chattr +i is not allowed here (it needs root and a file system that has the attribute)";
    const Outcome r = export_into(folder, "out");
    run({"/usr/bin/chattr", "-i", idx.string()}, folder.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "thes: mythes export not written: cannot replace out/th_en_US_1911.idx: Operation not permitted; "
                     "the files replaced before it were put back\n");
    expect_old_files(folder / "out");
}

// What an export killed outright leaves (its temporary files, which no
// process holds) goes with the next export into the folder; the temporary
// file of an export still running (held locked) stays.
TEST(Export, TheLeftoversOfAKilledExportGoWithTheNext) {
    Scratch folder;
    old_files(folder / "out");
    const fs::path left = folder / "out" / ".th_en_US_1911.dat.k1LLed";
    const fs::path held = folder / "out" / ".th_en_US_1911.idx.Runs00";
    const fs::path other = folder / "out" / ".th_en_US_1911.dat.notmine";  // not of the form: not the export's
    write_file(left, "left by a killed export");
    write_file(held, "of an export still running");
    write_file(other, "someone else's");
    const int lock = open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const Outcome r = export_into(folder, "out");
    close(lock);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(left));
    EXPECT_EQ(read_file(held), "of an export still running");
    EXPECT_EQ(read_file(other), "someone else's");

    // And so for one killed by SIGKILL while it writes the real e-text's files.
    const fs::path real = real_database_folder();
    if (real.empty()) GTEST_SKIP() << "the real e-text is absent";
    Scratch killed;
    old_files(killed / "out");
    const int status = export_stopped_by(SIGKILL, real, killed / "out");
    ASSERT_NE(status, -1);
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(names_in(killed / "out").size(), 2 * mythes_files.size()) << "its temporary files are left";
        const Outcome again = run({thes, "--db", sample_db(), "--export", "mythes", "-o", "out"}, killed.path());
        EXPECT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(names_in(killed / "out"), mythes_files);
    }
}

}  // namespace
