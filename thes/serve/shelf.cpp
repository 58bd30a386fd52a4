// Connections by file, reopened when the file at the path changes.
#include "shelf.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "qz_db.h"

namespace thes::web {
namespace {

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

const char* kind_name(mode_t kind) {
    switch (kind) {
    case S_IFIFO: return "a FIFO";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFDIR: return "a folder";
    case S_IFSOCK: return "a socket";
    default: return "not a regular file";
    }
}

}  // namespace

File_identity File_identity::of(const struct stat& st) {
    return {st.st_dev, st.st_ino, static_cast<mode_t>(st.st_mode & S_IFMT), st.st_size, st.st_mtim, st.st_ctim};
}

bool File_identity::operator==(const File_identity& o) const {
    return device == o.device && inode == o.inode && kind == o.kind && size == o.size &&
           same_time(modified, o.modified) && same_time(changed, o.changed);
}

int open_regular(const std::string& path, File_identity& identity) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw qz::Db_error(std::string("cannot open the database: ") + std::strerror(errno));
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        throw qz::Db_error(std::string("cannot open the database: ") + std::strerror(e));
    }
    identity = File_identity::of(st);
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw Not_regular(std::string("it is ") + kind_name(identity.kind) + ", not a regular file");
    }
    return fd;
}

Shelf::Shelf(std::string path, std::size_t idle) : path_(std::move(path)), idle_(idle) {}

Shelf::Reader::~Reader() {
    if (descriptor >= 0) ::close(descriptor);
}

void Shelf::seen(const File_identity& identity) {
    if (generation_ != 0 && identity == identity_) return;
    identity_ = identity;
    ++generation_;
    book_.reset();
    readers_.clear();
}

std::uint64_t Shelf::generation() {
    struct stat st {};
    const bool there = stat(path_.c_str(), &st) == 0;
    const std::lock_guard lock(mutex_);
    // A path that cannot be looked at keeps the file already open.
    if (there) seen(File_identity::of(st));
    return generation_;
}

Shelf::Lease Shelf::take() {
    std::uint64_t generation = this->generation();
    std::unique_ptr<Reader> reader;
    std::shared_ptr<const Book> book;
    {
        const std::lock_guard lock(mutex_);
        if (!readers_.empty() && readers_.back()->generation == generation) {
            reader = std::move(readers_.back());
            readers_.pop_back();
        }
        book = book_;
    }
    if (!reader) {
        reader = std::make_unique<Reader>();
        reader->descriptor = open_regular(path_, reader->identity);
        {
            // The file opened is what the path names now.
            const std::lock_guard lock(mutex_);
            seen(reader->identity);
            generation = generation_;
            book = book_;
        }
        reader->generation = generation;
        reader->thesaurus = std::make_unique<Thesaurus>(path_);
    }
    reader->thesaurus->begin_request();
    if (!reader->book) {
        // The first reader of a file reads its tree, once: the others wait
        // for it (it takes a fraction of a second).
        if (!book) {
            const std::lock_guard reading(book_mutex_);
            {
                const std::lock_guard lock(mutex_);
                if (generation_ == generation) book = book_;
            }
            if (!book) {
                auto read = std::make_shared<const Book>(*reader->thesaurus);
                // Each head's opposite asks WordNet for antonyms, which one
                // thread at a time may do: asked here once for every head,
                // the answers are kept, and no head's page waits for them.
                for (std::size_t h = 0; h < read->heads().size(); ++h) read->opposite(h, reader->morphology);
                book = std::move(read);
                const std::lock_guard lock(mutex_);
                if (generation_ == generation) book_ = book;
            }
        }
        reader->book = book;
    }
    return Lease(*this, std::move(reader));
}

bool Shelf::Lease::unchanged() {
    struct stat st {};
    return fstat(reader_->descriptor, &st) == 0 && File_identity::of(st) == reader_->identity;
}

void Shelf::give_back(std::unique_ptr<Reader> reader) {
    if (!reader) return;
    struct stat st {};
    if (fstat(reader->descriptor, &st) != 0 || !(File_identity::of(st) == reader->identity)) return;
    const std::lock_guard lock(mutex_);
    if (reader->generation == generation_ && readers_.size() < idle_) readers_.push_back(std::move(reader));
}

}  // namespace thes::web
