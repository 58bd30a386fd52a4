// Text output: out_Stream and out_Stream_file.
//
// out_Stream_file writes through the C library's buffered file. Every write
// to a stream whose open failed does nothing; an open failure is reported
// through perror, once per open.
#include "R_out.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t output_buffer_size = 1 << 16;

void put(FILE* file, const char* text, std::size_t size) {
    if (size > 0) fwrite_unlocked(text, 1, size, file);
}

void put(FILE* file, const std::string& text) { put(file, text.data(), text.size()); }

void put(FILE* file, const char* literal) { put(file, literal, std::strlen(literal)); }

}  // namespace

bool out_Stream::close() { return true; }
bool out_Stream::is_open() { return true; }
bool out_Stream::open(const std::string&, bool) { return false; }
void out_Stream::write(const char*) {}
void out_Stream::write(const std::string&, const char*) {}
void out_Stream::write(const std::string&) {}
void out_Stream::write(const char*, const std::string&) {}

out_Stream_file::out_Stream_file(const std::string& name, bool report) { open(name, report); }

out_Stream_file::~out_Stream_file() { close(); }

bool out_Stream_file::close() {
    if (!is_open()) return false;
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
}

bool out_Stream_file::is_open() { return file_ != nullptr; }

void out_Stream_file::write_line(const std::string& text) {
    if (!is_open()) return;
    put(file_, text);
    putc_unlocked('\n', file_);
}

bool out_Stream_file::open(const std::string& name, bool report) {
    if (is_open()) close();
    file_ = std::fopen(name.c_str(), "w");
    if (file_ != nullptr) {
        // A larger buffer than the default block: the outputs run to
        // megabytes, and each flush is a system call.
        std::setvbuf(file_, nullptr, _IOFBF, output_buffer_size);
        return true;
    }
    if (report) {
        int error = errno;
        std::perror(name.c_str());
        errno = error;
        std::perror(" Cannot open output file.\n");
    }
    return false;
}

void out_Stream_file::write(const char* literal) {
    if (is_open()) put(file_, literal);
}

void out_Stream_file::write(const std::string& text, const char* literal) {
    if (!is_open()) return;
    put(file_, text);
    put(file_, literal);
}

void out_Stream_file::write(const std::string& text) {
    if (is_open()) put(file_, text);
}

void out_Stream_file::write(const char* literal, const std::string& text) {
    if (!is_open()) return;
    put(file_, literal);
    put(file_, text);
}

void write_line_of(out_Stream& out, std::initializer_list<std::string_view> pieces) {
    static std::string line;
    line.clear();
    for (std::string_view piece : pieces) line += piece;
    out.write_line(line);
}
