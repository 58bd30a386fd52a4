// The choice of format.
#include "thes_export.h"

namespace thes {

Export_summary export_thesaurus(Thesaurus& t, const std::string& format, const std::string& dir,
                                const Export_options& options) {
    // Opened before `whole` is built, so an unusable folder fails first; when a writer throws, its
    // destructor removes the temporary files.
    Export_folder folder(dir);
    const Whole_thesaurus whole(t);
    Export_summary summary;
    if (format == "mythes")
        summary = write_mythes(t, whole, folder);
    else if (format == "dict")
        summary = write_dict(t, whole, folder);
    else if (format == "skos")
        summary = write_skos(t, whole, folder, options);
    else
        throw Export_error("unknown format " + format);
    // The writers only fill temporary files: no target is replaced before this call, which a throw
    // above skips.
    folder.commit();
    return summary;
}

}  // namespace thes
