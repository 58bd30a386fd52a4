// A least-recently-used map of answers, emptied for each new file.
#include "cache.h"

namespace thes::web {

Reply_ptr Cache::peek(std::uint64_t generation, const std::string& address) {
    const std::lock_guard lock(mutex_);
    // Any other generation misses, older or newer; the map itself is emptied only in `keep`.
    if (generation != generation_) return nullptr;
    const auto it = at_.find(address);
    if (it == at_.end()) return nullptr;
    // Splicing relinks the list node without copying it, so the iterators held in at_ stay valid.
    order_.splice(order_.begin(), order_, it->second);
    return it->second->second;
}

Reply_ptr Cache::find(std::uint64_t generation, const std::string& address) {
    std::shared_future<Reply_ptr> other;
    {
        // The lock ends with this block, before the wait below: `keep` and `forgo` need it to
        // settle the promise, so waiting with it held would never end.
        const std::lock_guard lock(mutex_);
        if (generation == generation_)
            if (const auto it = at_.find(address); it != at_.end()) {
                order_.splice(order_.begin(), order_, it->second);
                return it->second->second;
            }
        const auto key = std::make_pair(generation, address);
        if (const auto it = reading_.find(key); it != reading_.end()) {
            other = it->second;
        } else {
            std::promise<Reply_ptr>& promise = promises_[key];
            reading_[key] = promise.get_future().share();
            return nullptr;  // this request reads it
        }
    }
    // Another request reads it; when it could not, this one reads it too.
    return other.get();
}

void Cache::settle(std::uint64_t generation, const std::string& address, const Reply_ptr& answer) {
    const auto key = std::make_pair(generation, address);
    const auto it = promises_.find(key);
    // Nothing is registered when the address was already settled, as when several requests read it
    // themselves after a `forgo`.
    if (it == promises_.end()) return;
    it->second.set_value(answer);
    promises_.erase(it);
    reading_.erase(key);
}

void Cache::forgo(std::uint64_t generation, const std::string& address) {
    const std::lock_guard lock(mutex_);
    settle(generation, address, nullptr);
}

void Cache::keep(std::uint64_t generation, const std::string& address, const Reply_ptr& answer) {
    const std::lock_guard lock(mutex_);
    // Settled before the checks below, so the waiting requests get the answer even when it is too
    // big or too old to keep.
    settle(generation, address, answer);
    const std::size_t size = address.size() + answer->body.size();
    // With most_bytes_ at 1600 the limit is 100: an answer of 101 bytes, address included, is not
    // kept.
    if (size > most_bytes_ / 16) return;  // one answer never takes much of it
    if (generation < generation_) return;  // read from a file already replaced
    // The first answer of a newer generation that is small enough empties the map; reads under way
    // stay registered under their own generation.
    if (generation > generation_) {
        order_.clear();
        at_.clear();
        bytes_ = 0;
        generation_ = generation;
    }
    if (at_.count(address)) return;
    order_.emplace_front(address, answer);
    at_[address] = order_.begin();
    bytes_ += size;
    while (order_.size() > most_entries_ || bytes_ > most_bytes_) forget_oldest();
}

void Cache::forget_oldest() {
    // `last` refers into the list, so its sizes and address are used before pop_back destroys it.
    const Entry& last = order_.back();
    bytes_ -= last.first.size() + last.second->body.size();
    at_.erase(last.first);
    order_.pop_back();
}

}  // namespace thes::web
