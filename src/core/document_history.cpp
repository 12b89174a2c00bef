/*
 * Keeps a document's undo stack as a vector of commands, with an index between the done and undone
 * ones and a clean index marking where the last save stood (-1 when unreachable). Push, redo and
 * setLimits trim the stack by command count and kept bytes through keepWithinLimits. Every public
 * change ends in followStack, which sets the document's modified flag from isClean and reports the
 * history change. The constructor's subscription lets a flag cleared elsewhere move the clean
 * index, and m_following keeps the history's own writes from doing so.
 */
#include "core/document_history.h"

#include "core/document.h"

#include <algorithm>

namespace quarvel {

DocumentHistory::DocumentHistory(Document &document)
    : m_document(document), m_modifiedCleared(document.changes.connect([this](const DocumentChange &change) {
          // Only a clear of the flag made outside followStack counts as a save: the index at that
          // moment becomes clean.
          if (change.kind == DocumentChange::ModifiedChanged && !change.modified && !m_following)
              m_clean = m_index;
      }))
{
}

void DocumentHistory::push(std::unique_ptr<UndoCommand> done)
{
    if (!done)
        return;
    if (m_clean > m_index)
        m_clean = -1; // the saved state was among the undone commands
    m_commands.erase(m_commands.begin() + m_index, m_commands.end());
    m_commands.push_back(std::move(done));
    m_index = count();
    keepWithinLimits();
    followStack();
}

void DocumentHistory::run(std::unique_ptr<UndoCommand> command)
{
    if (!command)
        return;
    command->redo(m_document);
    push(std::move(command));
}

QString DocumentHistory::undoText() const
{
    return canUndo() ? m_commands[static_cast<std::size_t>(m_index - 1)]->name() : QString();
}

QString DocumentHistory::redoText() const
{
    return canRedo() ? m_commands[static_cast<std::size_t>(m_index)]->name() : QString();
}

void DocumentHistory::undo()
{
    if (!canUndo())
        return;
    m_commands[static_cast<std::size_t>(m_index - 1)]->undo(m_document);
    --m_index;
    followStack();
}

void DocumentHistory::redo()
{
    if (!canRedo())
        return;
    m_commands[static_cast<std::size_t>(m_index)]->redo(m_document);
    ++m_index;
    // A redone command may keep more than its undone state did.
    keepWithinLimits();
    followStack();
}

void DocumentHistory::setClean()
{
    m_clean = m_index;
    followStack();
}

void DocumentHistory::clear()
{
    m_commands.clear();
    m_index = 0;
    m_clean = 0;
    followStack();
}

bool DocumentHistory::isClean() const
{
    if (m_clean < 0)
        return false;
    // Clean when no command between the saved index and the current one, in either direction,
    // changes the file. For example, saved at 2, index at 4, and commands 2 and 3 only hide
    // groups: still clean.
    const int from = std::min(m_clean, m_index);
    const int to = std::max(m_clean, m_index);
    for (int i = from; i < to; ++i) {
        if (m_commands[static_cast<std::size_t>(i)]->changesFile())
            return false;
    }
    return true;
}

std::size_t DocumentHistory::bytesKept() const
{
    std::size_t bytes = 0;
    for (const auto &command : m_commands)
        bytes += command->bytesKept();
    return bytes;
}

void DocumentHistory::setLimits(int commands, std::size_t bytes)
{
    m_commandLimit = std::max(commands, 1);
    m_byteLimit = bytes;
    keepWithinLimits();
    followStack();
}

void DocumentHistory::keepWithinLimits()
{
    // Undone commands above the index go first: they are the least likely to be wanted again.
    while (count() > m_index && (count() > m_commandLimit || bytesKept() > m_byteLimit)) {
        // A clean index at the top names the state after the command about to go, which can no
        // longer be reached.
        if (m_clean == count())
            m_clean = -1;
        m_commands.pop_back();
    }
    int dropped = 0;
    std::size_t bytes = bytesKept();
    // Counts from the oldest command, and at least one always stays. This loop only has work once
    // the first has removed everything above the index.
    while (count() - dropped > std::max(m_commandLimit, 1) || (bytes > m_byteLimit && count() - dropped > 1)) {
        bytes -= m_commands[static_cast<std::size_t>(dropped)]->bytesKept();
        ++dropped;
    }
    if (dropped == 0)
        return;
    m_commands.erase(m_commands.begin(), m_commands.begin() + dropped);
    m_index -= dropped;
    // Example: 101 commands, limit 100, clean at 50. One command goes, the index falls by one and
    // clean falls to 49.
    m_clean = m_clean >= dropped ? m_clean - dropped : -1;
}

void DocumentHistory::followStack()
{
    m_following = true;
    m_document.modified = !isClean();
    m_following = false;
    m_document.changes.historyChanged();
}

} // namespace quarvel
