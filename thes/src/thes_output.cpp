// Writing an answer: whole, to standard output or through a pager.
#include "thes_output.h"

#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

// An answer goes out in one of two ways, and both end in write_all. write_answer compares the
// answer's newlines with the rows that standard_output measured, and if it is long enough hands it
// to the command from pager_command. through_pager starts that command on a pipe, feeds it and
// waits for it to end. When there is no command or it does not start, the answer is written
// directly to standard output.
extern char** environ;

namespace thes {

bool write_all(int fd, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // A short write only moves the position, and the next pass sends the rest.
        at += static_cast<std::size_t>(n);
    }
    return true;
}

namespace {

std::string reason(int error) {
    return error == EFBIG ? "file size limit exceeded" : std::strerror(error);
}

// The pager's program and arguments, none for an empty PAGER or "cat".
std::vector<std::string> pager_command() {
    const char* pager = std::getenv("PAGER");
    std::vector<std::string> words;
    std::istringstream in(pager ? pager : "less -FRX");
    for (std::string word; in >> word;) words.push_back(word);
    // PAGER set but blank means no pager; only an unset PAGER gets the default.
    if (pager && words.empty()) return {};
    if (words.size() == 1 && words[0] == "cat") return {};
    return words;
}

// Through the pager: false when it could not be started.
bool through_pager(const std::string& answer, const std::vector<std::string>& command) {
    int ends[2];
    if (pipe(ends) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    // The child must not keep the writing end, or it would never see the end of its input.
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's reading end closed, a write after the pager quits fails instead of
    // blocking on a full pipe.
    close(ends[0]);
    if (spawned != 0) {
        close(ends[1]);
        return false;
    }
    // A pager quit before the end closes the pipe: the rest is not wanted.
    signal(SIGPIPE, SIG_IGN);
    // The result is dropped on purpose, since a failed write here means the pager stopped reading.
    write_all(ends[1], answer);
    // Must come before the wait: the pager sees the end of its input only once this end is closed.
    close(ends[1]);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return true;
}

}  // namespace

Terminal standard_output() {
    Terminal t;
    t.is_terminal = isatty(STDOUT_FILENO) == 1;
    struct winsize size {};
    // If the size cannot be read, rows stays 0, which write_answer takes as a reason not to page.
    if (t.is_terminal && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
        t.columns = size.ws_col;
        t.rows = size.ws_row;
    }
    return t;
}

std::string write_answer(const std::string& answer, const Terminal& terminal, bool page) {
    // Newlines are counted, not wrapped lines: on 24 rows, 24 newlines page and 23 do not.
    if (page && terminal.is_terminal && terminal.rows > 0 &&
        static_cast<std::size_t>(std::count(answer.begin(), answer.end(), '\n')) >= terminal.rows) {
        const std::vector<std::string> command = pager_command();
        if (!command.empty() && through_pager(answer, command)) return "";
    }
    if (!write_all(STDOUT_FILENO, answer)) return reason(errno);
    return "";
}

}  // namespace thes
