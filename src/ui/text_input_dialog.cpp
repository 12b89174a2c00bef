/*
 * Shows a tool window, kept on top, that edits one overlay label's text, font and angle, and
 * returns the label without touching the document. ask loads the selected label when editing and
 * runs the dialog modally. After OK it sizes the label's box from the text in the chosen font and
 * converts it to weights through the frame. chooseFont calls the font chooser, which can be
 * replaced, and records a character set only when it differs from the one the document's overlay
 * labels use. m_document points at the document only while ask runs.
 */
#include "ui/text_input_dialog.h"

#include "ui/limited_text.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quarvel {

TextInputDialog::TextInputDialog(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("textInputDialog"));
    setWindowTitle(tr("Text Input"));
    auto *grid = new QGridLayout(this);
    m_textField = new QLineEdit(this);
    m_textField->setObjectName(QStringLiteral("textField"));
    limitLineField(m_textField, kMaxTextLength);
    m_textField->setMinimumWidth(260);
    grid->addWidget(m_textField, 0, 0, 1, 4);
    m_fontButton = new QPushButton(tr("Font"), this);
    m_fontButton->setObjectName(QStringLiteral("fontButton"));
    // Enter is OK's, also while the font button has the focus.
    m_fontButton->setAutoDefault(false);
    grid->addWidget(m_fontButton, 1, 0);
    grid->addWidget(new QLabel(tr("Angle"), this), 1, 1, Qt::AlignRight);
    m_angle = new QComboBox(this);
    m_angle->setObjectName(QStringLiteral("angle"));
    m_angle->setEditable(true);
    // Offers 0 to 360 in steps of 15, which makes 25 items; the edit also takes any whole number
    // in that range.
    for (int a = 0; a <= 360; a += 15)
        m_angle->addItem(QString::number(a));
    m_angle->setCurrentIndex(0);
    // Three characters are enough for 360.
    limitLineField(m_angle->lineEdit(), 3);
    grid->addWidget(m_angle, 1, 2);
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    grid->addWidget(m_ok, 2, 2);
    grid->addWidget(m_cancel, 2, 3);

    // The starting font for new labels; an edited label replaces it in ask, and it then stays for
    // later new labels.
    m_font.face = QStringLiteral("Arial");
    m_font.size = 10;
    m_textField->setFont(displayFontOf(m_font));

    connect(m_fontButton, &QPushButton::clicked, this, &TextInputDialog::chooseFont);
    connect(m_angle, &QComboBox::editTextChanged, this, &TextInputDialog::checkAngle);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TextInputDialog::setText(const QString &text)
{
    m_textField->setText(text);
}

void TextInputDialog::checkAngle(const QString &text)
{
    // Any edit that is not a whole number from 0 to 360 resets the text to 0 at once, so "400",
    // "-5" and an empty field all show 0. The reset fires this slot again with "0", which passes,
    // so it does not loop.
    bool whole = false;
    const int angle = text.toInt(&whole);
    if (!whole || angle < 0 || angle > 360)
        m_angle->setEditText(QStringLiteral("0"));
}

void TextInputDialog::chooseFont()
{
    // The dialog starts on the labels' character set, so that confirming it untouched keeps it.
    ChosenFont offered = m_font;
    // The offered set comes from a set already chosen in this showing first, else from the
    // document's overlay text font.
    if (m_charset)
        offered.charset = *m_charset;
    else if (m_document)
        offered.charset = m_document->diagramSettings.overlayTextFont.charset;
    const std::optional<ChosenFont> chosen = m_chooser ? m_chooser(this, offered) : std::nullopt;
    // No chooser, a cancelled choice, or an unchanged one leaves the font alone.
    if (!chosen || *chosen == offered)
        return;
    m_font.face = chosen->face;
    m_font.size = chosen->size;
    m_font.charset = chosen->charset;
    m_textField->setFont(displayFontOf(m_font));
    // One character set serves every label of the document.
    if (m_document && chosen->charset != m_document->diagramSettings.overlayTextFont.charset)
        m_charset = chosen->charset;
    else
        m_charset.reset();
}

std::optional<TextInputDialog::Answer> TextInputDialog::ask(const Document &document, IntPoint anchor,
                                                            const DiagramLayout &frame, bool editSelected, bool snap)
{
    const int selected = document.selectedOverlay;
    std::optional<OverlayObject> label;
    // Guards the selected index against both −1 and a stale value past the end of the list.
    if (editSelected && selected >= 0 && selected < static_cast<int>(document.overlayList.size()))
        label = document.overlayList[static_cast<std::size_t>(selected)];
    // Editing with nothing selected, or with a selection that is not a label, returns at once
    // without showing the dialog.
    if (editSelected && (!label || label->kind != OverlayKind::Label))
        return std::nullopt;
    // Only an edited label loads its font and angle; a new label keeps the last font and angle
    // used.
    if (label) {
        m_font.face = label->fontName;
        m_font.size = label->fontSize;
        m_angle->setEditText(QString::number(label->angle));
        m_textField->setFont(displayFontOf(m_font));
    }
    m_document = &document;
    // A character set picked in an earlier showing is not carried over.
    m_charset.reset();
    // The dialog remembers where its focus was last time; the user types the text first.
    m_textField->setFocus(Qt::OtherFocusReason);
    const bool accepted = exec() == QDialog::Accepted;
    // Cleared right after exec, so chooseFont outside ask finds no document.
    m_document = nullptr;
    if (!accepted || m_textField->text().isEmpty())
        return std::nullopt;
    // The box until the next drawing places the label and measures it again.
    const QFontMetrics metrics(displayFontOf(m_font));
    // Width and height come from the display font, the same one shown in the text field.
    const int w = metrics.horizontalAdvance(m_textField->text());
    const int h = metrics.height();
    // checkAngle keeps this text a whole number from 0 to 360.
    const int angle = m_angle->currentText().toInt();
    if (label) {
        label->text = m_textField->text();
        // The origin stays where it was, and the opposite corner moves to fit the new text.
        label->pixDest = {label->pixOrigin.x + w, label->pixOrigin.y + h};
        label->fontName = m_font.face;
        label->angle = angle;
        label->fontSize = m_font.size;
        label->toTernary(frame, snap);
        return Answer{std::move(*label), m_charset};
    } else {
        OverlayObject made;
        made.kind = OverlayKind::Label;
        made.pixOrigin = anchor;
        made.pixDest = {anchor.x + w, anchor.y + h};
        made.lineStyle = 0;
        made.text = m_textField->text();
        made.fontName = m_font.face;
        made.angle = angle;
        made.fontSize = m_font.size;
        // Unlike an edited label, a new one is never snapped.
        made.toTernary(frame, false);
        return Answer{std::move(made), m_charset};
    }
}

} // namespace quarvel
