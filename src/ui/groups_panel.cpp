/*
 * Draws a document's groups as a scrollable grid painted straight onto a QAbstractScrollArea
 * viewport, with every cell's place worked out from m_widths and a fixed row pitch rather than
 * from child widgets. Row 0 is a header pinned at the top, and on the Statistics tab column 0 is
 * also pinned at the left; cellRect and cellAt convert between cells and viewport pixels by
 * applying the scroll values only to the unpinned parts. Mouse and key events move a current cell
 * and an anchor, or drag a header edge to resize a column; a button release hands the cell to
 * clicked, which runs one document command through the dialogs in GroupsPanelServices and then
 * calls refresh. A subscription to document changes recounts the per-field statistics from the
 * applied template and refreshes the grid. Painting and hit-testing index m_widths up to
 * columnCount, so setTab and refresh must resize it whenever the tab or the template changes the
 * number of columns.
 */
#include "ui/groups_panel.h"

#include "core/document.h"
#include "core/group_rows.h"
#include "core/number_format.h"
#include "core/read_out.h"
#include "render/qpainter_canvas.h"
#include "render/symbol_cell.h"
#include "ui/on_off_pictures.h"
#include "ui/symbol_chooser.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

namespace quarvel {

namespace {

// Each row and each column takes its own size plus this one-pixel line, so cell positions step by
// size plus kLine.
constexpr int kLine = 1; // grid line between cells
// Row r starts at r * 29 before scrolling; for example, row 3 starts at 87.
constexpr int kRowPitch = GroupsPanel::kRowHeight + kLine;
constexpr int kTextInset = 3;
constexpr int kSymbolPoints = 13;
// A press within 3 pixels of an edge grabs it, so the grab band is 7 pixels wide.
constexpr int kResizeGrip = 3; // pixels either side of a column edge in the header row

const QColor kCellColor(Qt::white);
const QColor kLineColor(192, 192, 192);
const QColor kFixedLineColor(128, 128, 128);

} // namespace

// The four default-width columns suit the Symbol tab the panel starts on; countFields(true) runs
// before any evaluation, so template columns exist before the Statistics tab is first shown.
GroupsPanel::GroupsPanel(Document &document, GroupsPanelServices services, QWidget *parent)
    : QAbstractScrollArea(parent), m_document(document), m_services(std::move(services))
{
    setObjectName(QStringLiteral("groupsPanel"));
    setFocusPolicy(Qt::StrongFocus);
    // Tracking delivers mouseMoveEvent with no button held, so the cursor can change to the split
    // arrow over header edges.
    viewport()->setMouseTracking(true);
    // paintEvent fills the whole viewport itself.
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
    // One arrow click on the scroll bar scrolls exactly one row.
    verticalScrollBar()->setSingleStep(kRowPitch);
    m_widths.assign(4, m_defaultWidth);
    // On the Symbol tab there are no pinned columns, so column 0 can be the current cell.
    m_currentColumn = m_anchorColumn = 0;
    updateScrollBars();
    countFields(true);
    // The connection lives in m_evaluations. An evaluation always recounts and refreshes; a
    // picture change refreshes only when countFields reports that the template or its columns
    // changed.
    m_evaluations = document.changes.connect([this](const DocumentChange &change) {
        if (change.kind == DocumentChange::Evaluated) {
            countFields(true);
            refresh();
        } else if (change.kind == DocumentChange::PictureChanged && countFields(false)) {
            refresh();
        }
    });
}

void GroupsPanel::setTab(int tab)
{
    // Any value other than StatisticsTab or ColorTab falls back to SymbolTab.
    m_tab = tab == StatisticsTab ? StatisticsTab : (tab == ColorTab ? ColorTab : SymbolTab);
    const std::size_t columns = static_cast<std::size_t>(m_tab == StatisticsTab ? statisticsColumns() : 4);
    // Switching between the Symbol and Color tabs keeps the same four widths, including any the
    // user set by dragging.
    if (columns != m_widths.size()) {
        m_widths.resize(columns, m_defaultWidth);
        fitColumns();
    }
    // Moves the current column into the selectable range; leaving Statistics at column 9 for a
    // four-column tab lands on column 3. The anchor then collapses onto it, which ends any range
    // selection.
    m_currentColumn = std::clamp(m_currentColumn, fixedColumns(), columnCount() - 1);
    m_anchorColumn = m_currentColumn;
    m_anchorRow = m_currentRow;
    updateScrollBars();
    viewport()->update();
}

void GroupsPanel::setDefaultColumnWidth(int width)
{
    // Keeps every column at least 1 pixel wide, even when a narrow viewport yields zero or a
    // negative width; any widths the user set are overwritten.
    m_defaultWidth = std::max(width, 1);
    std::fill(m_widths.begin(), m_widths.end(), m_defaultWidth);
    updateScrollBars();
    viewport()->update();
}

void GroupsPanel::fitColumns()
{
    // Clearing the flag lets refresh refit the statistics columns after later evaluations.
    m_sizedByUser = false;
    const int room = viewport()->width();
    if (m_tab != StatisticsTab) {
        // For a 400-pixel viewport this gives 400 / 4 - 1 = 99, so four columns plus their four
        // grid lines fill 400 pixels exactly.
        setDefaultColumnWidth(room / columnCount() - 1);
        return;
    }
    // The statistics share the width by what their texts need, so that at a usual window width
    // every title and mean shows whole; where the room is short, the widest give way first.
    constexpr int kMeasuredGroups = 10'000;
    const QFontMetrics metrics(panelFont());
    const int columns = columnCount();
    // The header row plus up to 10,000 groups are measured, which bounds the cost on very large
    // documents.
    const int rows = std::min(m_document.groupList.size(), kMeasuredGroups) + 1;
    std::vector<int> need(static_cast<std::size_t>(columns), 0);
    for (int c = 0; c < columns; ++c) {
        for (int row = 0; row < rows; ++row) {
            // Each cell needs its text width plus the inset on both sides plus one more pixel.
            const int width = metrics.horizontalAdvance(cellText(c, row)) + 2 * kTextInset + 1;
            need[static_cast<std::size_t>(c)] = std::max(need[static_cast<std::size_t>(c)], width);
        }
    }
    // A template's field counts take what their names need and scroll, however many fields there
    // are; the six columns of every document share the width.
    const int shared = std::min(columns, 6);
    // Field-count columns get exactly what they need, so together they may extend past the
    // viewport and scroll.
    for (int c = shared; c < columns; ++c)
        m_widths[static_cast<std::size_t>(c)] = need[static_cast<std::size_t>(c)];
    std::vector<int> order(static_cast<std::size_t>(shared));
    for (int c = 0; c < shared; ++c)
        order[static_cast<std::size_t>(c)] = c;
    // Sorts from narrowest need to widest; ties keep their column order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return need[static_cast<std::size_t>(a)] < need[static_cast<std::size_t>(b)];
    });
    // The room left after the six grid lines, but never less than one pixel per column.
    int left = std::max(room - shared * kLine, shared);
    int unfitted = shared;
    // Narrowest first, each column takes the smaller of its need and an equal share of what is
    // left, so narrow columns free room for wide ones. With 600 pixels and needs 40, 50, 60, 100,
    // 150 and 300, the last gets only 200.
    for (const int c : order) {
        const int width = std::max(1, std::min(need[static_cast<std::size_t>(c)], left / unfitted));
        m_widths[static_cast<std::size_t>(c)] = width;
        left -= width;
        --unfitted;
    }
    // Room to spare goes to every shared column alike, unless field counts follow them.
    for (int c = 0; c < shared && left > 0 && shared == columns; ++c)
        m_widths[static_cast<std::size_t>(c)] += left / shared + (c < left % shared ? 1 : 0);
    updateScrollBars();
    viewport()->update();
}

