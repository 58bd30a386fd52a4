// Text output over the C library's buffered files.
//
// out_Stream is the abstract text sink that every writer of the converter
// uses; out_Stream_file writes a named file. A stream never throws: a file
// that cannot be opened is reported once on standard error, the stream
// stays closed and every write to it does nothing. Texts are written as
// the bytes they hold; write_line ends them with a line feed.
#pragma once

#include <cstdio>
#include <initializer_list>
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

    // Closes the open file; false when none was open or the close failed.
    bool close() override;
    bool is_open() override;
    void write_line(const std::string& text) override;
    // Closes any open file, then creates or replaces `name`. On failure,
    // when `report` is set, reports it on standard error; the stream is
    // then closed.
    bool open(const std::string& name, bool report) override;
    void write(const char* literal) override;
    void write(const std::string& text, const char* literal) override;
    void write(const std::string& text) override;
    void write(const char* literal, const std::string& text) override;

private:
    FILE* file_ = nullptr;
};

// Writes `pieces` one after another as one line of `out`, through a buffer
// that is reused from call to call, so that building a statement costs no
// allocation.
void write_line_of(out_Stream& out, std::initializer_list<std::string_view> pieces);
