// What a monkey types and pastes: megabytes, single lines of a million characters, binary junk
// with NUL bytes. The windows answer at once and keep only what their fields may hold.

#include "ui_fixture.h"

#include "ui/limited_text.h"

#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>

using namespace quarvel;
using namespace quarvel::test;

namespace {

// Ten different characters over and over, so a cut shows where it was made.
QString counting(int length)
{
    QString text(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        text[i] = QLatin1Char(static_cast<char>('0' + i % 10));
    return text;
}

void activate(MainWindow &window)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

void drop(QWidget *target, const QString &text)
{
    QMimeData data;
    data.setText(text);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &dropped);
}

} // namespace

class BadInputTest : public QObject
{
    Q_OBJECT

private slots:
    // The file information box takes what fits as the text goes in: it never holds more than 255
    // characters, not even for a moment (a pasted megabyte was laid out whole before being cut,
    // which took more than half a minute).
    void fileInformationTakesOnlyWhatFits_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("after");
        QTest::newRow("paste of a long line") << "" << "paste" << counting(20000) << counting(255);
        QTest::newRow("paste of a megabyte line") << "" << "paste" << counting(1 << 20) << counting(255);
        QTest::newRow("paste of many lines")
            << "" << "paste" << QString(QStringLiteral("line\r\n")).repeated(100000) << QString("line\n").repeated(51);
        QTest::newRow("paste at the end of a text") << "Granite " << "paste" << counting(20000) << "Granite " + counting(247);
        QTest::newRow("paste of binary junk")
            << "" << "paste" << QString::fromLatin1("a\0b\x01\r\nc\td\x7f", 10) << "ab\nc\td";
        QTest::newRow("drop of a long line") << "" << "drop" << counting(20000) << counting(255);
        QTest::newRow("typing at the limit") << counting(253) << "type" << "abcd" << counting(253) + "ab";
    }
    void fileInformationTakesOnlyWhatFits()
    {
        QFETCH(QString, before);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, after);
        UiFixture f;
        MainWindow &window = f.start();
        activate(window);
        QPlainTextEdit *info = f.active()->fileInformation();
        info->setPlainText(before);
        info->setFocus(Qt::MouseFocusReason);
        info->moveCursor(QTextCursor::End);
        int most = 0;
        // Reported before the window's own handlers run.
        connect(info->document(), &QTextDocument::contentsChange, info,
                [&] { most = std::max(most, info->document()->characterCount() - 1); });

        if (how == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setText(input);
            QTest::keyClick(info, Qt::Key_V, Qt::ControlModifier);
        } else if (how == QLatin1String("drop")) {
            drop(info->viewport(), input);
        } else {
            QTest::keyClicks(info, input);
        }
        QCOMPARE(info->toPlainText(), after);
        QVERIFY2(most <= 255, qPrintable(QString::number(most)));
        QCOMPARE(f.document().fileInfo, after);
        QVERIFY(f.document().modified);
    }
};

QTEST_MAIN(BadInputTest)
#include "bad_input_test.moc"
