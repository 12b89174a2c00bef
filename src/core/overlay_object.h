#pragma once

#include "core/color_table.h"
#include "core/diagram_frame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

namespace quarvel {

// What an overlay object is. The values are the letters that the files store; a letter that
// names no kind is kept as it is, drawn as nothing and written back unchanged.
enum class OverlayKind : char { Line = 'r', Curve = 'b', Ellipse = 'e', Label = 't' };

inline OverlayKind overlayKindFromLetter(char letter)
{
    return static_cast<OverlayKind>(letter);
}

inline char letterOf(OverlayKind kind)
{
    return static_cast<char>(kind);
}

// The points of an object that the editor's handles move.
enum class OverlayHandle { Origin, Dest, Control1, Control2 };

// A press this near takes an object: straight to its line or to one of its ends. A handle takes
// a press this near on each axis.
inline constexpr int kPickRadius = 25;

// One overlay object: a line, a Bezier curve, an ellipse or a rotated text label. Its position is
// kept in ternary weights of the whole diagram; the pixel points are derived after each drawing.
struct OverlayObject
{
    float workValue = 0;
    Weights ternOrigin{};
    Weights ternDest{};
    Weights ternCtrl1{};
    Weights ternCtrl2{};
    Weights workFractions{};
    OverlayKind kind = OverlayKind::Line;
    std::uint8_t lineStyle = 0; // 0 solid, 1 dash, 2 dot, 3 dash-dot
    IntPoint pixOrigin;
    IntPoint pixDest;
    IntPoint pixCtrl1;
    IntPoint pixCtrl2;
    QString text = QStringLiteral("-");
    QString fontName = QStringLiteral("-");
    std::int32_t fontSize = 10;
    std::int32_t angle = 0;
    ColorRef color = 0;
    std::uint8_t fill = 0;     // 0 solid, 1 clear, 2..7 hatches
    std::int32_t width = 1;

    // Width and height of a label's text, unrotated, in face fontName at fontSize points, measured
    // on the surface the object is placed for.
    using MeasureLabel = std::function<std::pair<int, int>(const OverlayObject &)>;

    // Ternary points to pixel points on the screen image. A label's D, 1 and 2 become the corners
    // of its rotated text box; an unset control point of a curve or ellipse keeps its pixel.
    void place(const DiagramLayout &frame, const MeasureLabel &measure);
    // Pixel points back to ternary after an edit; snap rounds O and D to whole numbers.
    void toTernary(const DiagramLayout &frame, bool snap);
    // Perpendicular distance of (x, y) to the segment pixOrigin-pixDest when below kPickRadius.
    std::optional<float> segmentDistance(int x, int y) const;
    void translateTo(int x, int y);
    void moveHandle(OverlayHandle handle, int x, int y);
};

// Whether two objects are the same as a file keeps them: the pixel points, placed anew for every
// drawing, do not count.
bool sameStoredObject(const OverlayObject &a, const OverlayObject &b);

// An object as the editor makes it from a press at o and a release at d.
OverlayObject newOverlayObject(OverlayKind kind, IntPoint o, IntPoint d);

// Index of the object nearest to (x, y) within kPickRadius; ties go to the earlier object.
std::optional<int> pickObject(const std::vector<OverlayObject> &objects, int x, int y);

// The handle of a selected object under (x, y). A line and an ellipse have their two ends (the
// origin wins where both are near), a curve its ends and control points (the later wins), a
// label none: it only moves.
std::optional<OverlayHandle> handleAt(const OverlayObject &object, int x, int y);

} // namespace quarvel
