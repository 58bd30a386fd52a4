// The kinds of level and their scores.
#include "related/scale.h"

#include <cmath>
#include <cstdio>

namespace thes {

Level heading_level(std::string_view name) {
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    if (name.starts_with("CLASS ")) return Level::in_class;
    if (name.starts_with("DIVISION ")) return Level::division;
    if (name.starts_with("SECTION ")) return Level::section;
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    if (digits > 0 && digits < name.size() && name[digits] == '.') return Level::sub_heading;
    return Level::heads;
}

double level_score(Level level, std::size_t shared) {
    const double base = 2.0 * static_cast<int>(level);
    return level == Level::none || shared < 2 ? base : base + 1.0 - 1.0 / static_cast<double>(shared);
}

std::string score_text(double score) {
    const double hundredths = std::round(score * 100);
    char text[32];
    if (std::fmod(hundredths, 100) == 0)
        std::snprintf(text, sizeof text, "%.0f", hundredths / 100);
    else if (std::fmod(hundredths, 10) == 0)
        std::snprintf(text, sizeof text, "%.1f", hundredths / 100);
    else
        std::snprintf(text, sizeof text, "%.2f", hundredths / 100);
    return text;
}

}  // namespace thes
