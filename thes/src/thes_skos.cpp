// The skos export (being written).
#include "thes_export.h"

namespace thes {

Export_summary write_skos(Thesaurus&, const Whole_thesaurus&, Export_folder&, const Export_options&) { throw Export_error("the skos export is not built yet"); }

}  // namespace thes
