// The target and its temporary file: checks, leftovers, locks, signals, the swap.
#include "qz_target.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace qz {
namespace {

constexpr const char* marker = ".qz2sqlite-";
constexpr std::size_t random_part = 6;  // mkstemp's XXXXXX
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

// ---- the signals ----

char temporary_path[PATH_MAX + 64];

void remove_temporary_and_die(int signal_number) {
    if (temporary_path[0]) unlink(temporary_path);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// Handles each signal that is not ignored; a signal the program started
// with ignored stays ignored.
void handle_signals() {
    for (const int s : handled_signals) {
        struct sigaction now {};
        if (sigaction(s, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = remove_temporary_and_die;
        sigemptyset(&action.sa_mask);
        for (const int other : handled_signals) sigaddset(&action.sa_mask, other);
        sigaction(s, &action, nullptr);
    }
}

void default_signals() {
    for (const int s : handled_signals) {
        struct sigaction now {};
        if (sigaction(s, nullptr, &now) == 0 && now.sa_handler == remove_temporary_and_die)
            std::signal(s, SIG_DFL);
    }
}

// The handled signals blocked while the temporary file's name changes hands.
class Signals_held {
public:
    Signals_held() {
        sigset_t set;
        sigemptyset(&set);
        for (const int s : handled_signals) sigaddset(&set, s);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~Signals_held() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

// ---- the folder's lock and the leftovers ----

class Folder_lock {
public:
    explicit Folder_lock(const std::string& folder)
        : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~Folder_lock() {
        if (fd_ >= 0) close(fd_);
    }
    // Without a folder that can be opened, there is nothing to lock or look in.
    bool usable() const { return fd_ >= 0; }
    void lock(int how) {
        if (fd_ >= 0) flock(fd_, how);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

bool is_temporary_name(const char* name, const std::string& prefix) {
    const std::size_t length = std::strlen(name);
    if (length != prefix.size() + random_part || std::strncmp(name, prefix.c_str(), prefix.size()) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < length; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Removes the temporary files of `base` in the folder that no load holds.
void remove_leftovers(Folder_lock& folder, const std::string& base) {
    const int listing = dup(folder.fd());
    if (listing < 0) return;
    DIR* dir = fdopendir(listing);
    if (!dir) {
        close(listing);
        return;
    }
    const std::string prefix = base + marker;
    while (const dirent* entry = readdir(dir)) {
        if (!is_temporary_name(entry->d_name, prefix)) continue;
        const int fd = openat(folder.fd(), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {}, named {};
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(folder.fd(), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev)
            unlinkat(folder.fd(), entry->d_name, 0);
        close(fd);
    }
    closedir(dir);
}

bool sync_path(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    return close(fd) == 0 && synced;
}

}  // namespace

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Temporary_file::Temporary_file(const std::string& target) : target_(target), real_(target) {
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char real[PATH_MAX];
        if (!realpath(target.c_str(), real)) throw cannot_write(target, std::strerror(errno));
        real_ = real;
    }
    mode_t old_mode = 0;
    const bool replacing = replaceable(real_, target_, old_mode);
    mode_t mode = old_mode & 0777;
    if (!replacing) {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    std::string name = real_ + marker + std::string(random_part, 'X');
    if (name.size() >= sizeof temporary_path) throw cannot_write(target, "the name is too long");

    Folder_lock folder(folder_of(real_));
    folder.lock(LOCK_EX);
    if (folder.usable()) remove_leftovers(folder, base_name(real_));
    folder.lock(LOCK_SH);
    handle_signals();
    {
        Signals_held held;
        const int fd = mkstemp(name.data());
        if (fd < 0) {
            const int error = errno;
            default_signals();
            throw cannot_write(target, std::strerror(error));
        }
        flock(fd, LOCK_EX | LOCK_NB);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        lock_ = fd;
        path_ = name;
        std::memcpy(temporary_path, name.c_str(), name.size() + 1);
    }
    folder.lock(LOCK_UN);
    if (fchmod(lock_, mode) != 0) {
        const int error = errno;
        discard();
        throw cannot_write(target, std::strerror(error));
    }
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
}

void Temporary_file::swap_in() {
    if (!sync_path(path_, O_RDONLY)) throw cannot_write(target_, std::strerror(errno));
    mode_t ignored = 0;
    replaceable(real_, target_, ignored);
    {
        Signals_held held;
        if (rename(path_.c_str(), real_.c_str()) != 0) throw cannot_write(target_, std::strerror(errno));
        path_.clear();
        temporary_path[0] = '\0';
    }
    if (!sync_path(folder_of(real_), O_RDONLY | O_DIRECTORY))
        throw cannot_write(target_, std::string("syncing its folder: ") + std::strerror(errno));
}

}  // namespace qz
