// Building a database from a folder of converter outputs, safely.
//
// The database is built in a temporary file beside the target and renamed
// over it only when complete (closed and synced, then the folder synced):
// a failed or interrupted build removes its temporary file and leaves the
// old database as it was.
#pragma once

#include <cstdio>
#include <string>

namespace qz {

struct Build_options {
    std::string dir = ".";   // the folder with the converter's outputs
    std::string output;      // the database; "" for DIR/thesaurus.sqlite
    bool progress = false;   // a progress line on standard error
};

// Loads every file of `options.dir` into the database and prints the
// integrity report on `report`, or one message naming the file and the
// reason on `errors`. Returns the exit status: 0 loaded, 1 a file could
// not be read or the database could not be written.
int build_database(const Build_options& options, std::FILE* report, std::FILE* errors);

}  // namespace qz
