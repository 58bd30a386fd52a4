// Routing, limits and headers of the server; the answers come from
// thes_request.h and pages.h.
#include "site.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <nlohmann/json.hpp>

#include "api.h"
#include "html.h"
#include "lookup_key.h"
#include "pages.h"
#include "qz_db.h"
#include "thes_json.h"

namespace thes::web {
namespace {

constexpr const char* html_type = "text/html; charset=utf-8";
constexpr const char* json_type = "application/json; charset=utf-8";
constexpr std::size_t most_headers = 64;

constexpr char style_sheet[] =
#include "thes.css.inc"
    ;
constexpr char script[] =
#include "thes.js.inc"
    ;

Cached html(int status, const std::string& title, const std::string& typed, const std::string& main,
            const std::string& json_address = "") {
    return {status, html_type, page(title, typed, main, json_address)};
}

Cached error(int status, const std::string& title, const std::string& why) {
    return html(status, title, "", error_main(status, why));
}

// A number given in an address: digits only, as the book's nodes are.
bool node_number(const std::string& text, std::size_t& out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoul(text);
    return true;
}

// The reason of a status that the library answers itself.
std::string status_title(int status) {
    switch (status) {
    case 400: return "Bad request";
    case 404: return "Not found";
    case 408: return "Request timeout";
    case 413: return "Request too large";
    case 414: return "Address too long";
    case 431: return "Header fields too large";
    default: return status < 500 ? "Request not served" : "Server error";
    }
}

std::string param(const httplib::Request& request, const char* name) {
    return request.has_param(name) ? request.get_param_value(name) : "";
}

}  // namespace

Site::Site(const std::string& database) : shelf_(database, idle_readers), cache_(4096, 64u << 20) {
    server_.new_task_queue = [] { return new httplib::ThreadPool(threads); };
    // SO_REUSEADDR only: with SO_REUSEPORT, the library's default, a second
    // server could take the same port instead of being told it is in use.
    server_.set_socket_options([this](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening_ = sock;
    });
    // An answer goes out in more than one write: without this, the second
    // would wait for the client's delayed acknowledgement of the first.
    server_.set_tcp_nodelay(true);
    server_.set_keep_alive_max_count(100);
    server_.set_keep_alive_timeout(2);
    server_.set_read_timeout(5, 0);
    server_.set_write_timeout(5, 0);
    server_.set_payload_max_length(0);  // no request has a body
    server_.set_default_headers({
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; img-src 'self'; "
         "form-action 'self'; base-uri 'none'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Frame-Options", "DENY"},
        {"Cache-Control", "no-cache"},
    });
    // Every request is answered here, before the library's routing: no
    // regular expression ever runs on a request's path.
    server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (request.method != "GET" && request.method != "HEAD") {
            const Cached e = error(405, "Method not allowed", "Only GET and HEAD are answered here.");
            response.status = e.status;
            response.set_header("Allow", "GET, HEAD");
            response.set_content(e.body, e.type);
            return httplib::Server::HandlerResponse::Handled;
        }
        Cached answer;
        if (request.headers.size() > most_headers) {
            answer = error(431, "Too many header fields", "The request has too many header fields.");
        } else if (!clean_path(request.path)) {
            answer = error(400, "Bad request", "This address cannot be served.");
        } else if (request.path == "/search") {
            const std::string q = param(request, "q");
            const std::string to = qz::lookup_key(q).empty() || !clean_text(q) ? "/" : word_address(q);
            response.status = 303;
            response.set_header("Location", to);
            response.set_content("<!DOCTYPE html>\n<title>See other</title>\n<a href=\"" + to + "\">" + escape(q) + "</a>\n",
                                 html_type);
            return httplib::Server::HandlerResponse::Handled;
        } else {
            answer = respond(request);
        }
        response.status = answer.status;
        response.set_content(answer.body, answer.type);
        return httplib::Server::HandlerResponse::Handled;
    });
    // What the library answers itself (a request it cannot read, an
    // address too long) gets a short page too.
    server_.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        const std::string title = status_title(response.status);
        response.set_content(page(title, "", error_main(response.status, title), ""), html_type);
        return httplib::Server::HandlerResponse::Handled;
    }));
}

int Site::bind(const Listen& at, std::string& why) {
    errno = 0;
    const int port = at.port == 0 ? server_.bind_to_any_port(at.address) : server_.bind_to_port(at.address, at.port) ? at.port : -1;
    if (port >= 0) {
        // The library listens with a backlog of 5 connections: 64 that
        // come at once would wait seconds to be taken. Listening again
        // sets a longer one.
        ::listen(listening_, backlog);
        return port;
    }
    const int e = errno;
    why = e == EADDRINUSE      ? "the port is in use"
          : e == EACCES        ? "permission denied (a port under 1024 needs privileges)"
          : e == EADDRNOTAVAIL ? "this machine has no such address"
          : e != 0             ? std::strerror(e)
                               : "the address cannot be listened on";
    return -1;
}

bool Site::run() { return server_.listen_after_bind(); }

void Site::stop() { server_.stop(); }

