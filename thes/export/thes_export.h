// `thes --export FORMAT -o DIR`: the thesaurus written in the formats that
// other programs read (LibreOffice's thesaurus, dictionary servers, the
// semantic web), and the folder that receives them.
//
// Every file is written whole to a temporary file beside its target
// (".NAME.XXXXXX" in DIR), locked while it is written, flushed to the
// disk, and put in place only when every file of the format is complete.
// Before the first rename every target is checked (no folder there, no
// file of another user in a sticky folder); then each new file takes its
// target's place with the old one kept (exchanged with it in one step,
// or, where the file system cannot exchange, kept as a hard link), and
// when one cannot be put in place the old files already replaced are put
// back: a failure leaves the files that were there as they were, and no
// temporary file behind; so does SIGINT, SIGTERM or SIGHUP (unless
// ignored at start), which then ends the program as it would have. The
// temporary files that an export killed outright (SIGKILL) left are
// removed by the next export into the folder, never those of an export
// still running, which holds them locked (temporary_files.h).
// The same database always gives the same bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "thes_export_options.h"
#include "thes_text.h"
#include "thes_walk.h"

namespace thes {

// A failure to write, with the file and the reason.
class Export_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One file being written: its bytes, buffered, counted.
class Export_file {
public:
    Export_file(int fd, std::string temporary, std::string target);
    ~Export_file();
    Export_file(const Export_file&) = delete;
    Export_file& operator=(const Export_file&) = delete;

    void write(std::string_view bytes);
    Export_file& operator<<(std::string_view bytes) {
        write(bytes);
        return *this;
    }
    // The bytes written so far.
    std::uint64_t size() const { return written_ + buffer_.size(); }
    const std::string& target() const { return target_; }

private:
    friend class Export_folder;
    void flush();
    // Writes what is left and flushes it to the disk; the file stays open
    // (and locked) until the export ends.
    void finish();

    int fd_;
    std::string temporary_, target_, buffer_;
    std::uint64_t written_ = 0;
};

// The folder DIR, made when absent (with its parents).
class Export_folder {
public:
    explicit Export_folder(std::string dir);
    // Removes the temporary files of a folder not committed.
    ~Export_folder();
    Export_folder(const Export_folder&) = delete;
    Export_folder& operator=(const Export_folder&) = delete;

    // A new file that will be DIR/name, once the leftovers of earlier
    // exports of that name are removed; valid until the folder goes.
    Export_file& create(const std::string& name);
    // Completes every file and puts each in its target's place, in the
    // order they were created, or none; then flushes the folder to the
    // disk. Throws Export_error with the old files as they were.
    void commit();

private:
    std::string dir_;
    int folder_ = -1;     // the folder, open for reading and locking (-1 where it cannot be read)
    std::string prefix_;  // what a file's name follows: "DIR/" (for "DIR", "DIR/" or "DIR//")
    std::vector<std::unique_ptr<Export_file>> files_;
    bool committed_ = false;
};


// What one format wrote, for the message of `thes --export`.
struct Export_summary {
    std::vector<std::string> files;  // the targets
    std::string counts;              // "57,290 entries, 96,845 meanings"
};

// Writes one format into the folder; throws Export_error.
Export_summary export_thesaurus(Thesaurus& t, const std::string& format, const std::string& dir,
                                const Export_options& options);

// Each format, from the whole thesaurus (and the database, for what the
// whole does not hold), into files it creates in the folder.
Export_summary write_mythes(Thesaurus& t, const Whole_thesaurus& whole, Export_folder& folder);
Export_summary write_dict(Thesaurus& t, const Whole_thesaurus& whole, Export_folder& folder);
Export_summary write_skos(Thesaurus& t, const Whole_thesaurus& whole, Export_folder& folder,
                          const Export_options& options);

}  // namespace thes
