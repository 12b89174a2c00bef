#pragma once

#include "ui/owner_drawn_list.h"

#include <cstdint>

namespace quarvel {

// A list of the overlay's line styles, line widths or fill patterns, each entry drawn as the
// style it stands for.
class OverlayStyleList : public OwnerDrawnList
{
    Q_OBJECT

public:
    enum class Kind { Line, Width, Fill };

    OverlayStyleList(Kind kind, QWidget *parent = nullptr);

    void drawEntry(QPainter &painter, const QRect &rect, int index) const override;

    // The fill list shows the fills in another order than their stored values.
    static std::uint8_t fillOfEntry(int entry);
    static int entryOfFill(std::uint8_t fill);

protected:
    void drawListRow(QPainter &painter, const QStyleOptionViewItem &option, int index) const override;
    QSize rowSize(const QSize &standard) const override;
    QRect closedEntryRect(const QRect &field) const override;

private:
    Kind m_kind;
};

} // namespace quarvel
