// The server's listening socket, its threads, and stopping.
#include <sys/resource.h>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "http_impl.h"

namespace thes::web {
namespace {

// Connections beyond what the process may open would fail to be taken:
// the limit of open files is raised to its hard limit, and the limit of
// connections kept under it, with room for the database's files.
Http_server::Limits within_open_files(Http_server::Limits limits) {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        if (files.rlim_cur < files.rlim_max) {
            files.rlim_cur = files.rlim_max;
            setrlimit(RLIMIT_NOFILE, &files);
            getrlimit(RLIMIT_NOFILE, &files);
        }
        const rlim_t room = files.rlim_cur > 128 ? files.rlim_cur - 96 : 32;
        if (room < limits.most_connections) limits.most_connections = static_cast<std::size_t>(room);
    }
    return limits;
}

}  // namespace

void Http_server::Impl::accept() {
    acceptor.async_accept(asio::make_strand(context), [this](boost::system::error_code ec, tcp::socket socket) {
        if (stopping) return;
        if (!ec) {
            boost::system::error_code no_peer;
            const tcp::endpoint peer = socket.remote_endpoint(no_peer);
            auto connection = std::make_shared<Connection>(*this, std::move(socket));
            if (!no_peer && connections.admit(*connection, peer.address().to_string())) connection->start();
            // else it is closed as it goes
        } else if (ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
                   ec == asio::error::no_memory) {
            // No file or memory for it now: try again in a while rather than at once.
            accept_pause.expires_after(std::chrono::milliseconds(50));
            accept_pause.async_wait([this](boost::system::error_code) { accept(); });
            return;
        }
        accept();
    });
}

Http_server::Http_server(Handlers handlers, Limits limits, int io_threads, int readers)
    : impl_(std::make_unique<Impl>(std::move(handlers), within_open_files(limits), io_threads, readers)) {}

Http_server::~Http_server() {
    impl_->stopping = true;
    impl_->context.stop();
    impl_->readers.join();
}

int Http_server::bind(const Listen& at, std::string& why) {
    boost::system::error_code ec;
    const asio::ip::address address = asio::ip::make_address(at.address, ec);
    if (ec) {
        why = "'" + at.address + "' is no address";
        return -1;
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(at.port));
    tcp::acceptor& a = impl_->acceptor;
    // SO_REUSEADDR only: a second server on the same port is told it is in use.
    a.open(endpoint.protocol(), ec);
    if (!ec) a.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec && address.is_v6()) a.set_option(asio::ip::v6_only(true), ec);
    if (!ec) a.bind(endpoint, ec);
    if (!ec) a.listen(1024, ec);
    if (!ec) {
        const tcp::endpoint bound = a.local_endpoint(ec);
        if (!ec) return bound.port();
    }
    const int e = ec.value();
    why = e == EADDRINUSE      ? "the port is in use"
          : e == EACCES        ? "permission denied (a port under 1024 needs privileges)"
          : e == EADDRNOTAVAIL ? "this machine has no such address"
                               : ec.message();
    boost::system::error_code ignored;
    a.close(ignored);
    return -1;
}

bool Http_server::run() {
    Impl& s = *impl_;
    if (!s.acceptor.is_open()) return false;
    s.accept();
    auto serve = [&s] {
        for (;;) {
            try {
                s.context.run();
                return;
            } catch (const std::exception& e) {
                // A handler that threw (memory ran out): said, and serving goes on.
                std::fprintf(stderr, "thes: the server: %s\n", e.what());
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 1; i < s.io_threads; ++i) threads.emplace_back(serve);
    serve();
    for (std::thread& t : threads) t.join();
    return true;
}

void Http_server::stop() {
    impl_->stopping = true;
    impl_->context.stop();
}

}  // namespace thes::web
