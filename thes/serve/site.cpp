// Routing, the cache and the database behind the server; the answers come
// from thes_request.h and pages.h.
#include "site.h"

#include <sched.h>

#include <algorithm>
#include <new>
#include <nlohmann/json.hpp>

#include "api.h"
#include "html.h"
#include "lookup_key.h"
#include "notes.h"
#include "pages.h"
#include "qz_db.h"
#include "thes_json.h"

namespace thes::web {
namespace {

constexpr const char* html_type = "text/html; charset=utf-8";
constexpr const char* json_type = "application/json; charset=utf-8";

// The included file has to be a string literal, as this array is initialized from it: the text is
// part of the program and is not read while serving.
constexpr char style_sheet[] =
#include "thes.css.inc"
    ;
constexpr char script[] =
#include "thes.js.inc"
    ;

const Reply_ptr css_reply = make_reply(200, "text/css; charset=utf-8", style_sheet);
const Reply_ptr js_reply = make_reply(200, "text/javascript; charset=utf-8", script);

Reply_ptr html(int status, const std::string& title, const std::string& typed, const std::string& main,
               const std::string& json_address = "", const std::string& controls = "") {
    return make_reply(status, html_type, page(title, typed, main, json_address, controls));
}

// Whether the request asks for obsolete words to be left out.
bool hides_obsolete(const Target& target) { return target.param(modern_parameter) == "1"; }

Reply_ptr error(int status, const std::string& title, const std::string& why, std::string headers = "") {
    return make_reply(status, html_type, page(title, "", error_main(status, why), ""), std::move(headers));
}

// The errors that the HTTP server answers itself, made once.
Reply_ptr server_error(int status) {
    static const Reply_ptr bad = error(400, "Bad request", "The request cannot be read.");
    static const Reply_ptr method = error(405, "Method not allowed", "Only GET and HEAD are answered here.",
                                          "Allow: GET, HEAD\r\n");
    static const Reply_ptr large = error(431, "Request head too large",
                                         "The request's head (its first line and header fields) is too large.");
    static const Reply_ptr internal = error(500, "Server error", "The answer could not be made.");
    switch (status) {
    case 400: return bad;
    case 405: return method;
    case 431: return large;
    default: return internal;
    }
}

// A number given in an address: digits only, as the book's nodes are.
bool node_number(const std::string& text, std::size_t& out) {
    // At most nine digits, so that `stoul` can neither throw nor overflow: the largest, 999999999,
    // fits in 32 bits. Leading zeros pass ("007" is 7), and `out` is left as it was when the text
    // is refused.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoul(text);
    return true;
}

// The processors this process may run on (taskset).
int processors_given() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 2;
}

// As many threads to wait on connections as processors, 1 to 8.
int processors() { return std::clamp(processors_given(), 1, 8); }

// Threads that read answers from the database, each with a connection of
// its own kept between requests: twice the processors, 4 to 16. More
// would only take turns on the processors (a read is work for them, the
// file being in memory) and slow the answers kept; fewer would let a few
// slow answers hold up the others.
int readers() { return std::clamp(2 * processors_given(), 4, 16); }

const char* const security_headers =
    "Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
    "img-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "Referrer-Policy: no-referrer\r\n"
    "X-Frame-Options: DENY\r\n"
    "Cache-Control: no-cache\r\n";

}  // namespace

Site::Site(const std::string& database)
    : shelf_(database, static_cast<std::size_t>(readers())), cache_(4096, 64u << 20),
      server_({[this](const std::string& t) { return quick(t); }, [this](const std::string& t) { return read(t); },
               server_error, security_headers},
              Http_server::Limits{}, processors(), readers()) {
    // The book's tree and the heads' opposites are read before anything
    // listens, not while the first requests wait; a file that cannot be
    // read now is told at the first request.
    try {
        Shelf::Lease lease = shelf_.take();
    } catch (...) {
    }
}

Reply_ptr Site::failure(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const Not_regular& e) {
        return error(503, "Service unavailable", std::string("The database cannot be read: ") + e.what() + ".");
    } catch (const Not_thesaurus& e) {
        return error(503, "Service unavailable", std::string("The database is not a thesaurus database: ") + e.what() + ".");
    } catch (const Over_budget&) {
        return error(503, "Service unavailable",
                     "The answer went past the budget of a request (" +
                         std::to_string(Thesaurus::request_steps / 1000000) +
                         " million steps of the database): this database was made to loop or is far too large.");
    } catch (const qz::Db_error& e) {
        return error(503, "Service unavailable", std::string("The database cannot be read: ") + e.what());
    } catch (const std::bad_alloc&) {
        return error(503, "Service unavailable", "Memory ran out.");
    } catch (...) {
        return server_error(500);
    }
}

Site::Routed Site::route(const std::string& raw) const {
    Routed r;
    r.target = parse_target(raw);
    const Target& t = r.target;
    if (!clean_path(t.path)) {
        r.reply = error(400, "Bad request", "This address cannot be served.");
        return r;
    }
    if (t.path == "/static/thes.css") {
        r.reply = css_reply;
        return r;
    }
    if (t.path == "/static/thes.js") {
        r.reply = js_reply;
        return r;
    }
    for (const auto& [name, value] : t.params)
        if (!clean_text(name) || !clean_text(value)) {
            r.reply = error(400, "Bad request", "The address holds bytes that are no text.");
            return r;
        }
    if (t.path == "/search") {
        const Hiding_obsolete choice(hides_obsolete(t));
        const std::string& q = t.param("q");
        const std::string to = qz::lookup_key(q).empty() ? "/" : word_address(q);
        r.reply = make_reply(303, html_type,
                             "<!DOCTYPE html>\n<title>See other</title>\n<a href=\"" + escape(to) + "\">" + escape(q) +
                                 "</a>\n",
                             "Location: " + to + "\r\n");
        return r;
    }
    // The address as the cache knows it: the path and the values that count.
    r.address = t.path;
    for (const char* name : {"q", "a", "b", "w"}) (r.address += '\n') += t.param(name);
    r.address += hides_obsolete(t) ? "\nmodern" : "\n";
    return r;
}

