/*
 * Provides a combo box whose colour entries are drawn by hand, each a swatch and a name on silver,
 * and the dialog that picks a custom colour. Choosing an entry stores its colour and emits
 * colorChosen. The custom entry asks the chooser callback instead, and a cancelled choice puts
 * back the entry showing the current colour. Row sizes come from a fixed width and a height
 * derived from a 9-point Arial font.
 */
#include "ui/color_list.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QFontMetrics>
#include <QPainter>
#include <QStylePainter>

namespace quarvel {

namespace {

QColor qColorOf(ColorRef color)
{
    return QColor(redOf(color), greenOf(color), blueOf(color));
}

QFont entryFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    return font;
}

constexpr int kEntryWidth = 110;

int entryHeight()
{
    return std::max(18, QFontMetrics(entryFont()).height() + 4);
}

} // namespace

std::optional<ColorRef> chooseColorInDialog(QWidget *parent, ColorRef initial)
{
    const QColor chosen = QColorDialog::getColor(qColorOf(initial), parent);
    // QColorDialog returns an invalid colour when cancelled.
    if (!chosen.isValid())
        return std::nullopt;
    return rgbColor(chosen.red(), chosen.green(), chosen.blue());
}

void drawColorEntry(QPainter &painter, const QRect &rect, int index)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor silver(192, 192, 192);
    painter.fillRect(rect, silver);
    painter.setPen(QPen(Qt::black, 1));
    // An 11-pixel square 3 pixels in. With a 1-pixel pen, the outline covers one pixel more than
    // its rectangle, hence the shrink by one.
    const QRect swatch(rect.left() + 3, rect.top() + 3, 11, 11);
    // The custom entry shows a white square; every other entry shows a filled circle of its
    // colour.
    if (index == kCustomColorEntry) {
        painter.setBrush(Qt::white);
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    } else {
        painter.setBrush(qColorOf(colorOfIndex(index)));
        painter.drawEllipse(swatch.adjusted(0, 0, -1, -1));
    }
    painter.setBrush(silver);
    painter.setFont(entryFont());
    const QRect text(rect.left() + 20, rect.top() + 1, std::max(0, rect.width() - 20), rect.height() - 1);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(colorEntryName(index)));
    painter.restore();
}

ColorList::ColorList(QWidget *parent)
    : OwnerDrawnList(parent)
{
    setEditable(false);
    // The item texts are only indices; drawEntry paints each row from its index.
    for (int i = 0; i < kColorEntries; ++i)
        addItem(QString::number(i));
    setCurrentIndex(0);
    connect(this, &QComboBox::activated, this, &ColorList::entryActivated);
}

void ColorList::setColor(ColorRef color)
{
    m_color = color;
    setCurrentIndex(indexOfColor(color));
}

void ColorList::entryActivated(int index)
{
    if (index == kCustomColorEntry) {
        // With no chooser set, the custom entry acts as a cancel.
        const std::optional<ColorRef> custom = m_chooser ? m_chooser(this, m_color) : std::nullopt;
        if (!custom) {
            // Cancelled: the colour stays, and so does the entry that shows it.
            setCurrentIndex(indexOfColor(m_color));
            return;
        }
        m_color = *custom;
    } else {
        m_color = colorOfIndex(index);
    }
    emit colorChosen(m_color);
}

QSize ColorList::sizeHint() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(kEntryWidth, entryHeight()), this);
}

QSize ColorList::minimumSizeHint() const
{
    return sizeHint();
}

void ColorList::drawEntry(QPainter &painter, const QRect &rect, int index) const
{
    drawColorEntry(painter, rect, index);
}

QSize ColorList::rowSize(const QSize &) const
{
    return {kEntryWidth, entryHeight()};
}

void ColorList::finishClosedBox(QPainter &painter, const QRect &field) const
{
    // A disabled box is washed over with translucent white.
    if (!isEnabled())
        painter.fillRect(field, QColor(255, 255, 255, 110));
}

} // namespace quarvel