int GroupsPanel::rowCount() const
{
    // The header plus one row per group, with at least 20 rows so an empty document still shows a
    // grid.
    return std::max(m_document.groupList.size() + 1, kMinimumRows);
}

void GroupsPanel::refresh()
{
    // Pulls the current and anchor rows back when the number of groups shrank.
    m_currentRow = std::min(m_currentRow, rowCount() - 1);
    m_anchorRow = std::min(m_anchorRow, rowCount() - 1);
    // Applying or removing a template changes the number of statistics columns. The new widths are
    // refitted, and the user's earlier sizing is forgotten.
    if (m_tab == StatisticsTab && columnCount() != statisticsColumns()) {
        m_widths.resize(static_cast<std::size_t>(statisticsColumns()), m_defaultWidth);
        m_currentColumn = std::clamp(m_currentColumn, fixedColumns(), columnCount() - 1);
        m_anchorColumn = std::clamp(m_anchorColumn, fixedColumns(), columnCount() - 1);
        m_sizedByUser = false;
    }
    // New names and means get their room, unless the user has sized the columns.
    if (m_tab == StatisticsTab && !m_sizedByUser) {
        fitColumns();
        // fitColumns already updates the scroll bars and repaints.
        return;
    }
    updateScrollBars();
    viewport()->update();
}