Reply_ptr Site::quick(const std::string& target) {
    const Routed r = route(target);
    if (r.reply) return r.reply;
    return cache_.peek(shelf_.generation(), r.address);
}

Reply_ptr Site::read(const std::string& target) {
    const Routed r = route(target);
    if (r.reply) return r.reply;
    // A file changed in place while it was read is read again, as it is
    // then; one that keeps changing is not served.
    for (int tries = 0; tries < 3; ++tries)
        if (Reply_ptr reply = read_once(r)) return reply;
    return error(503, "Service unavailable", "The database changed while it was read; try again.");
}

Reply_ptr Site::read_once(const Routed& r) {
    const std::uint64_t generation = shelf_.generation();
    if (Reply_ptr known = cache_.find(generation, r.address)) return known;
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
    } reading{cache_, generation, r.address};
    try {
        Shelf::Lease lease = shelf_.take();
        Reply_ptr reply = answer(r.target, lease);
        if (!lease.unchanged()) return nullptr;
        if (lease.generation() == generation && (reply->status == 200 || reply->status == 404)) {
            cache_.keep(generation, r.address, reply);
            reading.kept = true;
        }
        return reply;
    } catch (...) {
        return failure(std::current_exception());
    }
}

Reply_ptr Site::answer(const Target& target, Shelf::Lease& lease) {
    const std::string& path = target.path;
    const bool api = path.starts_with("/api/");
    const std::string route = api ? path.substr(4) : path;
    Thesaurus& t = lease.thesaurus();
    Morphology& morphology = lease.morphology();
    const Book& book = lease.book();
    // Every address of the page keeps the reader's choice.
    const bool modern = hides_obsolete(target);
    const Hiding_obsolete choice(modern);
    const std::string controls = obsolete_switch(path, target.params);
    if (route == "/" && !api) return html(200, "The 1911 Roget's Thesaurus", "", home_main(book));
    if (route.starts_with("/word/") || route == "/word") {
        const std::string word = route == "/word" ? target.param("w") : route.substr(6);
        if (qz::lookup_key(word).empty()) return error(400, "Bad request", "There is nothing to look up in that word.");
        const Answer a = thes::answer(t, morphology, {Request::Mode::words, {word}, modern});
        const int status = a.found ? 200 : 404;
        if (api) return make_reply(status, json_type, answer_json(a));
        return html(status, word, word, word_main(a, book), "/api" + word_address(word), controls);
    }
    if (route.starts_with("/head/") && route.size() > 6 && route.find('/', 6) == std::string::npos) {
        const std::string number = route.substr(6);
        const Answer a = thes::answer(t, morphology, {Request::Mode::head, {number}, modern});
        const int status = a.found ? 200 : 404;
        if (api) return make_reply(status, json_type, answer_json(a));
        const std::optional<std::size_t> at = book.head(number);
        std::optional<Answer> opposite;
        if (at)
            if (const auto o = book.opposite(*at, morphology))
                opposite = thes::answer(t, morphology, {Request::Mode::head, {book.heads()[*o].number}, modern});
        return html(status, a.entry ? "#" + number + " " + a.entry->head.names : "#" + number, "",
                    head_main(a, book, at, opposite ? &*opposite : nullptr), "/api" + head_address(number), controls);
    }
    if (route == "/browse" || route.starts_with("/browse/")) {
        std::size_t node = 0;
        if (route != "/browse" && (!node_number(route.substr(8), node) || node == 0 || node >= book.nodes().size()))
            return api ? make_reply(404, json_type, json_document(nullptr))
                       : error(404, "Not found", "There is no such part of the thesaurus.");
        if (api) return make_reply(200, json_type, browse_json(book, node));
        return html(200, node ? book.nodes()[node].name : "Browse", "", browse_main(book, node),
                    "/api" + node_address(node));
    }
    if (route == "/related") {
        const std::string &a = target.param("a"), &b = target.param("b");
        if (qz::lookup_key(a).empty() || qz::lookup_key(b).empty()) {
            if (api) return make_reply(400, json_type, json_document(nullptr));
            return html(200, "Relatedness", "", related_main(nullptr, a, b, book));
        }
        // Options separated by commas make a synonym question.
        std::vector<std::string> args = {a};
        const std::vector<std::string> options = question_options(b);
        const bool question = options.size() > 1;
        args.insert(args.end(), options.begin(), options.end());
        const Answer r = thes::answer(t, morphology, {question ? Request::Mode::choose : Request::Mode::related,
                                                      question ? args : std::vector<std::string>{a, b}});
        const int status = r.found ? 200 : 404;
        if (api) return make_reply(status, json_type, answer_json(r));
        return html(status, a + " and " + b, "", related_main(&r, a, b, book),
                    kept("/api/related?a=" + percent_encode(a) + "&b=" + percent_encode(b)));
    }
    if (api && route == "/suggest") {
        const std::string& q = target.param("q");
        return make_reply(200, json_type,
                          offers_json(q, qz::lookup_key(q).empty() ? std::vector<std::string>{} : offers(t, morphology, q)));
    }
    return error(404, "Not found", "There is no page at this address.");
}

}  // namespace thes::web
