// The target and its temporary file: the target's links, leftovers, locks,
// signals, the swap.
#include "qz_target.h"

#include "temporary_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qz {
namespace {

constexpr const char* marker = ".qz2sqlite-";
constexpr std::size_t random_part = temporary_random_part;  // mkstemp's XXXXXX
// The names of the temporary files in a folder that cannot be listed.
constexpr int slots = 16;
constexpr int handled_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGALRM, SIGUSR1, SIGUSR2};

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

Build_error cannot_write(const std::string& target, const std::string& reason) {
    return Build_error("cannot write " + target + ": " + reason);
}

// What stands at a path that is not a regular file.
const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

// Whether `path` may be replaced: absent, or a regular file (its mode in
// `mode`, else 0). Throws for anything else.
bool replaceable(const std::string& path, const std::string& target, mode_t& mode) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return false;
        throw cannot_write(target, std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode))
        throw cannot_write(target, std::string("it is ") + kind_of(st.st_mode) +
                                       "; only a regular file is replaced, and it is left as it is");
    mode = st.st_mode;
    return true;
}

// Refuses the link `link` (its lstat in `st`) where the kernel's
// protected_symlinks rule would not follow it: in a sticky folder that
// anyone may write to, a link that is neither the user's nor the folder
// owner's.
void check_link_owner(const std::string& link, const struct stat& st, const std::string& target) {
    struct stat folder {};
    if (stat(folder_of(link).c_str(), &folder) != 0) throw cannot_write(target, std::strerror(errno));
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    if (!shared || st.st_uid == geteuid() || st.st_uid == folder.st_uid) return;
    throw cannot_write(target, (link == target ? std::string("it is") : "it leads to " + link + ",") +
                                   " a symbolic link of user " + std::to_string(st.st_uid) +
                                   " in a sticky folder that anyone may write to; such a link is followed only "
                                   "when it is yours or the folder owner's, and it is left as it is");
}

// The path to replace for `target`: the target itself, or the file at the
// end of its symbolic links. Throws for a link that is refused or names
// nothing.
std::string resolve_target(const std::string& target) {
    std::string path = target;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT && links > 0)
                throw cannot_write(target, "it is a symbolic link to " + path +
                                               ", which does not exist; it is left as it is");
            return path;
        }
        if (!S_ISLNK(st.st_mode)) return path;
        if (links == 40) throw cannot_write(target, std::strerror(ELOOP));
        check_link_owner(path, st, target);
        char to[PATH_MAX];
        const ssize_t size = readlink(path.c_str(), to, sizeof to);
        if (size < 0) throw cannot_write(target, std::strerror(errno));
        if (static_cast<std::size_t>(size) == sizeof to) throw cannot_write(target, std::strerror(ENAMETOOLONG));
        const std::string next(to, static_cast<std::size_t>(size));
        path = next.starts_with('/') ? next : folder_of(path) + "/" + next;
    }
}

// ---- the signals ----

char temporary_path[PATH_MAX + 64];

void remove_temporary_and_die(int signal_number) {
    if (temporary_path[0]) unlink(temporary_path);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// Handles each signal that is not ignored; a signal the program started
// with ignored stays ignored.
void handle_signals() { qz::handle_signals(handled_signals, remove_temporary_and_die); }

void default_signals() {
    for (const int s : handled_signals) {
        struct sigaction now {};
        if (sigaction(s, nullptr, &now) == 0 && now.sa_handler == remove_temporary_and_die)
            std::signal(s, SIG_DFL);
    }
}

// The handled signals blocked while the temporary file's name changes hands.
class Signals_held : public Signals_blocked {
public:
    Signals_held() : Signals_blocked(handled_signals) {}
};

// ---- the temporary files of a folder ----

std::string slot_name(int slot) {
    char name[random_part + 1];
    std::snprintf(name, sizeof name, "slot%02d", slot);
    return name;
}

// Removes the temporary files of `prefix` ("TARGET.qz2sqlite-") that no
// load holds: every one a listing of the folder shows, or, where it
// cannot be listed, those of the slot names.
void remove_leftovers(int dir, bool listed, const std::string& prefix) {
    if (!listed) {
        for (int slot = 0; slot < slots; ++slot) remove_if_leftover(dir, (prefix + slot_name(slot)).c_str());
        return;
    }
    qz::remove_leftovers(dir, prefix);
}

}  // namespace

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Temporary_file::Temporary_file(const std::string& target) : target_(target), real_(resolve_target(target)) {
    mode_t old_mode = 0;
    if (replaceable(real_, target_, old_mode)) {
        mode_ = old_mode & 0777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode_ = 0666 & ~mask;
    }
    const std::string prefix = base_name(real_) + marker;
    if (real_.size() + std::strlen(marker) + random_part >= sizeof temporary_path)
        throw cannot_write(target, "the name is too long");

    // A folder that can be written to but not read is opened for the *at
    // calls only: it can then be neither listed, locked nor synced.
    const std::string folder = folder_of(real_);
    folder_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    listed_ = folder_ >= 0;
    if (!listed_ && errno == EACCES) folder_ = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) throw cannot_write(target, std::strerror(errno));

    try {
        create(prefix);
    } catch (...) {
        discard();
        throw;
    }
}

void Temporary_file::create(const std::string& prefix) {
    if (listed_) flock(folder_, LOCK_EX);
    remove_leftovers(folder_, listed_, prefix);
    if (listed_) flock(folder_, LOCK_SH);
    handle_signals();
    Signals_held held;
    for (int attempt = 0; lock_ < 0; ++attempt) {
        if (attempt == slots)
            throw cannot_write(target_, listed_ ? "no temporary file beside it stayed its own"
                                                : "each of the names " + real_ + marker + slot_name(0) + " to " +
                                                      slot_name(slots - 1) + " is taken by another load");
        std::string name = real_ + marker + (listed_ ? std::string(random_part, 'X') : slot_name(attempt));
        const int fd = listed_ ? mkstemp(name.data())
                               : openat(folder_, base_name(name).c_str(),
                                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST && !listed_) continue;
        if (fd < 0) throw cannot_write(target_, std::strerror(errno));
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        if (!claim(fd, folder_, base_name(name))) {
            close(fd);
            continue;
        }
        lock_ = fd;
        path_ = name;
        std::memcpy(temporary_path, name.c_str(), name.size() + 1);
    }
    if (listed_) flock(folder_, LOCK_UN);
}

Temporary_file::~Temporary_file() { discard(); }

void Temporary_file::discard() {
    {
        Signals_held held;
        if (!path_.empty()) unlink(path_.c_str());
        path_.clear();
        temporary_path[0] = '\0';
    }
    default_signals();
    if (lock_ >= 0) close(lock_);
    lock_ = -1;
    if (folder_ >= 0) close(folder_);
    folder_ = -1;
}

std::string Temporary_file::swap_in() {
    if (fchmod(lock_, mode_) != 0 || fsync(lock_) != 0) throw cannot_write(target_, std::strerror(errno));
    mode_t ignored = 0;
    replaceable(real_, target_, ignored);
    {
        Signals_held held;
        if (rename(path_.c_str(), real_.c_str()) != 0) throw cannot_write(target_, std::strerror(errno));
        path_.clear();
        temporary_path[0] = '\0';
    }
    // The folder's new entry, durable: where the folder cannot be read it
    // cannot be synced alone, so the whole file system is.
    if ((listed_ ? fsync(folder_) : syncfs(lock_)) != 0)
        return std::string("syncing its folder: ") + std::strerror(errno);
    return "";
}

}  // namespace qz
