// Text output: out_Stream and out_Stream_file.
//
// out_Stream_file writes through the C library's buffered file, gathering
// its text in a block of its own first. Every write to a stream whose open
// failed does nothing; an open failure is reported through perror, once
// per open. A write, flush or close that fails is reported the same way,
// once per file, and the file is let go: later writes do nothing.
#include "R_out.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t output_buffer_size = 1 << 16;

int failed_outputs = 0;

// Copies `size` bytes. Most pieces of a statement are a few bytes long;
// those are moved as two overlapping words instead of by a call.
inline void copy_short(char* out, const char* from, std::size_t size) {
    if (size >= 8 && size <= 16) {
        std::memcpy(out, from, 8);
        std::memcpy(out + size - 8, from + size - 8, 8);
    } else if (size >= 4 && size < 8) {
        std::memcpy(out, from, 4);
        std::memcpy(out + size - 4, from + size - 4, 4);
    } else if (size < 4) {
        if (size == 0) return;
        // One to three bytes: the first, the middle and the last.
        out[0] = from[0];
        out[size / 2] = from[size / 2];
        out[size - 1] = from[size - 1];
    } else {
        std::memcpy(out, from, size);
    }
}

}  // namespace

int output_failures() { return failed_outputs; }

void count_output_failure() { ++failed_outputs; }

void report_file_failure(const std::string& name, const char* what, int error) {
    errno = error;
    std::perror(name.c_str());
    errno = error;
    std::perror(what);
}

bool out_Stream::close() { return true; }
bool out_Stream::is_open() { return true; }
bool out_Stream::open(const std::string&, bool) { return false; }
void out_Stream::write(const char*) {}
void out_Stream::write(const std::string&, const char*) {}
void out_Stream::write(const std::string&) {}
void out_Stream::write(const char*, const std::string&) {}

void out_Stream::write_line_of(std::initializer_list<std::string_view> pieces) {
    std::string line;
    for (std::string_view piece : pieces) line += piece;
    write_line(line);
}

out_Stream_file::out_Stream_file(const std::string& name, bool report) { open(name, report); }

out_Stream_file::~out_Stream_file() { close(); }

bool out_Stream_file::close() {
    if (!is_open()) return false;
    flush_buffer();
    if (!is_open()) return false;  // the last block could not be written
    FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) == 0) return true;
    report_not_written(errno);
    return false;
}

bool out_Stream_file::is_open() { return file_ != nullptr; }

void out_Stream_file::flush_buffer() {
    const std::size_t size = used_;
    used_ = 0;
    if (size > 0) hand_over(buffer_.get(), size);
}

void out_Stream_file::hand_over(const char* bytes, std::size_t size) {
    if (!is_open()) return;
    if (fwrite_unlocked(bytes, 1, size, file_) != size) fail(errno);
}

void out_Stream_file::report_not_written(int error) {
    report_file_failure(name_, " Cannot write output file.\n", error);
    count_output_failure();
}

void out_Stream_file::fail(int error) {
    report_not_written(error);
    std::fclose(file_);  // fails too, and has nothing more to say
    file_ = nullptr;
    used_ = 0;
}

void out_Stream_file::put(const char* bytes, std::size_t size) {
    if (used_ + size > output_buffer_size) {
        flush_buffer();
        if (size > output_buffer_size) {
            hand_over(bytes, size);
            return;
        }
    }
    if (size > 0) std::memcpy(buffer_.get() + used_, bytes, size);
    used_ += size;
}

void out_Stream_file::write_line(const std::string& text) {
    if (!is_open()) return;
    put(text);
    put("\n", 1);
}

void out_Stream_file::write_line_of(std::initializer_list<std::string_view> pieces) {
    if (!is_open()) return;
    std::size_t size = 1;
    for (std::string_view piece : pieces) size += piece.size();
    if (used_ + size > output_buffer_size) {
        for (std::string_view piece : pieces) put(piece);
        put("\n", 1);
        return;
    }
    // The common case: the whole line fits.
    char* out = buffer_.get() + used_;
    for (std::string_view piece : pieces) {
        copy_short(out, piece.data(), piece.size());
        out += piece.size();
    }
    *out = '\n';
    used_ += size;
}

bool out_Stream_file::open(const std::string& name, bool report) {
    if (is_open()) close();
    used_ = 0;
    file_ = std::fopen(name.c_str(), "w");
    if (file_ != nullptr) {
        if (!buffer_) buffer_.reset(new char[output_buffer_size]);  // no need to clear it
        name_ = name;
        return true;
    }
    if (report) {
        report_file_failure(name, " Cannot open output file.\n", errno);
        count_output_failure();
    }
    return false;
}

void out_Stream_file::write(const char* literal) {
    if (is_open()) put(std::string_view(literal));
}

void out_Stream_file::write(const std::string& text, const char* literal) {
    if (!is_open()) return;
    put(text);
    put(std::string_view(literal));
}

void out_Stream_file::write(const std::string& text) {
    if (is_open()) put(text);
}

void out_Stream_file::write(const char* literal, const std::string& text) {
    if (!is_open()) return;
    put(std::string_view(literal));
    put(text);
}
