/*
 * Tests DocumentHistory with StepCommand, which adds its step to a shared integer on redo and
 * subtracts it on undo, so the integer shows which commands are currently done. The fixture owns a
 * Document and reaches its history through a reference. Its run helper pushes a new command, which
 * takes effect at once. The tests cover walking the stack, the modified flag following the saved
 * place, change reports, and the count and byte limits that drop the oldest or undone commands.
 */
#include "core/document.h"
#include "core/document_history.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quarvel {
namespace {

// Counts its steps in a number the test reads, so the stack's order shows.
class StepCommand : public UndoCommand
{
public:
    // Holds a reference to the fixture's value, so the fixture must outlive the command; bytes is
    // what bytesKept reports to the byte limit.
    StepCommand(const char *name, int &value, int step, std::size_t bytes = 16)
        : UndoCommand(QString::fromLatin1(name)), m_value(value), m_step(step), m_bytes(bytes)
    {
    }
    void undo(Document &) override { m_value -= m_step; }
    void redo(Document &) override { m_value += m_step; }
    std::size_t bytesKept() const override { return m_bytes; }

private:
    int &m_value;
    int m_step;
    std::size_t m_bytes;
};

class DocumentHistoryTest : public testing::Test
{
protected:
    void run(const char *name, int step, std::size_t bytes = 16)
    {
        // The history applies the command when it is run, which is why value changes without a
        // redo call.
        doc.history.run(std::make_unique<StepCommand>(name, value, step, bytes));
    }

    Document doc{UserLocale::point()};
    DocumentHistory &history = doc.history;
    int value = 0;
};

TEST_F(DocumentHistoryTest, UndoAndRedoWalkTheStackAndNameTheirCommands)
{
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoText(), QString());
    run("Paste", 1);
    run("Sort data", 10);
    EXPECT_EQ(value, 11);
    EXPECT_EQ(history.undoText(), QStringLiteral("Sort data"));
    history.undo();
    EXPECT_EQ(value, 1);
    EXPECT_EQ(history.undoText(), QStringLiteral("Paste"));
    EXPECT_EQ(history.redoText(), QStringLiteral("Sort data"));
    history.undo();
    history.undo(); // nothing left: no effect
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(history.canUndo());
    history.redo();
    history.redo();
    history.redo();
    EXPECT_EQ(value, 11);
    EXPECT_FALSE(history.canRedo());

    // A new command after an undo drops the undone one.
    history.undo();
    // Undoing Sort data and then running Cut drops Sort data, leaving Paste and Cut: 1 + 100.
    run("Cut", 100);
    EXPECT_EQ(value, 101);
    EXPECT_EQ(history.count(), 2);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoText(), QStringLiteral("Cut"));
}

TEST_F(DocumentHistoryTest, ModifiedFollowsTheSavedPlaceInTheStack)
{
    EXPECT_FALSE(doc.modified);
    run("A", 1);
    EXPECT_TRUE(doc.modified);
    history.undo();
    EXPECT_FALSE(doc.modified) << "undoing back to the saved state";
    history.redo();
    run("B", 2);
    history.setClean(); // saved after A and B
    EXPECT_FALSE(doc.modified);
    history.undo();
    EXPECT_TRUE(doc.modified);
    history.redo();
    EXPECT_FALSE(doc.modified);

    // The saved state was undone and then replaced: no place in the stack is clean any more.
    history.undo();
    // C replaces B, which held the saved state, so every later position counts as modified.
    run("C", 4);
    EXPECT_TRUE(doc.modified);
    history.undo();
    history.undo();
    EXPECT_TRUE(doc.modified);
    history.redo();
    history.redo();
    EXPECT_TRUE(doc.modified);
}

TEST_F(DocumentHistoryTest, ClearingTheFlagAsSaveDoesMarksTheSavedPlace)
{
    run("A", 1);
    run("B", 2);
    // Clearing modified directly marks the position after B as the saved one.
    doc.modified = false;
    history.undo();
    EXPECT_TRUE(doc.modified);
    history.redo();
    EXPECT_FALSE(doc.modified);
}

TEST_F(DocumentHistoryTest, EveryChangeOfTheStackIsReported)
{
    int reports = 0;
    std::vector<bool> modified;
    auto connection = doc.changes.connect([&](const DocumentChange &change) {
        if (change.kind == DocumentChange::HistoryChanged)
            ++reports;
        if (change.kind == DocumentChange::ModifiedChanged)
            modified.push_back(change.modified);
    });
    // Five stack changes give five HistoryChanged reports; modified turns true on run, false on
    // undo back to the start, true on redo and false on setClean, and clear sends nothing more
    // because it is already false.
    run("A", 1);
    history.undo();
    history.redo();
    history.setClean();
    history.clear();
    EXPECT_EQ(reports, 5);
    EXPECT_EQ(modified, (std::vector<bool>{true, false, true, false}));
}

TEST_F(DocumentHistoryTest, TheCountLimitDropsTheOldestCommands)
{
    history.setLimits(3, DocumentHistory::kByteLimit);
    // Steps 1, 2, 4, 8 and 16; with three kept, 1 and 2 can no longer be undone.
    for (int i = 0; i < 5; ++i)
        run("Step", 1 << i);
    EXPECT_EQ(history.count(), 3);
    while (history.canUndo())
        history.undo();
    EXPECT_EQ(value, 1 + 2) << "the two oldest steps stay done";
    EXPECT_TRUE(doc.modified) << "the saved state went with the oldest command";
}

TEST_F(DocumentHistoryTest, TheByteLimitDropsTheOldestButKeepsTheNewest)
{
    history.setLimits(DocumentHistory::kCommandLimit, 250);
    // At 100 bytes each, A and B make 200, and C would make 300 > 250, so A goes; Huge alone
    // exceeds the limit, yet it is kept and all the others go.
    run("A", 1, 100);
    run("B", 2, 100);
    EXPECT_EQ(history.count(), 2);
    run("C", 4, 100);
    EXPECT_EQ(history.count(), 2);
    EXPECT_EQ(history.bytesKept(), 200u);
    run("Huge", 8, 1000);
    EXPECT_EQ(history.count(), 1) << "the command just done can always be undone";
    EXPECT_EQ(history.undoText(), QStringLiteral("Huge"));
    history.undo();
    // Undoing Huge leaves 1 + 2 + 4 = 7, since A, B and C stay done after being dropped.
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(history.canUndo());
}

TEST_F(DocumentHistoryTest, LoweredLimitsDropUndoneCommandsFirst)
{
    run("A", 1);
    run("B", 2);
    run("C", 4);
    history.undo();
    // C is undone, so lowering the count to 2 drops it rather than A, leaving A and B with nothing
    // to redo.
    history.setLimits(2, DocumentHistory::kByteLimit);
    EXPECT_EQ(history.count(), 2);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoText(), QStringLiteral("B"));
}

TEST_F(DocumentHistoryTest, ClearForgetsEveryCommandAndIsClean)
{
    run("A", 1);
    history.clear();
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(doc.modified);
}

} // namespace
} // namespace quarvel
