// A least-recently-used map of answers, emptied for each new file.
#include "cache.h"

namespace thes::web {

std::optional<Cached> Cache::find(std::uint64_t generation, const std::string& address) {
    const std::lock_guard lock(mutex_);
    if (generation != generation_) return std::nullopt;
    const auto it = at_.find(address);
    if (it == at_.end()) return std::nullopt;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->second;
}

void Cache::keep(std::uint64_t generation, const std::string& address, const Cached& answer) {
    const std::size_t size = address.size() + answer.body.size();
    if (size > most_bytes_ / 16) return;  // one answer never takes much of it
    const std::lock_guard lock(mutex_);
    if (generation < generation_) return;  // read from a file already replaced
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
    const Entry& last = order_.back();
    bytes_ -= last.first.size() + last.second.body.size();
    at_.erase(last.first);
    order_.pop_back();
}

}  // namespace thes::web
