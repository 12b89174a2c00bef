/*
 * Checks the groups panel, a table widget that lists a document's groups on the Symbol, Color and
 * Statistics tabs, by driving it with real mouse clicks, pop-up menus and tooltip events. The
 * Fixture fills the document's grid, evaluates it with updateTriangle, builds the panel and shows
 * it on screen. It also injects three dialog services, for colour, symbol and opacity, that record
 * each call and return an answer the test sets beforehand. Each test finds a cell with cellRect,
 * acts on it, and then checks the groups, the samples, the undo history, the modified flag and the
 * rowRequested signal. The grid must be evaluated and the panel refreshed and exposed before any
 * click, or the clicks land on stale or unmapped rows.
 */
#include "ui/groups_panel.h"

#include "core/distinct_styles.h"
#include "core/document.h"
#include "ui/symbol_chooser.h"
#include "ui/symbol_list.h"

#include <QApplication>
#include <QFontMetrics>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <optional>
#include <vector>

using namespace quarvel;

namespace {

// The texts of one grid row: the group name, then the three values that fill grid columns 2 to 4.
struct Row
{
    const char *group;
    const char *bottom;
    const char *left;
    const char *right;
};

// Writes row i into grid row i + 1, fills column 6 with a sample label, and then evaluates the
// grid. For example, the second entry of kThreeGroups lands in grid row 2 with the label "s2".
void fill(Document &document, const std::vector<Row> &rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Grid row 0 holds the column titles, as the row-jump test shows, so data starts at row 1.
        const int r = static_cast<int>(i) + 1;
        document.table.setCell(r, 1, QString::fromUtf8(rows[i].group));
        document.table.setCell(r, 2, QString::fromUtf8(rows[i].bottom));
        document.table.setCell(r, 3, QString::fromUtf8(rows[i].left));
        document.table.setCell(r, 4, QString::fromUtf8(rows[i].right));
        // Grid column 5 is left empty, which is why the statistics show a mean Down of 0.
        document.table.setCell(r, 6, QStringLiteral("s%1").arg(r));
    }
    // Without this evaluation, groupList and samples would still reflect the old grid; the
    // click-below test depends on exactly that staleness.
    document.updateTriangle();
}

// Counts the samples drawn in the given colour, or only the visible ones when visibleOnly is true.
int samplesOf(const Document &document, ColorRef color, bool visibleOnly)
{
    int n = 0;
    for (const Sample &sample : document.samples)
        n += sample.color == color && (!visibleOnly || sample.visible) ? 1 : 0;
    return n;
}

// A panel on the screen over a small document, with dialogs the test answers.
struct Fixture
{
    Document document{UserLocale::point()};
    // Each asked vector records the argument of every call to its service. Each answer left unset
    // (nullopt) makes that service behave as a cancelled dialog.
    std::vector<ColorRef> colourAsked;
    std::optional<ColorRef> colourAnswer;
    std::vector<int> symbolAsked;
    bool symbolAnswer = false;
    std::vector<int> opacityAsked;
    std::optional<int> opacityAnswer;
    // Declared after the document and the recording fields, so those members already exist when
    // the panel is built around them and its lambdas capture this.
    GroupsPanel panel{document, GroupsPanelServices{
                                    [this](ColorRef current) {
                                        colourAsked.push_back(current);
                                        return colourAnswer;
                                    },
                                    [this](const Document &d, int group) -> std::optional<undoable::SymbolChoice> {
                                        // Records the group only when the panel passes this
                                        // fixture's own document.
                                        if (&d == &document)
                                            symbolAsked.push_back(group);
                                        if (!symbolAnswer)
                                            return std::nullopt;
                                        undoable::SymbolChoice choice;
                                        // Every accepted choice carries the same symbol; the tests
                                        // check only whether the document became modified.
                                        choice.symbol = 33;
                                        return choice;
                                    },
                                    [this](int current) {
                                        opacityAsked.push_back(current);
                                        return opacityAnswer;
                                    }}};

