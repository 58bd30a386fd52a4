// Temporary files beside a target that their maker holds locked, and the
// leftovers of makers that were killed outright (SIGKILL, a power cut).
//
// A temporary file is PREFIX followed by six letters or digits (mkstemp's
// XXXXXX). Its maker holds an exclusive flock on it from its creation
// until it is renamed or removed, so a file of such a name that no
// process has locked is a leftover, and is removed. A lock on the folder
// keeps a new file from being taken for a leftover before its maker
// locks it: shared while a maker creates and locks its file (`claim`),
// exclusive while leftovers are looked for. A maker that a signal stops
// removes its files first: it handles the signals (`handle_signals`) and
// blocks them while its table of files changes hands (`Signals_blocked`).
// Shared by qz2sqlite (its database's temporary file) and thes (the files
// of an export).
#pragma once

#include <signal.h>

#include <span>
#include <string>

namespace qz {

constexpr std::size_t temporary_random_part = 6;

// Whether `name` is PREFIX and six letters or digits.
bool is_temporary_name(const char* name, const std::string& prefix);

// Removes the file `name` of the folder `dir` when it is a leftover: a
// regular file that no process holds, still of that name once locked.
void remove_if_leftover(int dir, const char* name);

// Removes every leftover of `prefix` that a listing of the folder `dir`
// (open for reading) shows.
void remove_leftovers(int dir, const std::string& prefix);

// Whether `fd`, a file just made as `name` in `dir`, is its maker's: it
// takes the lock, and the name still names it. A maker that took it for a
// leftover in the moment before holds the lock or has removed it.
bool claim(int fd, int dir, const std::string& name);

// Gives each of `signals` that is not ignored (as nohup ignores SIGHUP) to
// `handler`, with all of them blocked while it runs.
void handle_signals(std::span<const int> signals, void (*handler)(int));

// The signals blocked in this thread for as long as it lives.
class Signals_blocked {
public:
    explicit Signals_blocked(std::span<const int> signals);
    ~Signals_blocked();
    Signals_blocked(const Signals_blocked&) = delete;
    Signals_blocked& operator=(const Signals_blocked&) = delete;

private:
    sigset_t old_;
};

}  // namespace qz
