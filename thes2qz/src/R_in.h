// Line input over the C library's buffered files.
//
// in_Stream is the abstract line source the line classifier reads from;
// in_Stream_file reads a named file. A stream never throws. A file is
// opened and its first block read at once, so that a file that cannot be
// read at all (missing, not permitted, a folder, a read error) is known
// before anything else is done: it is reported once on standard error,
// naming the file and the system's reason, and then reads as an empty
// input.
//
// read_line delivers what a text-mode line reader would: at most 8191
// bytes per call (longer lines come in pieces, each counting as a line),
// a carriage return directly before a line feed is part of the line end,
// and a NUL byte ends the line there (the rest of the physical line is
// read and dropped).
#pragma once

#include <cstdio>
#include <memory>
#include <string>

class in_Stream {
public:
    virtual ~in_Stream() = default;
    // True once the input has nothing more to deliver.
    virtual bool at_end();
    // Reads the next line into `line`; returns its length, or -1 at the end
    // of the input (then `line` is left untouched).
    virtual int read_line(std::string& line);
};

class in_Stream_file : public in_Stream {
public:
    // Opens `name` for reading and reads its first block; when either
    // fails and `report` is set, says so on standard error in one line:
    // "Unable to open file for reading: ", `name`, ": " and the reason.
    // A directory counts as a file that cannot be opened.
    in_Stream_file(const std::string& name, bool report);
    ~in_Stream_file() override;
    in_Stream_file(const in_Stream_file&) = delete;
    in_Stream_file& operator=(const in_Stream_file&) = delete;

    // False when the file could not be opened or its first read failed.
    bool is_open() const { return file_ != nullptr; }
    bool at_end() override;
    int read_line(std::string& line) override;

private:
    // Moves the next block of the file into the read block; false at the
    // end of the file or on a read error.
    bool refill();

    FILE* file_ = nullptr;
    // The bytes read from the file and not yet delivered: next_ to end_
    // within block_.
    std::unique_ptr<char[]> block_;
    const char* next_ = nullptr;
    const char* end_ = nullptr;
};

// The longest piece one read_line delivers.
constexpr int max_line_piece = 8191;
