// dictzip: chunks deflated on a second thread, the file written at the end.
#include "thes_dict_zip.h"

#include <zlib.h>

#include <new>

namespace thes {
namespace {

// dictzip's own chunk length: a chunk that does not compress at all still
// fits the 16 bits of its entry in the table.
constexpr std::size_t chunk_length = 58315;
// The entries the extra field (at most 65,535 bytes) holds after its
// headers: the limit of the text's length (1.9 GB).
constexpr std::size_t most_chunks = (65535 - 10) / 2;

void put16(std::string& out, std::size_t n) {
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>((n >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t n) {
    put16(out, n & 0xFFFF);
    put16(out, n >> 16);
}

}  // namespace

Dictzip::Dictzip() : worker_([this] { compress_chunks(); }) {}

Dictzip::~Dictzip() { stop(); }

void Dictzip::stop() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    ready_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void Dictzip::write(std::string_view text) {
    size_ += text.size();
    pending_.append(text);
    if (pending_.size() < 4 * chunk_length) return;
    std::size_t at = 0;
    // At least a byte is kept: the last chunk is never empty.
    for (; pending_.size() - at > chunk_length; at += chunk_length) hand_over(pending_.substr(at, chunk_length), false);
    pending_.erase(0, at);
}

void Dictzip::hand_over(std::string chunk, bool last) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.emplace_back(std::move(chunk), last);
    }
    ready_.notify_all();
}

// The thread: one raw deflate stream, a full flush after each chunk (a
// reader may start at any of them), then the end of the stream.
void Dictzip::compress_chunks() {
    z_stream z{};
    const bool open = deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    std::string failure = open ? "" : "zlib cannot start compressing";
    for (;;) {
        std::pair<std::string, bool> chunk;
        {
            std::unique_lock<std::mutex> hold(lock_);
            ready_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) break;
            chunk = std::move(queue_.front());
            queue_.pop_front();
        }
        if (failure.empty()) {
            try {
                const std::string& text = chunk.first;
                crc_ = static_cast<std::uint32_t>(
                    crc32(crc_, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
                std::string out(deflateBound(&z, text.size()) + 64, '\0');
                z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
                z.avail_in = static_cast<uInt>(text.size());
                z.next_out = reinterpret_cast<Bytef*>(out.data());
                z.avail_out = static_cast<uInt>(out.size());
                if (deflate(&z, Z_FULL_FLUSH) != Z_OK || z.avail_in != 0) failure = "zlib failed to compress";
                out.resize(out.size() - z.avail_out);
                if (out.size() > 0xFFFF) failure = "a compressed chunk is too large for dictzip's table";
                compressed_.push_back(std::move(out));
                // The end of the stream stands after the last chunk, outside
                // the table: dictd inflates a chunk only up to its flush.
                if (chunk.second && failure.empty()) {
                    end_.assign(64, '\0');
                    z.next_out = reinterpret_cast<Bytef*>(end_.data());
                    z.avail_out = static_cast<uInt>(end_.size());
                    if (deflate(&z, Z_FINISH) != Z_STREAM_END) failure = "zlib failed to compress";
                    end_.resize(end_.size() - z.avail_out);
                }
            } catch (const std::bad_alloc&) {
                failure = "out of memory while compressing";
            }
        }
        if (chunk.second) break;
    }
    if (open) deflateEnd(&z);
    std::lock_guard<std::mutex> hold(lock_);
    failure_ = failure;
    done_ = true;
}

void Dictzip::finish(Export_file& out) {
    std::size_t at = 0;
    for (; pending_.size() - at > chunk_length; at += chunk_length) hand_over(pending_.substr(at, chunk_length), false);
    hand_over(pending_.substr(at), true);
    pending_.clear();
    worker_.join();
    if (!failure_.empty()) throw Export_error("cannot write " + out.target() + ": " + failure_);
    if (compressed_.size() > most_chunks) throw Export_error("cannot write " + out.target() + ": the text is too long for dictzip");

    // The gzip header: deflate, an extra field, no time, no name; Unix.
    std::string header = {'\x1f', '\x8b', 8, 4, 0, 0, 0, 0, 0, 3};
    put16(header, 10 + 2 * compressed_.size());  // the extra field's length
    header += "RA";
    put16(header, 6 + 2 * compressed_.size());   // the subfield's
    put16(header, 1);                             // its version
    put16(header, chunk_length);
    put16(header, compressed_.size());
    for (const std::string& c : compressed_) put16(header, c.size());
    out << header;
    for (const std::string& c : compressed_) out << c;
    std::string trailer = end_;
    put32(trailer, crc_);
    put32(trailer, static_cast<std::uint32_t>(size_));
    out << trailer;
}

}  // namespace thes
