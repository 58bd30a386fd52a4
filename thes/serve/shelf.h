// The database as the server reads it: connections to the file at one
// path, each used by one thread at a time, and the book's tree of that
// file. At the start of each request the path is looked at again (stat,
// which never blocks): its device, inode, kind, size, modification and
// change times. When any differs, the file is taken as a new one: a new
// generation, whose requests open the file anew, with every connection
// and tree of the old one dropped (the caller's cache is kept by
// generation too). So a new database renamed over the old (qz2sqlite
// writes one so) and a file copied over or truncated in place are both
// noticed at the next request.
//
// A file is opened first with open(O_RDONLY | O_NONBLOCK) and fstat,
// before SQLite opens it: what is not a regular file (a FIFO, a device,
// a folder) is refused with Not_regular, and never blocks. A connection
// keeps that descriptor and tells, after each answer, whether its file
// changed in place meanwhile (`Lease::unchanged`): an answer read while
// the bytes under it changed may hold parts of two files, and is not to
// be given. A file renamed over the one being read does not change it:
// the old file stays whole while it is open.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "thes_book.h"
#include "thes_data.h"
#include "thes_morph.h"

namespace thes::web {

// What is at the database's path is no regular file.
class Not_regular : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file as stat or fstat sees it: what tells one file, or one state
// of a file, from another.
struct File_identity {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t kind = 0;  // st_mode & S_IFMT
    off_t size = 0;
    timespec modified{}, changed{};
    static File_identity of(const struct stat& st);
    bool operator==(const File_identity& o) const;
};

// Opens the file at `path` for reading without blocking and checks that
// it is a regular file: its descriptor (the caller closes it) and
// identity. Throws Not_regular, or qz::Db_error when it cannot be opened.
int open_regular(const std::string& path, File_identity& identity);

class Shelf {
public:
    // `idle`: how many connections are kept open between requests.
    Shelf(std::string path, std::size_t idle);

    struct Reader {
        ~Reader();
        int descriptor = -1;  // the file opened, to watch it
        File_identity identity;  // as it was opened
        std::unique_ptr<Thesaurus> thesaurus;
        Morphology morphology;
        std::uint64_t generation = 0;  // which file it reads
        std::shared_ptr<const Book> book;
    };
    // A connection for one request, to the file now at the path; throws
    // qz::Db_error, Not_thesaurus or Not_regular when it cannot be opened.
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
        // Whether the file read is as it was when it was opened; a
        // connection whose file changed is not kept.
        bool unchanged();

    private:
        Shelf& shelf_;
        std::unique_ptr<Reader> reader_;
    };
    Lease take();
    // The file now at the path: its generation (a new one for each file,
    // or state of the file, seen there), without opening it.
    std::uint64_t generation();

private:
    void give_back(std::unique_ptr<Reader> reader);
    // A file (or state of it) seen at the path: a new generation when it
    // is not the one of now; under the lock.
    void seen(const File_identity& identity);

    const std::string path_;
    const std::size_t idle_;
    std::mutex mutex_;
    std::mutex book_mutex_;  // held while a file's tree is read
    File_identity identity_;
    std::uint64_t generation_ = 0;
    std::shared_ptr<const Book> book_;  // of the current generation, once read
    std::vector<std::unique_ptr<Reader>> readers_;
};

}  // namespace thes::web
