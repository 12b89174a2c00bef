/*
 * Keeps a document's listeners and reports each change to them. Every listener lives in a shared
 * Slot inside a shared vector. connect appends a slot and returns a Connection that holds a weak
 * pointer to the vector and a strong one to its own slot. disconnect marks the slot dead and, if
 * the vector still exists, erases it; the weak pointer is what lets a Connection outlive the
 * document. The named report methods only build a DocumentChange of the right kind and hand it to
 * notify.
 */
#include "core/document_changes.h"

#include <algorithm>

namespace quarvel {

struct DocumentChanges::Connection::Slot
{
    Listener listener;
    // Cleared on disconnect, so a slot already copied into a running notify is skipped rather than
    // called.
    bool connected = true;
};

DocumentChanges::Connection::Connection(std::weak_ptr<std::vector<std::shared_ptr<Slot>>> slots,
                                        std::shared_ptr<Slot> slot)
    : m_slots(std::move(slots)), m_slot(std::move(slot))
{
}

// The moved-from Connection is left with null pointers, so its destructor disconnects nothing.
DocumentChanges::Connection::Connection(Connection &&other) noexcept
    : m_slots(std::move(other.m_slots)), m_slot(std::move(other.m_slot))
{
}

DocumentChanges::Connection &DocumentChanges::Connection::operator=(Connection &&other) noexcept
{
    // A self-move keeps the connection. Otherwise the listener held now is disconnected before the
    // other's is taken over.
    if (this != &other) {
        disconnect();
        m_slots = std::move(other.m_slots);
        m_slot = std::move(other.m_slot);
    }
    return *this;
}

DocumentChanges::Connection::~Connection()
{
    disconnect();
}

void DocumentChanges::Connection::disconnect()
{
    // A default, moved-from or already disconnected Connection has no slot, so a second disconnect
    // does nothing.
    if (!m_slot)
        return;
    m_slot->connected = false;
    // Once the DocumentChanges is destroyed the vector has expired; then only the flag is cleared
    // and the pointers are released.
    if (const auto slots = m_slots.lock())
        std::erase(*slots, m_slot);
    m_slot.reset();
    m_slots.reset();
}

bool DocumentChanges::Connection::connected() const
{
    // False after disconnect, after a move away, and once the owning DocumentChanges is gone.
    return m_slot && !m_slots.expired();
}

DocumentChanges::DocumentChanges() : m_slots(std::make_shared<std::vector<std::shared_ptr<Connection::Slot>>>()) {}

DocumentChanges::Connection DocumentChanges::connect(Listener listener)
{
    auto slot = std::make_shared<Connection::Slot>();
    slot->listener = std::move(listener);
    // Because erase keeps the order, listeners are always told in the order they connected.
    m_slots->push_back(slot);
    return Connection(m_slots, std::move(slot));
}

void DocumentChanges::notify(const DocumentChange &change) const
{
    // A copy, so that listeners may connect and disconnect while being told.
    const std::vector<std::shared_ptr<Connection::Slot>> slots = *m_slots;
    // A listener disconnected earlier in this same report stays in the copy but is skipped here.
    for (const auto &slot : slots) {
        if (slot->connected)
            slot->listener(change);
    }
}

namespace {

// Row reports carry only first and count; cells keeps the default {0, 0, -1, -1}, which isEmpty
// reports as empty.
DocumentChange rowsChange(DocumentChange::Kind kind, int first, int count)
{
    DocumentChange change{kind};
    change.first = first;
    change.count = count;
    return change;
}

} // namespace

void DocumentChanges::tableAboutToBeReset() const
{
    notify({DocumentChange::TableAboutToBeReset});
}

void DocumentChanges::tableReset() const
{
    notify({DocumentChange::TableReset});
}

void DocumentChanges::rowsAboutToBeInserted(int first, int count) const
{
    notify(rowsChange(DocumentChange::RowsAboutToBeInserted, first, count));
}

void DocumentChanges::rowsInserted(int first, int count) const
{
    notify(rowsChange(DocumentChange::RowsInserted, first, count));
}

void DocumentChanges::rowsAboutToBeRemoved(int first, int count) const
{
    notify(rowsChange(DocumentChange::RowsAboutToBeRemoved, first, count));
}

void DocumentChanges::rowsRemoved(int first, int count) const
{
    notify(rowsChange(DocumentChange::RowsRemoved, first, count));
}

void DocumentChanges::cellsChanged(const CellRange &cells) const
{
    DocumentChange change{DocumentChange::CellsChanged};
    change.cells = cells;
    notify(change);
}

void DocumentChanges::evaluated(int validSamples) const
{
    DocumentChange change{DocumentChange::Evaluated};
    change.validSamples = validSamples;
    notify(change);
}

void DocumentChanges::pictureChanged() const
{
    notify({DocumentChange::PictureChanged});
}

void DocumentChanges::modifiedChanged(bool modified) const
{
    DocumentChange change{DocumentChange::ModifiedChanged};
    change.modified = modified;
    notify(change);
}

void DocumentChanges::historyChanged() const
{
    notify({DocumentChange::HistoryChanged});
}

} // namespace quarvel
