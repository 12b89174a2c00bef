#pragma once

#include <QPlainTextEdit>
#include <QValidator>

class QLineEdit;

namespace quarvel {

// One line of text as a field keeps it: control characters (TAB, CR, LF and NUL among them) are
// dropped wherever they come from, pastes, drops and input methods included.
class OneLineText final : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &position) const override;
};

// A line field that takes at most maxLength characters of one line. The length is applied as the
// text goes in, so a pasted megabyte is cut before it is laid out.
void limitLineField(QLineEdit *field, int maxLength);

// A text box that never holds more than its limit: typing, pasting, dropping and input methods
// insert only what fits (a pasted megabyte costs nothing to lay out). Lines are kept; CR LF and
// CR become line ends, other control characters but TAB are dropped.
class LimitedTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit LimitedTextEdit(int maxLength, QWidget *parent = nullptr);
    int maxLength() const { return m_maxLength; }
    int length() const;

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // The characters that still fit when the selection is replaced.
    int room() const;

    int m_maxLength;
};

} // namespace quarvel
