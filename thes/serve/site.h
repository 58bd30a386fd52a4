// The web server of `thes --serve`: cpp-httplib's server (Debian's
// libcpp-httplib), a bounded pool of threads, only GET and HEAD, every
// request checked before it is read further, every answer with the
// headers that keep a page to itself (Content-Security-Policy without
// inline script or style, X-Content-Type-Options, Referrer-Policy).
//
// Addresses (docs/browser.md): / (home), /search?q=W (to the word's page),
// /word/W, /head/N, /browse, /browse/K, /related?a=A&b=B, and the same
// answers as JSON under /api/ (/api/word/W is what `thes --json W`
// prints, byte for byte), /api/suggest?q=TEXT (the search box's list),
// /static/thes.css and /static/thes.js.
#pragma once

#include <httplib.h>

#include <string>

#include "cache.h"
#include "shelf.h"
#include "thes_launch.h"

namespace thes::web {

class Site {
public:
    // As many threads as connections a browser or a load of 64 keeps
    // open: the library gives each connection a thread while it lasts.
    static constexpr int threads = 64;
    // Connections to the database kept open between requests.
    static constexpr int idle_readers = 16;
    // Connections that may wait to be taken.
    static constexpr int backlog = 256;

    explicit Site(const std::string& database);
    // Listens at `at`: the port it got (at.port, or a free one for 0), or
    // -1 after setting `why`.
    int bind(const Listen& at, std::string& why);
    // Serves until `stop`; false when the server failed.
    bool run();
    void stop();

private:
    // The answer of one request, read or from the cache.
    Cached respond(const httplib::Request& request);
    Cached read(const httplib::Request& request, Shelf::Lease& lease);

    httplib::Server server_;
    Shelf shelf_;
    Cache cache_;
    int listening_ = -1;  // the socket listened on
};

}  // namespace thes::web
