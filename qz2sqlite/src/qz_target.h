// The target database and the temporary file the new database is built in.
//
// The target is replaced only when it is absent or a regular file; a
// folder, device, FIFO or socket there is refused and left as it was. A
// symbolic link at the target is followed to the file it names, unless
// it stands in a sticky folder that anyone may write to (as /tmp is) and
// belongs neither to the user running the load nor to the folder's owner:
// such a link may have been planted by someone else, and is refused, as
// the kernel's protected_symlinks rule refuses to follow it. The new
// database takes the old file's permission bits (an absent target's: 0666
// less the umask), given to the complete file just before the rename, so
// that a read-only database can be replaced by its owner.
//
// The temporary file is "TARGET.qz2sqlite-XXXXXX" beside the target. The
// load holds an exclusive flock on it from its creation to its end, so a
// file of that name that no process has locked is the leftover of a load
// that was killed outright (SIGKILL, a power cut): each load of a target
// removes those of that target before it starts, and never one that a
// running load holds. Where the folder can be read, XXXXXX is random, the
// leftovers are found by listing the folder, and a lock on the folder,
// shared while a temporary file is created and locked and exclusive while
// leftovers are looked for, keeps a new file from being taken for a
// leftover before its lock is taken. Where the folder can be written to
// but not read (mode 333), it can be neither listed nor locked: XXXXXX is
// then the first free one of "slot00" to "slot15", the names a load
// looks at for leftovers there, and a load that finds its new file taken
// for a leftover before it could lock it leaves it and takes the next.
//
// Every check that can fail comes before the rename: status 1 always
// means that the old file is as it was. After the rename only the sync of
// the folder is left (of the whole file system where the folder cannot be
// read, and so cannot be synced by itself); its failure is no longer one
// of the load, and is told as a warning.
//
// Every way out that can run code removes the temporary file: the
// destructor (a failure, any exception), and the handlers of SIGINT,
// SIGTERM, SIGHUP, SIGALRM, SIGUSR1 and SIGUSR2, which then end the
// process by the same signal. A signal ignored when the program started
// (as `nohup` ignores SIGHUP) stays ignored.
#pragma once

#include <sys/types.h>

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

    // Makes the complete, closed temporary file the target: its mode
    // given, synced, the target checked again, renamed over it. Throws
    // Build_error before the rename, and then leaves the old file as it
    // was. Gives "" once the folder is synced too, else why it is not
    // (the new database is in place all the same). Afterwards there is
    // nothing to remove.
    std::string swap_in();

private:
    // Removes the leftovers of `prefix` ("TARGET.qz2sqlite-") in the
    // folder, then creates and locks the temporary file.
    void create(const std::string& prefix);
    // Removes the file (unless swapped in) and its lock; the handlers go.
    void discard();

    std::string target_;  // as named by the user, for messages
    std::string real_;    // the path renamed over: the target, or the file its links name
    std::string path_;
    mode_t mode_ = 0;     // for the new database
    int lock_ = -1;       // the temporary file, open and flocked
    int folder_ = -1;     // the folder, open for reading, or for the *at calls only
    bool listed_ = false; // whether the folder could be opened for reading
};

}  // namespace qz
