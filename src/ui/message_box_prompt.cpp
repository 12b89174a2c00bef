#include "ui/message_box_prompt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

namespace quarvel {

QString translatedMessage(const QString &text)
{
    return QCoreApplication::translate("Messages", text.toUtf8().constData());
}

int MessageBoxPrompt::titleBarWidth(const QString &caption, const QWidget *box)
{
    // The window manager draws the caption beside the box's icon and its buttons; each of those
    // takes about as much width as the title bar is high.
    const QStyle *style = box ? box->style() : QApplication::style();
    const int barHeight = std::max(style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box), 24);
    const QFont font = QApplication::font("QMdiSubWindowTitleBar");
    return QFontMetrics(font).horizontalAdvance(caption) + 4 * barHeight + 2 * barHeight / 2;
}

namespace {

int runBox(QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton, const QString &text,
           const QString &caption)
{
    QMessageBox box(QMessageBox::Warning, caption, text, buttons, QApplication::activeWindow());
    box.setDefaultButton(defaultButton);
    // The box sizes itself on its text; a short text would leave the caption cut off.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(MessageBoxPrompt::titleBarWidth(caption, &box), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box.exec();
}

} // namespace

bool MessageBoxPrompt::askOkCancel(const QString &text, const QString &caption)
{
    return runBox(QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, translatedMessage(text),
                  translatedMessage(caption))
           == QMessageBox::Ok;
}

void MessageBoxPrompt::warn(const QString &text, const QString &caption)
{
    runBox(QMessageBox::Ok, QMessageBox::Ok, translatedMessage(text), translatedMessage(caption));
}

} // namespace quarvel