Cached Site::respond(const httplib::Request& request) {
    const std::string& path = request.path;
    if (path == "/static/thes.css") return {200, "text/css; charset=utf-8", style_sheet};
    if (path == "/static/thes.js") return {200, "text/javascript; charset=utf-8", script};
    for (const auto& [name, value] : request.params)
        if (!clean_text(name) || !clean_text(value)) return error(400, "Bad request", "The address holds bytes that are no text.");
    // The address as the cache knows it: the path and the values that count.
    const std::string address = path + "\n" + param(request, "q") + "\n" + param(request, "a") + "\n" + param(request, "b");
    const std::uint64_t generation = shelf_.generation();
    if (std::optional<Cached> known = cache_.find(generation, address)) return *known;
    // This request reads the answer; those for the same address wait for
    // it, and read it themselves when it ends without one to keep.
    struct Reading {
        Cache& cache;
        const std::uint64_t generation;
        const std::string& address;
        bool kept = false;
        ~Reading() {
            if (!kept) cache.forgo(generation, address);
        }
    } reading{cache_, generation, address};
    try {
        Shelf::Lease lease = shelf_.take();
        Cached answer = read(request, lease);
        if (lease.generation() == generation && (answer.status == 200 || answer.status == 404)) {
            cache_.keep(generation, address, answer);
            reading.kept = true;
        }
        return answer;
    } catch (const Not_thesaurus& e) {
        return error(503, "Service unavailable", std::string("The database is not a thesaurus database: ") + e.what() + ".");
    } catch (const qz::Db_error& e) {
        return error(503, "Service unavailable", std::string("The database cannot be read: ") + e.what());
    } catch (const std::bad_alloc&) {
        return error(503, "Service unavailable", "Memory ran out.");
    }
}

Cached Site::read(const httplib::Request& request, Shelf::Lease& lease) {
    const std::string& path = request.path;
    const bool api = path.starts_with("/api/");
    const std::string route = api ? path.substr(4) : path;
    Thesaurus& t = lease.thesaurus();
    Morphology& morphology = lease.morphology();
    const Book& book = lease.book();
    if (route == "/" && !api) return html(200, "The 1911 Roget's Thesaurus", "", home_main(book));
    if (route.starts_with("/word/")) {
        const std::string word = route.substr(6);
        if (qz::lookup_key(word).empty()) return error(400, "Bad request", "There is nothing to look up in that word.");
        const Answer a = answer(t, morphology, {Request::Mode::words, {word}});
        const int status = a.found ? 200 : 404;
        if (api) return {status, json_type, answer_json(a)};
        return html(status, word, word, word_main(a, book), "/api" + word_address(word));
    }
    if (route.starts_with("/head/") && route.size() > 6 && route.find('/', 6) == std::string::npos) {
        const std::string number = route.substr(6);
        const Answer a = answer(t, morphology, {Request::Mode::head, {number}});
        const int status = a.found ? 200 : 404;
        if (api) return {status, json_type, answer_json(a)};
        const std::optional<std::size_t> at = book.head(number);
        std::optional<Answer> opposite;
        if (at)
            if (const auto o = book.opposite(*at, morphology))
                opposite = answer(t, morphology, {Request::Mode::head, {book.heads()[*o].number}});
        return html(status, a.entry ? "#" + number + " " + a.entry->head.names : "#" + number, "",
                    head_main(a, book, at, opposite ? &*opposite : nullptr), "/api" + head_address(number));
    }
    if (route == "/browse" || route.starts_with("/browse/")) {
        std::size_t node = 0;
        if (route != "/browse" && (!node_number(route.substr(8), node) || node == 0 || node >= book.nodes().size()))
            return api ? Cached{404, json_type, json_document(nullptr)}
                       : error(404, "Not found", "There is no such part of the thesaurus.");
        if (api) return {200, json_type, browse_json(book, node)};
        return html(200, node ? book.nodes()[node].name : "Browse", "", browse_main(book, node),
                    "/api" + node_address(node));
    }
    if (route == "/related") {
        const std::string a = param(request, "a"), b = param(request, "b");
        if (qz::lookup_key(a).empty() || qz::lookup_key(b).empty()) {
            if (api) return {400, json_type, json_document(nullptr)};
            return html(200, "Relatedness", "", related_main(nullptr, a, b, book));
        }
        // Options separated by commas make a synonym question.
        std::vector<std::string> args = {a};
        const std::vector<std::string> options = question_options(b);
        const bool question = options.size() > 1;
        args.insert(args.end(), options.begin(), options.end());
        const Answer r = answer(t, morphology, {question ? Request::Mode::choose : Request::Mode::related,
                                                question ? args : std::vector<std::string>{a, b}});
        const int status = r.found ? 200 : 404;
        if (api) return {status, json_type, answer_json(r)};
        return html(status, a + " and " + b, "", related_main(&r, a, b, book),
                    "/api/related?a=" + percent_encode(a) + "&b=" + percent_encode(b));
    }
    if (api && route == "/suggest") {
        const std::string q = param(request, "q");
        return {200, json_type, offers_json(q, qz::lookup_key(q).empty() ? std::vector<std::string>{}
                                                                          : offers(t, morphology, q))};
    }
    return error(404, "Not found", "There is no page at this address.");
}

}  // namespace thes::web
