// The parts of the HTTP server that its two sources share: the server's
// state (http_server.cpp) and a connection (http_connection.cpp).
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <atomic>
#include <optional>
#include <string>

#include "connections.h"
#include "http_server.h"

namespace thes::web {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

struct Http_server::Impl {
    Impl(Handlers h, Limits l, int io, int reader_threads)
        : handlers(std::move(h)), limits(l),
          connections({l.most_connections, l.per_address, l.most_waiting}), io_threads(io), context(io),
          readers(static_cast<std::size_t>(reader_threads)) {}
    void accept();

    const Handlers handlers;
    const Limits limits;
    // Declared before the context and the readers, which hold connections
    // that leave it when they are destroyed.
    Connections connections;
    const int io_threads;
    asio::io_context context;
    tcp::acceptor acceptor{context};
    asio::steady_timer accept_pause{context};
    asio::thread_pool readers;
    std::atomic<bool> stopping = false;
};

// One client's connection, on a strand of its own: it reads a request
// head, answers it, and waits for the next, within the limits.
class Connection : public Peer {
public:
    Connection(Http_server::Impl& server, tcp::socket socket);
    ~Connection() override;
    // Once admitted.
    void start();
    void give_way() override;

private:
    using Parser = http::request_parser<http::empty_body>;
    void wait_head();
    void on_head(boost::system::error_code ec);
    // The answer to the request just read; `close` ends the connection after it.
    void answer(const Reply_ptr& reply, bool close);
    void on_written(boost::system::error_code ec);
    // Closes after reading and dropping what the client still sends, for
    // `linger_seconds` at most, so that the answer is not lost to the
    // reset that closing on unread bytes sends (a client flooding its
    // head is still sending when its 431 goes out). Meanwhile it counts
    // as waiting: it gives way as those do.
    void linger();
    void discard();
    static constexpr int linger_seconds = 2;
    void close();
    // Closes the connection `seconds` from now, unless the deadline is set
    // again first.
    void deadline(int seconds);
    std::shared_ptr<Connection> self() { return std::static_pointer_cast<Connection>(shared_from_this()); }

    Http_server::Impl& server_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    std::uint64_t deadline_set_ = 0;  // tells a deadline passed from one set again
    boost::beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    bool keep_alive_ = false, head_only_ = false, closed_ = false;
    Reply_ptr reply_;   // the answer being written
    std::string head_;  // its status line and header
    std::string discard_;  // what is read while lingering
};

}  // namespace thes::web
