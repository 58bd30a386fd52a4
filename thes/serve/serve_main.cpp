// thes-serve: the server of `thes --serve`, which runs it in its own place
// as `thes-serve --db FILE -- [ADDRESS:]PORT` once it has found the
// database and checked the address.
//
// It prints the address to open, serves until SIGINT (Ctrl-C), SIGTERM or
// SIGHUP, then says it stopped; exit status 0. Those signals are taken
// from its first instruction on: one that comes while the database is
// being opened, or while answers are still being read, stops it all the
// same, within 2 s. A database that is no regular file, cannot be read or
// is no thesaurus, a port in use, an address this machine does not have,
// or a failing server: a message, status 2.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "printable.h"
#include "qz_db.h"
#include "site.h"
#include "thes_data.h"
#include "thes_launch.h"

namespace {

// The stopping of the server by a signal, from a thread of its own.
class Stopper {
public:
    // Blocks the signals in this thread and in every thread started after
    // it, then waits for them on its own.
    Stopper() {
        sigemptyset(&signals_);
        for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals_, s);
        pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
        waiter_ = std::thread([this] { wait(); });
    }
    ~Stopper() {
        bool signalled = false;
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
            signalled = signalled_;
        }
        done_.notify_all();
        if (signalled)
            waiter_.join();
        else
            waiter_.detach();  // still in sigwait; the process ends
    }
    // The site to stop, once it serves (null when it no longer does);
    // false when a signal already came.
    bool serving(thes::web::Site* site) {
        const std::lock_guard lock(mutex_);
        site_ = site;
        return !signalled_;
    }
    // "thes: stopped", once, whichever thread says it.
    void say_stopped() {
        const std::lock_guard lock(say_);
        if (said_) return;
        said_ = true;
        std::printf("thes: stopped\n");
        std::fflush(stdout);
    }

private:
    void wait() {
        int number = 0;
        sigwait(&signals_, &number);
        std::unique_lock lock(mutex_);
        signalled_ = true;
        if (!site_) {
            // Not serving yet (the database is still being opened): nothing to end.
            say_stopped();
            std::_Exit(0);
        }
        site_->stop();
        // The answers still being read end by themselves; a process that
        // has not ended within the time allowed ends here.
        if (!done_.wait_for(lock, std::chrono::milliseconds(1500), [this] { return finished_; })) {
            say_stopped();
            std::_Exit(0);
        }
    }

    sigset_t signals_;
    std::mutex mutex_, say_;
    std::condition_variable done_;
    thes::web::Site* site_ = nullptr;
    bool signalled_ = false, finished_ = false, said_ = false;
    std::thread waiter_;
};

}  // namespace

int main(int argc, char** argv) {
    Stopper stopper;
    signal(SIGPIPE, SIG_IGN);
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
            std::_Exit(2);
        }
    }
    thes::Listen at;
    if (const std::string why = thes::parse_listen(listen, at); !have_db || !why.empty()) {
        std::fprintf(stderr, "thes: --serve: %s\n", have_db ? why.c_str() : "no database named");
        std::_Exit(2);
    }

    qz::Database::many_threads();
    const std::string shown = qz::printable(db);
    // The database is read once before anything listens, so that one that
    // is no thesaurus is told at once, as the command tells it; what is
    // not a regular file is refused before SQLite opens it.
    try {
        thes::web::File_identity identity;
        close(thes::web::open_regular(db, identity));
        thes::Thesaurus check(db);
    } catch (const thes::web::Not_regular& e) {
        std::fprintf(stderr, "thes: cannot read %s: %s.\n", shown.c_str(), e.what());
        std::_Exit(2);
    } catch (const thes::Not_thesaurus& e) {
        std::fprintf(stderr, "thes: %s is not a thesaurus database: %s.\n", shown.c_str(),
                     qz::printable(e.what()).c_str());
        std::_Exit(2);
    } catch (const qz::Db_error& e) {
        std::fprintf(stderr, "thes: cannot read %s: %s\n", shown.c_str(), qz::printable(e.what()).c_str());
        std::_Exit(2);
    }
    {
        thes::web::Site site(db);
        std::string why;
        const int port = site.bind(at, why);
        if (port < 0) {
            std::fprintf(stderr, "thes: cannot listen on %s: %s\n", thes::listen_url(at, at.port).c_str(), why.c_str());
            std::_Exit(2);
        }
        std::printf("thes: serving %s at %s (Ctrl-C stops)\n", shown.c_str(), thes::listen_url(at, port).c_str());
        std::fflush(stdout);
        // A signal that came before the server runs stops it at once.
        if (!stopper.serving(&site)) site.stop();
        if (!site.run()) {
            std::fprintf(stderr, "thes: the server failed on %s\n", thes::listen_url(at, port).c_str());
            std::_Exit(2);
        }
        stopper.serving(nullptr);
    }
    stopper.say_stopped();
    return 0;
}
