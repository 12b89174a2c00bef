/*
 * Runs each undoable document command on a just-saved fixture and checks over two rounds that undo
 * restores exactly the bytes Save would write and redo brings back the changed bytes. Commands
 * that touch only visibility or labels leave the bytes alone and are checked on those group flags
 * instead. Further tests cover commands that change nothing and how the modified flag tracks the
 * saved place. They also check that undo puts back a grid title and that group changes survive the
 * refresh between commands.
 */
#include "core/document_commands.h"
#include "core/saved_bytes.h"
#include "core/document_fixture.h"
#include "core/overlay_fixture.h"
#include "files/document_file.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace quarvel {
namespace {

using test::savedBytes;

// Two groups, an overlay line and a label, saved: nothing modified.
std::unique_ptr<Document> fixture()
{
    // The third row joins group A again, so the rows give two groups.
    auto doc = test::documentWith({{"A", "1", "1", "2", "", "a1"}, {"B", "5", "5", "5", "", "b1"}, {"A", "3", "1", "1"}});
    OverlayObject line;
    line.ternOrigin = {10, 20, 70};
    line.ternDest = {50, 30, 20};
    doc->overlayList.push_back(line);
    doc->overlayList.push_back(test::overlayLabel(QStringLiteral("Basalt"), QStringLiteral("Arial"), {30, 30, 40}, 12));
    doc->fileInfo = QStringLiteral("first");
    // updateTriangle runs before modified is cleared, so the fixture starts as just saved.
    doc->updateTriangle();
    doc->modified = false;
    return doc;
}

struct Case
{
    // Also names the generated test instance.
    const char *name;
    QString command;
    // Applies the change and returns whether a command was recorded.
    std::function<bool(Document &)> run;
    // Visibility and labels are not in the file: only the groups show them.
    bool changesFile = true;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

const Case kCases[] = {
    {"triangleOptions", undoable::kTriangleOptionsName,
     [](Document &d) {
         DiagramSettings s = d.diagramSettings;
         // Flips the grid and sets the legend columns so the settings differ in two fields.
         s.drawGrid = s.drawGrid ? 0 : 1;
         s.legendColumns = 3;
         return undoable::setDiagramSettings(d, s);
     }},
    {"dataOptions", undoable::kDataOptionsName,
     [](Document &d) {
         DataSettings s = d.dataSettings;
         // Writes a new title into the fixed-size buffer of column 1.
         std::strcpy(s.columnTitles[1].data(), "SiO2");
         s.setPrecision(4);
         return undoable::setDataSettings(d, s);
     }},
    {"groupColour", undoable::kGroupColorName, [](Document &d) { return undoable::setGroupColor(d, 1, 0x00ff00); }},
    {"groupVisibility", undoable::kGroupVisibilityName, [](Document &d) { return undoable::toggleGroupVisible(d, 0); }, false},
    {"groupLabels", undoable::kGroupLabelsName, [](Document &d) { return undoable::toggleGroupLabels(d, 1); }, false},
    {"groupSymbolForAll", undoable::kGroupSymbolName,
     [](Document &d) {
         undoable::SymbolChoice choice;
         choice.symbolFont = FontSpec::make("Wingdings", 14);
         choice.symbol = 110;
         choice.symbolSize = 20;
         choice.sizeForAllGroups = true;
         return undoable::chooseSymbol(d, 0, choice);
     }},
    {"groupSymbolByDoubleClick", undoable::kGroupSymbolName,
     [](Document &d) {
         undoable::SymbolChoice choice;
         choice.symbol = 111;
         return undoable::chooseSymbol(d, 1, choice);
     }},
    {"fileInformation", undoable::kFileInformationName,
     [](Document &d) {
         // This command is recorded after the edit: the text is changed first, and
         // setFileInformation gets the old and new values.
         const QString before = d.fileInfo;
         d.fileInfo = QStringLiteral("typed");
         return undoable::setFileInformation(d, before, d.fileInfo);
     }},
    {"overlayDelete", QStringLiteral("Delete overlay"),
     [](Document &d) {
         std::vector<OverlayObject> objects = d.overlayList;
         // Deletes the first overlay and passes -1 as the selection.
         objects.erase(objects.begin());
         return undoable::setOverlay(d, objects, -1, QStringLiteral("Delete overlay"));
     }},
    {"overlayRestyle", QStringLiteral("Overlay style"),
     [](Document &d) {
         std::vector<OverlayObject> objects = d.overlayList;
         objects[0].lineStyle = 2;
         objects[0].width = 3;
         return undoable::setOverlay(d, objects, 0, QStringLiteral("Overlay style"));
     }},
    {"groupOpacity", undoable::kGroupOpacityName, [](Document &d) { return undoable::setGroupOpacity(d, 1, 35); }},
    {"distinctStyles", undoable::kDistinctStylesName, [](Document &d) { return undoable::giveDistinctStyles(d); }},
    {"hideAllLabels", undoable::kHideAllLabelsName, [](Document &d) { return undoable::hideAllLabels(d); }, false},
    {"density", undoable::kDensityName,
     [](Document &d) {
         DensitySettings s = d.density;
         s.view = DensitySettings::View::UnderSymbols;
         s.binsPerSide = 50;
         return undoable::setDensitySettings(d, s);
     }},
    {"contours", undoable::kContoursName,
     [](Document &d) {
         ContourSettings s = d.contours;
         s.on = true;
         s.shares = {68};
         return undoable::setContourSettings(d, s);
     }},
    {"moveColorBar", undoable::kMoveColorBarName,
     [](Document &d) {
         // As with file information, the colour bar is moved first and the command gets the
         // settings from before.
         const DensitySettings before = d.density;
         d.density.colorBarX = 0.5f;
         d.density.colorBarY = 0.75f;
         return undoable::colorBarMoved(d, before);
     }},
};

class DocumentCommand : public testing::TestWithParam<Case>
{
};

TEST_P(DocumentCommand, UndoGivesTheSavedBytesBeforeAndRedoThoseAfter)
{
    const Case &c = GetParam();
    auto doc = fixture();
    const QByteArray bytesBefore = savedBytes(*doc);
    // One digit each for visible and showLabels per group, so a change in either shows in the
    // string.
    const auto looks = [&] {
        QString text;
        for (int i = 0; i < doc->groupList.size(); ++i)
            text += QString::number(doc->groupList.group(i).visible) + QString::number(doc->groupList.group(i).showLabels);
        return text;
    };
    const QString looksBefore = looks();
    // Stops here if nothing was recorded, since the undo checks below would then test nothing.
    ASSERT_TRUE(c.run(*doc));
    ASSERT_EQ(doc->history.count(), 1);
    EXPECT_EQ(doc->history.undoText(), c.command);
    EXPECT_EQ(bool(doc->modified), c.changesFile);
    const QByteArray bytesAfter = savedBytes(*doc);
    const QString looksAfter = looks();
    if (c.changesFile)
        EXPECT_NE(bytesAfter, bytesBefore) << "the command changes what Save writes";
    else
        EXPECT_NE(looksAfter, looksBefore);

    // Two rounds show that undo and redo repeat without drift; modified must return to false on
    // every undo, since the fixture was saved.
    for (int round = 0; round < 2; ++round) {
        doc->history.undo();
        EXPECT_EQ(savedBytes(*doc), bytesBefore) << "round " << round;
        EXPECT_EQ(looks(), looksBefore);
        EXPECT_FALSE(doc->modified);
        doc->history.redo();
        EXPECT_EQ(savedBytes(*doc), bytesAfter) << "round " << round;
        EXPECT_EQ(looks(), looksAfter);
        EXPECT_EQ(bool(doc->modified), c.changesFile);
    }
    EXPECT_LT(doc->history.bytesKept(), std::size_t(4096)) << "only before and after are kept";
}

INSTANTIATE_TEST_SUITE_P(Commands, DocumentCommand, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case> &param) { return std::string(param.param.name); });

TEST(DocumentCommand, OneThatChangesNothingIsNotKept)
{
    auto doc = fixture();
    // Each call passes values equal to the current ones, or group 7 past the two groups, and must
    // return false without entering the history or setting modified.
    EXPECT_FALSE(undoable::setDiagramSettings(*doc, doc->diagramSettings));
    EXPECT_FALSE(undoable::setDataSettings(*doc, doc->dataSettings));
    EXPECT_FALSE(undoable::setGroupColor(*doc, 0, doc->groupList.group(0).color));
    EXPECT_FALSE(undoable::setGroupColor(*doc, 7, 0x123456)) << "no such group";
    EXPECT_FALSE(undoable::chooseSymbol(*doc, 0, {}));
    EXPECT_FALSE(undoable::setFileInformation(*doc, doc->fileInfo, doc->fileInfo));
    EXPECT_FALSE(undoable::setOverlay(*doc, doc->overlayList, doc->selectedOverlay, QStringLiteral("Move overlay")));
    EXPECT_EQ(doc->history.count(), 0);
    EXPECT_FALSE(doc->modified);
}

TEST(DocumentCommand, ModifiedFollowsOnlyTheCommandsThatChangeTheFile)
{
    // Trace: visibility, which is not in the file, leaves modified false; colour sets it; labels
    // keep it true because the colour change is still there. Undoing both leaves only visibility,
    // so false. After redoing colour and marking it saved, undoing colour or visibility differs
    // from the save. Redoing all three ends after labels, which the file ignores, so false again.
    auto doc = fixture();
    ASSERT_TRUE(undoable::toggleGroupVisible(*doc, 0));
    EXPECT_FALSE(doc->modified) << "the file keeps no visibility";
    ASSERT_TRUE(undoable::setGroupColor(*doc, 0, 0x0000ff));
    EXPECT_TRUE(doc->modified);
    ASSERT_TRUE(undoable::toggleGroupLabels(*doc, 1));
    EXPECT_TRUE(doc->modified);
    doc->history.undo();
    doc->history.undo();
    EXPECT_FALSE(doc->modified) << "only a visibility switch lies between here and the file";
    doc->history.redo();
    doc->modified = false; // saved here
    doc->history.undo();
    EXPECT_TRUE(doc->modified);
    doc->history.undo();
    EXPECT_TRUE(doc->modified);
    doc->history.redo();
    doc->history.redo();
    doc->history.redo();
    EXPECT_FALSE(doc->modified);
}

TEST(DocumentCommand, DataOptionsUndoPutsBackATitleTypedIntoTheGrid)
{
    auto doc = fixture();
    // Row 0 of the grid column showing data column 1 holds that column's title.
    const int column = doc->dataSettings.gridColumns()[1];
    doc->table.setCell(0, column, QStringLiteral("typed title"));
    DataSettings s = doc->dataSettings;
    s.setPrecision(5);
    // Changing only the precision still rewrites the stored titles into the grid over the typed
    // text, so the command's undo must cover that grid cell as well.
    ASSERT_TRUE(undoable::setDataSettings(*doc, s));
    EXPECT_NE(doc->table.cell(0, column), QStringLiteral("typed title")) << "the stored title is written anew";
    doc->history.undo();
    EXPECT_EQ(doc->table.cell(0, column), QStringLiteral("typed title"));
}

TEST(DocumentCommand, GroupChangesSurviveTheRefreshAndUndoStepByStep)
{
    auto doc = fixture();
    const ColorRef colour = doc->groupList.group(0).color;
    // Colour is stored first, then visibility is toggled; the refresh after the second command
    // must not reset the colour, and the two undo in reverse order.
    ASSERT_TRUE(undoable::setGroupColor(*doc, 0, 0x0000ff));
    ASSERT_TRUE(undoable::toggleGroupVisible(*doc, 0));
    EXPECT_EQ(doc->groupList.group(0).color, 0x0000ff) << "updateTriangle keeps what the command stored";
    EXPECT_EQ(doc->groupList.group(0).visible, 0);
    doc->history.undo();
    EXPECT_EQ(doc->groupList.group(0).visible, 1);
    EXPECT_EQ(doc->groupList.group(0).color, 0x0000ff);
    doc->history.undo();
    EXPECT_EQ(doc->groupList.group(0).color, colour);
}

} // namespace
} // namespace quarvel
