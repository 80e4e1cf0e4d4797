#pragma once

#include <cmath>

// Window geometry in twips (1440 to the inch), converted with the screen's real logical
// resolution, so that layouts designed in twips keep their proportions at any scaling.
namespace Twips {

inline double perPixel(double logicalDpi) { return 1440.0 / (logicalDpi > 0 ? logicalDpi : 96.0); }
inline int toPixels(double twips, double logicalDpi) { return int(std::lround(twips / perPixel(logicalDpi))); }
inline double fromPixels(double pixels, double logicalDpi) { return pixels * perPixel(logicalDpi); }

}  // namespace Twips
