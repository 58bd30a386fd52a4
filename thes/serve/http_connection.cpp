// A connection: request heads read within their limits, answers written
// in the order the requests came, idle waits bounded.
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <ctime>

#include "http_impl.h"

namespace thes::web {
namespace {

constexpr int reader_niceness = 10;

const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // A status without a phrase of its own takes the general one of its class: 418 gives "Bad
    // Request", 502 "Internal Server Error".
    default: return status < 400 ? "OK" : status < 500 ? "Bad Request" : "Internal Server Error";
    }
}

// "Date: Tue, 15 Nov 1994 08:12:31 GMT\r\n", made once a second for each thread.
const std::string& date_line() {
    // Per thread, so no lock is needed. The reference returned is good until the same thread calls
    // again in a later second; answer copies the text at once.
    thread_local std::time_t made = 0;
    thread_local std::string line;
    const std::time_t now = std::time(nullptr);
    if (now != made) {
        std::tm tm{};
        gmtime_r(&now, &tm);
        char text[64];
        line.assign(text, std::strftime(text, sizeof text, "Date: %a, %d %b %Y %H:%M:%S GMT\r\n", &tm));
        made = now;
    }
    return line;
}

// What the client sent that ended the reading of a head, as the status
// to answer it; 0 for a connection closed, reset or timed out.
int status_of_failure(const boost::system::error_code& ec) {
    // Tested before the category below, to which these two errors also belong: they would
    // otherwise be answered 400.
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow) return 431;
    // The category is taken from one of Beast's HTTP errors. The two exceptions belong to it as
    // well but mean that the client closed, between requests or within a head, so nobody is left
    // to answer.
    if (ec.category() == http::make_error_code(http::error::bad_method).category() && ec != http::error::end_of_stream &&
        ec != http::error::partial_message)
        return 400;
    return 0;
}

// A reader thread yields the processors to the threads that wait on
// connections: an answer kept, a few microseconds of work, never waits
// long behind answers being read, which take milliseconds. Linux gives a
// thread a niceness of its own; set once for each thread.
void behind_connections() {
    thread_local bool done = false;
    if (done) return;
    done = true;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), reader_niceness);
}

}  // namespace

// The timer shares the socket's executor, the strand made in Http_server::Impl::accept. The
// handlers of one connection therefore never run at the same time, and its fields need no lock.
// The buffer's maximum size is set here too.
Connection::Connection(Http_server::Impl& server, tcp::socket socket)
    : server_(server), socket_(std::move(socket)), timer_(socket_.get_executor()),
      buffer_(server.limits.head_bytes) {}

Connection::~Connection() { server_.connections.leave(*this); }

void Connection::start() {
    boost::system::error_code ignored;
    socket_.set_option(tcp::no_delay(true), ignored);
    // Posted, so that the first read starts on the connection's own strand and not in the accept
    // handler. The shared pointer held by each pending handler is what keeps the connection alive.
    asio::post(socket_.get_executor(), [self = self()] { self->wait_head(); });
}

void Connection::give_way() {
    // Posted for the same reason: close touches fields that only the strand may use, whichever
    // thread asks.
    asio::post(socket_.get_executor(), [self = self()] { self->close(); });
}

void Connection::deadline(int seconds) {
    // Cancelling a timer does not call back a handler that is already queued with success, so each
    // deadline has a number. If number 5 has expired and is queued when on_head raises the counter
    // to 6, its handler finds 5 != 6 and leaves the connection open.
    const std::uint64_t set = ++deadline_set_;
    timer_.expires_after(std::chrono::seconds(seconds));
    timer_.async_wait([self = self(), set](boost::system::error_code ec) {
        if (!ec && set == self->deadline_set_) self->close();
    });
}

void Connection::wait_head() {
    if (closed_) return;
    server_.connections.waiting(*this);
    deadline(server_.limits.head_seconds);
    // A parser serves one message, so each head gets a new one. The buffer is kept: it may already
    // hold the start of the next request, sent without waiting.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(server_.limits.head_bytes));
    http::async_read_header(socket_, buffer_, *parser_,
                            [self = self()](boost::system::error_code ec, std::size_t) { self->on_head(ec); });
}