    // Fills, refreshes, sizes and shows the panel, then waits until the window is exposed so that
    // later synthetic clicks reach a mapped viewport.
    explicit Fixture(const std::vector<Row> &rows)
    {
        fill(document, rows);
        panel.refresh();
        panel.resize(420, 640);
        panel.setDefaultColumnWidth(100);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
    }
    void click(int column, int row)
    {
        // Clicks the centre of the cell on the viewport, where the panel receives its mouse
        // events.
        QTest::mouseClick(panel.viewport(), Qt::LeftButton, {}, panel.cellRect(column, row).center());
    }
    // A right click on the cell and a click on the pop-up menu's entry of this name; the entries'
    // captions and whether the named one was enabled come back.
    QStringList pickFromMenu(int column, int row, const QString &entry, bool *enabled = nullptr)
    {
        QStringList captions;
        // The context menu runs its own event loop inside sendEvent, so the menu is inspected from
        // a zero-delay timer that fires inside that loop while the popup is active.
        QTimer::singleShot(0, &panel, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions())
                captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
            // Entries are found by object name, such as "groupOpacity", while the returned
            // captions are their visible texts.
            QAction *picked = menu->findChild<QAction *>(entry);
            if (enabled)
                *enabled = picked && picked->isEnabled();
            // A disabled entry cannot be triggered, so the menu is closed instead; otherwise its
            // event loop would never end and sendEvent would not return.
            if (picked && picked->isEnabled())
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(picked).center());
            else
                menu->close();
        });
        const QPoint at = panel.cellRect(column, row).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, panel.viewport()->mapToGlobal(at));
        QApplication::sendEvent(panel.viewport(), &event);
        // The captions were filled by the timer callback before sendEvent returned.
        return captions;
    }
};

// The tooltip the panel shows when the mouse rests on a cell; empty when none.
QString toolTipAt(GroupsPanel &panel, int column, int row)
{
    // Hides any earlier tooltip and waits until it is gone, so a stale tip is not mistaken for
    // this cell's. A marker text makes the comparison fail visibly if the old tip stays.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("(the last tooltip stayed)");
    const QPoint at = panel.cellRect(column, row).center();
    // Sends the ToolTip help event directly instead of waiting for the hover delay.
    QHelpEvent help(QEvent::ToolTip, at, panel.viewport()->mapToGlobal(at));
    QApplication::sendEvent(panel.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Four rows but three groups: Basalt in rows 1 and 3, Granite in row 2, Shale in row 4. The panel
// lists them in order of first appearance, with Basalt twice as many samples as the others.
const std::vector<Row> kThreeGroups{
    {"Basalt", "20", "30", "50"}, {"Granite", "40", "30", "30"}, {"Basalt", "10", "10", "80"}, {"Shale", "5", "5", "90"}};

} // namespace

class GroupsPanelTest : public QObject
{
    Q_OBJECT
private slots:
    void showsTheGroupsUnderTheHeaders();
    void rowCountFollowsTheGroups_data();
    void rowCountFollowsTheGroups();
    void togglesVisibilityAndLabelsWithoutMarkingModified_data();
    void togglesVisibilityAndLabelsWithoutMarkingModified();
    void statisticsTabShowsCountsAndMeansAlongTheAxes();
    void statisticsHeadersFollowTheAxisOfEachColumn();
    void clickOnANameAsksForTheGroupsFirstRow_data();
    void clickOnANameAsksForTheGroupsFirstRow();
    void rowJumpUsesTheMovedGroupColumn();
    void colourCellAsksTheColourDialog_data();
    void colourCellAsksTheColourDialog();
    void symbolCellOpensTheSymbolChooser_data();
    void symbolCellOpensTheSymbolChooser();
    void clickBelowTheGroupsOnlyRefreshes();
    void withoutServicesTheProgramsSymbolChooserOpens();
    void cutTextsShowWholeAsTooltips();
    void statisticsFitTheMaximisedWindow();
    void popUpMenuChangesEveryGroupInOneStep_data();
    void popUpMenuChangesEveryGroupInOneStep();
    void popUpMenuSetsTheOpacityOfTheGroupUnderTheMouse_data();
    void popUpMenuSetsTheOpacityOfTheGroupUnderTheMouse();
};

// Each entry is the menu action's object name, paired with the undo text its single step must
// leave.
void GroupsPanelTest::popUpMenuChangesEveryGroupInOneStep_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("undoName");
    QTest::newRow("Distinct styles") << "distinctStyles" << "Distinct styles";
    QTest::newRow("Show all labels") << "showAllLabels" << "Show all labels";
    QTest::newRow("Hide all labels") << "hideAllLabels" << "Hide all labels";
}

