// qz2sqlite: loads the outputs of thes2qz into an SQLite database.
//
//   qz2sqlite [DIR] [-o FILE]
//
// Exit status: 0 loaded (whatever the findings), 1 a file could not be
// read or the database could not be written (out of memory included), or
// the answer to --help or --version could not be written; 2 wrong usage.
#include <fcntl.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "qz_build.h"

namespace {

constexpr const char* usage =
    "Usage: qz2sqlite [DIR] [-o FILE]\n"
    "Loads the outputs of thes2qz in DIR (default: the current folder) into the\n"
    "SQLite database FILE (default: DIR/thesaurus.sqlite) and prints an integrity\n"
    "report. Reads class1.QZ, class2.qz, ... up to the last one there (a gap is a\n"
    "failure), remarks.qz, words.qz, out_dict.txt and out_comp.txt. The database\n"
    "is built beside FILE and replaces it only when complete.\n"
    "\n"
    "  -o FILE     the database to write (a path, never a URI); only an absent\n"
    "              path or a regular file is replaced, and a symbolic link in a\n"
    "              sticky folder such as /tmp is followed only when it is yours\n"
    "              or the folder owner's\n"
    "  -h, --help  print this help\n"
    "  --version   print the version\n"
    "\n"
    "Exit status: 0 loaded, 1 a file could not be read, the database could not be\n"
    "written (out of memory included) or this help could not be written, 2 wrong\n"
    "usage. Status 1 and an interrupted load leave the old FILE as it was. See\n"
    "qz2sqlite(1).\n";

// The answer to --help or --version written out: a write that fails is
// one message and the status 1, as every other failure.
int answered() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "qz2sqlite: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
}

int wrong_usage(const std::string& why) {
    std::fprintf(stderr, "qz2sqlite: %s\nTry 'qz2sqlite --help'.\n", why.c_str());
    return 2;
}

}  // namespace

// No memory statistics in SQLite (they cost a lock on every allocation),
// and one heap that keeps what it has: SQLite's sorter and page cache
// allocate and free large blocks again and again during a build, and a
// second heap for the writer thread would hold memory of its own.
void tune_process() {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    mallopt(M_ARENA_MAX, 1);
}

// A closed standard descriptor is opened on /dev/null, so that no file of
// the load takes its number and receives the report; a report to a pipe
// whose reader has gone fails instead of ending the process, whose
// database is in place by then.
bool make_standard_descriptors_safe() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) return false;
    }
    std::signal(SIGPIPE, SIG_IGN);
    // A file grown past `ulimit -f` fails its write, which is reported.
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
}

int run(int argc, char** argv) {
    if (!make_standard_descriptors_safe()) {
        std::perror("qz2sqlite: cannot open /dev/null in place of a closed standard descriptor");
        return 1;
    }
    tune_process();
    qz::Build_options options;
    bool have_dir = false, have_output = false, options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!options_end && (arg == "-h" || arg == "--help")) {
            std::fputs(usage, stdout);
            return answered();
        }
        if (!options_end && arg == "--version") {
            std::fputs("qz2sqlite " QZ2SQLITE_VERSION "\n", stdout);
            return answered();
        }
        if (!options_end && arg == "--") {
            options_end = true;
        } else if (!options_end && arg == "-o") {
            if (have_output) return wrong_usage("-o given twice");
            if (i + 1 == argc || argv[i + 1][0] == '\0') return wrong_usage("-o needs a file name");
            options.output = argv[++i];
            have_output = true;
        } else if (!options_end && arg.size() > 1 && arg[0] == '-') {
            return wrong_usage("unknown option " + std::string(arg));
        } else {
            if (have_dir) return wrong_usage("more than one folder given");
            if (arg.empty()) return wrong_usage("an empty folder name");
            options.dir = std::string(arg);
            have_dir = true;
        }
    }
    options.progress = isatty(STDERR_FILENO) == 1;
    return qz::build_database(options, stdout, stderr);
}

// Memory may run out before the load starts too: one message, status 1.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("qz2sqlite: out of memory\n", stderr);
        return 1;
    }
}