void Connection::on_head(boost::system::error_code ec) {
    // Closing the socket ends a pending read with an error, and its handler still arrives here.
    if (closed_) return;
    server_.connections.busy(*this);
    // The head's deadline ends here. None runs while a reader prepares the answer; answer sets the
    // next one.
    ++deadline_set_;
    timer_.cancel();
    // Cleared first, since an error may be answered before the method is known, and the last
    // request may have been a HEAD.
    head_only_ = false;
    const Http_server::Handlers& h = server_.handlers;
    if (ec) {
        if (const int status = status_of_failure(ec)) return answer(h.error(status), true);
        return close();
    }
    const auto& request = parser_->get();
    std::size_t fields = 0;
    // Counting stops one past the limit: with 64 allowed, a head of 1,000 fields is counted to 65.
    for (auto it = request.begin(); it != request.end() && fields <= server_.limits.most_fields; ++it) ++fields;
    if (fields > server_.limits.most_fields) return answer(h.error(431), true);
    keep_alive_ = request.keep_alive();
    head_only_ = request.method() == http::verb::head;
    if (!head_only_ && request.method() != http::verb::get) return answer(h.error(405), true);
    // A request here has no body: one that says it has is not read.
    if (parser_->chunked() || parser_->content_length().value_or(0) > 0) return answer(h.error(400), true);
    // Copied out of the parser's request, so that the reader thread has a string of its own.
    std::string target(request.target());
    Reply_ptr quick;
    // An exception that left this handler would end in the loop of Http_server::run, and the
    // client would get no answer.
    try {
        quick = h.quick(target);
    } catch (...) {
        quick = h.error(500);
    }
    if (quick) return answer(quick, !keep_alive_);
    // No new head is read until this answer is written, which keeps pipelined requests in order.
    asio::post(server_.readers, [self = self(), target = std::move(target)] {
        behind_connections();
        Reply_ptr reply;
        try {
            reply = self->server_.handlers.read(target);
        } catch (...) {
            reply = self->server_.handlers.error(500);
        }
        // Back to the strand, where the connection's fields may be used.
        asio::post(self->socket_.get_executor(), [self, reply] { self->answer(reply, !self->keep_alive_); });
    });
}

void Connection::answer(const Reply_ptr& reply, bool close) {
    if (closed_) return;
    // Kept for on_written, which lingers or waits for the next head by it.
    keep_alive_ = !close;
    // The write below only points at the body and at head_, so both are held in members until
    // on_written.
    reply_ = reply;
    head_.clear();
    head_ += "HTTP/1.1 ";
    head_ += std::to_string(reply->status);
    head_ += ' ';
    head_ += reason(reply->status);
    head_ += "\r\nContent-Type: ";
    head_ += reply->type;
    head_ += "\r\nContent-Length: ";
    // The body's size even for HEAD, whose body is left out of the buffers below.
    head_ += std::to_string(reply->body.size());
    head_ += "\r\n";
    head_ += reply->headers;
    head_ += server_.handlers.headers;
    head_ += date_line();
    head_ += close ? "Connection: close\r\n\r\n" : "\r\n";
    deadline(server_.limits.write_seconds);
    const std::array<asio::const_buffer, 2> buffers = {asio::buffer(head_),
                                                       head_only_ ? asio::const_buffer() : asio::buffer(reply->body)};
    asio::async_write(socket_, buffers, [self = self()](boost::system::error_code ec, std::size_t) { self->on_written(ec); });
}

void Connection::on_written(boost::system::error_code ec) {
    // Released before any return, so that an idle or closed connection does not hold on to a page.
    reply_.reset();
    if (closed_) return;
    if (ec) return close();
    if (!keep_alive_) return linger();
    wait_head();
}

void Connection::linger() {
    boost::system::error_code ignored;
    // Ends only the sending side: the client sees the end of the answer while its own bytes can
    // still be read.
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    server_.connections.waiting(*this);
    // Set once and not again in discard, so a client that keeps sending cannot stretch it.
    deadline(linger_seconds);
    discard_.resize(16 * 1024);
    discard();
}

void Connection::discard() {
    // Each read overwrites the same block, until the client closes, an error comes or the deadline
    // closes the socket.
    socket_.async_read_some(asio::buffer(discard_), [self = self()](boost::system::error_code ec, std::size_t) {
        if (ec || self->closed_) return self->close();
        self->discard();
    });
}

void Connection::close() {
    // A deadline, give_way and a failed read or write may each lead here, so a second call must do
    // nothing.
    if (closed_) return;
    closed_ = true;
    ++deadline_set_;
    timer_.cancel();
    boost::system::error_code ignored;
    // Ends the pending operations. Their handlers see closed_ and return, and when the last of
    // them lets go of its pointer the destructor takes the connection off the server's count.
    socket_.close(ignored);
    server_.connections.busy(*this);
}

}  // namespace thes::web