void GroupsPanelTest::popUpMenuChangesEveryGroupInOneStep()
{
    QFETCH(QString, entry);
    QFETCH(QString, undoName);
    Fixture f(kThreeGroups);
    GroupList &groups = f.document.groupList;
    // Turns Granite's labels off first, so "Show all labels" has something to change and the
    // snapshot differs from the result.
    groups.group(1).showLabels = 0;
    f.document.updateTriangle();
    // Snapshots colour, symbol and label flag of every group, so the state after undo can be
    // compared with the state before.
    const auto looks = [&] {
        std::vector<std::array<int, 3>> all;
        for (int g = 0; g < groups.size(); ++g)
            all.push_back({int(groups.group(g).color), groups.group(g).symbol, groups.group(g).showLabels});
        return all;
    };
    const auto before = looks();

    // A right click on Granite's symbol cell; the same five captions appear whichever entry is
    // then picked.
    const QStringList captions = f.pickFromMenu(1, 2, entry);
    QCOMPARE(captions,
             (QStringList{"Distinct styles", "Show all labels", "Hide all labels", "-", QStringLiteral("Opacity…")}));
    for (int g = 0; g < groups.size(); ++g) {
        const Group &group = groups.group(g);
        if (entry == QLatin1String("distinctStyles")) {
            // distinctStyles gives each group the style of its index in the list.
            QCOMPARE(group.color, distinctStyle(g).color);
            QCOMPARE(group.symbol, distinctStyle(g).symbol);
        } else {
            QCOMPARE(int(group.showLabels), entry == QLatin1String("showAllLabels") ? 1 : 0);
        }
    }
    // The samples take their group's new colour at once (Shale has one), and one undo takes the
    // whole change back.
    if (entry == QLatin1String("distinctStyles"))
        QCOMPARE(samplesOf(f.document, groups.group(2).color, false), 1);
    QCOMPARE(f.document.history.undoText(), undoName);
    // One undo must restore every group at once, which proves the menu change was recorded as a
    // single step.
    f.document.history.undo();
    QCOMPARE(looks(), before);
}

void GroupsPanelTest::popUpMenuSetsTheOpacityOfTheGroupUnderTheMouse_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("answer"); // -1: the dialog cancelled
    QTest::addColumn<int>("granite"); // the opacity of the group right-clicked after the dialog
    // The menu works the same on every tab; a cancelled dialog leaves Granite at the default
    // opacity of 100.
    QTest::newRow("Symbol: 40 %") << int(GroupsPanel::SymbolTab) << 40 << 40;
    QTest::newRow("Color: 0 %") << int(GroupsPanel::ColorTab) << 0 << 0;
    QTest::newRow("Statistics: 75 %") << int(GroupsPanel::StatisticsTab) << 75 << 75;
    QTest::newRow("cancelled") << int(GroupsPanel::SymbolTab) << -1 << 100;
}

void GroupsPanelTest::popUpMenuSetsTheOpacityOfTheGroupUnderTheMouse()
{
    QFETCH(int, tab);
    QFETCH(int, answer);
    QFETCH(int, granite);
    Fixture f(kThreeGroups);
    f.panel.setTab(tab);
    if (answer >= 0)
        f.opacityAnswer = answer;
    // Column 0, row 2 is Granite's name, so only group 1 may change. The dialog is asked with the
    // current value, 100.
    f.pickFromMenu(0, 2, QStringLiteral("groupOpacity"));
    QCOMPARE(f.opacityAsked, std::vector<int>{100});
    QCOMPARE(f.document.groupList.group(1).opacity, granite);
    QCOMPARE(f.document.groupList.group(0).opacity, 100);
    QCOMPARE(f.document.groupList.group(2).opacity, 100);
    // A cancelled dialog must leave no undo step behind.
    QCOMPARE(f.document.history.canUndo(), answer >= 0);
    if (answer >= 0) {
        QCOMPARE(f.document.history.undoText(), QStringLiteral("Group opacity"));
        QVERIFY(f.document.modified);
    }
    // Below the groups there is no group to set.
    bool enabled = true;
    // Row 6 lies below the three groups, so the entry must be disabled and the dialog must not be
    // asked a second time.
    f.pickFromMenu(0, 6, QStringLiteral("groupOpacity"), &enabled);
    QVERIFY(!enabled);
    QCOMPARE(f.opacityAsked.size(), std::size_t(1));
}

