// The integrity report of a load: what was loaded (per file: lines,
// declarations, statements by link; objects by class) and each kind of
// finding with its count and first examples. The same figures go to the
// database's `loaded` table; the findings are in `findings` already.
#pragma once

#include <string>

#include "qz_db.h"
#include "qz_findings.h"
#include "qz_load.h"

namespace qz {

// The report as text for standard output. Control bytes of the loaded
// texts are shown as \xNN so that they cannot move a terminal's cursor.
std::string format_report(const std::string& database_name, const Loader& loader, const Findings& findings);

void write_loaded_table(Database& db, const Loader& loader);

}  // namespace qz
