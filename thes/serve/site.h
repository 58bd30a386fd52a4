// The web server of `thes --serve`: the site's routes on the HTTP server
// of http_server.h, only GET and HEAD, every request checked before it is
// read further, every answer with the headers that keep a page to itself
// (Content-Security-Policy without inline script or style,
// X-Content-Type-Options, Referrer-Policy).
//
// Addresses (docs/browser.md): / (home), /search?q=W (to the word's page),
// /word/W (or /word?w=W, for the words that no path can carry, such as
// "." and ".."), /head/N, /browse, /browse/K, /related?a=A&b=B, and the
// same answers as JSON under /api/ (/api/word/W is what `thes --json W`
// prints, byte for byte), /api/suggest?q=TEXT (the search box's list),
// /static/thes.css and /static/thes.js.
#pragma once

#include <exception>
#include <string>

#include "cache.h"
#include "form.h"
#include "http_server.h"
#include "shelf.h"
#include "thes_launch.h"

namespace thes::web {

class Site {
public:
    explicit Site(const std::string& database);
    int bind(const Listen& at, std::string& why) { return server_.bind(at, why); }
    bool run() { return server_.run(); }
    void stop() { server_.stop(); }

    // The reply to a request whose answer could not be read, by what was
    // thrown: the one place that turns a failure into a status.
    static Reply_ptr failure(const std::exception_ptr& e);

private:
    // A request's target, checked and routed: either its reply already
    // (a refusal, a file of the server, a redirect), or its address in
    // the cache.
    struct Routed {
        Reply_ptr reply;
        Target target;
        std::string address;
    };
    Routed route(const std::string& target) const;
    Reply_ptr quick(const std::string& target);
    Reply_ptr read(const std::string& target);
    // One try at reading the answer; null when the file changed under it.
    Reply_ptr read_once(const Routed& routed);
    Reply_ptr answer(const Target& target, Shelf::Lease& lease);

    Shelf shelf_;
    Cache cache_;
    Http_server server_;
};

}  // namespace thes::web