// Panel row 0 holds the headers and group rows start at 1; row 4 is empty because there are only
// three groups.
void GroupsPanelTest::showsTheGroupsUnderTheHeaders()
{
    Fixture f(kThreeGroups);
    QCOMPARE(f.panel.objectName(), QStringLiteral("groupsPanel"));
    QCOMPARE(f.panel.columnCount(), 4);
    const QStringList headers{f.panel.cellText(0, 0), f.panel.cellText(1, 0), f.panel.cellText(2, 0),
                              f.panel.cellText(3, 0)};
    QCOMPARE(headers, (QStringList{"Group", "Symbol", "Visible", "Sample labels"}));
    QCOMPARE(f.panel.cellText(0, 1), QStringLiteral("Basalt"));
    QCOMPARE(f.panel.cellText(0, 2), QStringLiteral("Granite"));
    QCOMPARE(f.panel.cellText(0, 3), QStringLiteral("Shale"));
    QCOMPARE(f.panel.cellText(0, 4), QString());
    // The "Color" tab shows the same cells.
    f.panel.setTab(GroupsPanel::ColorTab);
    QCOMPARE(f.panel.columnCount(), 4);
    QCOMPARE(f.panel.cellText(3, 0), QStringLiteral("Sample labels"));
    QCOMPARE(f.panel.cellText(0, 2), QStringLiteral("Granite"));
}

void GroupsPanelTest::rowCountFollowsTheGroups_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<int>("rows");
    // The panel keeps at least 20 rows, the header included, and otherwise has one row per group
    // plus the header. So 19 groups give 20 rows and 25 groups give 26.
    QTest::newRow("none") << 0 << 20;
    QTest::newRow("five") << 5 << 20;
    QTest::newRow("nineteen") << 19 << 20;
    QTest::newRow("twenty-five") << 25 << 26;
}

void GroupsPanelTest::rowCountFollowsTheGroups()
{
    QFETCH(int, groups);
    QFETCH(int, rows);
    // Starts empty and then fills only the group column, so the grid must be evaluated and the
    // panel refreshed by hand.
    Fixture f({});
    for (int g = 0; g < groups; ++g)
        f.document.table.setCell(g + 1, 1, QStringLiteral("G%1").arg(g));
    f.document.updateTriangle();
    f.panel.refresh();
    QCOMPARE(f.panel.rowCount(), rows);
    // The last group can be scrolled into view and clicked.
    if (groups > 0) {
        // With the view scrolled to the end, the last group's row must lie inside the viewport.
        f.panel.verticalScrollBar()->setValue(f.panel.verticalScrollBar()->maximum());
        const QRect last = f.panel.cellRect(2, groups);
        QVERIFY(f.panel.viewport()->rect().contains(last.center()));
        // Column 2 is Visible, so this click switches the last group off.
        f.click(2, groups);
        QCOMPARE(f.document.groupList.group(groups - 1).visible, 0);
    }
}

void GroupsPanelTest::togglesVisibilityAndLabelsWithoutMarkingModified_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("column");
    // Column 2 is Visible and column 3 is Sample labels on both tabs that show them.
    QTest::newRow("Symbol: Visible") << int(GroupsPanel::SymbolTab) << 2;
    QTest::newRow("Symbol: Sample labels") << int(GroupsPanel::SymbolTab) << 3;
    QTest::newRow("Color: Visible") << int(GroupsPanel::ColorTab) << 2;
    QTest::newRow("Color: Sample labels") << int(GroupsPanel::ColorTab) << 3;
}

