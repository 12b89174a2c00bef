/*
 * Keeps text fields within a length and free of control characters on every route text takes in.
 * OneLineText cleans a line field's input in place while keeping the cursor where it was, and
 * limitLineField pairs it with the field's maximum length. LimitedTextEdit works out its room from
 * the document's character count and the selection it would replace, then cuts pastes and drops,
 * typed keys and input-method commits to that room through textBoxText.
 */
#include "ui/limited_text.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTextCursor>

#include <algorithm>

namespace quarvel {

namespace {

bool isControl(QChar c)
{
    // Other_Control covers the C0 and C1 control characters, TAB, CR, LF and NUL among them.
    return c.category() == QChar::Other_Control;
}

// At most limit characters of text as a text box keeps it: CR LF and CR end lines, TAB stays,
// other control characters go. Stops reading once the limit is reached.
QString textBoxText(const QString &text, int limit)
{
    QString kept;
    kept.reserve(std::min<qsizetype>(text.size(), limit));
    // A limit of zero or less keeps nothing. Example: "a\r\nb\rc" with limit 3 gives "a\nb", since
    // CR LF counts as one line end.
    for (qsizetype i = 0; i < text.size() && kept.size() < limit; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            // The LF of a CR LF pair is skipped so the pair yields one line end, not two.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            kept += QLatin1Char('\n');
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || !isControl(c)) {
            kept += c;
        }
    }
    return kept;
}

} // namespace

QValidator::State OneLineText::validate(QString &input, int &position) const
{
    // Compacts the string in place; each removed character before the cursor moves it back one.
    // Example: "a\tb" with position 3 becomes "ab" with position 2.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (isControl(input.at(i))) {
            if (i < position)
                --position;
            continue;
        }
        input[kept++] = input.at(i);
    }
    input.truncate(kept);
    // Always Acceptable, since every offending character has already been removed.
    return Acceptable;
}

void limitLineField(QLineEdit *field, int maxLength)
{
    field->setMaxLength(maxLength);
    // A validator the field already has is kept; the new one is parented to the field and goes
    // with it.
    if (!field->validator())
        field->setValidator(new OneLineText(field));
}

LimitedTextEdit::LimitedTextEdit(int maxLength, QWidget *parent) : QPlainTextEdit(parent), m_maxLength(maxLength)
{
}

int LimitedTextEdit::length() const
{
    // Every block ends in a separator; the last one is not part of the text.
    return document()->characterCount() - 1;
}

int LimitedTextEdit::room() const
{
    const QTextCursor cursor = textCursor();
    // The selected characters count as room because inserting replaces them. Example: limit 10,
    // length 9, three selected gives 4.
    return std::max(0, m_maxLength - length() + static_cast<int>(cursor.selectionEnd() - cursor.selectionStart()));
}

void LimitedTextEdit::insertFromMimeData(const QMimeData *source)
{
    // Data without text, such as an image alone, inserts nothing, as does a read-only box.
    if (!source || !source->hasText() || isReadOnly())
        return;
    const QString text = textBoxText(source->text(), room());
    QTextCursor cursor = textCursor();
    // insertText replaces the selection with the trimmed text, so length plus the inserted text
    // never exceeds the limit.
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void LimitedTextEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    // Only keys that would insert text count: printable text, Return, Enter or Tab, without Ctrl
    // or Meta. Shortcuts and navigation keys always reach the base class.
    const bool inserts = !text.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
                         && (text.at(0).isPrint() || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                             || event->key() == Qt::Key_Tab);
    // A key whose text does not fit is swallowed whole rather than inserted in part.
    if (inserts && !isReadOnly() && room() < text.size()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The text the event replaces makes room too.
    const int room = this->room() + std::max(0, event->replacementLength());
    const QString fitting = textBoxText(commit, room);
    if (fitting == commit) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // Keeps the preedit text and attributes and only trims the commit, so composing stays as the
    // input method shows it.
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(fitting, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
    // The original event is accepted because its trimmed copy has been handled in its place.
    event->accept();
}

} // namespace quarvel
