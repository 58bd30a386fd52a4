// A name as it is shown to people: control bytes (and DEL) written as \xNN,
// every other byte as it is. Shared by the integrity report and thes.
#pragma once

#include <string>
#include <string_view>

namespace qz {

std::string printable(std::string_view text);

}  // namespace qz
