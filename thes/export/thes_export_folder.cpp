// The folder of an export: temporary files beside their targets, locked
// while they are written, the leftovers of killed exports removed, and the
// commit that replaces every target or none.
#include <fcntl.h>
#include <linux/capability.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "printable.h"
#include "temporary_files.h"
#include "thes_export.h"

namespace thes {
namespace {

constexpr std::size_t buffer_limit = 1 << 20;

[[noreturn]] void fail(const std::string& doing, const std::string& path, int error) {
    throw Export_error("cannot " + doing + " " + qz::printable(path) + ": " + std::strerror(error));
}

// The mode a new file gets: 0666 less the umask.
mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Makes the folder and its missing parents.
void make_folder(const std::string& dir) {
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) throw Export_error(qz::printable(dir) + " is not a folder");
        return;
    }
    if (errno != ENOENT) fail("reach", dir, errno);
    const std::size_t slash = dir.find_last_not_of('/') == std::string::npos
                                  ? std::string::npos
                                  : dir.rfind('/', dir.find_last_not_of('/'));
    if (slash != std::string::npos && slash > 0) make_folder(dir.substr(0, slash));
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) fail("make the folder", dir, errno);
}

// Whether this process may replace any file in a sticky folder
// (CAP_FOWNER), as root usually may.
bool owns_every_file() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    return syscall(SYS_capget, &header, data) == 0 && (data[0].effective & (1u << CAP_FOWNER));
}

// Why the target cannot be replaced by a rename, "" when nothing stands
// in the way that can be seen before: a folder there, or a file of
// another user in a sticky folder (as /tmp is), which only its owner and
// the folder's may replace.
std::string cannot_replace(const std::string& target, const struct stat& folder) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0) return "";
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if ((folder.st_mode & S_ISVTX) && st.st_uid != geteuid() && folder.st_uid != geteuid() && !owns_every_file())
        return "it belongs to user " + std::to_string(st.st_uid) +
               ", and in a sticky folder only a file's owner or the folder's may replace it";
    return "";
}

// ---- the signals ----
// An export stopped by SIGINT, SIGTERM or SIGHUP removes its temporary
// files before it dies: the handler reads only a fixed table, which
// changes only while those signals are blocked.
constexpr int handled_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t most_temporaries = 8;
char* temporaries[most_temporaries];
volatile std::sig_atomic_t temporary_count = 0;  // those the handler removes
std::size_t temporaries_made = 0;                 // those to free

void remove_temporaries_and_die(int signal_number) {
    for (std::sig_atomic_t i = 0; i < temporary_count; ++i) unlink(temporaries[i]);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

// Handles each signal that is not ignored (nohup keeps working).
void handle_signals() { qz::handle_signals(handled_signals, remove_temporaries_and_die); }

// Blocks the handled signals for a while (the table changing, the renames).
class Signals_blocked : public qz::Signals_blocked {
public:
    Signals_blocked() : qz::Signals_blocked(handled_signals) {}
};

// A lock on the folder for as long as it lives.
class Folder_lock {
public:
    Folder_lock(int folder, int how) : folder_(folder) {
        if (folder_ >= 0)
            while (flock(folder_, how) != 0 && errno == EINTR) {
            }
    }
    ~Folder_lock() {
        if (folder_ >= 0) flock(folder_, LOCK_UN);
    }
    Folder_lock(const Folder_lock&) = delete;
    Folder_lock& operator=(const Folder_lock&) = delete;

private:
    int folder_;
};

}  // namespace

Export_file::Export_file(int fd, std::string temporary, std::string target)
    : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)) {
    buffer_.reserve(buffer_limit);
}

Export_file::~Export_file() {
    if (fd_ >= 0) close(fd_);
}

void Export_file::write(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= buffer_limit) flush();
}

void Export_file::flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail("write", target_, n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
    }
    written_ += buffer_.size();
    buffer_.clear();
}

void Export_file::finish() {
    flush();
    if (fchmod(fd_, new_file_mode()) != 0) fail("set the mode of", target_, errno);
    if (fsync(fd_) != 0) fail("write", target_, errno);
    // The file stays open, and so locked, until the export ends.
}

Export_folder::Export_folder(std::string dir) : dir_(std::move(dir)), prefix_(dir_) {
    if (dir_.empty()) throw Export_error("no folder named");
    make_folder(dir_);
    while (prefix_.size() > 1 && prefix_.back() == '/') prefix_.pop_back();
    if (prefix_ != "/") prefix_ += '/';
    // A folder that can be written to but not read can be neither listed
    // nor locked: its leftovers stay.
    folder_ = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    handle_signals();
}

Export_folder::~Export_folder() {
    {
        const Signals_blocked blocked;
        if (!committed_)
            for (const auto& file : files_) unlink(file->temporary_.c_str());
        temporary_count = 0;
        for (std::size_t i = 0; i < temporaries_made; ++i) std::free(temporaries[i]);
        temporaries_made = 0;
    }
    files_.clear();
    if (folder_ >= 0) close(folder_);
}

