// thes-serve: the server of `thes --serve`, which runs it in its own place
// as `thes-serve --db FILE -- [ADDRESS:]PORT` once it has found the
// database and checked the address.
//
// It prints the address to open, serves until SIGINT (Ctrl-C), SIGTERM or
// SIGHUP, then says it stopped; exit status 0. A database that cannot be
// read or is no thesaurus, a port in use, an address this machine does
// not have, or a failing server: a message, status 2.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "qz_db.h"
#include "thes_data.h"
#include "site.h"
#include "thes_launch.h"

int main(int argc, char** argv) {
    std::string db, listen;
    bool have_db = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--db" && i + 1 < argc) {
            db = argv[++i];
            have_db = true;
        } else if (arg == "--" && i + 1 < argc) {
            listen = argv[++i];
        } else {
            std::fprintf(stderr, "thes-serve: run by thes --serve [[ADDRESS:]PORT]; see thes --help\n");
            return 2;
        }
    }
    thes::Listen at;
    if (const std::string why = thes::parse_listen(listen, at); !have_db || !why.empty()) {
        std::fprintf(stderr, "thes: --serve: %s\n", have_db ? why.c_str() : "no database named");
        return 2;
    }
    // The signals that stop the server wait for a thread of their own;
    // every other thread, started after this, leaves them to it.
    sigset_t stopping;
    sigemptyset(&stopping);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stopping, s);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    signal(SIGPIPE, SIG_IGN);

    qz::Database::many_threads();
    // The database is read once before anything listens, so that one that
    // is no thesaurus is told at once, as the command tells it.
    if (const int status = thes::with_database(db, "", [&] { return thes::Thesaurus(db), 0; }); status != 0)
        return status;
    thes::web::Site site(db);
    std::string why;
    const int port = site.bind(at, why);
    if (port < 0) {
        std::fprintf(stderr, "thes: cannot listen on %s: %s\n", thes::listen_url(at, at.port).c_str(), why.c_str());
        return 2;
    }
    std::printf("thes: serving %s at %s (Ctrl-C stops)\n", db.c_str(), thes::listen_url(at, port).c_str());
    std::fflush(stdout);
    std::atomic<bool> done = false;
    std::thread waiter([&] {
        int signal_number = 0;
        sigwait(&stopping, &signal_number);
        // A signal that comes before the server runs stops it once it does.
        while (!done) {
            site.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const bool served = site.run();
    done = true;
    if (!served) {
        std::fprintf(stderr, "thes: the server failed on %s\n", thes::listen_url(at, port).c_str());
        std::_Exit(2);  // the waiter still waits for a signal
    }
    waiter.join();
    std::printf("thes: stopped\n");
    std::fflush(stdout);
    return 0;
}
