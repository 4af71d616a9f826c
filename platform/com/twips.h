#pragma once
// Twips, the unit every size and position crosses the control interfaces in.
// 1440 twips an inch, 15 twips a logical pixel (Qt's logical pixels are 96-dpi pixels).

#include <QtGlobal>

namespace qv::com {

inline constexpr double twipsPerPixel = 15.0;

constexpr double twipsFromPixels(double pixels) { return pixels * twipsPerPixel; }
constexpr double pixelsFromTwips(double twips) { return twips / twipsPerPixel; }

// The logical pixel a twips coordinate falls on, as the screen shows it (nearest pixel).
int pixelFromTwips(double twips);

// A rectangle in twips: Left, Top, Width, Height as a container gives them.
struct TwipsRect
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    double right() const { return left + width; }
    double bottom() const { return top + height; }
    bool operator==(const TwipsRect &) const = default;
};

// A line object: from (x1, y1) to (x2, y2) in twips.
struct TwipsLine
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;

    bool operator==(const TwipsLine &) const = default;
};

// The four frame lines of a framed small control with inner size width x height twips:
// left and top on the border, right and bottom 20 twips inside, three corners open by 10 twips.
struct FrameLines
{
    TwipsLine left;
    TwipsLine top;
    TwipsLine right;
    TwipsLine bottom;
};
FrameLines frameLines(double width, double height);

} // namespace qv::com
