/*
 * Draws a fixed-size grid of kEntries symbol cells, kColumns wide, each showing character entry +
 * kFirstCode in the current face and point size. A one-pixel border surrounds the grid, so both
 * entryRect and entryAt offset positions by 1. A click, a double click or the arrow, Home and End
 * keys make an entry current and emit entryClicked or entryDoubleClicked, which the chooser
 * listens to.
 */
#include "ui/symbol_list.h"

#include "render/qpainter_canvas.h"
#include "render/symbol_cell.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace quarvel {

namespace {

// Rounds up, so a part-filled last row still gets a row.
constexpr int kRows = (SymbolList::kEntries + SymbolList::kColumns - 1) / SymbolList::kColumns;

ColorRef toColorRef(const QColor &color)
{
    return rgbColor(color.red(), color.green(), color.blue());
}

} // namespace

SymbolList::SymbolList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("symbolList"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SymbolList::sizeHint() const
{
    return QSize(kColumns * kItemWidth + 2, kRows * kItemHeight + 2);
}

void SymbolList::setFace(const QString &face, int points)
{
    m_face = face;
    m_points = points;
    update();
}

void SymbolList::setCurrentEntry(int entry)
{
    // Any entry out of range, -1 included, clears the selection.
    m_current = entry >= 0 && entry < kEntries ? entry : -1;
    update();
}

QRect SymbolList::entryRect(int entry) const
{
    return QRect(1 + (entry % kColumns) * kItemWidth, 1 + (entry / kColumns) * kItemHeight, kItemWidth, kItemHeight);
}

int SymbolList::entryAt(QPoint position) const
{
    // Integer division truncates toward zero, so x 0 on the border would give column 0; the x < 1
    // and y < 1 tests below reject it.
    const int column = (position.x() - 1) / kItemWidth;
    const int row = (position.y() - 1) / kItemHeight;
    if (position.x() < 1 || position.y() < 1 || column >= kColumns)
        return -1;
    const int entry = row * kColumns + column;
    // Empty cells past kEntries in a part-filled last row give -1.
    return entry < kEntries ? entry : -1;
}

void SymbolList::paintEvent(QPaintEvent *)
{
    QPainterCanvas canvas(this, logicalDpiY());
    QPainter &p = canvas.painter();
    p.fillRect(rect(), Qt::white);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const ColorRef ink = toColorRef(palette().color(QPalette::Text));
    // The current cell's symbol is drawn in the highlighted text colour over the highlight fill.
    const ColorRef selectedInk = toColorRef(palette().color(QPalette::HighlightedText));
    for (int entry = 0; entry < kEntries; ++entry) {
        const QRect box = entryRect(entry);
        const bool current = entry == m_current;
        if (current)
            p.fillRect(box, palette().color(QPalette::Highlight));
        // save and restore keep each cell's clip from carrying over to the next cell.
        p.save();
        p.setClipRect(box);
        drawSymbolCentred(canvas, box, SymbolStyle{m_face, m_points, current ? selectedInk : ink},
                          entry + kFirstCode);
        p.restore();
        // The dotted focus frame appears only on the current cell and only while the list has the
        // focus.
        if (current && hasFocus()) {
            p.setPen(QPen(palette().color(QPalette::HighlightedText), 1, Qt::DotLine));
            p.drawRect(box.adjusted(0, 0, -1, -1));
        }
    }
}

void SymbolList::mousePressEvent(QMouseEvent *event)
{
    const int entry = entryAt(event->position().toPoint());
    // Other buttons and presses outside every cell change nothing.
    if (event->button() != Qt::LeftButton || entry < 0)
        return;
    setCurrentEntry(entry);
    emit entryClicked(entry);
}

void SymbolList::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int entry = entryAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || entry < 0)
        return;
    setCurrentEntry(entry);
    emit entryDoubleClicked(entry);
}

void SymbolList::keyPressEvent(QKeyEvent *event)
{
    // With no current entry, moves start from entry 0, so Right then selects entry 1.
    int entry = m_current < 0 ? 0 : m_current;
    switch (event->key()) {
    case Qt::Key_Left: entry -= 1; break;
    case Qt::Key_Right: entry += 1; break;
    case Qt::Key_Up: entry -= kColumns; break;
    case Qt::Key_Down: entry += kColumns; break;
    case Qt::Key_Home: entry = 0; break;
    case Qt::Key_End: entry = kEntries - 1; break;
    default: QWidget::keyPressEvent(event); return;
    }
    // Moving past either end does nothing. Entries are numbered in one run, so Left from the first
    // cell of a row goes to the last cell of the row above.
    if (entry < 0 || entry >= kEntries)
        return;
    setCurrentEntry(entry);
    // Keys emit entryClicked like a click, so the chooser's preview follows the keyboard too.
    emit entryClicked(entry);
}

} // namespace quarvel
