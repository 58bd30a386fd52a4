// thes2qz: converts the 1911 thesaurus e-text "thes1911.asc" in the current
// directory into a semantic-network database load. Takes no arguments but
// --help and --version, which print and end the process without reading
// or writing any file; any other argument is a usage error.
//
// Before anything is opened it makes the process safe to run however it
// was started: a closed standard descriptor is opened on /dev/null (else
// the first output file would take its number and receive the console
// text), and a write to a pipe whose reader has gone, or past a file size
// limit, fails instead of ending the process. The console is no output
// file: a failed write to standard output changes nothing.
//
// Exit status: 0 when every output was written in full (parse errors are
// reported and leave it 0); 1 when the e-text cannot be read (then nothing
// is written or touched), an output file could not be opened or written
// in full, an earlier run's class file could not be removed, or the
// answer to --help or --version could not be written; 2 for a usage error.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "R_load.h"

namespace {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed.
// False when that fails.
bool fill_closed_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // An open takes the lowest free number: this one, as those below are open.
        if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) return false;
    }
    return true;
}

// A write to a pipe whose reader has gone, or past the file size limit,
// then fails with an error the streams see, instead of ending the process.
void ignore_write_signals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

constexpr char usage[] =
    "Usage: thes2qz [--help | --version]\n"
    "\n"
    "Converts the 1911 thesaurus e-text in the current folder into a\n"
    "semantic-network database load. Takes no other arguments.\n"
    "\n"
    "Reads:   thes1911.asc\n"
    "Writes:  class1.QZ, class2.qz, ... (one per class), remarks.qz, words.qz,\n"
    "         out_stre.txt (the trace), out_dict.txt and out_comp.txt (the\n"
    "         frequency dictionaries), each replaced; removes the class files\n"
    "         of an earlier run after the last one written.\n"
    "Prints:  each head entry, its summary and each \"Error res=\" line on\n"
    "         standard output; files that cannot be opened, written or\n"
    "         removed on standard error.\n"
    "\n"
    "Exit status:\n"
    "  0  converted, every output written in full (parse errors are reported\n"
    "     and leave it 0)\n"
    "  1  the e-text could not be read (nothing was written or touched), an\n"
    "     output file could not be opened or written in full, a class file of\n"
    "     an earlier run could not be removed, or this help could not be written\n"
    "  2  a wrong argument; nothing was read or written\n"
    "\n"
    "Documentation: man thes2qz, and README.md in the source folder.\n";

// The answer to --help or --version written out: a write that fails is
// one message and the status 1, as a failed write of an output is.
int answered() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "thes2qz: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
}

int print_help() {
    std::fputs(usage, stdout);
    return answered();
}

int print_version() {
    std::fputs("thes2qz " THES2QZ_VERSION "\n", stdout);
    return answered();
}

// The arguments the program answers instead of converting.
struct Option {
    const char* name;
    int (*answer)();  // prints on standard output; gives the exit status
};
constexpr Option options[] = {{"--help", print_help}, {"--version", print_version}};

const Option* find_option(const char* argument) {
    for (const Option& option : options)
        if (std::strcmp(argument, option.name) == 0) return &option;
    return nullptr;
}

// Answers a command line with arguments: one option of the table alone,
// or else a usage error naming the first argument that is not that.
int answer_arguments(int argc, char** argv) {
    const Option* option = find_option(argv[1]);
    if (option != nullptr && argc == 2) return option->answer();
    std::fprintf(stderr, "thes2qz: unexpected argument: %s\n", option == nullptr ? argv[1] : argv[2]);
    std::fputs(usage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (!fill_closed_standard_descriptors()) {
        std::perror("thes2qz: cannot open /dev/null in place of a closed standard descriptor");
        return 1;
    }
    ignore_write_signals();
    if (argc > 1) return answer_arguments(argc, argv);
    return convert_etext() ? 0 : 1;
}