Export_file& Export_folder::create(const std::string& name) {
    const std::string target = prefix_ + name;
    const std::string leftover_prefix = "." + name + ".";
    if (temporaries_made == most_temporaries) throw Export_error("too many files for one export");
    {
        const Folder_lock looking(folder_, LOCK_EX);
        if (folder_ >= 0) qz::remove_leftovers(folder_, leftover_prefix);
    }
    char* name_copy = strdup((prefix_ + leftover_prefix + "XXXXXX").c_str());
    if (!name_copy) throw std::bad_alloc();
    const Folder_lock creating(folder_, LOCK_SH);
    const Signals_blocked blocked;
    const int fd = mkostemp(name_copy, O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        std::free(name_copy);
        fail("create a file in", dir_, error);
    }
    temporaries[temporaries_made++] = name_copy;
    temporary_count = static_cast<std::sig_atomic_t>(temporaries_made);
    files_.push_back(std::make_unique<Export_file>(fd, name_copy, target));
    // Locked before the folder's lock is let go, so never taken for a leftover.
    if (folder_ >= 0 && !qz::claim(fd, folder_, files_.back()->temporary_.substr(prefix_.size())))
        fail("lock a file in", dir_, errno ? errno : EAGAIN);
    return *files_.back();
}

namespace {

// How a new file was put in place, and so how to put the old one back.
struct Placed {
    enum { exchanged, linked, created } how;
    std::string old;  // where the old file is meanwhile (exchanged: the temporary's name; linked: a link's)
};

// A name for a link to the old file, of its temporary files' form, made
// by the link itself ("" with errno set when none could be made).
std::string link_aside(const std::string& target, const std::string& temporary) {
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u;
    std::string name = temporary;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = name.size() - qz::temporary_random_part; i < name.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            name[i] = letters[(seed >> 16) % 62];
        }
        if (link(target.c_str(), name.c_str()) == 0) return name;
        if (errno != EEXIST) return "";
    }
    errno = EEXIST;
    return "";
}

// Puts the new file `from` in place at `to`, keeping the old one: the two
// exchanged in one step; where the file system cannot exchange, the old
// kept as a hard link, then the new renamed over it. False with errno set
// when the new file could not be put in place; the old is then as it was.
bool put_in(const std::string& from, const std::string& to, Placed& placed) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
        placed = {Placed::exchanged, from};
        return true;
    }
    if (errno == ENOENT) {  // no old file
        placed = {Placed::created, ""};
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
        return errno == EINVAL && rename(from.c_str(), to.c_str()) == 0;
    }
    if (errno != EINVAL) return false;
    const std::string old = link_aside(to, from);
    if (old.empty()) return false;
    if (rename(from.c_str(), to.c_str()) != 0) {
        const int error = errno;
        unlink(old.c_str());
        errno = error;
        return false;
    }
    placed = {Placed::linked, old};
    return true;
}

// Puts the old file back; false with errno set when it cannot be.
bool put_back(const std::string& target, const Placed& placed) {
    switch (placed.how) {
    case Placed::exchanged:
        return renameat2(AT_FDCWD, placed.old.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
    case Placed::linked: return rename(placed.old.c_str(), target.c_str()) == 0;
    case Placed::created: return unlink(target.c_str()) == 0;
    }
    return false;
}

}  // namespace

void Export_folder::commit() {
    for (const auto& file : files_) file->finish();
    // Whatever can be seen to stand in the way, before the first rename.
    struct stat folder {};
    if (stat(dir_.c_str(), &folder) != 0) fail("reach", dir_, errno);
    for (const auto& file : files_)
        if (const std::string why = cannot_replace(file->target_, folder); !why.empty())
            throw Export_error("cannot write " + qz::printable(file->target_) + ": " + why);
    // Each old file is kept until all the new ones are in place, and put
    // back when one of them cannot be; no other export takes the old ones
    // for leftovers meanwhile.
    const Folder_lock committing(folder_, LOCK_SH);
    const Signals_blocked blocked;
    std::vector<Placed> placed(files_.size());
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const Export_file& file = *files_[i];
        if (put_in(file.temporary_, file.target_, placed[i])) continue;
        std::string message = "cannot replace " + qz::printable(file.target_) + ": " + std::strerror(errno);
        std::string not_back;
        for (std::size_t j = i; j-- > 0;)
            if (!put_back(files_[j]->target_, placed[j]))
                not_back += "; " + qz::printable(files_[j]->target_) + " could not be put back (" +
                            std::strerror(errno) + ")" +
                            (placed[j].old.empty() ? "" : ", the old one is " + qz::printable(placed[j].old));
        if (i > 0) message += not_back.empty() ? "; the files replaced before it were put back" : not_back;
        for (std::size_t j = 0; j < i; ++j)  // links aside that are no longer needed
            if (placed[j].how == Placed::linked) unlink(placed[j].old.c_str());
        throw Export_error(message);
    }
    // All in place: the old files go.
    committed_ = true;
    temporary_count = 0;
    for (const Placed& p : placed)
        if (!p.old.empty()) unlink(p.old.c_str());
    if (folder_ >= 0) fsync(folder_);
}

}  // namespace thes