int GroupsPanel::columnLeft(int column) const
{
    // Sums the widths and lines before the column; with two 64-pixel columns, column 2 starts at
    // 130.
    int x = 0;
    for (int c = 0; c < column; ++c)
        x += m_widths[static_cast<std::size_t>(c)] + kLine;
    return x;
}

int GroupsPanel::fixedWidth() const
{
    // The pinned columns' width including their lines; it is 0 on the four-column tabs.
    return columnLeft(fixedColumns());
}

QRect GroupsPanel::cellRect(int column, int row) const
{
    int x = columnLeft(column);
    // Only unpinned columns shift with the horizontal scroll, and only body rows shift with the
    // vertical scroll, so the header and the pinned column stay put.
    if (column >= fixedColumns())
        x -= horizontalScrollBar()->value();
    int y = row * kRowPitch;
    if (row >= 1)
        y -= verticalScrollBar()->value();
    // The rectangle leaves out the grid line at the right and the bottom.
    return QRect(x, y, columnWidth(column), kRowHeight);
}

GroupsPanel::Cell GroupsPanel::cellAt(QPoint position) const
{
    // The default cell has column and row -1, which means a negative position, a grid line, a
    // point below the last row or a point past the last column.
    Cell cell;
    if (position.x() < 0 || position.y() < 0)
        return cell;
    // A point in the header strip is not offset by the vertical scroll.
    const int y = position.y() < kRowPitch ? position.y() : position.y() + verticalScrollBar()->value();
    const int row = y / kRowPitch;
    // With no scrolling, y = 60 gives row 2 (60 % 29 = 2), while y = 57 has remainder 28 and falls
    // on a grid line.
    if (row >= rowCount() || y % kRowPitch >= kRowHeight)
        return cell;
    const int fixed = fixedWidth();
    const int x = position.x() < fixed ? position.x() : position.x() + horizontalScrollBar()->value();
    // Left of the pinned width, x is unscrolled, so the search starts at column 0 and finds a
    // pinned column; to the right, x includes the scroll and the pinned columns are skipped.
    for (int c = position.x() < fixed ? 0 : fixedColumns(); c < columnCount(); ++c) {
        const int left = columnLeft(c);
        if (x >= left && x < left + columnWidth(c)) {
            cell.column = c;
            cell.row = row;
            break;
        }
    }
    return cell;
}

int GroupsPanel::resizeBoundaryAt(QPoint position) const
{
    // Column edges can be grabbed only in the header row.
    if (position.y() < 0 || position.y() >= kRowHeight)
        return -1;
    // The first edge within reach wins, so when edges lie close together the leftmost is taken.
    for (int c = 0; c < columnCount(); ++c) {
        const int edge = cellRect(c, 0).right() + 1;
        if (std::abs(position.x() - edge) <= kResizeGrip)
            return c;
    }
    return -1;
}

