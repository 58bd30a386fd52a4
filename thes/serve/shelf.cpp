// Connections by file, reopened when the file at the path changes.
#include "shelf.h"

#include <sys/stat.h>

namespace thes::web {

Shelf::Shelf(std::string path, std::size_t idle) : path_(std::move(path)), idle_(idle) {}

std::uint64_t Shelf::generation() {
    struct stat st {};
    const bool there = stat(path_.c_str(), &st) == 0;
    const std::lock_guard lock(mutex_);
    // A path that cannot be looked at keeps the file already open.
    if (there && (st.st_dev != device_ || st.st_ino != inode_)) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
        ++generation_;
        book_.reset();
        readers_.clear();
    }
    return generation_;
}

Shelf::Lease Shelf::take() {
    const std::uint64_t generation = this->generation();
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
        reader->thesaurus = std::make_unique<Thesaurus>(path_);
        reader->generation = generation;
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
                book = std::make_shared<const Book>(*reader->thesaurus);
                const std::lock_guard lock(mutex_);
                if (generation_ == generation) book_ = book;
            }
        }
        reader->book = book;
    }
    return Lease(*this, std::move(reader));
}

void Shelf::give_back(std::unique_ptr<Reader> reader) {
    const std::lock_guard lock(mutex_);
    if (reader && reader->generation == generation_ && readers_.size() < idle_) readers_.push_back(std::move(reader));
}

}  // namespace thes::web
