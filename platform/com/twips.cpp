/*
 * Rounds twips to whole pixels and lays out frame lines in twips.
 */
#include "com/twips.h"

#include <cmath>

namespace qv::com {

int pixelFromTwips(double twips)
{
    // lround takes halves away from zero: 22.5 twips give 2, -22.5 give -2.
    return int(std::lround(twips / twipsPerPixel));
}

FrameLines frameLines(double w, double h)
{
    return FrameLines{
        TwipsLine{0, 10, 0, h - 20},
        TwipsLine{10, 0, w - 20, 0},
        TwipsLine{w - 20, 10, w - 20, h - 20},
        TwipsLine{10, h - 20, w - 20, h - 20},
    };
}

} // namespace qv::com