bool GroupsPanel::selected(int column, int row) const
{
    // Header and pinned cells are never highlighted.
    if (column < fixedColumns() || row < 1)
        return false;
    if (m_tab != StatisticsTab)
        return column == m_currentColumn && row == m_currentRow;
    // On Statistics, the selection is the rectangle spanned by the anchor and the current cell, in
    // either direction.
    return column >= std::min(m_anchorColumn, m_currentColumn) && column <= std::max(m_anchorColumn, m_currentColumn)
        && row >= std::min(m_anchorRow, m_currentRow) && row <= std::max(m_anchorRow, m_currentRow);
}

void GroupsPanel::setCurrent(Cell cell, bool extend)
{
    // This also ignores the -1 cell from cellAt, so a click on a grid line or on blank space keeps
    // the selection.
    if (cell.row < 1 || cell.column < fixedColumns())
        return;
    m_currentColumn = cell.column;
    m_currentRow = cell.row;
    // Ranges only on "Statistics"; elsewhere a click selects one cell.
    if (!extend || m_tab != StatisticsTab) {
        m_anchorColumn = cell.column;
        m_anchorRow = cell.row;
    }
    viewport()->update();
}

void GroupsPanel::updateScrollBars()
{
    const QSize view = viewport()->size();
    const int scrollableWidth = columnLeft(columnCount()) - fixedWidth();
    // The range is the scrollable columns' width less the viewport width beside the pinned ones.
    // With 600 pixels of scrollable columns, a 500-pixel viewport and 65 pinned pixels, the range
    // is 165.
    horizontalScrollBar()->setRange(0, std::max(0, scrollableWidth - (view.width() - fixedWidth())));
    horizontalScrollBar()->setPageStep(std::max(1, view.width() - fixedWidth()));
    const int bodyHeight = (rowCount() - 1) * kRowPitch;
    // The same holds vertically for the body rows beneath the header.
    verticalScrollBar()->setRange(0, std::max(0, bodyHeight - (view.height() - kRowPitch)));
    verticalScrollBar()->setPageStep(std::max(1, view.height() - kRowPitch));
}

void GroupsPanel::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The document window's layout rule, applied where the panel's own width is known for sure.
    if (event->size().width() != event->oldSize().width())
        fitColumns();
    updateScrollBars();
}

void GroupsPanel::scrollContentsBy(int, int)
{
    // Repaints instead of shifting pixels, because cellRect reads the scroll values while painting
    // and the pinned parts must not move.
    viewport()->update();
}

QFont GroupsPanel::panelFont() const
{
    const FontSpec &fontSpec = m_document.dataSettings.groupsFont;
    QFont font = this->font();
    // An empty face keeps the widget's own font family.
    if (!fontSpec.face().isEmpty())
        font.setFamily(fontSpec.face());
    // A size only a damaged file holds would make every cell unreadable.
    font.setPointSize(std::clamp(fontSpec.size, 1, 72));
    const FontStyles styles = fontStyleFromBits(fontSpec.style);
    font.setBold(styles.bold);
    font.setItalic(styles.italic);
    font.setUnderline(styles.underline);
    font.setStrikeOut(styles.strikeOut);
    return font;
}

QString GroupsPanel::fittedText(const QString &text, int column) const
{
    // The room is the column width less both insets, never negative; longer text is cut at the
    // right.
    const int room = columnWidth(column) - 2 * kTextInset;
    return QFontMetrics(panelFont()).elidedText(text, Qt::ElideRight, std::max(room, 0), Qt::TextSingleLine);
}

QString GroupsPanel::headerText(int column) const
{
    if (column == 0)
        return tr("Group");
    if (m_tab != StatisticsTab) {
        switch (column) {
        case 1: return tr("Symbol");
        case 2: return tr("Visible");
        default: return tr("Sample labels");
        }
    }
    if (column == 1)
        return tr("Number ");
    if (column >= 6)
        return m_fieldColumns[static_cast<std::size_t>(column - 6)];
    // The title in the grid of the data column that the diagram puts on this axis.
    const int axis = column - 2;
    const std::array<std::int32_t, 4> axisOfColumn = m_document.diagramSettings.axisOfColumns();
    const std::array<int, 6> gridColumn = m_document.dataSettings.gridColumns();
    for (int k = 0; k < 4; ++k) {
        if (axisOfColumn[static_cast<std::size_t>(k)] == axis)
            return tr("Mean %1").arg(m_document.table.cell(0, gridColumn[static_cast<std::size_t>(k + 1)]));
    }
    // When no column is on this axis, nothing follows "Mean".
    return tr("Mean %1").arg(QString());
}

