// The windows' texts go through the program's translation: with a translation installed that
// marks what it translates, every caption, tip, message and list entry a user reads shows marked.
// A text built without tr(), or translated under a context that is not the program's (an
// unqualified class name, say), shows unmarked.

#include "core/classification_template.h"
#include "core/editing_commands.h"
#include "files/document_file.h"
#include "ui/about_box.h"
#include "ui/data_options_dialog.h"
#include "ui/image_window.h"
#include "ui/point_info.h"
#include "ui/program_windows.h"
#include "ui/symbol_chooser.h"
#include "ui/text_input_dialog.h"
#include "ui/triangle_options_dialog.h"
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QToolButton>
#include <QTranslator>

#include <cstring>
#include <functional>
#include <map>

namespace quarvel::test {

namespace {

// The contexts of the program's own texts: its classes' qualified names, and the contexts of the
// texts that lower layers and free functions mark. Qt's own texts (contexts "QMessageBox", ...)
// stay unmarked.
bool isProgramContext(const char *context)
{
    // A context from this list passes only on an exact match, so "Messages" is a program context
    // but "MessagesBox" is not.
    static const char *const kFreeContexts[] = {"Messages",    "FileTypes",   "UndoCommand",
                                                "UndoActions", "UserDialogs", "FontDialog"};
    // Comparing just the first 9 characters accepts every class anywhere under the program's
    // namespace, nested ones included. An unqualified class name fails here and passes only if it
    // equals one of the free contexts.
    if (std::strncmp(context, "quarvel::", 9) == 0)
        return true;
    for (const char *free : kFreeContexts) {
        if (std::strcmp(context, free) == 0)
            return true;
    }
    return false;
}

// Wraps text in the single angle quotes U+2039 and U+203A. The expected values in knownTexts are
// built with the same function, so the File menu is expected to read "‹&File›".
QString marked(const QString &text)
{
    return QStringLiteral("\u2039") + text + QStringLiteral("\u203a");
}

// Answers every lookup in a program context with the source text marked. It returns a null string
// for any other context, and Qt then keeps the source text as it was, which is how Qt's own texts
// stay unmarked.
class MarkingTranslator final : public QTranslator
{
public:
    // A QTranslator that loaded no file reports itself empty, and
    // QCoreApplication::installTranslator then returns false, which initTestCase would fail on.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // A null context, a null or empty source text, and a foreign context all give no
        // translation. The empty-text check also keeps an empty caption from turning into a bare
        // pair of marks.
        if (!context || !sourceText || !*sourceText || !isProgramContext(context))
            return {};
        return marked(QString::fromUtf8(sourceText));
    }
};

// Both marks only have to occur somewhere in the text, so a text that embeds a translated part
// counts as translated as a whole.
bool isMarked(const QString &text)
{
    return text.contains(QChar(0x2039)) && text.contains(QChar(0x203a));
}

// Numbers, marks such as "-" and "+", and empty texts are not words to translate.
bool isWords(const QString &text)
{
    // At least one ASCII letter makes a text worth checking: "12", "-" and "" are skipped, but
    // "x2" is checked.
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

struct Sweep
{
    // Each entry names the owner, the kind of text and the text itself, for example "applyButton
    // button: Apply", so a failure points at the control.
    QStringList untranslated; // "objectName what: text"
    // A count of marked texts; everyTextOfAWindowIsTranslated requires it to be above zero.
    int translated = 0;
};

// The texts a user reads in window, leaving out the widgets named in `ownTexts` (they show the
// document's texts, fonts or the product's name).
Sweep sweepTexts(QWidget *window, const QStringList &ownTexts)
{
    Sweep sweep;
    // Every text goes through check. It drops non-words and texts whose owner's objectName is
    // listed in ownTexts, counts the marked ones, and records the rest.
    const auto check = [&](const QObject *owner, const QString &what, const QString &text) {
        if (!isWords(text) || ownTexts.contains(owner->objectName()))
            return;
        if (isMarked(text))
            ++sweep.translated;
        else
            sweep.untranslated << QStringLiteral("%1 %2: %3").arg(owner->objectName(), what, text);
    };
    // The title is read from the window itself. The window is then also put at the front of the
    // widget list, so its own tips and its label, button or menu texts are checked like any
    // child's.
    check(window, QStringLiteral("title"), window->windowTitle());
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : std::as_const(widgets)) {
        // Qt's own parts of a window (a sub-window's system menu, a scroll bar's menu) carry Qt's texts.
        if (widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // A dialog the window owns is a window of its own, swept on its own.
        if (widget->window() != window && qobject_cast<QDialog *>(widget->window()))
            continue;
        check(widget, QStringLiteral("tip"), widget->toolTip());
        check(widget, QStringLiteral("status tip"), widget->statusTip());
        if (const auto *label = qobject_cast<QLabel *>(widget))
            check(label, QStringLiteral("label"), label->text());
        if (const auto *button = qobject_cast<QAbstractButton *>(widget))
            check(button, QStringLiteral("button"), button->text());
        if (const auto *box = qobject_cast<QGroupBox *>(widget))
            check(box, QStringLiteral("group"), box->title());
        // Tab texts are credited to the tab bar's parent, usually its QTabWidget, so ownTexts can
        // name that parent. A bar with no parent answers for itself.
        if (const auto *tabs = qobject_cast<QTabBar *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                check(tabs->parentWidget() ? tabs->parentWidget() : tabs, QStringLiteral("tab"), tabs->tabText(i));
        }
        // An editable combo holds what the user types, so only the entries of fixed lists are
        // checked.
        if (const auto *list = qobject_cast<QComboBox *>(widget); list && !list->isEditable()) {
            for (int i = 0; i < list->count(); ++i)
                check(list, QStringLiteral("entry"), list->itemText(i));
        }
        // Only read-only plain-text edits show the program's text; editable ones hold what the
        // user entered.
        if (const auto *text = qobject_cast<QPlainTextEdit *>(widget); text && text->isReadOnly())
            check(text, QStringLiteral("text"), text->toPlainText());
        if (const auto *menu = qobject_cast<QMenu *>(widget))
            check(menu, QStringLiteral("menu"), menu->title());
    }
    // The program's commands are the named actions; unnamed ones are Qt's or list documents.
    for (const QAction *action : window->findChildren<QAction *>()) {
        // Unnamed actions and Qt's "qt_" actions are skipped. Everything else found under the
        // window, menus included, has all four of its texts checked.
        if (action->objectName().isEmpty() || action->objectName().startsWith(QLatin1String("qt_")))
            continue;
        check(action, QStringLiteral("caption"), action->text());
        check(action, QStringLiteral("tip"), action->toolTip());
        check(action, QStringLiteral("status tip"), action->statusTip());
        // When no icon text is set, QAction derives it from text(), so a marked caption also gives
        // a marked icon text.
        check(action, QStringLiteral("button text"), action->iconText());
    }
    return sweep;
}

// The program's windows, each built once the translation is installed.
struct Windows
{
    // Members are built in declaration order. The fixture therefore exists before the dialogs, and
    // all of them are built after initTestCase has installed the translator.
    UiFixture ui;
    std::unique_ptr<ProgramWindows> program;
    SymbolChooser symbolChooser;
    TextInputDialog textInput;
    AboutBox aboutBox;
    PointInfo pointInfo;

    Windows()
    {
        // The fixture must be started first: ProgramWindows is built on the main window it
        // creates.
        ui.start();
        program = std::make_unique<ProgramWindows>(*ui.window);
        // The triangle options dialog is prepared on the fixture's document, so its controls are
        // filled before any case reads them.
        program->triangleOptions().prepare(ui.document());
    }

    ImageWindow *imageWindow()
    {
        // Triggering the show-image command creates the image window, so program->imageWindow()
        // has a window to return.
        ui.trigger("windowShowImage");
        return program->imageWindow();
    }

    // Index 0 is the first menu of the main window's menu bar.
    QString menuTitle(int index) const { return ui.window->menuBar()->actions().at(index)->text(); }
    QString caption(const char *command) const { return ui.command(command)->text(); }
    template <typename W>
    static W *child(const QWidget &window, const char *name)
    {
        // The child is looked up by objectName. If it is missing, a warning names it and null is
        // returned.
        auto *widget = window.findChild<W *>(QLatin1String(name));
        if (!widget)
            qWarning("no %s", name);
        return widget;
    }
};

// name labels the data row, shown reads one text from freshly built windows, and expected is that
// text as the marking translator renders it.
struct KnownText
{
    const char *name;
    std::function<QString(Windows &)> shown;
    QString expected;
};

const std::vector<KnownText> &knownTexts()
{
    // A function-local static, so the _data function and the test function see the same list in
    // the same order, and a row's index always selects the same case.
    static const std::vector<KnownText> cases = {
        {"main window menu", [](Windows &w) { return w.menuTitle(0); }, marked(QStringLiteral("&File"))},
        {"main window command, typo kept", [](Windows &w) { return w.caption("pasteOverwrite"); },
         marked(QStringLiteral("Overwite data"))},
        {"tool bar tip", [](Windows &w) { return w.ui.command("windowShowImage")->toolTip(); },
         marked(QStringLiteral("Show image window"))},
        {"status bar", [](Windows &w) { return w.ui.statusText(); },
         marked(QStringLiteral("Number of valid samples = 0"))},
        {"options dialog button",
         [](Windows &w) {
             return Windows::child<QAbstractButton>(w.program->triangleOptions(), "applyButton")->text();
         },
         marked(QStringLiteral("&Apply"))},
        {"options dialog list entry",
         [](Windows &w) {
             // Entry 3 is the fourth axis entry; the axis lists in the options test use index 3
             // for the down axis as well.
             return Windows::child<QComboBox>(w.program->triangleOptions(), "columnAxis1")->itemText(3);
         },
         marked(QStringLiteral("Down Axis"))},
        {"data options label",
         [](Windows &w) {
             const QWidget *edit = Windows::child<QWidget>(w.program->dataOptions(), "dataColumn1");
             // The label is found through its buddy, the dataColumn1 edit, rather than by a name
             // of its own. If no label has that buddy, an empty string is returned, and it fails
             // the comparison.
             for (const QLabel *label : w.program->dataOptions().findChildren<QLabel *>()) {
                 if (label->buddy() == edit)
                     return label->text();
             }
             return QString();
         },
         marked(QStringLiteral("Data Column #1"))},
        {"image window tool tip",
         [](Windows &w) { return Windows::child<QToolButton>(*w.imageWindow(), "zoomIn")->toolTip(); },
         marked(QStringLiteral("Zoom more"))},
        {"symbol chooser check box",
         [](Windows &w) { return Windows::child<QAbstractButton>(w.symbolChooser, "sizeForGroupOnly")->text(); },
         marked(QStringLiteral("Each point can have a diferent size"))},
        {"about box version", [](Windows &w) { return Windows::child<QLabel>(w.aboutBox, "version")->text(); },
         marked(QStringLiteral("Version %1")).arg(QStringLiteral("4.5a"))},
        {"undo caption names its command",
         [](Windows &w) {
             // The cell edit puts a "Typing" command on the history. Both the undo caption and the
             // command's name must come through translation, so the expected text nests one marked
             // text inside another.
             undoable::setCellText(w.ui.document(), 1, 1, u"Granite");
             // Pending events are run so any caption change posted by the edit has happened before
             // the caption is read.
             QCoreApplication::processEvents();
             return w.caption("editUndo");
         },
         marked(QStringLiteral("Undo %1")).arg(marked(QStringLiteral("Typing")))},
        {"message box text and caption",
         [](Windows &w) {
             undoable::setCellText(w.ui.document(), 1, 1, u"Granite");
             // With unsaved data, closing the main window makes it ask first. The first message
             // the scripted prompt recorded is read, and its text and caption are joined with '|'
             // so one comparison checks both.
             w.ui.window->close();
             const ScriptedPrompt::Message shown = w.ui.prompt.messages.value(0);
             return shown.text + QLatin1Char('|') + shown.caption;
         },
         marked(QStringLiteral("There are unsaved data. Exit anyway?")) + QLatin1Char('|')
             + marked(QStringLiteral("Warning"))},
        {"message of the file layer",
         [](Windows &w) {
             // A file whose content is not a document is written into the fixture's folder and
             // opened through the scripted open choice. Only the first line of the resulting
             // message is compared.
             QFile bad(w.ui.path(QStringLiteral("bad.qvd")));
             if (bad.open(QIODevice::WriteOnly))
                 bad.write("not a document");
             bad.close();
             w.ui.dialogs.open = OpenChoice{bad.fileName(), OpenFileType::Current};
             w.ui.trigger("fileOpen");
             return w.ui.prompt.messages.value(0).text.section(QLatin1Char('\n'), 0, 0);
         },
         marked(kInvalidFileMessage)},
        {"file dialog filter", [](Windows &) { return openFilters().value(0); },
         marked(QStringLiteral("Quarvel 3.0 files")) + QStringLiteral(" (*.qvd)")},
    };
    return cases;
}

} // namespace

// The translator is a member, so it lives for the whole run. It is installed before any row builds
// windows and removed after the last one.
class TranslationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(QCoreApplication::installTranslator(&m_translator)); }
    void cleanupTestCase() { QCoreApplication::removeTranslator(&m_translator); }

    void knownTextsShowTheirTranslation_data()
    {
        QTest::addColumn<int>("index");
        // Each row is named after its case and carries only the case's index into knownTexts.
        for (std::size_t i = 0; i < knownTexts().size(); ++i)
            QTest::newRow(knownTexts()[i].name) << static_cast<int>(i);
    }
    void knownTextsShowTheirTranslation()
    {
        QFETCH(int, index);
        const KnownText &known = knownTexts().at(static_cast<std::size_t>(index));
        // Each row gets new windows, so the edits made by the undo and close cases never reach
        // another case.
        Windows windows;
        QCOMPARE(known.shown(windows), known.expected);
    }

    void everyTextOfAWindowIsTranslated_data()
    {
        QTest::addColumn<QString>("window");
        // Widgets that show the document's own texts, font names or the product's name.
        QTest::addColumn<QStringList>("ownTexts");
        // The Templates menu lists each template by its own title.
        QStringList templateItems;
        // Template actions are named "template:" followed by the template's name, and they show
        // the template's own title, so they are listed as own texts.
        for (const TemplateEntry &entry : availableTemplates())
            templateItems << QStringLiteral("template:") + entry.name;
        QTest::newRow("main window") << QStringLiteral("main") << templateItems;
        QTest::newRow("triangle options")
            << QStringLiteral("triangleOptions")
            << QStringList{QStringLiteral("columnTitle1"),      QStringLiteral("columnTitle2"),
                           QStringLiteral("columnTitle3"),      QStringLiteral("columnTitle4"),
                           QStringLiteral("sampleLabelSample"), QStringLiteral("axisLabelSample"),
                           QStringLiteral("numberSample"),      QStringLiteral("legendSample")};
        QTest::newRow("data options") << QStringLiteral("dataOptions")
                                      << QStringList{QStringLiteral("dataSample"), QStringLiteral("groupsSample")};
        QTest::newRow("symbol chooser") << QStringLiteral("symbolChooser")
                                        << QStringList{QStringLiteral("symbolFontList")};
        QTest::newRow("text input") << QStringLiteral("textInput") << QStringList{};
        QTest::newRow("about box") << QStringLiteral("aboutBox") << QStringList{QStringLiteral("productName")};
        QTest::newRow("point information") << QStringLiteral("pointInfo") << QStringList{};
        // Its title is the document's caption, the read-out captions are the document's column titles.
        QTest::newRow("image window") << QStringLiteral("image")
                                      << QStringList{QStringLiteral("imageWindow"), QStringLiteral("bottomCaption"),
                                                     QStringLiteral("leftCaption"), QStringLiteral("rightCaption"),
                                                     QStringLiteral("downCaption")};
    }
    void everyTextOfAWindowIsTranslated()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, ownTexts);
        Windows windows;
        // The image window is not in this map: it exists only once its command has been triggered.
        const std::map<QString, QWidget *> byName = {
            {QStringLiteral("main"), windows.ui.window.get()},
            {QStringLiteral("triangleOptions"), &windows.program->triangleOptions()},
            {QStringLiteral("dataOptions"), &windows.program->dataOptions()},
            {QStringLiteral("symbolChooser"), &windows.symbolChooser},
            {QStringLiteral("textInput"), &windows.textInput},
            {QStringLiteral("aboutBox"), &windows.aboutBox},
            {QStringLiteral("pointInfo"), &windows.pointInfo}};
        // byName.at throws std::out_of_range for a window name that is not in the map.
        QWidget *shown = window == QLatin1String("image") ? windows.imageWindow() : byName.at(window);
        QVERIFY(shown);
        const Sweep sweep = sweepTexts(shown, ownTexts);
        // A sweep that found no translated text would pass without looking at the window.
        QVERIFY(sweep.translated > 0);
        // On failure, every untranslated text is reported, one per line.
        QVERIFY2(sweep.untranslated.isEmpty(), qPrintable(sweep.untranslated.join(QLatin1Char('\n'))));
    }

private:
    MarkingTranslator m_translator;
};

} // namespace quarvel::test

// QTEST_MAIN builds the application object and runs the slots in order. The translator is
// therefore installed only after the application exists.
QTEST_MAIN(quarvel::test::TranslationTest)
#include "translation_test.moc"
