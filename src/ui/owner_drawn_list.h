#pragma once

#include <QComboBox>

class QPainter;
class QRect;
class QStyleOptionViewItem;

namespace quarvel {

// A drop-down list whose entries are pictures: a subclass draws an entry, and the list draws it
// in the drop-down and in the closed box alike. The item texts are never shown.
class OwnerDrawnList : public QComboBox
{
    Q_OBJECT

public:
    explicit OwnerDrawnList(QWidget *parent = nullptr);

    // Draws entry `index` into rect.
    virtual void drawEntry(QPainter &painter, const QRect &rect, int index) const = 0;

protected:
    // One row of the drop-down; by default the entry over the whole row.
    virtual void drawListRow(QPainter &painter, const QStyleOptionViewItem &option, int index) const;
    // The size of a drop-down row; `standard` is the one of a text row.
    virtual QSize rowSize(const QSize &standard) const = 0;
    // Where the closed box shows its current entry inside the box's field.
    virtual QRect closedEntryRect(const QRect &field) const;
    // Drawn over the closed box's field after the entry.
    virtual void finishClosedBox(QPainter &painter, const QRect &field) const;

    void paintEvent(QPaintEvent *event) override;

private:
    friend class OwnerDrawnRowDelegate;
};

} // namespace quarvel
