/*
 * Draws each entry of an owner-drawn list for overlay styles as a sample of its style instead of
 * text: a fill pattern, a line dash or a line width, according to the kind given at construction.
 * Fill entries are listed in an order different from the stored fill values, and fillOfEntry and
 * entryOfFill map between the two.
 */
#include "ui/overlay_style_list.h"

#include <QPainter>
#include <QStyleOptionViewItem>

namespace quarvel {

namespace {

// The fill value of each entry of the fill list.
constexpr std::uint8_t kFillOfEntry[] = {0, 1, 5, 4, 6, 7, 2, 3};

} // namespace

OverlayStyleList::OverlayStyleList(Kind kind, QWidget *parent)
    : OwnerDrawnList(parent)
    , m_kind(kind)
{
}

std::uint8_t OverlayStyleList::fillOfEntry(int entry)
{
    // An entry out of range gives fill 1, which the fill list leaves blank.
    return entry >= 0 && entry < 8 ? kFillOfEntry[entry] : 1;
}

int OverlayStyleList::entryOfFill(std::uint8_t fill)
{
    // Inverse of kFillOfEntry: fill 5 is entry 2, and entry 2 holds fill 5.
    static constexpr int entries[] = {0, 1, 6, 7, 3, 2, 4, 5};
    return fill < 8 ? entries[fill] : -1;
}

// An entry shows its style, never its text.
void OverlayStyleList::drawEntry(QPainter &painter, const QRect &rect, int index) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_kind == Kind::Fill) {
        // Indexed by fill value, not by entry.
        static const Qt::BrushStyle patterns[] = {Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,
                                                  Qt::VerPattern,   Qt::FDiagPattern, Qt::BDiagPattern,
                                                  Qt::CrossPattern, Qt::DiagCrossPattern};
        const std::uint8_t fill = fillOfEntry(index);
        // Fill 1 leaves the entry unpainted.
        if (fill != 1) {
            painter.fillRect(rect, Qt::white);
            painter.setPen(QPen(Qt::black, 0));
            painter.setBrush(QBrush(Qt::black, patterns[fill]));
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
    } else {
        static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
        painter.fillRect(rect, Qt::white);
        // Only the line list varies the dash and only the width list varies the width, so item 0
        // of the width list is 1 pixel wide.
        const Qt::PenStyle style = m_kind == Kind::Line && index >= 0 && index < 4 ? styles[index] : Qt::SolidLine;
        const int width = m_kind == Kind::Width ? index + 1 : 1;
        painter.setPen(QPen(Qt::black, width, style, Qt::FlatCap));
        // The middle row of the rectangle: top 2 and bottom 15 give row 8.
        const int y = (rect.top() + rect.bottom()) / 2;
        painter.drawLine(QPoint(rect.left(), y), QPoint(rect.right(), y));
    }
    painter.restore();
}

void OverlayStyleList::drawListRow(QPainter &painter, const QStyleOptionViewItem &option, int index) const
{
    // The sample is inset so that the 2-pixel frame drawn around a selected row does not cover it.
    drawEntry(painter, option.rect.adjusted(2, 1, -2, -1), index);
    if (option.state & QStyle::State_Selected) {
        painter.save();
        painter.setPen(QPen(option.palette.highlight(), 2));
        painter.drawRect(option.rect.adjusted(1, 1, -1, -1));
        painter.restore();
    }
}

QSize OverlayStyleList::rowSize(const QSize &standard) const
{
    // Rows are 16 pixels high whatever the standard height.
    return {standard.width(), 16};
}

QRect OverlayStyleList::closedEntryRect(const QRect &field) const
{
    return field.adjusted(1, 1, -1, -1);
}

} // namespace quarvel
