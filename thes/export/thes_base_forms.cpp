// Base forms asked of worker processes over pipes, read back with poll.
#include "thes_base_forms.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <thread>

#include "thes_output.h"

extern char** environ;

namespace thes {
namespace {

constexpr std::size_t most_workers = 4;
// Fewer words than this are asked here: a worker's start costs more.
constexpr std::size_t fewest_for_workers = 1000;

// One worker: its process, the pipe to its input and from its output,
// and what it answered so far.
struct Worker {
    pid_t pid = -1;
    int in = -1, out = -1;
    std::string answer;
};

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

bool start(Worker& w) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    char program[] = "/proc/self/exe";
    char option[32];
    std::snprintf(option, sizeof option, "%s", base_forms_option);
    char* argv[] = {program, option, nullptr};
    const int failed = posix_spawn(&w.pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]), close(out[1]);
    w.in = in[1], w.out = out[0];
    if (failed != 0) {
        w.pid = -1;
        return false;
    }
    return true;
}

// Each worker's answer, read as they come; false when one failed.
bool read_answers(std::vector<Worker>& workers) {
    std::vector<pollfd> open;
    for (Worker& w : workers) open.push_back({w.out, POLLIN, 0});
    std::size_t left = workers.size();
    char buffer[1 << 16];
    while (left > 0) {
        if (poll(open.data(), open.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (std::size_t i = 0; i < open.size(); ++i) {
            if (open[i].fd < 0 || !(open[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(open[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            if (n == 0) {
                open[i].fd = -1;
                --left;
            } else {
                workers[i].answer.append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    return true;
}

// The words' base forms from the workers' answers, one line a word.
bool parse(const std::string& answer, std::size_t count, std::vector<std::vector<std::string>>& into) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t end = answer.find('\n', at);
        if (end == std::string::npos) return false;
        std::vector<std::string> forms;
        for (std::size_t from = at; from < end;) {
            const std::size_t tab = std::min(answer.find('\t', from), end);
            forms.push_back(answer.substr(from, tab - from));
            from = tab + 1;
        }
        into.push_back(std::move(forms));
        at = end + 1;
    }
    return at == answer.size();
}

// The base forms from workers; false (and nothing) when any failed.
bool ask_workers(const std::vector<std::string>& words, std::vector<std::vector<std::string>>& forms) {
    const std::size_t count = std::min<std::size_t>(most_workers, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<Worker> workers(count);
    bool ok = true;
    for (Worker& w : workers) ok = ok && start(w);
    // Each worker reads all its words before it answers: its input can be
    // written whole first. A worker that died makes the write fail, not
    // the program (SIGPIPE ignored here for the while).
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    const std::size_t share = (words.size() + count - 1) / count;
    for (std::size_t i = 0; i < count; ++i) {
        std::string input;
        for (std::size_t j = i * share; j < std::min(words.size(), (i + 1) * share); ++j) input += words[j] + '\n';
        ok = ok && write_all(workers[i].in, input);
        close_fd(workers[i].in);
    }
    sigaction(SIGPIPE, &old, nullptr);
    ok = ok && read_answers(workers);
    for (Worker& w : workers) {
        close_fd(w.in);
        close_fd(w.out);
        int status = 0;
        if (w.pid > 0 && (waitpid(w.pid, &status, 0) != w.pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0))
            ok = false;
    }
    for (std::size_t i = 0; ok && i < count; ++i) {
        const std::size_t first = std::min(words.size(), i * share), last = std::min(words.size(), (i + 1) * share);
        ok = parse(workers[i].answer, last - first, forms);
    }
    if (!ok) forms.clear();
    return ok;
}

}  // namespace

std::vector<std::vector<std::string>> base_forms_of(const std::vector<std::string>& words, Morphology& morphology) {
    std::vector<std::vector<std::string>> forms;
    if (words.size() >= fewest_for_workers && morphology.available() && ask_workers(words, forms)) return forms;
    for (const std::string& word : words) forms.push_back(morphology.base_forms(word));
    return forms;
}

int serve_base_forms() {
    std::vector<std::string> words;
    std::string line;
    while (std::getline(std::cin, line)) words.push_back(line);
    if (std::cin.bad()) return 1;
    Morphology morphology;
    std::string out;
    for (const std::string& word : words) {
        const std::vector<std::string> forms = morphology.base_forms(word);
        for (std::size_t i = 0; i < forms.size(); ++i) out += (i ? "\t" : "") + forms[i];
        out += '\n';
    }
    return write_all(1, out) ? 0 : 1;
}

}  // namespace thes
