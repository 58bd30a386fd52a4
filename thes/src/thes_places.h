// Where thes looks for its database, in this order:
//   1. --db FILE
//   2. the environment variable THES_DB (when set and not empty)
//   3. ./thesaurus.sqlite
//   4. ./run/thesaurus.sqlite (where `make run` puts it)
//   5. $XDG_DATA_HOME/thes/thesaurus.sqlite ($XDG_DATA_HOME unset or
//      empty: $HOME/.local/share)
//   6. the database installed beside the program: PREFIX/share/thes/
//      thesaurus.sqlite for the program PREFIX/bin/thes
// A file named by --db or THES_DB must be there; of the others, the first
// that exists is taken. Only a regular file (or a link to one) is a
// database: anything else is named for what it is, never opened (a FIFO
// would never answer).
#pragma once

#include <string>
#include <vector>

namespace thes {

struct Database_place {
    std::string path;
    std::string why;  // "--db", "THES_DB", "the current folder", ...
    bool named = false;  // by --db or THES_DB: it must be there
};

// The places in order, the first named one alone when one is named.
std::vector<Database_place> database_places(const std::string& option);

// Why the file at `path` cannot be a database ("it is a folder", "it is a
// link to x, which does not exist", ...), or "" for a regular file;
// "missing" when there is nothing there.
std::string not_a_database_file(const std::string& path);

}  // namespace thes