void GroupsPanelTest::togglesVisibilityAndLabelsWithoutMarkingModified()
{
    QFETCH(int, tab);
    QFETCH(int, column);
    Fixture f(kThreeGroups);
    f.panel.setTab(tab);
    // Gives Basalt a colour of its own so its two samples can be told apart from the others, which
    // keep colour 0. Evaluating the grid carries the colour to the samples.
    f.document.groupList.group(0).color = 255;
    f.document.updateTriangle();
    auto flag = [&](int group) {
        const Group &g = f.document.groupList.group(group);
        return column == 2 ? g.visible : g.showLabels;
    };
    auto drawnFlag = [&](ColorRef color) {
        int on = 0;
        for (const Sample &sample : f.document.samples)
            on += sample.color == color && (column == 2 ? sample.visible : sample.showLabel) ? 1 : 0;
        return on;
    };
    QCOMPARE(drawnFlag(255), 2);

    f.click(column, 1);
    QCOMPARE(flag(0), 0);
    QCOMPARE(flag(1), 1);
    // The refresh sequence carried the switch to the samples of the group only.
    QCOMPARE(drawnFlag(255), 0);
    // Granite and Shale still have one colour-0 sample each, so the toggle reached only Basalt's
    // samples.
    QCOMPARE(samplesOf(f.document, 0, false), 2);
    // Toggling visibility or labels is a view setting and does not mark the document modified.
    QVERIFY(!f.document.modified);

    f.click(column, 1);
    QCOMPARE(flag(0), 1);
    QCOMPARE(drawnFlag(255), 2);
    QVERIFY(!f.document.modified);
    QVERIFY(f.colourAsked.empty() && f.symbolAsked.empty());
}

void GroupsPanelTest::statisticsTabShowsCountsAndMeansAlongTheAxes()
{
    // Group A has two valid rows, because "x" makes the fourth row invalid. Its means are Bottom
    // (20+40)/2 = 30, Left 30, Right (50+30)/2 = 40, and Down 0 since column 5 is empty.
    Fixture f({{"A", "20", "30", "50"}, {"B", "1", "1", "1"}, {"A", "40", "30", "30"}, {"A", "x", "1", "1"}});
    f.panel.setTab(GroupsPanel::StatisticsTab);
    QCOMPARE(f.panel.columnCount(), 6);
    const QStringList row{f.panel.cellText(0, 1), f.panel.cellText(1, 1), f.panel.cellText(2, 1),
                          f.panel.cellText(3, 1), f.panel.cellText(4, 1), f.panel.cellText(5, 1)};
    QCOMPARE(row, (QStringList{"A", "2", "30", "30", "40", "0"}));
    QCOMPARE(f.panel.cellText(1, 2), QStringLiteral("1"));
    QCOMPARE(f.panel.cellText(2, 2), QStringLiteral("1"));

    // The means use the document's number format.
    f.document.table.setCell(1, 2, QStringLiteral("21"));
    f.document.updateTriangle();
    QCOMPARE(f.panel.cellText(2, 1), QStringLiteral("30.5"));
    // With precision 1, (20.15+40)/2 = 30.075 is shown as "30.1".
    f.document.dataSettings.setPrecision(1);
    f.document.table.setCell(1, 2, QStringLiteral("20.15"));
    f.document.updateTriangle();
    QCOMPARE(f.panel.cellText(2, 1), QStringLiteral("30.1"));

    // Clicks on "Statistics" change no group.
    const Group before = f.document.groupList.group(0);
    // Clicks every statistics cell of group A; none may toggle, open a dialog or modify the
    // document.
    for (int c = 0; c < 6; ++c)
        f.click(c, 1);
    QCOMPARE(f.document.groupList.group(0).visible, before.visible);
    QCOMPARE(f.document.groupList.group(0).showLabels, before.showLabels);
    QVERIFY(f.colourAsked.empty() && f.symbolAsked.empty());
    QVERIFY(!f.document.modified);

    // Back on "Symbol": four columns again.
    f.panel.setTab(GroupsPanel::SymbolTab);
    QCOMPARE(f.panel.columnCount(), 4);
}

void GroupsPanelTest::statisticsHeadersFollowTheAxisOfEachColumn()
{
    Fixture f({{"A", "20", "30", "50"}});
    f.panel.setTab(GroupsPanel::StatisticsTab);
    auto headers = [&] {
        return QStringList{f.panel.cellText(0, 0), f.panel.cellText(1, 0), f.panel.cellText(2, 0),
                           f.panel.cellText(3, 0), f.panel.cellText(4, 0), f.panel.cellText(5, 0)};
    };
    QCOMPARE(headers(), (QStringList{"Group", "Number ", "Mean Bottom", "Mean Left", "Mean Right", "Mean Down"}));

    // Data column 1 on the left axis, data column 2 on the bottom axis.
    f.document.diagramSettings.columnAxis = {1, 0, 2, 3};
    f.document.updateTriangle();
    QCOMPARE(headers(), (QStringList{"Group", "Number ", "Mean Left", "Mean Bottom", "Mean Right", "Mean Down"}));
    QCOMPARE(f.panel.cellText(2, 1), QStringLiteral("30"));
    QCOMPARE(f.panel.cellText(3, 1), QStringLiteral("20"));
}

