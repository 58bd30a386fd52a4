// The bookkeeping of the server's open connections: how many there are,
// in all and from each address, and which of them wait for a request
// head (freshly accepted, kept alive after an answer, or sending a head
// slowly), in the order they began to wait. It decides, never blocking,
// which connection gives way:
//   - a new connection from an address that has `per_address` already
//     takes the place of that address's connection that has waited
//     longest; when none of them waits (all are being answered), the new
//     one is refused;
//   - past `most` connections in all, the same with the oldest waiting
//     connection of any address;
//   - past `most_waiting` connections waiting, the oldest of them is closed.
// So idle and slow connections cannot keep a client out, and what the
// server holds stays bounded. Safe to use from many threads.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace thes::web {

// A connection as the bookkeeping sees it: it is told to close, from any
// thread, when it must give way.
// It must call `leave` before it is destroyed (its destructor may).
class Peer : public std::enable_shared_from_this<Peer> {
public:
    virtual ~Peer() = default;
    virtual void give_way() = 0;

private:
    friend class Connections;
    std::string address_;
    bool counted_ = false, waiting_ = false;
    std::list<Peer*>::iterator in_all_, in_address_;
};

class Connections {
public:
    struct Limits {
        std::size_t most = 4096;          // connections in all
        std::size_t per_address = 256;    // from one address
        std::size_t most_waiting = 1024;  // waiting for a request head
    };
    explicit Connections(Limits limits) : limits_(limits) {}

    // A new connection from `address` (the client's IP address as text):
    // false when it is refused. The connections that give way for it are
    // told so before this returns.
    bool admit(Peer& peer, const std::string& address);
    // It begins to wait for a request head; the oldest waiting one may be
    // told to give way.
    void waiting(Peer& peer);
    // It has a whole request head: no longer waiting.
    void busy(Peer& peer);
    // It is closed (whether or not it was admitted).
    void leave(Peer& peer);

    std::size_t count() const;

private:
    struct Address {
        std::size_t count = 0;
        std::list<Peer*> waiting;  // the oldest first
    };
    // Takes the peer out of the lists of waiting ones; under the lock.
    void unwait(Peer& peer);
    // The oldest waiting peers of these that are not being destroyed, taken
    // out of the lists, into `away` (at most `n` of them); how many.
    std::size_t oldest(std::list<Peer*>& waiting, std::size_t n, std::vector<std::shared_ptr<Peer>>& away);

    const Limits limits_;
    mutable std::mutex mutex_;
    std::size_t count_ = 0;
    std::list<Peer*> waiting_;  // every address's, the oldest first
    std::unordered_map<std::string, Address> addresses_;
};

}  // namespace thes::web
