// The dict export (being written).
#include "thes_export.h"

namespace thes {

Export_summary write_dict(Thesaurus&, const Whole_thesaurus&, Export_folder&) { throw Export_error("the dict export is not built yet"); }

}  // namespace thes
