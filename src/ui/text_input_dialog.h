#pragma once

#include "core/diagram_frame.h"
#include "core/document.h"
#include "ui/font_choice.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace quarvel {

// The text input dialog: the text, font and angle of an overlay label. It hands back a new label at
// the anchor the text tool was pressed at, or the selected label changed; it never writes the
// document.
class TextInputDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxTextLength = 50;

    explicit TextInputDialog(QWidget *parent = nullptr);

    void setFontChooser(FontChooser chooser) { m_chooser = std::move(chooser); }
    // The text shown in the edit; empty for a new label.
    void setText(const QString &text);

    // What OK hands back: the label and, when the font dialog chose another, the character set
    // that serves every label of the document. The caller stores both as one command.
    struct Answer
    {
        OverlayObject label;
        std::optional<std::uint8_t> charset;
    };
    // Shows the dialog modally. editSelected: change the document's selected label, else make a new
    // one with its top-left corner at anchor. frame converts the pixels back to weights; snap rounds
    // an edited label's anchor to whole numbers. Nothing for Cancel or an empty text.
    std::optional<Answer> ask(const Document &document, IntPoint anchor, const DiagramLayout &frame, bool editSelected,
                              bool snap);

    QLineEdit *textField() const { return m_textField; }
    QPushButton *fontButton() const { return m_fontButton; }
    QComboBox *angleList() const { return m_angle; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    const ChosenFont &chosenFont() const { return m_font; }

private:
    void chooseFont();
    void checkAngle(const QString &text);

    QLineEdit *m_textField;
    QPushButton *m_fontButton;
    QComboBox *m_angle;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    ChosenFont m_font;
    FontChooser m_chooser = chooseScalableFont;
    const Document *m_document = nullptr;
    std::optional<std::uint8_t> m_charset;
};

} // namespace quarvel
