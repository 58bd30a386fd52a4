// Text output over the C library's buffered files.
//
// out_Stream is the abstract text sink that every writer of the converter
// uses; out_Stream_file writes a named file. A stream never throws: a file
// that cannot be opened is reported once on standard error, the stream
// stays closed and every write to it does nothing. Texts are written as
// the bytes they hold; write_line ends them with a line feed. A file
// stream hands its text to the file in large blocks; all of it is in the
// file once the stream is closed.
//
// A file that cannot be written in full (a failed write, flush or close:
// a full disk, a file size limit) is reported once on standard error, in
// the three lines of an open failure with " Cannot write output file.";
// the stream then closes it, keeps what reached it, and writes nothing
// more to it. Every such file, and every reported open failure, adds one
// to output_failures(), which the entry point reads to set the exit status.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

class out_Stream {
public:
    virtual ~out_Stream() = default;
    virtual bool close();
    virtual bool is_open();
    virtual void write_line(const std::string& text) = 0;
    virtual bool open(const std::string& name, bool report);
    virtual void write(const char* literal);
    virtual void write(const std::string& text, const char* literal);
    virtual void write(const std::string& text);
    virtual void write(const char* literal, const std::string& text);
    // Writes `pieces` one after another as one line. By default through
    // write_line; a file stream copies them straight into its buffer.
    virtual void write_line_of(std::initializer_list<std::string_view> pieces);
};

class out_Stream_file : public out_Stream {
public:
    // A stream with no file open yet.
    out_Stream_file() = default;
    // Opens `name` at once (see open).
    out_Stream_file(const std::string& name, bool report);
    ~out_Stream_file() override;
    out_Stream_file(const out_Stream_file&) = delete;
    out_Stream_file& operator=(const out_Stream_file&) = delete;

    // Closes the open file; false when none was open or the file could not
    // be written in full (reported then, see above).
    bool close() override;
    bool is_open() override;
    void write_line(const std::string& text) override;
    // Closes any open file, then creates or replaces `name`. On failure,
    // when `report` is set, reports it on standard error and counts it in
    // output_failures(); the stream is then closed.
    bool open(const std::string& name, bool report) override;
    void write(const char* literal) override;
    void write(const std::string& text, const char* literal) override;
    void write(const std::string& text) override;
    void write(const char* literal, const std::string& text) override;
    void write_line_of(std::initializer_list<std::string_view> pieces) override;

private:
    // Appends bytes to the buffer, handing full buffers to the file.
    void put(const char* bytes, std::size_t size);
    void put(std::string_view text) { put(text.data(), text.size()); }
    void flush_buffer();
    // Hands bytes to the file; on failure reports the file and closes it.
    void hand_over(const char* bytes, std::size_t size);
    // Reports the file as not written in full, and counts it.
    void report_not_written(int error);
    // Reports the open file as not written in full and lets it go.
    void fail(int error);

    FILE* file_ = nullptr;
    std::string name_;  // the name of the open file, for the reports
    // Text not yet handed to the file: statements are short and many, so
    // they are gathered here and passed on in large blocks.
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

// The number of output files, since the process started, that could not
// be written in full or left as they should be (count_output_failure).
int output_failures();
// Adds one to output_failures(): an output of the run is not as it should be.
void count_output_failure();
// Reports a file that could not be used, as perror does, in three lines on
// standard error: `name`, ": " and the text of `error`; `what`; ": " and
// the text of `error` again. `what` starts with a blank and ends with a
// line feed, e.g. " Cannot open output file.\n".
void report_file_failure(const std::string& name, const char* what, int error);

// Writes `pieces` one after another as one line of `out`: a statement is
// written from its parts without building it first.
inline void write_line_of(out_Stream& out, std::initializer_list<std::string_view> pieces) {
    out.write_line_of(pieces);
}
