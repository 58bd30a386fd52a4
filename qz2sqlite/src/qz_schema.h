// The SQL of the database qz2sqlite builds: its tables, the indexes built
// once the rows are in, and the views that answer the questions people ask
// of a thesaurus, each with one SELECT. Fixed texts only.
#pragma once

namespace qz {

extern const char* const tables_sql;
extern const char* const indexes_sql;
extern const char* const views_sql;
// The views of lookups by word (qz_lookup_sql.cpp), made after those above.
extern const char* const lookup_views_sql;

}  // namespace qz
