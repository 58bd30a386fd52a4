// The kinds of level and their scores.
#include "related/scale.h"

#include <cmath>
#include <cstdio>

namespace thes {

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
