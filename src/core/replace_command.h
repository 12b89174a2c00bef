#pragma once

// The one way a command keeps a part of the document: its value before and after, swapped in by
// undo and redo. A `Part` says how to read, compare, count and store its value; `change` runs the
// command unless it changes nothing.

#include "core/document.h"

#include <cstring>
#include <memory>
#include <utility>

namespace quarvel::undoable {

// The settings blocks are written to files as they lie in memory, padding fields included.
template <typename Block>
bool sameBlock(const Block &a, const Block &b)
{
    return std::memcmp(&a, &b, sizeof(Block)) == 0;
}

// Before and after of one part of the document; `Part` knows how to read, write and refresh it.
template <typename Part>
class ReplaceCommand : public UndoCommand
{
public:
    using Value = typename Part::Value;
    ReplaceCommand(const QString &name, Value before, Value after, bool changesFile = true)
        : UndoCommand(name), m_before(std::move(before)), m_after(std::move(after)), m_changesFile(changesFile)
    {
    }
    void undo(Document &document) override { Part::store(document, m_before); }
    void redo(Document &document) override { Part::store(document, m_after); }
    std::size_t bytesKept() const override { return sizeof(*this) + Part::bytes(m_before) + Part::bytes(m_after); }
    bool changesFile() const override { return m_changesFile; }

private:
    Value m_before;
    Value m_after;
    bool m_changesFile;
};

// Runs the change unless it changes nothing.
template <typename Part>
bool change(Document &document, const QString &name, typename Part::Value after, bool changesFile = true)
{
    typename Part::Value before = Part::read(document);
    if (Part::same(before, after))
        return false;
    document.history.run(
        std::make_unique<ReplaceCommand<Part>>(name, std::move(before), std::move(after), changesFile));
    return true;
}

} // namespace quarvel::undoable
