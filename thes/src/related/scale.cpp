// The score of a meeting against the odds of meeting by chance.
#include "related/scale.h"

#include <cmath>
#include <cstdio>

namespace thes {

double chance_score(double odds, std::size_t places1, std::size_t places2, std::size_t shared) {
    // Written as not greater than, so a NaN counts as no odds too, and the logarithms below get
    // only positive numbers.
    if (!(odds > 0) || places1 == 0 || places2 == 0) return 0;
    const double score = -std::log(odds) - std::log(static_cast<double>(places1) * static_cast<double>(places2));
    if (!(score > 0)) return 0;
    // Two shared places add 0.5, four add 0.75; the addition stays below 1 however many there are.
    return shared < 2 ? score : score + 1.0 - 1.0 / static_cast<double>(shared);
}

std::string score_text(double score) {
    const double hundredths = std::round(score * 100);
    char text[32];
    // Whole hundredths decide the decimals: 16.5 gives 1650, no multiple of 100 but one of 10, so
    // "16.5".
    if (std::fmod(hundredths, 100) == 0)
        std::snprintf(text, sizeof text, "%.0f", hundredths / 100);
    else if (std::fmod(hundredths, 10) == 0)
        std::snprintf(text, sizeof text, "%.1f", hundredths / 100);
    else
        std::snprintf(text, sizeof text, "%.2f", hundredths / 100);
    return text;
}

}  // namespace thes
