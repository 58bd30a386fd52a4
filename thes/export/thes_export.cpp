// The folder of an export: temporary files beside their targets, renamed
// when all are complete; and the choice of format.
#include "thes_export.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace thes {
namespace {

constexpr std::size_t buffer_limit = 1 << 20;

[[noreturn]] void fail(const std::string& doing, const std::string& path, int error) {
    throw Export_error("cannot " + doing + " " + path + ": " + std::strerror(error));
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
        if (!S_ISDIR(st.st_mode)) throw Export_error(dir + " is not a folder");
        return;
    }
    if (errno != ENOENT) fail("reach", dir, errno);
    const std::size_t slash = dir.find_last_not_of('/') == std::string::npos
                                  ? std::string::npos
                                  : dir.rfind('/', dir.find_last_not_of('/'));
    if (slash != std::string::npos && slash > 0) make_folder(dir.substr(0, slash));
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) fail("make the folder", dir, errno);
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
void handle_signals() {
    for (const int s : handled_signals) {
        struct sigaction now {};
        if (sigaction(s, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = remove_temporaries_and_die;
        sigemptyset(&action.sa_mask);
        for (const int other : handled_signals) sigaddset(&action.sa_mask, other);
        sigaction(s, &action, nullptr);
    }
}

// Blocks the handled signals for a while (the table changing, the renames).
class Signals_blocked {
public:
    Signals_blocked() {
        sigset_t set;
        sigemptyset(&set);
        for (const int s : handled_signals) sigaddset(&set, s);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~Signals_blocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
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
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) fail("write", target_, errno);
}

Export_folder::Export_folder(std::string dir) : dir_(std::move(dir)), prefix_(dir_) {
    if (dir_.empty()) throw Export_error("no folder named");
    make_folder(dir_);
    while (prefix_.size() > 1 && prefix_.back() == '/') prefix_.pop_back();
    if (prefix_ != "/") prefix_ += '/';
    handle_signals();
}

Export_folder::~Export_folder() {
    const Signals_blocked blocked;
    if (!committed_)
        for (const auto& file : files_) unlink(file->temporary_.c_str());
    temporary_count = 0;
    for (std::size_t i = 0; i < temporaries_made; ++i) std::free(temporaries[i]);
    temporaries_made = 0;
}

Export_file& Export_folder::create(const std::string& name) {
    const std::string target = prefix_ + name;
    std::string temporary = prefix_ + "." + name + ".XXXXXX";
    if (temporaries_made == most_temporaries)
        throw Export_error("too many files for one export");
    char* name_copy = strdup(temporary.c_str());
    if (!name_copy) throw std::bad_alloc();
    const Signals_blocked blocked;
    const int fd = mkostemp(name_copy, O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        std::free(name_copy);
        fail("create a file in", dir_, error);
    }
    temporary = name_copy;
    temporaries[temporaries_made++] = name_copy;
    temporary_count = static_cast<std::sig_atomic_t>(temporaries_made);
    files_.push_back(std::make_unique<Export_file>(fd, temporary, target));
    return *files_.back();
}

void Export_folder::commit() {
    for (const auto& file : files_) file->finish();
    // A target that is a folder would take the file inside it: refused.
    for (const auto& file : files_) {
        struct stat st;
        if (lstat(file->target_.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            throw Export_error("cannot write " + file->target_ + ": it is a folder");
    }
    {
        // Once a file is renamed, it is no temporary file to remove.
        const Signals_blocked blocked;
        for (const auto& file : files_)
            if (rename(file->temporary_.c_str(), file->target_.c_str()) != 0) fail("replace", file->target_, errno);
        committed_ = true;
        temporary_count = 0;
    }
    const int fd = open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

Export_summary export_thesaurus(Thesaurus& t, const std::string& format, const std::string& dir,
                                const Export_options& options) {
    Export_folder folder(dir);
    const Whole_thesaurus whole(t);
    Export_summary summary;
    if (format == "mythes")
        summary = write_mythes(t, whole, folder);
    else if (format == "dict")
        summary = write_dict(t, whole, folder);
    else if (format == "skos")
        summary = write_skos(t, whole, folder, options);
    else
        throw Export_error("unknown format " + format);
    folder.commit();
    return summary;
}

std::string with_commas(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string count_of(std::uint64_t n, const std::string& one, const std::string& many) {
    return with_commas(n) + " " + (n == 1 ? one : many);
}

}  // namespace thes
