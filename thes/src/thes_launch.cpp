// The address of --serve, and the start of the programs beside thes.
#include "thes_launch.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "printable.h"

namespace thes {

std::string parse_listen(const std::string& text, Listen& out) {
    Listen at;
    std::string port = text;
    if (const std::size_t colon = text.rfind(':'); colon != std::string::npos) {
        std::string address = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (address.size() >= 2 && address.front() == '[' && address.back() == ']') {
            address = address.substr(1, address.size() - 2);
            in6_addr a6;
            if (inet_pton(AF_INET6, address.c_str(), &a6) != 1) return "'" + qz::printable(address) + "' is no IPv6 address";
            at.ipv6 = true;
        } else if (address == "localhost") {
            address = "127.0.0.1";
        } else {
            in_addr a4;
            if (inet_pton(AF_INET, address.c_str(), &a4) != 1)
                return "'" + qz::printable(address) + "' is no numeric address (such as 127.0.0.1, 0.0.0.0 or [::1]; names are not resolved)";
        }
        at.address = address;
    }
    if (!text.empty()) {
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(port) > 65535)
            return "'" + qz::printable(port) + "' is no port (0 to 65535)";
        at.port = std::stoi(port);
    }
    out = at;
    return "";
}

std::string listen_url(const Listen& at, int port) {
    return "http://" + (at.ipv6 ? "[" + at.address + "]" : at.address) + ":" + std::to_string(port) + "/";
}

namespace {

// Runs PREFIX/libexec/thes/NAME (beside thes: bin/thes) in place of this
// process with these arguments; returns only when it cannot, after a
// message naming `what`, with exit status 2.
int run_beside(const std::string& name, const char* what, std::vector<std::string> args) {
    namespace fs = std::filesystem;
    std::error_code error, unseen;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    const fs::path program = self.parent_path().parent_path() / "libexec" / "thes" / name;
    // A program that cannot be looked at (a folder on its path this user
    // may not search) is started all the same: execv says why it cannot.
    if (error || (!fs::exists(program, unseen) && !unseen)) {
        std::fprintf(stderr, "thes: %s is not installed: there is no %s\n", what,
                     qz::printable(program.string()).c_str());
        return 2;
    }
    args.insert(args.begin(), program.string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    execv(argv[0], argv.data());
    const int reason = errno;
    std::fprintf(stderr, "thes: cannot start %s: %s\n", qz::printable(argv[0]).c_str(), std::strerror(reason));
    return 2;
}

}  // namespace

int start_server(const std::string& db, const std::string& text) {
    return run_beside("thes-serve", "the server program", {"--db", db, "--", text});
}

int start_export(const std::string& db, const std::string& format, const std::string& dir, const std::string& base) {
    return run_beside("thes-export", "the export program", {"--db", db, "--export", format, "-o", dir, "--base", base});
}

}  // namespace thes
