// The places of the database, and what is at one.
#include "thes_places.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "qz_db.h"

namespace thes {
namespace {

// The candidate paths for the database are built here from the option, the environment and the
// program's own location, and a path can be tested for being a regular file. database_places only
// lists paths and does not look whether they exist; not_a_database_file does that for one path. An
// unset variable reads as empty, so both cases are treated alike.
std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The folder of the running program, from the kernel's own link.
std::string program_folder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    // readlink adds no closing zero byte, so the length it returns must be used.
    const std::string exe(path, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "" : exe.substr(0, slash);
}

}  // namespace

std::vector<Database_place> database_places(const std::string& option) {
    if (!option.empty()) return {{option, "--db", true}};
    if (const std::string named = env("THES_DB"); !named.empty()) return {{named, "THES_DB", true}};
    std::vector<Database_place> places = {{"thesaurus.sqlite", "the current folder"},
                                          {"run/thesaurus.sqlite", "where make run puts it"}};
    std::string data = env("XDG_DATA_HOME");
    if (data.empty() && !env("HOME").empty()) data = env("HOME") + "/.local/share";
    if (!data.empty()) places.push_back({data + "/thes/thesaurus.sqlite", "your data folder"});
    if (const std::string bin = program_folder(); !bin.empty()) {
        // Goes up one folder: "/opt/bin" gives "/opt/share/thes/thesaurus.sqlite".
        const std::size_t slash = bin.rfind('/');
        places.push_back({(slash == std::string::npos ? "." : bin.substr(0, slash)) + "/share/thes/thesaurus.sqlite",
                          "installed with thes"});
    }
    return places;
}

std::string not_a_database_file(const std::string& path) {
    struct stat link {}, target {};
    // lstat looks at the link itself, so a dangling link is not reported as missing but reaches
    // the next test, where its target can be named.
    if (lstat(path.c_str(), &link) != 0) return "missing";
    if (stat(path.c_str(), &target) != 0) {
        char to[4096];
        const ssize_t n = readlink(path.c_str(), to, sizeof to - 1);
        return "it is a link to " + (n > 0 ? std::string(to, static_cast<std::size_t>(n)) : std::string("nothing")) +
               ", which cannot be followed";
    }
    return S_ISREG(target.st_mode) ? "" : qz::not_a_database_file(target.st_mode);
}

}  // namespace thes
