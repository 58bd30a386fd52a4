// Leftovers found by name and by their lock, and removed.
#include "temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qz {

// Decides from a file's name and its flock whether its maker is gone, and deletes it if so.
// `remove_leftovers` lists the folder, filters with `is_temporary_name` and hands each match to
// `remove_if_leftover`; `claim` is the maker's side of the same lock. Both sides lock first and
// compare inode and device afterwards, because the name may pass to another file between the open
// and the lock.
bool is_temporary_name(const char* name, const std::string& prefix) {
    const std::size_t length = std::strlen(name);
    if (length != prefix.size() + temporary_random_part || std::strncmp(name, prefix.c_str(), prefix.size()) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < length; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

void remove_if_leftover(int dir, const char* name) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; O_NOFOLLOW makes a symbolic
    // link fail here.
    const int fd = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held {}, named {};
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == held.st_ino &&
        named.st_dev == held.st_dev)
        unlinkat(dir, name, 0);
    close(fd);
}

void remove_leftovers(int dir, const std::string& prefix) {
    // `closedir` closes the descriptor it was given, so a copy is listed and `dir` stays open for
    // the caller.
    const int listing = dup(dir);
    if (listing < 0) return;
    DIR* entries = fdopendir(listing);
    if (!entries) {
        close(listing);
        return;
    }
    rewinddir(entries);  // the copy shares its place with `dir`, where an earlier listing may have left it
    while (const dirent* entry = readdir(entries))
        if (is_temporary_name(entry->d_name, prefix)) remove_if_leftover(dir, entry->d_name);
    closedir(entries);
}

bool claim(int fd, int dir, const std::string& name) {
    // Only a lock held elsewhere refuses at once; after another flock error the name check alone
    // decides.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
    struct stat held {}, named {};
    return fstat(fd, &held) == 0 && fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_ino == held.st_ino && named.st_dev == held.st_dev;
}

void handle_signals(std::span<const int> signals, void (*handler)(int)) {
    for (const int s : signals) {
        struct sigaction now {};
        if (sigaction(s, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        for (const int other : signals) sigaddset(&action.sa_mask, other);
        sigaction(s, &action, nullptr);
    }
}

Signals_blocked::Signals_blocked(std::span<const int> signals) {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : signals) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
}

// Puts back the saved mask instead of unblocking, so a signal that was blocked before stays
// blocked.
Signals_blocked::~Signals_blocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

}  // namespace qz
