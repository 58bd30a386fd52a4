// thes-export: the exports of `thes --export`, which runs it in its own
// place as `thes-export --db FILE --export FORMAT -o DIR --base IRI` once
// it has checked the options and the database.
//
// It writes the format into the folder and says on standard error what it
// wrote; exit status 0. (`thes-export --base-forms` is the export's own
// worker: thes_base_forms.h.) An export that cannot be written: a message naming
// the file and the reason, the old files kept, status 1. A database that
// cannot be read or is no thesaurus, or other arguments: a message,
// status 2.
#include <signal.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "qz_db.h"
#include "thes_base_forms.h"
#include "thes_data.h"
#include "thes_export.h"
#include "thes_text.h"

int main(int argc, char** argv) {
    // Run again by itself to ask WordNet about a share of the words.
    if (argc == 2 && std::string_view(argv[1]) == thes::base_forms_option) return thes::serve_base_forms();
    // A file size limit is a failed write with its reason, not a signal.
    signal(SIGXFSZ, SIG_IGN);
    std::string db, format, dir;
    thes::Export_options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        std::string& value = name == "--db" ? db : name == "--export" ? format : name == "-o" ? dir : options.base_iri;
        if (name != "--db" && name != "--export" && name != "-o" && name != "--base") {
            db.clear();
            break;
        }
        value = argv[i + 1];
    }
    if (db.empty() || format.empty() || dir.empty() || argc % 2 == 0) {
        std::fprintf(stderr, "thes-export: run by thes --export FORMAT -o DIR; see thes --help\n");
        return 2;
    }
    qz::Database::one_thread_only();
    return thes::with_database(db, "", [&] {
        thes::Thesaurus t(db);
        t.without_budget();
        try {
            const thes::Export_summary summary = thes::export_thesaurus(t, format, dir, options);
            std::string files;
            for (const std::string& f : summary.files) files += (files.empty() ? "" : ", ") + thes::printable(f);
            std::fprintf(stderr, "thes: wrote %s (%s)\n", files.c_str(), summary.counts.c_str());
            return 0;
        } catch (const thes::Export_error& e) {
            std::fprintf(stderr, "thes: %s export not written: %s\n", format.c_str(), e.what());
            return 1;
        }
    });
}