void GroupsPanelTest::clickOnANameAsksForTheGroupsFirstRow_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("panelRow");
    QTest::addColumn<int>("tableRow");
    // B, a, B, A: the groups B and a; the row with A belongs to a.
    QTest::newRow("B on Symbol") << int(GroupsPanel::SymbolTab) << 1 << 2;
    QTest::newRow("a on Symbol") << int(GroupsPanel::SymbolTab) << 2 << 3;
    QTest::newRow("a on Color") << int(GroupsPanel::ColorTab) << 2 << 3;
}

void GroupsPanelTest::clickOnANameAsksForTheGroupsFirstRow()
{
    QFETCH(int, tab);
    QFETCH(int, panelRow);
    QFETCH(int, tableRow);
    // Row 1 has an empty name and forms no group, so panel row 1 is B (grid row 2) and panel row 2
    // is a (grid row 3).
    Fixture f({{"", "", "", ""}, {"B", "1", "1", "1"}, {"a", "1", "1", "1"}, {"B", "1", "1", "1"}, {"A", "1", "1", "1"}});
    f.panel.setTab(tab);
    // rowRequested carries the grid row of the group's first row.
    QSignalSpy jumps(&f.panel, &GroupsPanel::rowRequested);
    f.click(0, panelRow);
    QCOMPARE(jumps.count(), 1);
    QCOMPARE(jumps.at(0).at(0).toInt(), tableRow);
    QVERIFY(!f.document.modified);

    // Not on "Statistics".
    f.panel.setTab(GroupsPanel::StatisticsTab);
    f.click(0, panelRow);
    QCOMPARE(jumps.count(), 1);
}

void GroupsPanelTest::rowJumpUsesTheMovedGroupColumn()
{
    // The user moved the group label column to grid column 3: the groups come from there, and so
    // must the row of a group.
    Document document(UserLocale::point());
    // Grid row 0 holds the titles, with the group label in grid column 3.
    const QStringList titles{"Bottom", "Left", "Group label", "Right", "Down", "Sample label"};
    for (int c = 0; c < 6; ++c)
        document.table.setCell(0, c + 1, titles[c]);
    document.dataSettings.columnPositions = {3, 1, 2, 4, 5, 6};
    const QStringList groups{"Quartz", "Mica", "Quartz"};
    for (int r = 0; r < 3; ++r) {
        // The decoys put Mica in grid row 1 of column 1, so a jump to row 1 instead of 2 would
        // show the wrong column was read.
        document.table.setCell(r + 1, 1, groups[(r + 1) % 3]); // decoys in grid column 1
        document.table.setCell(r + 1, 3, groups[r]);
    }
    document.updateTriangle();
    // Built without services, so the panel's own dialogs would be used; this test only clicks a
    // name.
    GroupsPanel panel(document);
    panel.resize(400, 600);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(panel.cellText(0, 2), QStringLiteral("Mica"));
    QSignalSpy jumps(&panel, &GroupsPanel::rowRequested);
    QTest::mouseClick(panel.viewport(), Qt::LeftButton, {}, panel.cellRect(0, 2).center());
    QCOMPARE(jumps.count(), 1);
    QCOMPARE(jumps.at(0).at(0).toInt(), 2);
}

