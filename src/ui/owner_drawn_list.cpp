/*
 * Draws an OwnerDrawnList's entries as pictures in both places a combo box shows them. A delegate
 * sends each drop-down row to the list's virtual row drawing and sizing. paintEvent draws the
 * closed box without text or icon, then the current entry in the rect the subclass picks, then the
 * subclass's finishing layer.
 */
#include "ui/owner_drawn_list.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace quarvel {

class OwnerDrawnRowDelegate final : public QStyledItemDelegate
{
public:
    explicit OwnerDrawnRowDelegate(OwnerDrawnList *list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Only the row number reaches the list; the model index's data, the item text included, is
        // not used.
        m_list->drawListRow(*painter, option, index.row());
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_list->rowSize(QStyledItemDelegate::sizeHint(option, index));
    }

private:
    OwnerDrawnList *m_list;
};

OwnerDrawnList::OwnerDrawnList(QWidget *parent)
    : QComboBox(parent)
{
    setItemDelegate(new OwnerDrawnRowDelegate(this));
}

void OwnerDrawnList::drawListRow(QPainter &painter, const QStyleOptionViewItem &option, int index) const
{
    drawEntry(painter, option.rect, index);
}

QRect OwnerDrawnList::closedEntryRect(const QRect &field) const
{
    return field;
}

void OwnerDrawnList::finishClosedBox(QPainter &, const QRect &) const {}

void OwnerDrawnList::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Emptying text and icon keeps the style from drawing the item text under the picture.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // With no current entry (index -1, as in an empty list) only the bare box and finishClosedBox
    // are drawn.
    if (currentIndex() >= 0)
        drawEntry(painter, closedEntryRect(field), currentIndex());
    finishClosedBox(painter, field);
}

} // namespace quarvel
