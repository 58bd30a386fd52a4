// What a request is answered: a status, the type and bytes of the body,
// and any header lines of its own ("Location: /\r\n"). Replies are
// shared, never changed once made: the cache and the connections writing
// one hold the same bytes.
#pragma once

#include <memory>
#include <string>

namespace thes::web {

struct Reply {
    int status = 200;
    std::string type;     // the Content-Type
    std::string body;
    std::string headers;  // further header lines, each ending in "\r\n"
};
using Reply_ptr = std::shared_ptr<const Reply>;

inline Reply_ptr make_reply(int status, std::string type, std::string body, std::string headers = "") {
    return std::make_shared<const Reply>(Reply{status, std::move(type), std::move(body), std::move(headers)});
}

}  // namespace thes::web
