// Which connection gives way, and when. A peer in the lists is alive
// while the lock is held: its destructor takes the lock to leave them.
#include "connections.h"

namespace thes::web {

void Connections::unwait(Peer& peer) {
    if (!peer.waiting_) return;
    peer.waiting_ = false;
    addresses_[peer.address_].waiting.erase(peer.in_address_);
    waiting_.erase(peer.in_all_);
}

std::size_t Connections::oldest(std::list<Peer*>& waiting, std::size_t n, std::vector<std::shared_ptr<Peer>>& away) {
    std::size_t taken = 0;
    while (taken < n && !waiting.empty()) {
        Peer* peer = waiting.front();
        unwait(*peer);
        // One being destroyed leaves by itself.
        if (std::shared_ptr<Peer> alive = peer->weak_from_this().lock()) {
            away.push_back(std::move(alive));
            ++taken;
        }
    }
    return taken;
}

bool Connections::admit(Peer& peer, const std::string& address) {
    std::vector<std::shared_ptr<Peer>> away;
    {
        const std::lock_guard lock(mutex_);
        Address& a = addresses_[address];
        // A place from this address's own first, else from anyone's. One
        // that gives way counts until it is closed: the counts may pass a
        // limit by the connections being closed.
        const bool room = a.count >= limits_.per_address ? oldest(a.waiting, 1, away) > 0
                          : count_ >= limits_.most       ? oldest(waiting_, 1, away) > 0
                                                         : true;
        if (!room) {
            if (a.count == 0) addresses_.erase(address);
            return false;
        }
        peer.address_ = address;
        peer.counted_ = true;
        ++a.count;
        ++count_;
    }
    for (const auto& p : away) p->give_way();
    return true;
}

void Connections::waiting(Peer& peer) {
    std::vector<std::shared_ptr<Peer>> away;
    {
        const std::lock_guard lock(mutex_);
        if (!peer.counted_ || peer.waiting_) return;
        Address& a = addresses_[peer.address_];
        peer.in_all_ = waiting_.insert(waiting_.end(), &peer);
        peer.in_address_ = a.waiting.insert(a.waiting.end(), &peer);
        peer.waiting_ = true;
        if (waiting_.size() > limits_.most_waiting) oldest(waiting_, waiting_.size() - limits_.most_waiting, away);
    }
    for (const auto& p : away) p->give_way();
}

void Connections::busy(Peer& peer) {
    const std::lock_guard lock(mutex_);
    unwait(peer);
}

void Connections::leave(Peer& peer) {
    const std::lock_guard lock(mutex_);
    unwait(peer);
    if (!peer.counted_) return;
    peer.counted_ = false;
    --count_;
    if (const auto it = addresses_.find(peer.address_); it != addresses_.end() && --it->second.count == 0)
        addresses_.erase(it);
}

std::size_t Connections::count() const {
    const std::lock_guard lock(mutex_);
    return count_;
}

}  // namespace thes::web
