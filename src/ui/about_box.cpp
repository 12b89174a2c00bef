/*
 * Builds a fixed-size About dialog: the program icon on the left, its name and version in red bold
 * Arial to its right, and below them an OK button that accepts the dialog. Each time it is shown,
 * the dialog moves itself to the centre of its screen's available area.
 */
#include "ui/about_box.h"

#include "ui/program_icon.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace quarvel {

namespace {

QLabel *redBoldLabel(const QString &text, int points, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font(QStringLiteral("Arial"), points);
    font.setBold(true);
    label->setFont(font);
    // A QLabel paints its text with the palette's WindowText role, so setting red there colours
    // the text.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    return label;
}

} // namespace

AboutBox::AboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(tr("About"));
    setWindowIcon(programIcon());

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("programIcon"));
    icon->setPixmap(programIconPixmap(64));
    auto *name = redBoldLabel(QStringLiteral("Quarvel"), 16, this);
    name->setObjectName(QStringLiteral("productName"));
    auto *version = redBoldLabel(tr("Version %1").arg(kVersion), 11, this);
    version->setObjectName(QStringLiteral("version"));

    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    // As the default button, it is pressed by Enter anywhere in the dialog.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(version);
    texts->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(16);
    top->addLayout(texts, 1);
    auto *layout = new QVBoxLayout(this);
    // Holds the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(20, 20, 20, 14);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

void AboutBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on the screen, not on the window that opened it.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // With no screen of its own and no primary screen, the dialog stays where it was placed.
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace quarvel
