// The answers already given, by address, for the file they were read
// from: the database never changes while a file is open, so an answer
// stays true until a new file replaces it. Bounded in entries and bytes;
// the least recently used goes first; safe to use from many threads.
#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace thes::web {

struct Cached {
    int status = 200;
    std::string type;  // the Content-Type
    std::string body;
};

class Cache {
public:
    Cache(std::size_t entries, std::size_t bytes) : most_entries_(entries), most_bytes_(bytes) {}
    std::optional<Cached> find(std::uint64_t generation, const std::string& address);
    void keep(std::uint64_t generation, const std::string& address, const Cached& answer);

private:
    using Entry = std::pair<std::string, Cached>;
    void forget_oldest();

    const std::size_t most_entries_, most_bytes_;
    std::mutex mutex_;
    std::uint64_t generation_ = 0;
    std::size_t bytes_ = 0;
    std::list<Entry> order_;  // the most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> at_;
};

}  // namespace thes::web
