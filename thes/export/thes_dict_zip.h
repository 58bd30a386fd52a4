// The data file of the dict export as dictzip writes it (.dict.dz): gzip
// whose header's extra field "RA" lists the compressed size of every chunk
// of the text (chunks of 58,315 bytes, each ended by a full flush), so a
// reader such as dictd inflates only the chunk that holds a definition.
// Any gzip reader reads the whole file.
//
// The chunks are compressed on a thread of their own while the caller goes
// on writing; the file is written whole at `finish`, since its header
// needs every chunk's size. The bytes depend only on the text.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "thes_export.h"

namespace thes {

class Dictzip {
public:
    Dictzip();
    // Stops the compressing thread (when `finish` was not called).
    ~Dictzip();
    Dictzip(const Dictzip&) = delete;
    Dictzip& operator=(const Dictzip&) = delete;

    void write(std::string_view text);
    // The bytes of text written so far: the offset of the next.
    std::uint64_t size() const { return size_; }
    // Ends the text and writes the whole .dict.dz into `out`; throws
    // Export_error when compressing failed or the text is too long for
    // the chunk table.
    void finish(Export_file& out);

private:
    void compress_chunks();
    void hand_over(std::string chunk, bool last);
    void stop();

    std::string pending_;  // text not yet a whole chunk
    std::uint64_t size_ = 0;

    // Shared with the compressing thread.
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::pair<std::string, bool>> queue_;  // chunks to compress, and whether last
    bool stopping_ = false, done_ = false;
    std::string failure_;

    // The compressing thread's own.
    std::vector<std::string> compressed_;
    std::string end_;  // the end of the deflate stream, after the last chunk
    std::uint32_t crc_ = 0;
    std::thread worker_;
};

}  // namespace thes
