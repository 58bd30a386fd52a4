// thes2qz: converts the 1911 thesaurus e-text "thes1911.asc" in the current
// directory into a semantic-network database load. Takes no arguments.
//
// Before anything is opened it makes the process safe to run however it
// was started: a closed standard descriptor is opened on /dev/null (else
// the first output file would take its number and receive the console
// text), and a write to a pipe whose reader has gone, or past a file size
// limit, fails instead of ending the process. The console is no output
// file: a failed write to standard output changes nothing.
//
// Exit status: 0 when every output was written in full (parse errors and
// files that cannot be opened are reported and leave it 0); 1 when an
// output file could not be written in full or an earlier run's class file
// could not be removed.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "R_bra.h"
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

// Runs the whole conversion; false when an output file could not be
// written in full or left as it should be.
bool convert() {
    const int failures_before = output_failures();
    Program_state program;
    open_remarks(program);
    run_conversion(program);
    close_remarks(program);
    return output_failures() == failures_before;
}

}  // namespace

int main() {
    if (!fill_closed_standard_descriptors()) {
        std::perror("thes2qz: cannot open /dev/null in place of a closed standard descriptor");
        return 1;
    }
    ignore_write_signals();
    return convert() ? 0 : 1;
}