QString GroupsPanel::statisticsText(int column, int group) const
{
    const Group &g = m_document.groupList.group(group);
    if (column == 1)
        return QString::number(g.count);
    if (column >= 6) {
        const std::size_t counted = static_cast<std::size_t>(group);
        // Groups beyond the last counted one show an empty cell.
        return counted < m_fieldCounts.size()
                   ? QString::number(m_fieldCounts[counted][static_cast<std::size_t>(column - 6)])
                   : QString();
    }
    // Columns 2 to 5 show means[0] to means[3], in the document's number pattern and locale.
    return formatFloat(m_document.dataSettings.numberFormatPattern(), g.means[static_cast<std::size_t>(column - 2)], m_document.locale());
}

QString GroupsPanel::cellText(int column, int row) const
{
    if (column < 0 || column >= columnCount() || row < 0)
        return {};
    if (row == 0)
        return headerText(column);
    const int group = row - 1;
    // The filler rows below the last group, up to kMinimumRows, show no text.
    if (group >= m_document.groupList.size())
        return {};
    if (column == 0)
        return m_document.groupList.name(group);
    if (m_tab == StatisticsTab)
        return statisticsText(column, group);
    // Columns 1 to 3 on the Symbol and Color tabs are drawn as pictures, not text.
    return {};
}

bool GroupsPanel::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    // A text cut off by its cell shows whole as a tooltip.
    const auto *help = static_cast<QHelpEvent *>(event);
    // Over no cell, cellText returns empty and any tooltip is hidden.
    const Cell cell = cellAt(help->pos());
    const QString text = cellText(cell.column, cell.row);
    if (!text.isEmpty() && fittedText(text, cell.column) != text)
        QToolTip::showText(help->globalPos(), text, viewport(), cellRect(cell.column, cell.row));
    else
        QToolTip::hideText();
    // Returning true keeps the base class from showing its own tooltip.
    return true;
}

void GroupsPanel::paintEvent(QPaintEvent *)
{
    QPainterCanvas canvas(viewport(), viewport()->logicalDpiY());
    QPainter &p = canvas.painter();
    const QRect view = viewport()->rect();
    p.fillRect(view, kCellColor);

    const int rows = rowCount();
    const int firstRow = 1 + verticalScrollBar()->value() / kRowPitch;
    // For example, a scroll of 58 in a 300-pixel view paints rows 3 to 14; the extra row covers a
    // partly shown row.
    const int lastRow = std::min(rows - 1, firstRow + view.height() / kRowPitch + 1);
    const int fixed = fixedWidth();
    const QRect body(fixed, kRowPitch, view.width() - fixed, view.height() - kRowPitch);
    const QRect fixedBody(0, kRowPitch, fixed, view.height() - kRowPitch);
    const QRect header(fixed, 0, view.width() - fixed, kRowPitch);
    const QRect corner(0, 0, fixed, kRowPitch);

    auto drawIn = [&](const QRect &area, int column, int row) {
        const QRect rect = cellRect(column, row);
        // Includes the right and bottom grid lines, so a cell of which only its line shows is
        // still drawn.
        const QRect pitch = rect.adjusted(0, 0, kLine, kLine);
        if (!pitch.intersects(area) || !pitch.intersects(view))
            return;
        p.save();
        p.setClipRect(area);
        drawCell(canvas, column, row, rect);
        p.restore();
    };
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int c = fixedColumns(); c < columnCount(); ++c)
            drawIn(body, c, row);
        for (int c = 0; c < fixedColumns(); ++c)
            drawIn(fixedBody, c, row);
    }
    for (int c = fixedColumns(); c < columnCount(); ++c)
        drawIn(header, c, 0);
    for (int c = 0; c < fixedColumns(); ++c)
        drawIn(corner, c, 0);
}

