// Whether a database is one that `thes` can read: every table, view and
// index it asks for is there, of the kind qz2sqlite writes (a table, a
// view, an index). A database that an older qz2sqlite wrote, without the
// lookup keys or without the cross references, labels and odds of
// meeting, is told apart, so that the message can say to load it again.
#pragma once

#include "qz_db.h"

namespace thes {

// Throws Not_thesaurus (thes_data.h) unless every part is there, of its
// kind.
void check_schema(qz::Database& db);

}  // namespace thes
