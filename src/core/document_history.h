#pragma once

#include "core/document_changes.h"

#include <cstddef>
#include <memory>
#include <vector>

#include <QString>

namespace quarvel {

class Document;

// One change of a document that can be taken back and made again. A command keeps only what it
// needs for that (the rows it replaced, a sort's order), never a copy of the document.
class UndoCommand
{
public:
    explicit UndoCommand(QString name) : m_name(std::move(name)) {}
    virtual ~UndoCommand() = default;
    UndoCommand(const UndoCommand &) = delete;
    UndoCommand &operator=(const UndoCommand &) = delete;

    // The user's name of the command: "Paste", "Sort data", ...
    const QString &name() const { return m_name; }

    // Each is called only on the document as the other one (or the command's first run) left it.
    virtual void undo(Document &document) = 0;
    virtual void redo(Document &document) = 0;

    // What the command holds, for the history's limit; may change with undo and redo.
    virtual std::size_t bytesKept() const = 0;
    // False for a change that Save does not write (a group hidden): it leaves the modified flag.
    virtual bool changesFile() const { return true; }

private:
    QString m_name;
};

// The undo stack of one document. Commands below the index are done, those above it undone; a
// new command drops the undone ones. The modified flag follows the stack: the document is
// modified unless the index stands where the last Save left it, or only commands that change
// nothing Save writes lie between. Every change of what Undo or Redo would do is reported as
// HistoryChanged.
class DocumentHistory
{
public:
    // A hundred steps are more than anyone undoes; the bytes keep a few whole-table commands
    // of a million-row document (its table is about 60 MB) and no more.
    static constexpr int kCommandLimit = 100;
    static constexpr std::size_t kByteLimit = std::size_t(256) << 20;

    explicit DocumentHistory(Document &document);
    DocumentHistory(const DocumentHistory &) = delete;
    DocumentHistory &operator=(const DocumentHistory &) = delete;

    // A command whose change the document already holds.
    void push(std::unique_ptr<UndoCommand> done);
    // Runs the command's redo, then keeps it.
    void run(std::unique_ptr<UndoCommand> command);

    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index < count(); }
    // The names of the commands Undo and Redo would take; empty when there is none.
    QString undoText() const;
    QString redoText() const;
    void undo();
    void redo();

    // Save calls this: the document as it stands is what the file holds. Clearing the modified
    // flag from outside the history (as Save and Open do) means the same.
    void setClean();
    bool isClean() const;
    // Forgets every command (a document read anew); the document is clean.
    void clear();

    int count() const { return static_cast<int>(m_commands.size()); }
    int index() const { return m_index; }
    std::size_t bytesKept() const;

    // The oldest commands go once either limit is passed; the newest command always stays.
    void setLimits(int commands, std::size_t bytes);
    int commandLimit() const { return m_commandLimit; }
    std::size_t byteLimit() const { return m_byteLimit; }

private:
    void keepWithinLimits();
    void followStack();

    Document &m_document;
    DocumentChanges::Connection m_modifiedCleared;
    bool m_following = false; // the history itself is setting the modified flag
    std::vector<std::unique_ptr<UndoCommand>> m_commands;
    int m_index = 0;
    int m_clean = 0; // -1 once the saved state can no longer be reached
    int m_commandLimit = kCommandLimit;
    std::size_t m_byteLimit = kByteLimit;
};

} // namespace quarvel
