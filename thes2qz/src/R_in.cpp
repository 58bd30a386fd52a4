// Line input: in_Stream and in_Stream_file.
//
// in_Stream_file reads the file through the C library in blocks of 64 KiB
// and hands out lines as a text-mode line reader would on the system the e-text was
// written for: a CR LF pair is one line end, a line is cut into pieces of
// at most 8191 bytes, and a NUL byte ends the delivered text.
#include "R_in.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// The one line buffer of the program: 8191 bytes and a terminating NUL.
char line_buffer[max_line_piece + 1];

// How much of the file one read moves into memory.
constexpr std::size_t read_block_size = std::size_t{1} << 16;

}  // namespace

bool in_Stream::at_end() { return false; }

int in_Stream::read_line(std::string&) { return 0; }

// The first block is read here: a folder opens, and its first read fails
// (EISDIR), as does the first read of a file the system cannot read.
in_Stream_file::in_Stream_file(const std::string& name, bool report) {
    file_ = std::fopen(name.c_str(), "r");
    if (file_ != nullptr && !refill() && std::ferror(file_)) {
        const int error = errno;
        std::fclose(file_);
        file_ = nullptr;
        errno = error;
    }
    if (file_ == nullptr && report) std::perror(("Unable to open file for reading: " + name).c_str());
}

in_Stream_file::~in_Stream_file() {
    if (file_ != nullptr) std::fclose(file_);
}

bool in_Stream_file::at_end() {
    return file_ == nullptr || (next_ == end_ && (std::feof(file_) || std::ferror(file_)));
}

bool in_Stream_file::refill() {
    if (file_ == nullptr) return false;
    if (!block_) block_.reset(new char[read_block_size]);
    const std::size_t got = std::fread(block_.get(), 1, read_block_size, file_);
    next_ = block_.get();
    end_ = next_ + got;
    return got > 0;
}

// Reads like fgets into the line buffer: up to 8191 bytes, through the
// first line feed, where a CR directly before a LF is dropped (the pair
// takes one byte of the 8191).
int in_Stream_file::read_line(std::string& line) {
    int n = 0;
    while (n < max_line_piece) {
        if (next_ == end_ && !refill()) break;
        // The run of bytes before the next line feed or CR, as far as the
        // block and the piece allow, is copied as it stands.
        const std::size_t room = std::min<std::size_t>(end_ - next_, max_line_piece - n);
        const char* line_feed = static_cast<const char*>(std::memchr(next_, '\n', room));
        const char* run_end = line_feed != nullptr ? line_feed : next_ + room;
        const char* carriage_return = static_cast<const char*>(std::memchr(next_, '\r', run_end - next_));
        if (carriage_return != nullptr) run_end = carriage_return;
        std::memcpy(line_buffer + n, next_, run_end - next_);
        n += static_cast<int>(run_end - next_);
        next_ = run_end;
        if (next_ == end_ || n == max_line_piece) continue;
        char c = *next_++;
        if (c == '\r') {
            if (next_ == end_) refill();
            if (next_ != end_ && *next_ == '\n') {
                ++next_;
                c = '\n';
            }
        }
        line_buffer[n++] = c;
        if (c == '\n') break;
    }
    if (n == 0) return -1;
    line_buffer[n] = '\0';
    if (line_buffer[n - 1] == '\n') line_buffer[--n] = '\0';
    // A NUL inside the line ends the text there.
    line.assign(line_buffer, std::strlen(line_buffer));
    return static_cast<int>(line.size());
}