void GroupsPanel::drawCell(QPainterCanvas &canvas, int column, int row, const QRect &rect)
{
    QPainter &p = canvas.painter();
    const bool fixedCell = row == 0 || column < fixedColumns();
    p.fillRect(rect, fixedCell ? palette().color(QPalette::Button) : kCellColor);
    p.setPen(fixedCell ? kFixedLineColor : kLineColor);
    // The lines fill the one-pixel gap to the right of and below the cell.
    p.drawLine(rect.right() + 1, rect.top(), rect.right() + 1, rect.bottom() + 1);
    p.drawLine(rect.left(), rect.bottom() + 1, rect.right() + 1, rect.bottom() + 1);
    if (selected(column, row)) {
        QColor highlight = palette().color(QPalette::Highlight);
        highlight.setAlpha(60);
        p.fillRect(rect, highlight);
    }

    // IntersectClip keeps the area clip set by drawIn.
    p.setClipRect(rect, Qt::IntersectClip);
    const QRect textRect = rect.adjusted(kTextInset, kTextInset, 0, 0);
    auto drawText = [&](const QString &text) {
        p.setFont(panelFont());
        p.setPen(toQColor(m_document.dataSettings.groupsFont.color));
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, fittedText(text, column));
    };

    const int group = row - 1;
    // A picture is drawn only where there is no text and the row holds a group.
    if (const QString text = cellText(column, row); !text.isEmpty()) {
        drawText(text);
    } else if (row > 0 && group < m_document.groupList.size() && m_tab != StatisticsTab && column > 0) {
        const Group &g = m_document.groupList.group(group);
        if (column == 1) {
            const SymbolStyle style{m_document.diagramSettings.symbolFont.face(), kSymbolPoints, g.color};
            drawSymbol(canvas, textRect.left(), textRect.top(), style, g.symbol);
        } else {
            // Column 2 shows visibility and column 3 label display.
            drawOnOffPicture(p, rect, (column == 2 ? g.visible : g.showLabels) != 0);
        }
    }

    if (column == m_currentColumn && row == m_currentRow && !fixedCell) {
        // A solid frame marks the current cell while the panel has focus, and a dotted one marks
        // it otherwise.
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, hasFocus() ? Qt::SolidLine : Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void GroupsPanel::mousePressEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    if (const int edge = resizeBoundaryAt(position); edge >= 0) {
        m_resizing = edge;
        // Once the user drags a column, refresh stops refitting the columns.
        m_sizedByUser = true;
        // Remembers how far the pointer sat from the edge, so the edge does not jump to the
        // pointer.
        m_resizeGrab = position.x() - (cellRect(edge, 0).right() + 1);
        return;
    }
    m_pressed = true;
    setCurrent(cellAt(position), (event->modifiers() & Qt::ShiftModifier) != 0);
}

void GroupsPanel::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    if (m_resizing >= 0) {
        // With left = 130, grab = 2 and the pointer at 200, the column becomes 68 pixels wide.
        const int width = position.x() - m_resizeGrab - cellRect(m_resizing, 0).left();
        m_widths[static_cast<std::size_t>(m_resizing)] = std::max(width, 1);
        updateScrollBars();
        viewport()->update();
        return;
    }
    // Dragging with the button held extends a range only on Statistics.
    if (m_pressed && m_tab == StatisticsTab) {
        setCurrent(cellAt(position), true);
        return;
    }
    viewport()->setCursor(resizeBoundaryAt(position) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void GroupsPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_resizing >= 0) {
        // Ending a resize drag is not a click.
        m_resizing = -1;
        return;
    }
    m_pressed = false;
    // Acts on the cell under the release point, which may differ from the one pressed.
    clicked(cellAt(event->position().toPoint()));
}