void GroupsPanelTest::colourCellAsksTheColourDialog_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void GroupsPanelTest::colourCellAsksTheColourDialog()
{
    QFETCH(bool, confirmed);
    Fixture f(kThreeGroups);
    f.panel.setTab(GroupsPanel::ColorTab);
    // Set on the group directly so the dialog can be checked to receive the current colour.
    f.document.groupList.group(1).color = rgbColor(1, 2, 3);
    f.colourAnswer = confirmed ? std::optional<ColorRef>(rgbColor(0, 0, 255)) : std::nullopt;
    // Column 1, row 2 on the Color tab is Granite's colour cell.
    f.click(1, 2);
    QCOMPARE(f.colourAsked, std::vector<ColorRef>{rgbColor(1, 2, 3)});
    QVERIFY(f.symbolAsked.empty());
    const ColorRef expected = confirmed ? rgbColor(0, 0, 255) : rgbColor(1, 2, 3);
    QCOMPARE(f.document.groupList.group(1).color, expected);
    // The other groups keep the default colour 0.
    QCOMPARE(f.document.groupList.group(0).color, 0);
    QCOMPARE(bool(f.document.modified), confirmed);
    // The samples of the group took the colour in the refresh sequence.
    QCOMPARE(samplesOf(f.document, expected, false), 1);
}

