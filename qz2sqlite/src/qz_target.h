// The target database and the temporary file the new database is built in.
//
// The target is replaced only when it is absent or a regular file (a
// symbolic link is followed to the file it names); a folder, device, FIFO
// or socket there is refused and left as it was. The new database takes
// the old file's permission bits (an absent target's: 0666 less the umask).
//
// The temporary file is "TARGET.qz2sqlite-XXXXXX" beside the target. The
// load holds an exclusive flock on it from its creation to its end, so a
// file of that name that no process has locked is the leftover of a load
// that was killed outright (SIGKILL, a power cut): each load of a target
// removes those of that target before it starts, and never one that a
// running load holds. A lock on the folder, shared while a temporary file
// is created and locked and exclusive while leftovers are looked for, keeps
// a new file from being taken for a leftover before its lock is taken.
//
// Every way out that can run code removes the temporary file: the
// destructor (a failure, any exception), and the handlers of SIGINT,
// SIGTERM, SIGHUP, SIGALRM, SIGUSR1 and SIGUSR2, which then end the
// process by the same signal. A signal ignored when the program started
// (as `nohup` ignores SIGHUP) stays ignored.
#pragma once

#include <stdexcept>
#include <string>

namespace qz {

// A file that cannot be read, or a database that cannot be written: the
// message names the file and the reason.
class Build_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The last part of a path: the file's name.
std::string base_name(const std::string& path);

class Temporary_file {
public:
    // Checks the target, removes leftovers of killed loads of it, and
    // creates and locks the temporary file; throws Build_error.
    explicit Temporary_file(const std::string& target);
    ~Temporary_file();
    Temporary_file(const Temporary_file&) = delete;
    Temporary_file& operator=(const Temporary_file&) = delete;

    const std::string& path() const { return path_; }

    // Makes the complete, closed temporary file the target, durably:
    // synced, renamed over the target (checked again first), the folder
    // synced. Afterwards there is nothing to remove.
    void swap_in();

private:
    // Removes the file (unless swapped in) and its lock; the handlers go.
    void discard();

    std::string target_;  // as named by the user, for messages
    std::string real_;    // the path renamed over: the target, or the file its link names
    std::string path_;
    int lock_ = -1;       // the temporary file, open and flocked
};

}  // namespace qz
