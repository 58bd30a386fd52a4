// The answers already given, by address, for the file they were read
// from (its generation, shelf.h): an answer stays true until the file at
// the path changes or another replaces it. Bounded in entries and bytes;
// the least recently used goes first; safe to use from many threads.
// Requests for an address whose answer another request is reading wait
// for that one, rather than all reading it at once.
#pragma once

#include <cstdint>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "reply.h"

namespace thes::web {

class Cache {
public:
    Cache(std::size_t entries, std::size_t bytes) : most_entries_(entries), most_bytes_(bytes) {}
    // The answer kept at the address, or null; never waits.
    Reply_ptr peek(std::uint64_t generation, const std::string& address);
    // The answer at the address: kept, or read by another request in the
    // meantime (waiting for it); null when the caller is to read it, and
    // then it must call `keep` or `forgo` for the address.
    Reply_ptr find(std::uint64_t generation, const std::string& address);
    void keep(std::uint64_t generation, const std::string& address, const Reply_ptr& answer);
    // The answer read is not to be kept (an error): the requests waiting
    // for it read it themselves.
    void forgo(std::uint64_t generation, const std::string& address);

private:
    // Says to the requests waiting for the address what was read.
    void settle(std::uint64_t generation, const std::string& address, const Reply_ptr& answer);

    using Entry = std::pair<std::string, Reply_ptr>;
    void forget_oldest();

    const std::size_t most_entries_, most_bytes_;
    std::mutex mutex_;
    std::uint64_t generation_ = 0;
    std::size_t bytes_ = 0;
    std::list<Entry> order_;  // the most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> at_;
    // The addresses being read, by generation and address.
    std::map<std::pair<std::uint64_t, std::string>, std::shared_future<Reply_ptr>> reading_;
    std::map<std::pair<std::uint64_t, std::string>, std::promise<Reply_ptr>> promises_;
};

}  // namespace thes::web
