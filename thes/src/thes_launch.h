// `thes --serve [[ADDRESS:]PORT]`: the address to listen on, and the start
// of the server, a program of its own (`thes-serve`, installed in
// PREFIX/libexec/thes/ and built in libexec/thes/ of the build folder) so
// that `thes` itself stays one static file with nothing to load: the HTTP
// library comes only as a shared library, which would make every lookup
// load it and the TLS and compression libraries behind it. `thes --export`
// runs `thes-export` from there for the same reason: the ZIP library of
// the LibreOffice extension comes only as a shared library too.
//
// An address is numeric (IPv4, or IPv6 in brackets), or "localhost",
// which means 127.0.0.1: names are never resolved. Without an address the
// server listens on 127.0.0.1 only; port 8080 unless given, 0 for any
// free port (the server prints the one it got).
#pragma once

#include <string>

namespace thes {

struct Listen {
    std::string address = "127.0.0.1";  // as given to the socket: no brackets
    int port = 8080;
    bool ipv6 = false;
};

// Reads "[ADDRESS:]PORT" into `out`; "" when it is one, else why not.
std::string parse_listen(const std::string& text, Listen& out);

// "http://ADDRESS:PORT/" (the address of IPv6 in brackets).
std::string listen_url(const Listen& at, int port);

// Runs the server program in place of this process, on the database at
// `db`, listening at `text` (as given to --serve); returns only when it
// cannot be started, after a message, with exit status 2.
int start_server(const std::string& db, const std::string& text);

// Runs the export program in place of this process: the format into the
// folder, `base` the IRI of --base ("" for none); returns only when it
// cannot be started, after a message, with exit status 2.
int start_export(const std::string& db, const std::string& format, const std::string& dir, const std::string& base);

}  // namespace thes
