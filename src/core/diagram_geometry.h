#pragma once

#include "core/settings.h"

#include <array>
#include <cstdint>

namespace quarvel {

struct PointF
{
    float x = 0;
    float y = 0;
};

// Three ternary weights: lower-left vertex, lower-right vertex, apex.
using Weights = std::array<float, 3>;

// The subtriangle's four corners in weights of the whole triangle: the one piece of the layout
// that a document stores.
using ClipCorners = std::array<Weights, 4>;
inline constexpr ClipCorners kDefaultClipCorners{{{35, -15, 80}, {85, -13, 28}, {-13, 85, 28}, {-15, 35, 80}}};

// "Data dependant" gives a diamond only when the last evaluation found lower-triangle samples.
bool isDiamond(const DiagramSettings &settings);

// Where the diagram sits in a picture of one size: the vertices of the triangle (and the lower
// apex of a diamond), its side and height, and the subtriangle's corners in pixels, all as drawn.
// When the subtriangle is fitted to the window they describe the enlarged whole triangle. A
// value made for each drawing by layoutDiagram; the image window keeps the last one for the mouse.
struct DiagramLayout
{
    float apexX = 0, apexY = 0;
    float leftX = 0, leftY = 0;
    float rightX = 0, rightY = 0;
    float lowerX = 0, lowerY = 0; // diamond only
    float width = 0;              // the side
    float height = 0;
    bool diamond = false;
    std::array<PointF, 4> clipPixels{};

    PointF weightsToPixel(float left, float right, float apex) const;
    // clipPixels back to weights summing to 100, as the document stores them.
    ClipCorners clipCornersFromPixels() const;
    // True when corner k may move to (x, y): the diagonals still cross, so the quadrilateral
    // stays convex and simple.
    bool cornerMoveKeepsConvex(int x, int y, int k) const;
};

// The layout for a picture of width x height. The image height does not enter the size, only
// the place. With "Adjust to window" the picture is scaled about its origin so that the box of
// the subtriangle fills the window, centred: by width, or by height when the width fit pushes a
// corner past the top or left border.
DiagramLayout layoutDiagram(const DiagramSettings &settings, const ClipCorners &clipCorners, int width, int height);

// The box of four corners. The maxima start at 0, so a box wholly left of or above the picture
// reaches to its origin.
struct ClipBox
{
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
};
ClipBox clipBounds(const std::array<PointF, 4> &corners);

} // namespace quarvel
