// The HTTP/1.1 server under the site: Boost.Beast's parser on Boost.Asio
// (Debian's libboost-dev, headers only). A few threads wait on every
// connection at once (epoll), so an idle or slow connection holds no
// thread; answers that need the database are read on a pool of threads
// of their own, so a slow one never stops the others. Every connection is
// bounded (docs/browser.md, "Limits"):
//   - a request head (request line and header fields) of at most
//     `head_bytes`, else 431 and the connection is closed: no more of it
//     is kept; at most `most_fields` header fields, else 431;
//   - `head_seconds` for the whole head, from the connection's start or
//     the end of its last answer, however slowly it comes: then it is
//     closed;
//   - `write_seconds` for the client to take an answer;
//   - connections in all, from one address, and waiting for a head:
//     connections.h;
//   - no request body: a request that has one is answered 400 and closed.
// Requests sent one after another without waiting (pipelining) are
// answered in order. Only GET and HEAD are answered (405 otherwise);
// HEAD gets GET's header, without the body. Range is ignored: every
// answer is 200 (or its status) with the whole body.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "reply.h"
#include "thes_launch.h"

namespace thes::web {

class Http_server {
public:
    struct Limits {
        std::size_t head_bytes = 16 * 1024;
        std::size_t most_fields = 64;
        int head_seconds = 10;
        int write_seconds = 10;
        std::size_t most_connections = 4096;
        std::size_t per_address = 256;
        std::size_t most_waiting = 1024;
    };
    struct Handlers {
        // The reply to a GET of this target that needs no database (a
        // file of the server, a refusal, an answer kept), or null; run on
        // the threads that wait on connections, so it never blocks.
        std::function<Reply_ptr(const std::string& target)> quick;
        // The reply read from the database; run on a reader thread.
        std::function<Reply_ptr(const std::string& target)> read;
        // The page of an error that the server answers itself (400, 405,
        // 431).
        std::function<Reply_ptr(int status)> error;
        // Header lines that every reply carries ("Name: value\r\n"...).
        std::string headers;
    };

    Http_server(Handlers handlers, Limits limits, int io_threads, int readers);
    ~Http_server();
    Http_server(const Http_server&) = delete;
    Http_server& operator=(const Http_server&) = delete;

    // Listens at `at`: the port it got (at.port, or a free one for 0), or
    // -1 after setting `why`.
    int bind(const Listen& at, std::string& why);
    // Serves until `stop`; false when the server failed.
    bool run();
    // From any thread, a signal's waiter included: stops listening and
    // closes every connection; `run` returns.
    void stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace thes::web