void GroupsPanelTest::symbolCellOpensTheSymbolChooser_data()
{
    QTest::addColumn<bool>("changed");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void GroupsPanelTest::symbolCellOpensTheSymbolChooser()
{
    QFETCH(bool, changed);
    Fixture f(kThreeGroups);
    f.symbolAnswer = changed;
    // Column 1, row 3 is Shale's symbol cell, so the chooser gets group index 2 and the row
    // becomes current.
    f.click(1, 3);
    QCOMPARE(f.symbolAsked, std::vector<int>{2});
    QCOMPARE(f.panel.currentRow(), 3);
    QVERIFY(f.colourAsked.empty());
    // Only an accepted choice marks the document modified.
    QCOMPARE(bool(f.document.modified), changed);
}

void GroupsPanelTest::clickBelowTheGroupsOnlyRefreshes()
{
    Fixture f(kThreeGroups);
    // A new row typed but not yet evaluated: the click's refresh sequence picks it up.
    f.document.table.setCell(5, 1, QStringLiteral("Tuff"));
    f.document.table.setCell(5, 2, QStringLiteral("1"));
    f.document.table.setCell(5, 3, QStringLiteral("1"));
    f.document.table.setCell(5, 4, QStringLiteral("1"));
    // Until evaluated, the typed row is not yet a group.
    QCOMPARE(f.document.groupList.size(), 3);
    QSignalSpy jumps(&f.panel, &GroupsPanel::rowRequested);
    for (int c = 0; c < 4; ++c)
        f.click(c, 10);
    QCOMPARE(f.document.groupList.size(), 4);
    QCOMPARE(f.panel.cellText(0, 4), QStringLiteral("Tuff"));
    // Four earlier rows plus Tuff.
    QCOMPARE(f.document.validSamples(), 5);
    QVERIFY(jumps.isEmpty() && f.colourAsked.empty() && f.symbolAsked.empty());
    QVERIFY(!f.document.modified);
    // Even the clicks in the Visible column below the groups switched nothing.
    for (int g = 0; g < 4; ++g)
        QCOMPARE(f.document.groupList.group(g).visible, 1);
}

void GroupsPanelTest::withoutServicesTheProgramsSymbolChooserOpens()
{
    Document document(UserLocale::point());
    fill(document, kThreeGroups);
    GroupsPanel panel(document);
    panel.resize(400, 600);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Without services, the panel opens this shared modal chooser. The timer callback picks the
    // first symbol and presses OK from inside the chooser's event loop.
    SymbolChooser &chooser = SymbolChooser::shared();
    bool shown = false;
    QTimer::singleShot(0, &chooser, [&] {
        shown = chooser.isVisible() && chooser.isModal();
        auto *symbols = chooser.findChild<SymbolList *>("symbolList");
        QTest::mouseClick(symbols, Qt::LeftButton, {}, symbols->entryRect(0).center());
        QTest::mouseClick(chooser.findChild<QPushButton *>("okButton"), Qt::LeftButton);
    });
    QTest::mouseClick(panel.viewport(), Qt::LeftButton, {}, panel.cellRect(1, 2).center());
    QVERIFY(shown);
    // Only Granite, row 2, takes the chosen symbol; Basalt keeps its own.
    QCOMPARE(document.groupList.group(1).symbol, 31);
    QCOMPARE(document.groupList.group(0).symbol, 109);
    QVERIFY(document.modified);
    // The refresh sequence gave the group's samples the new symbol.
    int withNewSymbol = 0;
    for (const Sample &sample : document.samples)
        withNewSymbol += sample.symbol == 31 ? 1 : 0;
    // Granite's single sample carries the new symbol.
    QCOMPARE(withNewSymbol, 1);
}

// Generates main to run every private slot of the class.
QTEST_MAIN(GroupsPanelTest)

// A name or header wider than its column ends in "…" and shows whole when the mouse rests on it.
void GroupsPanelTest::cutTextsShowWholeAsTooltips()
{
    const QString longName = QStringLiteral("Quartz arenite with feldspar and mica");
    Fixture f({{"Shale", "5", "5", "90"}, {"Quartz arenite with feldspar and mica", "20", "30", "50"}});
    // A precondition: the name must really be wider than column 0, or the test would prove
    // nothing.
    QVERIFY(QFontMetrics(f.panel.font()).horizontalAdvance(longName) > f.panel.columnWidth(0));
    const auto tipAt = [&](int column, int row) { return toolTipAt(f.panel, column, row); };
    QCOMPARE(tipAt(0, 2), longName);
    QCOMPARE(tipAt(0, 1), QString());
    // A text that fits gives no tooltip, and neither does a symbol cell.
    QCOMPARE(tipAt(1, 2), QString()); // a symbol has no text

    // A narrow statistics column: the header shows "Mean …" and its whole title as a tooltip.
    f.panel.setTab(GroupsPanel::StatisticsTab);
    f.panel.resize(200, 640);
    QCoreApplication::processEvents();
    // The columns shrink to fit rather than scroll, so the header is cut and needs a tooltip.
    QCOMPARE(f.panel.horizontalScrollBar()->maximum(), 0);
    QCOMPARE(tipAt(2, 0), QStringLiteral("Mean Bottom"));
    // Hides the tooltip so it does not leak into the next test.
    QToolTip::hideText();
}

// The panel of a maximised window on a 1366-pixel screen is a third of it wide: the statistics
// show every title and mean whole, without a horizontal scroll bar.
void GroupsPanelTest::statisticsFitTheMaximisedWindow()
{
    Fixture f({{"Granite", "21.25", "30.125", "48.625"}, {"Basalt", "20", "30", "50"}, {"Shale", "5", "5", "90"}});
    // 1366 / 3 gives a panel 455 pixels wide.
    f.panel.resize(1366 / 3, 640);
    f.panel.setTab(GroupsPanel::StatisticsTab);
    QCoreApplication::processEvents();
    QCOMPARE(f.panel.horizontalScrollBar()->maximum(), 0);
    // Granite's only sample gives a mean Bottom shown with its full two decimals.
    QCOMPARE(f.panel.cellText(2, 1), QStringLiteral("21.25"));
    for (int column = 0; column < 6; ++column) {
        for (int row = 0; row <= 3; ++row)
            QVERIFY2(toolTipAt(f.panel, column, row).isEmpty(), qPrintable(f.panel.cellText(column, row)));
    }

    // A longer name typed while the statistics are shown gets its room at the next evaluation.
    const QString longer = QStringLiteral("Quartz diorite");
    // Grid row 3 belongs to Shale, so the third group gets the longer name.
    f.document.table.setCell(3, 1, longer);
    f.document.updateTriangle();
    QCOMPARE(f.panel.cellText(0, 3), longer);
    QCOMPARE(toolTipAt(f.panel, 0, 3), QString());
    QCOMPARE(f.panel.horizontalScrollBar()->maximum(), 0);

    // A column the user sized keeps its width through later evaluations.
    const int fitted = f.panel.columnWidth(1);
    // One pixel right of column 1's header cell, at half the row height: the border that the drag
    // grabs.
    const QPoint edge(f.panel.cellRect(1, 0).right() + 1, GroupsPanel::kRowHeight / 2);
    QTest::mousePress(f.panel.viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(f.panel.viewport(), edge + QPoint(40, 0));
    // Dragging the border 40 pixels to the right widens the column by 40.
    QTest::mouseRelease(f.panel.viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
    const int sized = f.panel.columnWidth(1);
    QCOMPARE(sized, fitted + 40);
    f.document.table.setCell(2, 1, QStringLiteral("Gabbro"));
    f.document.updateTriangle();
    // Re-evaluating after a name change must not refit a column the user has sized.
    QCOMPARE(f.panel.columnWidth(1), sized);
    QToolTip::hideText();
}

#include "groups_panel_test.moc"
