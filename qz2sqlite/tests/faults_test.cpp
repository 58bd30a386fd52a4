// qz2sqlite under faults, end to end: hostile targets, gaps in the class
// files, limits, signals, folders and links of other users. Each case runs
// the program in a scratch folder of the sample's outputs with an older
// good database at the target, and looks at the exit status, the message,
// the target (the old database byte for byte, or the new one complete)
// and the target's folder (no temporary file left).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "support.h"

namespace {

using namespace qz_test;
using Rows = std::vector<std::string>;

const std::string program = QZ2SQLITE_PATH;
const char* const setpriv = "/usr/bin/setpriv";
constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;
const std::vector<std::string> sample_files = {"class1.QZ",  "class2.qz",    "out_comp.txt",
                                               "out_dict.txt", "remarks.qz", "words.qz"};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_asan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool under_asan = true;
#else
constexpr bool under_asan = false;
#endif
#else
constexpr bool under_asan = false;
#endif

// The sample's outputs in `folder`, and at `target` an older good
// database: the load of the sample without its second class file (4 heads
// where the new one has 5).
void sample_with_old_database(const fs::path& folder, const std::string& target) {
    fs::create_directory(folder / "older");
    copy_sample_outputs(folder / "older");
    write_file(folder / "older" / "class2.qz", "");
    const Outcome old = run({program, "older", "-o", target}, folder);
    ASSERT_EQ(old.status, 0) << old.err;
    fs::remove_all(folder / "older");
    copy_sample_outputs(folder);
}

std::string heads(const fs::path& database) { return rows(database, "SELECT count(*) FROM heads").at(0); }

bool is_temporary(const std::string& name) { return name.find(".qz2sqlite-") != std::string::npos; }

// An outcome with the raw wait status kept, for a program ended by a signal.
struct Ended {
    Outcome outcome;
    int signal = 0;  // the signal that ended it, or 0
};

// Runs the program in `folder` with words.qz made a FIFO that stays
// empty until the load's temporary file exists; then `meanwhile(pid)`
// runs, and the FIFO gets the sample's words.qz and its end.
Ended run_held_on_a_fifo(const fs::path& folder, bool ignore_hangup, const std::function<void(pid_t)>& meanwhile) {
    const std::string words = read_file(folder / "words.qz");
    fs::remove(folder / "words.qz");
    if (mkfifo((folder / "words.qz").c_str(), 0644) != 0) throw std::runtime_error("mkfifo");
    Scratch capture;
    const pid_t child = fork();
    if (child == 0) {
        if (ignore_hangup) signal(SIGHUP, SIG_IGN);  // as nohup does
        const int in = open("/dev/null", O_RDONLY);
        const int o = open((capture / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open((capture / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(126);
        if (chdir(folder.c_str()) != 0) _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        const Rows names = names_in(folder);
        if (std::any_of(names.begin(), names.end(), is_temporary)) break;
        if (std::chrono::steady_clock::now() > give_up) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    meanwhile(child);
    // The FIFO opens for writing once the load opens it for reading.
    int status = 0;
    bool ended = false;
    while (!ended) {
        const int feed = open((folder / "words.qz").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (feed >= 0) {
            fcntl(feed, F_SETFL, 0);
            if (write(feed, words.data(), words.size()) != static_cast<ssize_t>(words.size()))
                ADD_FAILURE() << "feeding";
            close(feed);
            break;
        }
        ended = waitpid(child, &status, WNOHANG) == child;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) waitpid(child, &status, 0);
    Ended result;
    result.outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.outcome.out = read_file(capture / "out");
    result.outcome.err = read_file(capture / "err");
    fs::remove(folder / "words.qz");
    fs::copy_file(fs::path(SAMPLE_OUTPUTS_DIR) / "words.qz", folder / "words.qz");
    return result;
}

// A class file of `objects` declarations with long names: a load that
// needs far more memory than the sample's.
void write_many_objects(const fs::path& path, int objects) {
    std::string bytes = read_file(fs::path(SAMPLE_OUTPUTS_DIR) / "class2.qz");
    const std::string padding(150, 'x');
    for (int i = 0; i < objects; ++i) bytes += padding + std::to_string(i) + ":Segm\n";
    write_file(path, bytes);
}

struct Fault {
    const char* name;
    std::string target;  // relative to the folder
    std::function<void(const fs::path& folder)> prepare;
    std::function<Ended(const fs::path& folder)> load;
    int status;
    int signal;                  // the signal that ends the load, or 0
    std::string message;         // expected on standard error ("" for none), as a prefix
    bool replaced;               // the new database, complete; else the old one, byte for byte
    bool skip_under_asan = false;
    bool other_user = false;     // needs root, to act as or for the user nobody
};

Ended plain(const fs::path& folder, std::vector<std::string> argv) {
    argv.insert(argv.begin(), program);
    return {run(argv, folder), 0};
}

Ended in_shell(const fs::path& folder, const std::string& limits) {
    return {run({"/bin/sh", "-c", limits + "; exec \"$0\" \"$@\"", program}, folder), 0};
}

int held_lock = -1;  // a temporary file of a "running" load, held by this process

// Runs the program as the user nobody (setpriv, util-linux), in `folder`.
Ended as_nobody(const fs::path& folder, std::vector<std::string> argv) {
    argv.insert(argv.begin(), {setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups", program});
    return {run(argv, folder), 0};
}

void own(const fs::path& path, mode_t mode) {
    if (lchown(path.c_str(), nobody, nogroup) != 0 || (!fs::is_symlink(path) && chmod(path.c_str(), mode) != 0))
        throw std::runtime_error("cannot give " + path.string() + " to nobody");
}

// Moves the old database from tmp/t.db to t.db, and puts at tmp/t.db a
// link to it that belongs to the user nobody; tmp/ is made sticky and open
// to all, and is given to nobody when `folder_of_nobody`.
void link_of_nobody(const fs::path& f, bool folder_of_nobody) {
    own(f / "tmp", 01777);
    if (!folder_of_nobody && chown((f / "tmp").c_str(), 0, 0) != 0) throw std::runtime_error("chown");
    fs::rename(f / "tmp" / "t.db", f / "t.db");
    fs::create_symlink("../t.db", f / "tmp" / "t.db");
    own(f / "tmp" / "t.db", 0);
}

// Loads into tmp/t.db, whose link stays as it was.
Ended load_through_link(const fs::path& f) {
    Ended e = plain(f, {"-o", "tmp/t.db"});
    EXPECT_EQ(fs::read_symlink(f / "tmp" / "t.db"), "../t.db");
    return e;
}

// Why the rows of another user cannot run here, or "".
std::string why_not_other_user() {
    if (geteuid() != 0) return "the tests do not run as root";
    if (access(setpriv, X_OK) != 0) return std::string(setpriv) + " (util-linux) is missing";
    Scratch folder;
    fs::permissions(folder.path(), fs::perms(0755));
    const Ended probe = as_nobody(folder.path(), {"--version"});
    if (probe.outcome.out != "qz2sqlite " QZ2SQLITE_VERSION "\n")
        return "the user nobody cannot run " + program + " (each folder above it must be open to others): " +
               probe.outcome.err;
    return "";
}

std::vector<Fault> faults() {
    return {
        {"a target named file:x.db is a file of that name", "file:x.db", nullptr,
         [](const fs::path& f) { return plain(f, {"-o", "file:x.db"}); }, 0, 0, "", true},
        {"a line over the limit is a finding, cut in the report", "thesaurus.sqlite",
         [](const fs::path& f) {
             write_file(f / "class2.qz", read_file(f / "class2.qz") + "  N(" + std::string(3 << 20, 'a') + ")\r\n");
         },
         [](const fs::path& f) { return plain(f, {}); }, 0, 0, "", true},
        {"memory runs out (ulimit -v in a child shell)", "thesaurus.sqlite",
         [](const fs::path& f) { write_many_objects(f / "class2.qz", 400000); },
         [](const fs::path& f) {
             Ended e = in_shell(f, "ulimit -v 60000");
             EXPECT_NE(e.outcome.err.find("out of memory"), std::string::npos) << e.outcome.err;
             return e;
         },
         1, 0, "qz2sqlite: ", false, true},
        {"a hang-up under nohup does not stop the load", "thesaurus.sqlite", nullptr,
         [](const fs::path& f) { return run_held_on_a_fifo(f, true, [](pid_t p) { kill(p, SIGHUP); }); }, 0, 0, "",
         true},
        {"a file size limit (ulimit -f) fails the write", "thesaurus.sqlite", nullptr,
         [](const fs::path& f) { return in_shell(f, "ulimit -f 16"); }, 1, 0,
         "qz2sqlite: cannot write ./thesaurus.sqlite: ", false},
        {"SIGALRM during the load", "thesaurus.sqlite", nullptr,
         [](const fs::path& f) { return run_held_on_a_fifo(f, false, [](pid_t p) { kill(p, SIGALRM); }); }, -1,
         SIGALRM, "", false},
        {"SIGTERM during the load", "thesaurus.sqlite", nullptr,
         [](const fs::path& f) { return run_held_on_a_fifo(f, false, [](pid_t p) { kill(p, SIGTERM); }); }, -1,
         SIGTERM, "", false},
        {"a FIFO at the target", "fifo", [](const fs::path& f) { mkfifo((f / "fifo").c_str(), 0644); },
         [](const fs::path& f) { return plain(f, {"-o", "fifo"}); }, 1, 0,
         "qz2sqlite: cannot write fifo: it is a FIFO; only a regular file is replaced, and it is left as it is\n",
         false},
        {"a folder at the target", "folder", [](const fs::path& f) { fs::create_directory(f / "folder"); },
         [](const fs::path& f) { return plain(f, {"-o", "folder"}); }, 1, 0,
         "qz2sqlite: cannot write folder: it is a folder; only a regular file is replaced, and it is left as it "
         "is\n",
         false},
        {"a leftover of a killed load beside the file of a running load", "thesaurus.sqlite",
         [](const fs::path& f) {
             write_file(f / "thesaurus.sqlite.qz2sqlite-Kil1ed", "left by a load killed outright");
             write_file(f / "thesaurus.sqlite.qz2sqlite-Runnin", "a load still writing");
             held_lock = open((f / "thesaurus.sqlite.qz2sqlite-Runnin").c_str(), O_RDONLY | O_CLOEXEC);
             flock(held_lock, LOCK_EX);
         },
         [](const fs::path& f) {
             Ended e = plain(f, {});
             EXPECT_FALSE(fs::exists(f / "thesaurus.sqlite.qz2sqlite-Kil1ed"));
             EXPECT_EQ(read_file(f / "thesaurus.sqlite.qz2sqlite-Runnin"), "a load still writing");
             close(held_lock);
             fs::remove(f / "thesaurus.sqlite.qz2sqlite-Runnin");
             return e;
         },
         0, 0, "", true},
        {"an old database of mode 0600 keeps its mode", "thesaurus.sqlite",
         [](const fs::path& f) { chmod((f / "thesaurus.sqlite").c_str(), 0600); },
         [](const fs::path& f) {
             Ended e = plain(f, {});
             struct stat st {};
             stat((f / "thesaurus.sqlite").c_str(), &st);
             EXPECT_EQ(st.st_mode & 07777, 0600u);
             return e;
         },
         0, 0, "", true},
        {"a gap in the class files: class3.qz missing, class4.qz there", "thesaurus.sqlite",
         [](const fs::path& f) { fs::copy_file(f / "class2.qz", f / "class4.qz"); },
         [](const fs::path& f) { return plain(f, {}); }, 1, 0,
         "qz2sqlite: cannot read ./class3.qz: No such file or directory, and class4.qz is there: a class file of "
         "the conversion is missing\n",
         false},
        {"a class file that is a link to nothing", "thesaurus.sqlite",
         [](const fs::path& f) { fs::create_symlink("gone.qz", f / "class3.qz"); },
         [](const fs::path& f) { return plain(f, {}); }, 1, 0,
         "qz2sqlite: cannot read ./class3.qz: it is a symbolic link to gone.qz, which does not exist\n", false},
        {"--help written to a full disk", "thesaurus.sqlite", nullptr,
         [](const fs::path& f) { return in_shell(f, "exec > /dev/full; set -- --help"); }, 1, 0,
         "qz2sqlite: cannot write to standard output: No space left on device\n", false},
        {"a folder that can be written to but not read (333), with a leftover and a running load",
         "d/t.db",
         [](const fs::path& f) {
             fs::permissions(f, fs::perms(0755));
             write_file(f / "d" / "t.db.qz2sqlite-slot00", "left by a load killed outright");
             own(f / "d" / "t.db.qz2sqlite-slot00", 0600);
             write_file(f / "d" / "t.db.qz2sqlite-slot01", "a load still writing");
             held_lock = open((f / "d" / "t.db.qz2sqlite-slot01").c_str(), O_RDONLY | O_CLOEXEC);
             flock(held_lock, LOCK_EX);
             own(f / "d", 0333);
         },
         [](const fs::path& f) {
             Ended e = as_nobody(f, {"-o", "d/t.db"});
             EXPECT_FALSE(fs::exists(f / "d" / "t.db.qz2sqlite-slot00"));
             EXPECT_EQ(read_file(f / "d" / "t.db.qz2sqlite-slot01"), "a load still writing");
             close(held_lock);
             fs::remove(f / "d" / "t.db.qz2sqlite-slot01");
             return e;
         },
         0, 0, "", true, false, true},
        {"a read-only database (444) replaced by its owner", "d/t.db",
         [](const fs::path& f) {
             fs::permissions(f, fs::perms(0755));
             own(f / "d", 0755);
             own(f / "d" / "t.db", 0444);
         },
         [](const fs::path& f) {
             Ended e = as_nobody(f, {"-o", "d/t.db"});
             struct stat st {};
             stat((f / "d" / "t.db").c_str(), &st);
             EXPECT_EQ(st.st_mode & 07777, 0444u);
             return e;
         },
         0, 0, "", true, false, true},
        {"a link that another user planted in a sticky folder anyone may write to", "tmp/t.db",
         [](const fs::path& f) { link_of_nobody(f, false); }, load_through_link, 1, 0,
         "qz2sqlite: cannot write tmp/t.db: it is a symbolic link of user 65534 in a sticky folder that anyone "
         "may write to; such a link is followed only when it is yours or the folder owner's, and it is left as it "
         "is\n",
         false, false, true},
        {"a link of the owner of a sticky folder anyone may write to", "tmp/t.db",
         [](const fs::path& f) { link_of_nobody(f, true); }, load_through_link, 0, 0, "", true, false, true},
    };
}

TEST(Faults, EachGivesItsStatusAndLeavesNoDebris) {
    const std::string no_other_user = why_not_other_user();
    for (const Fault& fault : faults()) {
        SCOPED_TRACE(fault.name);
        if (fault.skip_under_asan && under_asan) {
            std::printf("[ SKIPPED  ] %s: AddressSanitizer cannot run under ulimit -v\n", fault.name);
            continue;
        }
        if (fault.other_user && !no_other_user.empty()) {
            std::printf("[ SKIPPED  ] %s: %s\n", fault.name, no_other_user.c_str());
            continue;
        }
        Scratch folder;
        sample_with_old_database(folder.path(), "old.sqlite");
        const fs::path target = folder / fault.target;
        const bool regular_target = fault.target != "fifo" && fault.target != "folder";
        fs::create_directories(target.parent_path());
        if (regular_target) fs::copy_file(folder / "old.sqlite", target, fs::copy_options::overwrite_existing);
        if (fault.prepare) fault.prepare(folder.path());
        const std::string old_bytes = regular_target ? read_file(target) : "";
        // The target's folder: no temporary file may be left there.
        const fs::path beside = target.parent_path();
        Rows before = names_in(beside);
        std::erase_if(before, is_temporary);

        const Ended e = fault.load(folder.path());
        EXPECT_EQ(e.outcome.status, fault.status) << e.outcome.err;
        EXPECT_EQ(e.signal, fault.signal);
        if (fault.message.empty())
            EXPECT_EQ(e.outcome.err, "");
        else
            EXPECT_EQ(e.outcome.err.substr(0, fault.message.size()), fault.message);
        if (fault.replaced) {
            EXPECT_EQ(heads(target), "5");
            EXPECT_EQ(rows(target, "PRAGMA integrity_check"), Rows{"ok"});
        } else if (regular_target) {
            EXPECT_TRUE(read_file(target) == old_bytes) << "the old database, byte for byte";
        }
        Rows after = names_in(beside);
        EXPECT_TRUE(std::none_of(after.begin(), after.end(), is_temporary));
        if (fault.status == 0 || regular_target) {
            EXPECT_EQ(after, before);
        }
    }
}

TEST(Faults, TargetsKeptAsTheyWere) {
    Scratch folder;
    copy_sample_outputs(folder.path());
    mkfifo((folder / "fifo").c_str(), 0600);
    fs::create_directory(folder / "folder");
    write_file(folder / "folder" / "kept", "kept");
    for (const char* target : {"fifo", "folder"}) ASSERT_EQ(run({program, "-o", target}, folder.path()).status, 1);
    EXPECT_TRUE(fs::is_fifo(folder / "fifo"));
    EXPECT_EQ(read_file(folder / "folder" / "kept"), "kept");
}

}  // namespace
