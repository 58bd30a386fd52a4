// Line input: in_Stream and in_Stream_file.
//
// in_Stream_file reads through the C library's buffered file and hands out
// lines as a text-mode line reader would on the system the e-text was
// written for: a CR LF pair is one line end, a line is cut into pieces of
// at most 8191 bytes, and a NUL byte ends the delivered text.
#include "R_in.h"

#include <sys/stat.h>

#include <cerrno>

namespace {

// The one read buffer of the program: 8191 bytes and a terminating NUL.
char line_buffer[max_line_piece + 1];

bool is_directory(FILE* file) {
    struct stat info;
    return fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool in_Stream::at_end() { return false; }

int in_Stream::read_line(std::string&) { return 0; }

in_Stream_file::in_Stream_file(const std::string& name, bool report) {
    file_ = std::fopen(name.c_str(), "r");
    if (file_ != nullptr && is_directory(file_)) {
        std::fclose(file_);
        file_ = nullptr;
        errno = EISDIR;
    }
    if (file_ == nullptr && report) std::perror("Unable to open file for reading");
}

in_Stream_file::~in_Stream_file() {
    if (file_ != nullptr) std::fclose(file_);
}

bool in_Stream_file::at_end() {
    return file_ == nullptr || std::feof(file_) || std::ferror(file_);
}

// Reads like fgets into the line buffer: up to 8191 bytes, through the
// first line feed, where a CR directly before a LF is dropped.
int in_Stream_file::read_line(std::string& line) {
    if (at_end()) return -1;
    FILE* f = file_;
    int n = 0;
    while (n < max_line_piece) {
        int c = getc_unlocked(f);
        if (c == EOF) break;
        if (c == '\r') {
            int next = getc_unlocked(f);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                ungetc(next, f);
            }
        }
        line_buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (n == 0) return -1;
    line_buffer[n] = '\0';
    if (line_buffer[n - 1] == '\n') line_buffer[--n] = '\0';
    // A NUL inside the line ends the text there.
    line.assign(line_buffer);
    return static_cast<int>(line.size());
}
