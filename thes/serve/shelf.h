// The database as the server reads it: connections to the file at one
// path, each used by one thread at a time, and the book's tree of that
// file. At the start of each request the path is looked at again: when
// a new file has replaced the old one there (qz2sqlite renames a new
// database over the old), new requests open the new file, while those
// already running finish on the old one, which stays whole while it is
// open. So every answer comes whole from one file, old or new.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "thes_book.h"
#include "thes_data.h"
#include "thes_morph.h"

namespace thes::web {

class Shelf {
public:
    // `idle`: how many connections are kept open between requests.
    Shelf(std::string path, std::size_t idle);

    struct Reader {
        std::unique_ptr<Thesaurus> thesaurus;
        Morphology morphology;
        std::uint64_t generation = 0;  // which file it reads
        std::shared_ptr<const Book> book;
    };
    // A connection for one request, to the file now at the path; throws
    // qz::Db_error or Not_thesaurus when it cannot be opened.
    class Lease {
    public:
        Lease(Shelf& shelf, std::unique_ptr<Reader> reader) : shelf_(shelf), reader_(std::move(reader)) {}
        ~Lease() { shelf_.give_back(std::move(reader_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Thesaurus& thesaurus() { return *reader_->thesaurus; }
        Morphology& morphology() { return reader_->morphology; }
        const Book& book() { return *reader_->book; }
        std::uint64_t generation() const { return reader_->generation; }

    private:
        Shelf& shelf_;
        std::unique_ptr<Reader> reader_;
    };
    Lease take();
    // The file now at the path: its generation (a new one for each file
    // that replaces it), without opening it.
    std::uint64_t generation();

private:
    void give_back(std::unique_ptr<Reader> reader);

    const std::string path_;
    const std::size_t idle_;
    std::mutex mutex_;
    std::mutex book_mutex_;  // held while a file's tree is read
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::uint64_t generation_ = 0;
    std::shared_ptr<const Book> book_;  // of the current generation, once read
    std::vector<std::unique_ptr<Reader>> readers_;
};

}  // namespace thes::web
