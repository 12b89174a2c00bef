// What a monkey types and pastes: megabytes, single lines of a million characters, binary junk
// with NUL bytes. The windows answer at once and keep only what their fields may hold.

#include "ui_fixture.h"

#include "ui/data_options_dialog.h"
#include "ui/limited_text.h"
#include "ui/text_input_dialog.h"
#include "ui/triangle_options_dialog.h"

#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>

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

// One line of a million characters with NUL bytes, TABs and line ends in it.
QString junkLine()
{
    QString junk = counting(1000000);
    for (int i = 7; i < junk.size(); i += 997)
        junk[i] = QChar(i % 3 == 0 ? 0 : i % 3 == 1 ? '\t' : '\r');
    return junk;
}

bool holdsControls(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Every line field of the window, those of editable combos and spin boxes included, gets a
// million-character paste of junk over its whole text, as the monkey pasted it.
void pasteJunkIntoEveryField(QWidget *window, int limit)
{
    QGuiApplication::clipboard()->setText(junkLine());
    const QList<QLineEdit *> fields = window->findChildren<QLineEdit *>();
    QVERIFY(!fields.isEmpty());
    for (QLineEdit *field : fields) {
        if (!field->isEnabled() || field->isReadOnly())
            continue;
        const QString name = field->objectName().isEmpty() ? field->parent()->objectName() : field->objectName();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QVERIFY2(field->text().size() <= limit, qPrintable(name + QStringLiteral(": %1").arg(field->text().size())));
        QVERIFY2(!holdsControls(field->text()), qPrintable(name));
    }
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

    // The Paste command keeps each cell to what an editor takes: a single line of a million
    // characters made one cell that every repaint of the grid laid out whole (a second and a half
    // each, nearly four to open it), and junk made cells with NUL bytes.
    void gridPasteKeepsEachCellToItsLimit_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("row1");
        QTest::addColumn<QStringList>("row2");
        const int limit = DataGrid::kCellTextLimit;
        QTest::newRow("a million-character line")
            << counting(1000000) << QStringList{counting(limit)} << QStringList{};
        QTest::newRow("long cells and junk")
            << QString(600, QLatin1Char('a')) + QString::fromLatin1("\tb\0c\x01\r\n", 7) + counting(1000) + "\r"
            << QStringList{QString(limit, QLatin1Char('a')), "bc"} << QStringList{counting(limit)};
    }
    void gridPasteKeepsEachCellToItsLimit()
    {
        QFETCH(QString, clipboard);
        QFETCH(QStringList, row1);
        QFETCH(QStringList, row2);
        UiFixture f;
        MainWindow &window = f.start();
        activate(window);
        f.trigger("pasteOverwrite");
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {},
                          f.grid()->visualRect(f.grid()->tableModel()->indexAt(1, 1)).center());
        QGuiApplication::clipboard()->setText(clipboard);
        QTest::keyClick(f.grid(), Qt::Key_V, Qt::ControlModifier);
        const auto rowTexts = [&](int row) {
            QStringList texts;
            for (int c = 1; c <= 6; ++c)
                texts << f.cell(row, c);
            while (!texts.isEmpty() && texts.constLast().isEmpty())
                texts.removeLast();
            return texts;
        };
        QCOMPARE(rowTexts(1), row1);
        QCOMPARE(rowTexts(2), row2);
    }

    // A dropped URL with %00 in it names a file with a NUL: it is refused with the usual message
    // before the system sees it, and the documents stay as they were.
    void droppedNamesWithNulAreRefused()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("filename passed to function")));
        UiFixture f;
        MainWindow &window = f.start();
        f.setCells(1, {"kept", "1", "2", "3"});
        for (const char *name : {"a%00b.qvd", "a%00b.txt", "%00.qvd"}) {
            QMimeData data;
            data.setUrls({QUrl(QStringLiteral("file://") + f.dir.path() + QLatin1Char('/') + QLatin1String(name))});
            QVERIFY(data.urls().constFirst().toLocalFile().contains(QChar(0)));
            QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &enter);
            QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &dropped);
            QCoreApplication::processEvents();
        }
        QCOMPARE(f.prompt.messages.size(), 3);
        QCOMPARE(window.dataWindows().size(), 1);
        QCOMPARE(f.cell(1, 1), QStringLiteral("kept"));
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // No line field of the dialogs takes more than its texts can keep (the longest, a column
    // title, is 99 characters), nor control characters.
    void everyDialogFieldKeepsToALimit_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("data options") << "data options";
        QTest::newRow("triangle options") << "triangle options";
        QTest::newRow("text input") << "text input";
    }
    void everyDialogFieldKeepsToALimit()
    {
        QFETCH(QString, dialog);
        Document document(UserLocale::point());
        const auto noFont = [](QWidget *, const ChosenFont &) { return std::optional<ChosenFont>(); };
        std::unique_ptr<QDialog> shown;
        if (dialog == QLatin1String("data options")) {
            auto options = std::make_unique<DataOptionsDialog>(nullptr, noFont);
            options->prepare(document);
            shown = std::move(options);
        } else if (dialog == QLatin1String("triangle options")) {
            static CopySettings copySettings;
            auto options = std::make_unique<TriangleOptionsDialog>(copySettings, nullptr,
                                                                   OptionsDialogChoosers{noFont, chooseColorInDialog});
            options->prepare(document);
            shown = std::move(options);
        } else {
            shown = std::make_unique<TextInputDialog>();
        }
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
        pasteJunkIntoEveryField(shown.get(), 99);
    }

    // Junk with NUL bytes pasted into the name field of Qt's own file dialogs reached the file
    // system as it was typed ("Broken filename passed to function", 21 times); the field now takes
    // one line of a path's length, and what the dialog gives back holds no NUL.
    void fileDialogsTakeNoJunkNames_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("open") << "open";
        QTest::newRow("save as") << "save as";
        QTest::newRow("import") << "import";
    }
    void fileDialogsTakeNoJunkNames()
    {
        QFETCH(QString, dialog);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("filename passed to function")));
        QTemporaryDir dir;
        QtUserDialogs dialogs;
        QString typed;
        QTimer::singleShot(0, this, [&] {
            auto *fileDialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(fileDialog);
            fileDialog->setDirectory(dir.path());
            auto *name = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setFocus();
            QGuiApplication::clipboard()->setText(junkLine());
            QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
            // Keys that carry a NUL, as a monkey's do.
            QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString::fromLatin1("\0a\0", 3), Qt::NoModifier);
            QCoreApplication::processEvents();
            typed = name->text();
            // An open dialog would stop at a file that is not there; the save dialog takes the name.
            if (dialog == QLatin1String("save as"))
                QTest::keyClick(name, Qt::Key_Return);
            if (fileDialog->isVisible())
                fileDialog->reject();
        });
        std::optional<QString> chosen;
        if (dialog == QLatin1String("open")) {
            if (const std::optional<OpenChoice> choice = dialogs.chooseDocumentToOpen(nullptr))
                chosen = choice->fileName;
        } else if (dialog == QLatin1String("save as")) {
            chosen = dialogs.chooseSaveName(nullptr, dir.filePath(QStringLiteral("survey")));
        } else {
            chosen = dialogs.chooseTextFileToImport(nullptr);
        }
        QVERIFY(!typed.isEmpty());
        QVERIFY2(typed.size() <= 4096, qPrintable(QString::number(typed.size())));
        QVERIFY(!holdsControls(typed));
        if (chosen)
            QVERIFY(!chosen->contains(QChar(0)));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_MAIN(BadInputTest)
#include "bad_input_test.moc"