void GroupsPanel::keyPressEvent(QKeyEvent *event)
{
    Cell cell{m_currentColumn, m_currentRow};
    switch (event->key()) {
    // Arrows move within the body rows and unpinned columns. Other keys go to the base class,
    // which scrolls for the page keys.
    case Qt::Key_Left: cell.column = std::max(fixedColumns(), cell.column - 1); break;
    case Qt::Key_Right: cell.column = std::min(columnCount() - 1, cell.column + 1); break;
    case Qt::Key_Up: cell.row = std::max(1, cell.row - 1); break;
    case Qt::Key_Down: cell.row = std::min(rowCount() - 1, cell.row + 1); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    setCurrent(cell, (event->modifiers() & Qt::ShiftModifier) != 0);
}

void GroupsPanel::contextMenuEvent(QContextMenuEvent *event)
{
    // The event position is in widget coordinates and is mapped into the viewport.
    const QPoint at = viewport()->mapFrom(this, event->pos());
    const Cell cell = cellAt(at);
    const int group = cell.row - 1;
    const bool onGroup = cell.row >= 1 && group < m_document.groupList.size();
    // A right click on a group makes it current, with a pinned column lifted to the first unpinned
    // one.
    if (onGroup)
        setCurrent({std::max(cell.column, fixedColumns()), cell.row}, false);

    QMenu menu(this);
    menu.setObjectName(QStringLiteral("groupsMenu"));
    const bool any = !m_document.groupList.empty();
    const auto add = [&](const char *name, const QString &caption, const std::function<void()> &command) {
        QAction *action = menu.addAction(caption);
        action->setObjectName(QLatin1String(name));
        // Bulk commands are enabled only when there is at least one group.
        action->setEnabled(any);
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    // Each one command, which refreshes the document and so the panel.
    add("distinctStyles", tr("Distinct styles"), [this] { undoable::giveDistinctStyles(m_document); });
    add("showAllLabels", tr("Show all labels"), [this] { undoable::showAllLabels(m_document); });
    add("hideAllLabels", tr("Hide all labels"), [this] { undoable::hideAllLabels(m_document); });
    menu.addSeparator();
    // The opacity command runs only when the dialog was confirmed; it is disabled away from a
    // group row, where group would be invalid.
    QAction *opacity = add("groupOpacity", tr("Opacity…"), [this, group] {
        if (const std::optional<int> percent = chooseOpacity(m_document.groupList.group(group).opacity))
            undoable::setGroupOpacity(m_document, group, *percent);
    });
    opacity->setEnabled(onGroup);
    menu.exec(event->globalPos());
}

void GroupsPanel::clicked(Cell cell)
{
    const int group = cell.row - 1;
    // Each change is one command, which refreshes the document itself.
    bool changed = false;
    // Clicks on the Statistics tab, the header or filler rows change nothing.
    if (m_tab != StatisticsTab && group >= 0 && group < m_document.groupList.size()) {
        if (cell.column == 1 && m_tab == ColorTab) {
            // The dialog is modal; the command looks the group up again after it all the same.
            const std::optional<ColorRef> color = chooseColor(m_document.groupList.group(group).color);
            if (color)
                changed = undoable::setGroupColor(m_document, group, *color);
        } else if (cell.column == 1) {
            if (const std::optional<undoable::SymbolChoice> choice = chooseSymbol(group))
                changed = undoable::chooseSymbol(m_document, group, *choice);
        } else if (cell.column == 2) {
            changed = undoable::toggleGroupVisible(m_document, group);
        } else if (cell.column == 3) {
            changed = undoable::toggleGroupLabels(m_document, group);
        } else if (cell.column == 0) {
            // Asks the data grid to show the group's first row when that row is above 0.
            if (const int row = firstRowOfGroup(group); row > 0)
                emit rowRequested(row);
        }
    }
    // When no command reported a change, the panel calls updateTriangle itself; refresh runs in
    // every case.
    if (!changed)
        m_document.updateTriangle();
    refresh();
}

std::optional<ColorRef> GroupsPanel::chooseColor(ColorRef current)
{
    // A service set by the caller takes precedence over the dialog.
    if (m_services.chooseColor)
        return m_services.chooseColor(current);
    const QColor chosen = QColorDialog::getColor(toQColor(current), this);
    // An invalid colour means the dialog was cancelled; the colour's alpha is not kept.
    if (!chosen.isValid())
        return std::nullopt;
    return rgbColor(chosen.red(), chosen.green(), chosen.blue());
}

std::optional<undoable::SymbolChoice> GroupsPanel::chooseSymbol(int group)
{
    if (m_services.chooseSymbol)
        return m_services.chooseSymbol(m_document, group);
    return SymbolChooser::shared().chooseFor(m_document, group);
}

std::optional<int> GroupsPanel::chooseOpacity(int current)
{
    if (m_services.chooseOpacity)
        return m_services.chooseOpacity(current);
    bool ok = false;
    // From 0 to 100, stepping by 10, starting at the current value.
    const int percent = QInputDialog::getInt(this, tr("Opacity"), tr("Opacity (0 to 100 %):"), current, 0, 100, 10, &ok);
    if (!ok)
        return std::nullopt;
    return percent;
}

int GroupsPanel::firstRowOfGroup(int group) const
{
    return quarvel::firstRowOfGroup(m_document, group);
}

bool GroupsPanel::countFields(bool evaluated)
{
    const std::optional<AppliedTemplate> &applied = m_document.appliedTemplate;
    std::shared_ptr<const FieldClassifier> classifier = applied ? applied->classifier : nullptr;
    const std::array<std::int32_t, 4> columns = applied ? applied->columns : std::array<std::int32_t, 4>{};
    // Skips recounting when it is not after an evaluation and both the classifier pointer and the
    // four columns match those last counted.
    if (!evaluated && classifier == m_countedClassifier && columns == m_countedColumns)
        return false;
    const std::vector<QString> before = std::move(m_fieldColumns);
    m_fieldColumns.clear();
    m_fieldCounts.clear();
    m_countedClassifier = std::move(classifier);
    m_countedColumns = columns;
    if (!m_countedClassifier)
        return !before.empty();

    const ClassificationTemplate &definition = m_countedClassifier->definition();
    // Fields of one name (a rock name in both triangles of a diamond) share a column, as "Group by
    // field" puts their samples in one group.
    std::vector<std::size_t> columnOfField;
    columnOfField.reserve(definition.fields.size() + 1);
    // Each distinct field name gets one column, in order of first appearance; with fields A, B, A,
    // the counts of fields 0 and 2 both go to column 0.
    const auto columnNamed = [this](const QString &name) {
        const auto found = std::find(m_fieldColumns.begin(), m_fieldColumns.end(), name);
        if (found != m_fieldColumns.end())
            return static_cast<std::size_t>(found - m_fieldColumns.begin());
        m_fieldColumns.push_back(name);
        return m_fieldColumns.size() - 1;
    };
    for (const TemplateField &field : definition.fields)
        columnOfField.push_back(columnNamed(field.name));
    // The unclassified name takes one entry past the fields; count indices beyond columnOfField
    // are skipped below.
    columnOfField.push_back(columnNamed(fieldName(definition, FieldClassifier::kUnclassified)));

    const int fieldCount = static_cast<int>(definition.fields.size());
    const std::vector<std::vector<int>> counts =
        fieldCountsByGroup(m_countedClassifier->classifySamples(m_document.samples), groupOfEachSample(m_document),
                           m_document.groupList.size(), fieldCount);
    // Sized by the groups counted; statisticsText shows blanks for groups past them.
    m_fieldCounts.assign(counts.size(), std::vector<int>(m_fieldColumns.size(), 0));
    for (std::size_t g = 0; g < counts.size(); ++g) {
        for (std::size_t f = 0; f < counts[g].size() && f < columnOfField.size(); ++f)
            m_fieldCounts[g][columnOfField[f]] += counts[g][f];
    }
    // Returns true after any recount with a template, even when the names are unchanged.
    return true;
}

} // namespace quarvel
