#pragma once

#include "core/color_table.h"
#include "core/document_changes.h"
#include "core/document_commands.h"
#include "core/field_classifier.h"

#include <QAbstractScrollArea>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quarvel {

class QPainterCanvas;
class Document;

// What the groups panel asks of the program around it, so that tests can answer instead of the
// dialogs. Empty functions use the colour dialog and the program's symbol chooser.
struct GroupsPanelServices
{
    // The colour dialog: the colour the user confirmed, nothing when they cancelled.
    std::function<std::optional<ColorRef>(ColorRef current)> chooseColor;
    // The symbol chooser, shown modally for one group: the choice, nothing when cancelled.
    std::function<std::optional<undoable::SymbolChoice>(const Document &document, int group)> chooseSymbol;
    // The opacity asked for one group, in percent: the value confirmed, nothing when cancelled.
    std::function<std::optional<int>(int current)> chooseOpacity;
};

// The groups of a document in a drawn grid, on one of three tabs: the symbol, colour, visibility
// and label switches of each group ("Symbol", "Color"), or its sample count and means, with a
// classification template also its count in each field ("Statistics"). Row 0 holds the headers,
// row k group k - 1. A click acts on the group under the mouse and ends with the document's
// refresh sequence.
class GroupsPanel : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum Tab { SymbolTab = 0, ColorTab = 1, StatisticsTab = 2 };
    static constexpr int kMinimumRows = 20;
    static constexpr int kRowHeight = 28;

    GroupsPanel(Document &document, GroupsPanelServices services = {}, QWidget *parent = nullptr);

    Tab tab() const { return m_tab; }
    // The tab control's choice: 6 columns on "Statistics" (more with a template), 4 on the others.
    void setTab(int tab);
    // Every column gets this width, as after a resize, which sets it to a quarter of the client
    // width less one.
    void setDefaultColumnWidth(int width);
    // The columns of the tab shown share the client width (a quarter less one on the four-column
    // tabs), so that the statistics show their means without scrolling.
    void fitColumns();

    int rowCount() const;
    int columnCount() const { return static_cast<int>(m_widths.size()); }
    int columnWidth(int column) const { return m_widths[static_cast<std::size_t>(column)]; }
    // The cell's rectangle in viewport coordinates as the panel is scrolled now.
    QRect cellRect(int column, int row) const;
    int currentRow() const { return m_currentRow; }
    // The text a cell shows; empty for the symbol and picture cells and below the last group.
    QString cellText(int column, int row) const;

public slots:
    // Row count, scroll range and picture after the groups changed; every evaluation of the
    // document calls it.
    void refresh();

signals:
    // A click on a group's name: this table row (the title row is 0) should become the data
    // grid's current row.
    void rowRequested(int row);

protected:
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // "Distinct styles", "Show all labels", "Hide all labels" and the opacity of the group under
    // the mouse.
    void contextMenuEvent(QContextMenuEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Cell
    {
        int column = -1;
        int row = -1;
    };
    int fixedColumns() const { return m_tab == StatisticsTab ? 1 : 0; }
    int columnLeft(int column) const; // unscrolled
    int fixedWidth() const;
    Cell cellAt(QPoint position) const;
    int resizeBoundaryAt(QPoint position) const;
    bool selected(int column, int row) const;
    void setCurrent(Cell cell, bool extend);
    void updateScrollBars();

    void drawCell(QPainterCanvas &canvas, int column, int row, const QRect &rect);
    QString headerText(int column) const;
    QString statisticsText(int column, int group) const;
    QFont panelFont() const;
    // The text as it fits its cell, cut with "…" where it does not.
    QString fittedText(const QString &text, int column) const;

    void clicked(Cell cell);
    std::optional<ColorRef> chooseColor(ColorRef current);
    std::optional<undoable::SymbolChoice> chooseSymbol(int group);
    std::optional<int> chooseOpacity(int current);
    int firstRowOfGroup(int group) const;
    // The statistics' columns: the six of every document, then with a template one per field name
    // and one for the unclassified samples.
    int statisticsColumns() const { return 6 + static_cast<int>(m_fieldColumns.size()); }
    // Counts the samples of each group in each field again when the evaluation or the template
    // changed; true when the columns changed.
    bool countFields(bool evaluated);

    Document &m_document;
    GroupsPanelServices m_services;
    DocumentChanges::Connection m_evaluations;
    Tab m_tab = SymbolTab;
    int m_defaultWidth = 64;
    std::vector<int> m_widths;
    int m_currentColumn = 1;
    int m_currentRow = 1;
    int m_anchorColumn = 1;
    int m_anchorRow = 1;
    int m_resizing = -1; // the column whose right edge is being dragged
    bool m_sizedByUser = false;
    int m_resizeGrab = 0;
    bool m_pressed = false;
    // The template the counts were made for, so that a drawing that leaves it alone counts nothing.
    std::shared_ptr<const FieldClassifier> m_countedClassifier;
    std::array<std::int32_t, 4> m_countedColumns{};
    // Per statistics column after the sixth: its header and, per group, the count.
    std::vector<QString> m_fieldColumns;
    std::vector<std::vector<int>> m_fieldCounts; // [group][column - 6]
};

} // namespace quarvel
