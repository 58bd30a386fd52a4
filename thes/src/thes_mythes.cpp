// The mythes export (being written).
#include "thes_export.h"

namespace thes {

Export_summary write_mythes(Thesaurus&, const Whole_thesaurus&, Export_folder&) { throw Export_error("the mythes export is not built yet"); }

}  // namespace thes
