// "Import data…" driven as a user drives it: the file dialog answered by a script, the import
// dialog's controls set, typed into and clicked, OK and Cancel, the progress dialog's Cancel, and
// a file dropped onto the main window.

#include "ui_fixture.h"

#include "core/distinct_styles.h"
#include "files/workbook_builder.h"
#include "ui/import_run.h"
#include "ui/import_source.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QUrl>

using namespace quarvel;
using namespace quarvel::test;

namespace {

// Writes the bytes over anything already at `path`; the file is closed when `file` leaves scope,
// so the bytes are on disk before the caller hands the path on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Soil texture as published: a header, a site, three fractions and a sample name; one fraction
// was not determined.
const QByteArray kSoils = "Site,Sand,Clay,Silt,Sample\n"
                          "North,20,30,50,n1\n"
                          "South,60,10,30,s1\n"
                          "North,n.d.,40,40,n2\n";

// The import dialog as the user sees it, its controls found by their names.
struct DialogDriver
{
    // Null when the named dialog was not found. Every lookup then yields null, and each accessor
    // below dereferences what it gets without a check.
    QDialog *dialog = nullptr;

    // Finds a child of any depth by its object name. A missing name, or a null dialog, gives null
    // and a warning, so a renamed control shows up in the log by name.
    template <typename T = QWidget>
    T *control(const char *name) const
    {
        T *widget = dialog ? dialog->findChild<T *>(QLatin1String(name)) : nullptr;
        if (!widget)
            qWarning("no control %s", name);
        return widget;
    }
    QComboBox *combo(const char *name) const { return control<QComboBox>(name); }
    // Reads a QLabel's text. The problem labels, the summary and the file name are all checked
    // through this, and an empty text means the dialog has nothing to report there.
    QString text(const char *name) const { return control<QLabel>(name)->text(); }
    QPushButton *okButton() const { return control<QDialogButtonBox>("buttons")->button(QDialogButtonBox::Ok); }
    QAbstractItemModel *preview() const { return control<QTableView>("preview")->model(); }
    // Column headings of the preview. When titles are off they read "#1", "#2", … by position from
    // 1.
    QString previewTitle(int column) const { return preview()->headerData(column, Qt::Horizontal).toString(); }
    // Display text of a preview cell. Row 0 is the first data row, so the title line is never
    // addressed here.
    QString previewCell(int row, int column) const { return preview()->index(row, column).data().toString(); }

    // Picks an entry of a list as a click on it does.
    void choose(const char *name, const QString &entry) const
    {
        // findText needs an exact match of the shown entry; -1 fails the check with the entry as
        // its message. Setting the current index emits the same change signals a click does, and
        // processEvents lets the dialog re-read before the caller looks at the preview.
        QComboBox *box = combo(name);
        const int index = box->findText(entry);
        QVERIFY2(index >= 0, qPrintable(entry));
        box->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }
    // Replaces what a part field holds by typing.
    void type(const char *name, const QString &text) const
    {
        // Part fields are editable combo boxes, so typing goes to their line edit. Select-all plus
        // Delete empties the field first. Keys are then sent one by one, so the dialog sees edits
        // as from a keyboard; an empty `text` leaves the field empty.
        QLineEdit *edit = combo(name)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QCoreApplication::processEvents();
    }
    // Fails at once if OK is disabled rather than clicking a dead button. After the click, the
    // DeferredDelete flush removes a dialog closed with deleteLater, so a later findChild for
    // "importDialog" finds nothing.
    void clickOk() const
    {
        QVERIFY(okButton()->isEnabled());
        QTest::mouseClick(okButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// File > Import data…, the file dialog answered with `path`.
DialogDriver openImport(UiFixture &f, const QString &path)
{
    // The scripted file dialog must hold its answer before the command runs, since the command
    // asks for the file as soon as it is triggered. The returned driver's dialog is null if no
    // import dialog appeared.
    f.dialogs.dataFile = path;
    f.trigger("fileImportData");
    return DialogDriver{f.window->findChild<QDialog *>(QStringLiteral("importDialog"))};
}

// Places the file in the fixture's own directory, so each test reads only what it wrote.
QString importFile(UiFixture &f, const QString &name, const QByteArray &bytes)
{
    const QString path = f.path(name);
    writeFile(path, bytes);
    return path;
}

// Reads a document cell the way the document itself parses numbers. A cell that is not a number
// gives -1, so a comparison with the positive values these tests expect fails visibly.
double numberIn(UiFixture &f, int row, int column)
{
    const ParsedNumber number = f.document().parseNumber(f.cell(row, column));
    return number.ok ? number.value : -1;
}

// A workbook of two sheets, a note first and the soils second, as .xlsx or .ods.
QByteArray soilWorkbook(const QString &kind)
{
    // The same titles and first two rows as kSoils, without the "n.d." row, so every imported row
    // is valid.
    const QStringList titles{"Site", "Sand", "Clay", "Silt", "Sample"};
    const QList<QStringList> rows{{"North", "20", "30", "50", "n1"}, {"South", "60", "10", "30", "s1"}};
    const auto isNumber = [](const QString &text) {
        bool number = false;
        text.toDouble(&number);
        return number;
    };
    if (kind == QLatin1String("xlsx")) {
        // Cell references combine a column letter with a 1-based row number; row 2, column 1 gives
        // "B2". Numbers go in <v>. Text is written as inline strings, so the workbook needs no
        // shared-string part.
        const auto cell = [&](int row, int column, const QString &text) {
            const QString name = QChar(u'A' + column) + QString::number(row);
            return isNumber(text)
                ? QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(name, text)
                : QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(name, text);
        };
        QString data;
        // r runs from 0 to rows.size() inclusive. r == 0 writes the titles and r == 1..2 write the
        // data rows. Spreadsheet rows count from 1, hence r + 1.
        for (int r = 0; r <= rows.size(); ++r) {
            const QStringList &texts = r == 0 ? titles : rows.at(r - 1);
            data += QStringLiteral("<row r=\"%1\">").arg(r + 1);
            for (int c = 0; c < texts.size(); ++c)
                data += cell(r + 1, c, texts.at(c));
            data += QStringLiteral("</row>");
        }
        // Notes comes first and holds a single text cell. The dialog therefore opens on a sheet
        // where no part can be mapped, which aWorkbookSheetIsChosenAndImported relies on.
        Xlsx xlsx;
        xlsx.sheets = {{QStringLiteral("Notes"),
                        QStringLiteral("<row r=\"1\">") + cell(1, 0, "Measured in 2020") + QStringLiteral("</row>")},
                       {QStringLiteral("Soils"), data}};
        return xlsx.bytes();
    }
    // An ODS float cell carries its value in office:value and its shown text in text:p; both are
    // the same digits here.
    const auto cell = [&](const QString &text) {
        return isNumber(text) ? QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"%1\">"
                                               "<text:p>%1</text:p></table:table-cell>")
                                    .arg(text)
                              : QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p>"
                                               "</table:table-cell>")
                                    .arg(text);
    };
    QString data;
    // ODS rows have no explicit number; their order alone places them, title row first.
    for (int r = 0; r <= rows.size(); ++r) {
        data += QStringLiteral("<table:table-row>");
        for (const QString &text : r == 0 ? titles : rows.at(r - 1))
            data += cell(text);
        data += QStringLiteral("</table:table-row>");
    }
    return odsOf(
        {{QStringLiteral("Notes"),
          QStringLiteral("<table:table-row>") + cell("Measured in 2020") + QStringLiteral("</table:table-row>")},
         {QStringLiteral("Soils"), data}});
}

} // namespace

// Each slot builds and starts its own UiFixture, so no state, file or open dialog carries over
// from one test to the next.
class ImportDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void theFileMenuAndTheToolBarOpenTheDialog()
    {
        UiFixture f;
        f.start();
        const QString path = importFile(f, "soils.csv", kSoils);
        // Cancel in the file dialog opens nothing.
        f.trigger("fileImportData");
        QVERIFY(!f.window->findChild<QDialog *>(QStringLiteral("importDialog")));

        f.dialogs.dataFile = path;
        // This time the tool bar button opens the dialog. The driver is built directly because
        // openImport goes through the command instead.
        auto *button = f.window->findChild<QWidget *>(QStringLiteral("fileImportDataButton"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        const DialogDriver d{f.window->findChild<QDialog *>(QStringLiteral("importDialog"))};
        QVERIFY(d.dialog && d.dialog->isVisible());
        QCOMPARE(d.dialog->windowTitle(), QStringLiteral("Import data"));
        // Only the end is compared, since the label shows the whole path in native separators (see
        // the drop test).
        QVERIFY(d.text("fileName").endsWith(QStringLiteral("soils.csv")));
        // Import data is at hand without any document open.
        f.trigger("windowClose");
        QVERIFY(f.window->dataWindows().isEmpty());
        QVERIFY(f.command("fileImportData")->isEnabled());
    }

    void theControlsShowWhatTheFileHolds_data()
    {
        // Each row gives the file, the delimiter and decimal separator the dialog should guess,
        // the preview's titles and first row, and the six mapping entries.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("decimalSeparator");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("firstRow");
        QTest::addColumn<QStringList>("mapping"); // group, parts, label as the controls show them

        const QStringList soilTitles{"Site", "Sand", "Clay", "Silt", "Sample"};
        // Sample has text cells, so it becomes the label. The three fractions fill three parts,
        // and the fourth part stays empty.
        const QStringList soilMapping{"Site", "Sand", "Clay", "Silt", "", "Sample"};
        QTest::newRow("comma, header") << "soils.csv" << kSoils << "Comma"
                                       << "Point" << soilTitles << QStringList{"North", "20", "30", "50", "n1"}
                                       << soilMapping;
        // The decimal commas inside fields ("20,5") go with semicolon delimiters. The preview
        // keeps the cells' raw text, so it shows "20,5", not 20.5.
        QTest::newRow("semicolon, decimal comma")
            << "soils.csv" << QByteArray("Site;Sand;Clay;Silt;Sample\nNorth;20,5;30;49,5;n1\nSouth;60;10,25;29,75;s1\n")
            << "Semicolon"
            << "Comma" << soilTitles << QStringList{"North", "20,5", "30", "49,5", "n1"} << soilMapping;
        QTest::newRow("TAB") << "soils.tsv" << QByteArray("Site\tSand\tClay\tSilt\tSample\nNorth\t20\t30\t50\tn1\n")
                             << "TAB"
                             << "Point" << soilTitles << QStringList{"North", "20", "30", "50", "n1"} << soilMapping;
        // A quoted comma stays inside one cell, and a doubled quote inside quotes reads as a
        // single quote character.
        QTest::newRow("quoted delimiter, doubled quote")
            << "soils.csv"
            << QByteArray(
                   "\"Site\",\"Sand\",\"Clay\",\"Silt\",\"Sample\"\n\"North, upper\",20,30,50,\"the \"\"n\"\" one\"\n")
            << "Comma"
            << "Point" << soilTitles << QStringList{"North, upper", "20", "30", "50", "the \"n\" one"} << soilMapping;
        // Four numeric columns fill all four parts, so the down part is mapped and the mapping
        // equals the titles.
        QTest::newRow("diamond") << "water.csv"
                                 << QByteArray("Well,Ca,Mg,Na,Cl,Name\nW1,10,20,30,40,first\nW2,5,5,5,5,second\n")
                                 << "Comma"
                                 << "Point" << QStringList{"Well", "Ca", "Mg", "Na", "Cl", "Name"}
                                 << QStringList{"W1", "10", "20", "30", "40", "first"}
                                 << QStringList{"Well", "Ca", "Mg", "Na", "Cl", "Name"};
    }
    void theControlsShowWhatTheFileHolds()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, delimiter);
        QFETCH(QString, decimalSeparator);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, firstRow);
        QFETCH(QStringList, mapping);
        UiFixture f;
        f.start();
        const DialogDriver d = openImport(f, importFile(f, name, bytes));
        QVERIFY(d.dialog);
        // Every guessed setting is read from the controls as they stand when the dialog opens,
        // before anything is touched.
        QCOMPARE(d.combo("delimiter")->currentText(), delimiter);
        QCOMPARE(d.combo("decimalSeparator")->currentText(), decimalSeparator);
        QCOMPARE(d.combo("encoding")->currentText(), QStringLiteral("UTF-8"));
        QVERIFY(d.control<QCheckBox>("hasTitles")->isChecked());
        QCOMPARE(d.control<QSpinBox>("titleLine")->value(), 1);
        QCOMPARE(d.preview()->columnCount(), titles.size());
        for (int column = 0; column < titles.size(); ++column) {
            QCOMPARE(d.previewTitle(column), titles.at(column));
            QCOMPARE(d.previewCell(0, column), firstRow.at(column));
        }
        // The mapping controls in order: group, bottom, left, right, down, label.
        QCOMPARE(d.combo("groupColumn")->currentText(), mapping.at(0));
        QCOMPARE(d.combo("bottomPart")->currentText(), mapping.at(1));
        QCOMPARE(d.combo("leftPart")->currentText(), mapping.at(2));
        QCOMPARE(d.combo("rightPart")->currentText(), mapping.at(3));
        QCOMPARE(d.combo("downPart")->currentText(), mapping.at(4));
        QCOMPARE(d.combo("labelColumn")->currentText(), mapping.at(5));
        QVERIFY(d.okButton()->isEnabled());
        QVERIFY(d.text("readProblem").isEmpty());
        // A workbook's sheet list has no place in a text file's dialog.
        QVERIFY(!d.combo("sheet")->isVisible());
    }

    void changingTheReadingReadsThePreviewAgain()
    {
        UiFixture f;
        f.start();
        const DialogDriver d = openImport(f, importFile(f, "soils.csv", kSoils));
        // Three data rows are counted; the "n.d." row is the one with a cell that is not a number.
        QCOMPARE(d.text("summary"),
                 QStringLiteral("3 rows will be imported, 1 of them with cells that are not numbers."));

        // Read with semicolons, each line is one cell and no part can be found.
        d.choose("delimiter", "Semicolon");
        // With semicolons none of the file's lines splits, so the whole title line becomes the one
        // title and each data line one cell.
        QCOMPARE(d.preview()->columnCount(), 1);
        QCOMPARE(d.previewTitle(0), QStringLiteral("Site,Sand,Clay,Silt,Sample"));
        QCOMPARE(d.previewCell(0, 0), QStringLiteral("North,20,30,50,n1"));
        QVERIFY(!d.okButton()->isEnabled());
        // No column matches a part, so the bottom part reports a problem and OK stays disabled.
        QVERIFY(!d.text("bottomPartProblem").isEmpty());

        // "Other" waits for its character.
        d.choose("delimiter", "Other");
        QVERIFY(d.control<QLineEdit>("otherDelimiter")->isEnabled());
        // While the Other field is empty there is no delimiter to read with, so a read problem
        // shows.
        QVERIFY(!d.text("readProblem").isEmpty());
        QVERIFY(!d.okButton()->isEnabled());
        // Typing a comma re-reads the file into five columns, and the parts are found again, Silt
        // on the right.
        QTest::keyClicks(d.control<QLineEdit>("otherDelimiter"), QStringLiteral(","));
        QCoreApplication::processEvents();
        QVERIFY(d.text("readProblem").isEmpty());
        QCOMPARE(d.preview()->columnCount(), 5);
        QCOMPARE(d.combo("rightPart")->currentText(), QStringLiteral("Silt"));
        QVERIFY(d.okButton()->isEnabled());

        // Without titles the first line is a row like the others, and the columns go by number.
        d.control<QCheckBox>("hasTitles")->click();
        QCOMPARE(d.previewTitle(1), QStringLiteral("#2"));
        QCOMPARE(d.previewCell(0, 1), QStringLiteral("Sand"));
        QCOMPARE(d.preview()->rowCount(), 4);
        QVERIFY(d.control<QSpinBox>("rowsToSkip")->isEnabled());
        QVERIFY(!d.control<QSpinBox>("titleLine")->isEnabled());
        // Skipping the title line leaves three rows again.
        d.control<QSpinBox>("rowsToSkip")->setValue(1);
        QCOMPARE(d.preview()->rowCount(), 3);
        QCOMPARE(d.previewCell(0, 0), QStringLiteral("North"));

        // Titles on line 2: the first sample's line titles the columns.
        d.control<QCheckBox>("hasTitles")->click();
        QCOMPARE(d.control<QSpinBox>("titleLine")->value(), 2);
        QCOMPARE(d.previewTitle(0), QStringLiteral("North"));
        QCOMPARE(d.preview()->rowCount(), 2);
    }

    void partsAreColumnsOrSumsOfThem_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        // Each row's value is the first row's left part once `typed` is applied to Na 23, K 3.9,
        // Ca 40, Mg 24.3.
        QTest::addColumn<double>("first"); // the first row's left part after the import

        // Na 23, K 3.9, Ca 40, Mg 24.3 in the first row.
        QTest::newRow("a column") << "Ca" << true << 40.0;
        // Columns by number count from 1, and Well is #1, so #3 is K, giving 3.9.
        QTest::newRow("a column by number") << "#3" << true << 3.9;
        QTest::newRow("a sum") << "Na+K" << true << 26.9;
        QTest::newRow("a factor") << "0.5*Ca" << true << 20.0;
        QTest::newRow("a divisor") << "Ca/20" << true << 2.0;
        // Terms are weighted one by one and then summed: 40/20 + 0.5*24.3 = 2 + 12.15 = 14.15.
        QTest::newRow("a sum of weighted terms") << "Ca/20+0.5*Mg" << true << 14.15;
        // Each invalid row names something the parser cannot resolve: a column that is absent, a
        // sum with no last term, or a factor that is not a number.
        QTest::newRow("a missing column") << "Fe" << false << 0.0;
        QTest::newRow("a sum cut short") << "Na+" << false << 0.0;
        QTest::newRow("a factor that is no number") << "x*Ca" << false << 0.0;
    }
    void partsAreColumnsOrSumsOfThem()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(double, first);
        UiFixture f;
        f.start();
        const DialogDriver d =
            openImport(f, importFile(f, "water.csv", "Well,Na,K,Ca,Mg\nW1,23,3.9,40,24.3\nW2,46,7.8,80,48.6\n"));
        // Bottom, right and down are set explicitly so that only the left part varies between
        // rows.
        d.type("bottomPart", QStringLiteral("Na"));
        d.type("leftPart", typed);
        d.type("rightPart", QStringLiteral("Mg"));
        d.type("downPart", QString());
        QCOMPARE(d.text("leftPartProblem").isEmpty(), valid);
        QCOMPARE(d.okButton()->isEnabled(), valid);
        QVERIFY(d.text("bottomPartProblem").isEmpty());
        QVERIFY(d.text("downPartProblem").isEmpty()); // a triangle leaves it empty
        if (!valid) {
            // With an invalid part there is no summary at all, not even a count of rows.
            QVERIFY(d.text("summary").isEmpty());
            return;
        }
        QCOMPARE(d.text("summary"),
                 QStringLiteral("2 rows will be imported, 0 of them with cells that are not numbers."));
        d.clickOk();
        QCOMPARE(f.window->dataWindows().size(), 2);
        // Document column 3 holds the left part (1 group, 2 bottom, 3 left, 4 right, 5 down, 6
        // label). The 1e-9 tolerance absorbs rounding in sums such as 23 + 3.9.
        QVERIFY(qAbs(numberIn(f, 1, 3) - first) < 1e-9);
        QCOMPARE(f.document().validSamples(), 2);
    }

    void anEmptyRequiredPartIsNamed()
    {
        UiFixture f;
        f.start();
        const DialogDriver d = openImport(f, importFile(f, "soils.csv", kSoils));
        d.type("leftPart", QString());
        // Emptying a required part gives this exact wording, and typing a valid name clears it
        // again.
        QCOMPARE(d.text("leftPartProblem"), QStringLiteral("name a column or a sum of columns"));
        QVERIFY(!d.okButton()->isEnabled());
        d.type("leftPart", QStringLiteral("Clay"));
        QVERIFY(d.text("leftPartProblem").isEmpty());
        QVERIFY(d.okButton()->isEnabled());
    }

    void okImportsIntoANewDocumentAndUndoTakesItBack()
    {
        UiFixture f;
        f.start();
        DataWindow *first = f.active();
        const DialogDriver d = openImport(f, importFile(f, "soils.csv", kSoils));
        // A new document is the preselected target.
        QVERIFY(d.control<QRadioButton>("intoNewDocument")->isChecked());
        d.clickOk();
        QVERIFY(!f.window->findChild<QDialog *>(QStringLiteral("importDialog")));
        QCOMPARE(f.window->dataWindows().size(), 2);
        QVERIFY(f.active() != first);
        QVERIFY(f.prompt.messages.isEmpty());

        // The document's columns 1..6 in order: group, bottom, left, right, an empty down part,
        // and the label.
        const QStringList row1{"North", "20", "30", "50", "", "n1"};
        for (int column = 1; column <= 6; ++column)
            QCOMPARE(f.cell(1, column), row1.at(column - 1));
        // A non-number cell is kept as its text, not dropped or turned into a number.
        QCOMPARE(f.cell(3, 2), QStringLiteral("n.d."));
        // The file's titles title the columns, and so the axes.
        for (int column = 1; column <= 3; ++column) {
            // Part titles 1..3 come from the file's titles, and the grid shows the same title at
            // the same index.
            QCOMPARE(f.document().dataSettings.title(column), QStringList({"Sand", "Clay", "Silt"}).at(column - 1));
            QCOMPARE(f.grid()->model()->headerData(column, Qt::Horizontal).toString(),
                     f.document().dataSettings.title(column));
        }
        // The row with "n.d." is marked by the evaluation instead of drawn.
        QCOMPARE(f.document().validSamples(), 2);
        QCOMPARE(f.statusText(), QStringLiteral("Number of valid samples = 2"));
        // Column 0 holds the evaluation's mark for a row that cannot be drawn, here the "n.d."
        // row.
        QVERIFY(!f.cell(3, 0).isEmpty());
        // Two groups result from the two distinct sites, North and South.
        QCOMPARE(f.document().groupList.size(), 2);
        QVERIFY(f.document().modified);
        // The groups took their styles in a step of their own, after the import.
        QCOMPARE(f.command("editUndo")->text(), QStringLiteral("Undo Distinct styles"));
        // The first undo removes only the styles; the imported cells stay.
        f.trigger("editUndo");
        QCOMPARE(f.cell(1, 1), QStringLiteral("North"));
        QCOMPARE(f.command("editUndo")->text(), QStringLiteral("Undo Import data"));

        // The second undo empties the new document and restores its own title, and the status line
        // follows the sample count back to 0.
        f.trigger("editUndo");
        QCOMPARE(f.cell(1, 1), QString());
        QCOMPARE(f.document().dataSettings.title(1), QStringLiteral("Bottom"));
        QCOMPARE(f.document().validSamples(), 0);
        QCOMPARE(f.statusText(), QStringLiteral("Number of valid samples = 0"));
        // Redo brings the import back, with its two valid samples.
        f.trigger("editRedo");
        QCOMPARE(f.cell(1, 1), QStringLiteral("North"));
        QCOMPARE(f.document().validSamples(), 2);
    }

    void okImportsIntoTheActiveDocument()
    {
        UiFixture f;
        f.start();
        // Rows 1 and 7 leave a gap, so the check that row 7 is gone shows the whole table was
        // replaced, not just the first rows.
        f.setCells(1, {"Old", "1", "1", "1", "", "kept?"});
        f.setCells(7, {"Old", "2", "2", "2"});
        // Evaluates the old rows before the import, so undo can be checked against a known count
        // of 2 valid samples.
        f.document().updateTriangle();
        const DialogDriver d = openImport(f, importFile(f, "soils.csv", kSoils));
        d.control<QRadioButton>("intoActiveDocument")->click();
        d.clickOk();
        QCOMPARE(f.window->dataWindows().size(), 1);
        QCOMPARE(f.cell(1, 1), QStringLiteral("North"));
        QCOMPARE(f.cell(1, 6), QStringLiteral("n1"));
        // The import replaces the rows; nothing of the old table is left below it.
        QCOMPARE(f.cell(7, 1), QString());
        QCOMPARE(f.document().validSamples(), 2);
        QCOMPARE(f.document().dataSettings.title(1), QStringLiteral("Sand"));

        // The import and the styles are two undo steps, so it takes two undos to reach the old
        // table.
        f.trigger("editUndo"); // "Distinct styles"
        f.trigger("editUndo");
        QCOMPARE(f.cell(1, 6), QStringLiteral("kept?"));
        QCOMPARE(f.cell(7, 1), QStringLiteral("Old"));
        // Both old rows come back valid, matching the count evaluated before the import.
        QCOMPARE(f.document().validSamples(), 2);
        QCOMPARE(f.document().dataSettings.title(1), QStringLiteral("Bottom"));
    }

    // "Give each group its own colour and symbol", checked unless the user unchecks it.
    void eachGroupGetsItsOwnStyleUnlessUnchecked_data()
    {
        QTest::addColumn<bool>("distinct");
        QTest::newRow("checked") << true;
        QTest::newRow("unchecked") << false;
    }
    void eachGroupGetsItsOwnStyleUnlessUnchecked()
    {
        QFETCH(bool, distinct);
        UiFixture f;
        f.start();
        const DialogDriver d = openImport(f, importFile(f, "soils.csv", kSoils));
        auto *box = d.control<QCheckBox>("distinctStyles");
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("Give each group its own colour and symbol"));
        QVERIFY(box->isChecked());
        if (!distinct)
            box->click();
        d.clickOk();
        const GroupList &groups = f.document().groupList;
        QCOMPARE(groups.size(), 2);
        // Unchecked, every group keeps a new group's look, the same for all.
        const DistinctStyle first{groups.group(0).color, groups.group(0).symbol};
        for (int g = 0; g < groups.size(); ++g) {
            // Checked, group g must carry distinctStyle(g) by its index.
            const DistinctStyle expected = distinct ? distinctStyle(g) : first;
            QCOMPARE(groups.group(g).color, expected.color);
            QCOMPARE(groups.group(g).symbol, expected.symbol);
        }
        // The undo text shows whether a separate styles step was recorded at all.
        QCOMPARE(f.command("editUndo")->text(),
                 distinct ? QStringLiteral("Undo Distinct styles") : QStringLiteral("Undo Import data"));
    }

    void intoTheActiveDocumentNeedsOne()
    {
        UiFixture f;
        f.start();
        // Closing the only window leaves no active document to import into.
        f.trigger("windowClose");
        const DialogDriver d = openImport(f, importFile(f, "soils.csv", kSoils));
        // With no document open, only "into a new document" can be chosen.
        QVERIFY(!d.control<QRadioButton>("intoActiveDocument")->isEnabled());
        d.clickOk();
        // The new document is the only window, since none was open before.
        QCOMPARE(f.window->dataWindows().size(), 1);
        QCOMPARE(f.cell(2, 1), QStringLiteral("South"));
        // The document commands come back with the document.
        QVERIFY(f.command("fileSaveAs")->isEnabled());
    }

    // What the table cannot hold is cut, and the user is told once the import is done.
    void cutCellsAreReportedAfterTheImport()
    {
        UiFixture f;
        f.start();
        // One hundred characters over the limit, so a cut is certain.
        const QByteArray longLabel(kImportedCellLimit + 100, 'x');
        const DialogDriver d =
            openImport(f, importFile(f, "soils.csv", "Site,Sand,Clay,Silt,Sample\nNorth,20,30,50," + longLabel + "\n"));
        d.clickOk();
        QCOMPARE(f.window->dataWindows().size(), 2);
        // The label is cut to exactly kImportedCellLimit characters, and one message names that
        // limit.
        QCOMPARE(f.cell(1, 6).size(), kImportedCellLimit);
        QCOMPARE(f.prompt.messages.size(), 1);
        QVERIFY2(f.prompt.messages.constFirst().text.contains(QString::number(kImportedCellLimit)),
                 qPrintable(f.prompt.messages.constFirst().text));
    }

    void cancelLeavesEverythingAsItWas()
    {
        UiFixture f;
        f.start();
        f.setCells(1, {"Old", "1", "1", "1"});
        const DialogDriver d = openImport(f, importFile(f, "soils.csv", kSoils));
        // The active document is chosen as the target before cancelling, so Cancel is checked
        // where it could otherwise have replaced existing cells.
        d.control<QRadioButton>("intoActiveDocument")->click();
        QTest::mouseClick(d.control<QDialogButtonBox>("buttons")->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.window->findChild<QDialog *>(QStringLiteral("importDialog")));
        QCOMPARE(f.window->dataWindows().size(), 1);
        QCOMPARE(f.cell(1, 1), QStringLiteral("Old"));
        // No undo step was recorded, so nothing at all was applied.
        QVERIFY(!f.command("editUndo")->isEnabled());
        QVERIFY(f.prompt.messages.isEmpty());
    }

    // Reading that takes a while shows its progress; Cancel there leaves the document as it was.
    void cancellingTheProgressLeavesTheDocument_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape key") << true;
    }
    void cancellingTheProgressLeavesTheDocument()
    {
        QFETCH(bool, escape);
        UiFixture f;
        f.start();
        f.setCells(1, {"Old", "1", "1", "1"});
        // 200000 lines make the read take long enough for the progress dialog to appear.
        QByteArray bytes = "Site,Sand,Clay,Silt\n";
        for (int i = 0; i < 200000; ++i)
            bytes += "North,20,30,50\n";
        const QString path = importFile(f, "many.csv", bytes);

        // Builds the choice the dialog would hand over (comma delimiter, Site as the group, three
        // parts parsed against the titles) and runs the import directly. The names are known
        // columns, so each parse yields a value to dereference.
        DataImportChoice choice;
        choice.path = path;
        choice.text.delimiter = Delimiter::Comma;
        choice.mapping.groupColumn = 0;
        const QStringList titles{"Site", "Sand", "Clay", "Silt"};
        for (const char *part : {"Sand", "Clay", "Silt"})
            choice.mapping.parts.push_back(*parsePartExpression(QString::fromLatin1(part), titles));
        // The zero-interval timer fires on each pass of the event loop that runs while
        // runDataImport reads. `cancelled` ensures only the first visible progress dialog gets a
        // click or an Escape.
        bool cancelled = false;
        QTimer clicker;
        connect(&clicker, &QTimer::timeout, &clicker, [&] {
            auto *progress = f.window->findChild<QProgressDialog *>(QStringLiteral("importProgress"));
            if (progress && progress->isVisible() && !cancelled) {
                cancelled = true;
                if (escape) {
                    QTest::keyClick(progress, Qt::Key_Escape);
                } else {
                    QPushButton *cancel = progress->findChild<QPushButton *>();
                    QVERIFY(cancel);
                    QTest::mouseClick(cancel, Qt::LeftButton);
                }
            }
        });
        clicker.start(0);
        const DataImportOutcome outcome = runDataImport(f.document(), choice, f.window.get(), 0);
        clicker.stop();
        QVERIFY(cancelled);
        // Should the import not report cancelled, the message shows its ok flag and problem
        // reason.
        QVERIFY2(outcome.cancelled, qPrintable(QStringLiteral("%1 %2").arg(outcome.ok).arg(outcome.problem.reason)));
        QVERIFY(!outcome.ok);
        QCOMPARE(f.cell(1, 1), QStringLiteral("Old"));
        QCOMPARE(f.cell(2, 1), QString());
        // A cancelled import leaves no step in the history.
        QVERIFY(!f.document().history.canUndo());
    }

    void aWorkbookSheetIsChosenAndImported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("xlsx") << "xlsx";
        QTest::newRow("ods") << "ods";
    }
    void aWorkbookSheetIsChosenAndImported()
    {
        QFETCH(QString, kind);
        UiFixture f;
        f.start();
        const DialogDriver d = openImport(f, importFile(f, "soils." + kind, soilWorkbook(kind)));
        QVERIFY(d.dialog);
        // Prints the read problem, if any, when the workbook fails to open.
        QVERIFY2(d.text("readProblem").isEmpty(), qPrintable(d.text("readProblem")));
        // A workbook's cells come split and decoded: only the sheet is to choose.
        QVERIFY(d.combo("sheet")->isVisible());
        QVERIFY(!d.combo("delimiter")->isVisible());
        QVERIFY(!d.combo("encoding")->isVisible());
        QStringList sheets;
        for (int i = 0; i < d.combo("sheet")->count(); ++i)
            sheets << d.combo("sheet")->itemText(i);
        QCOMPARE(sheets, (QStringList{"Notes", "Soils"}));
        // The Notes sheet opens first: its one column has no usable title, and no parts can be
        // mapped, so OK is disabled.
        QCOMPARE(d.previewTitle(0), QStringLiteral("#1"));
        QVERIFY(!d.okButton()->isEnabled());

        d.choose("sheet", "Soils");
        QCOMPARE(d.previewTitle(1), QStringLiteral("Sand"));
        // Row 1 is the second data row, the South sample.
        QCOMPARE(d.previewCell(1, 0), QStringLiteral("South"));
        QCOMPARE(d.combo("bottomPart")->currentText(), QStringLiteral("Sand"));
        QCOMPARE(d.combo("labelColumn")->currentText(), QStringLiteral("Sample"));
        QCOMPARE(d.text("summary"),
                 QStringLiteral("2 rows will be imported, 0 of them with cells that are not numbers."));
        d.clickOk();
        QCOMPARE(f.window->dataWindows().size(), 2);
        QCOMPARE(f.cell(2, 1), QStringLiteral("South"));
        // South's Sand was stored as a numeric cell, and it reads back as 60.
        QCOMPARE(numberIn(f, 2, 2), 60.0);
        QCOMPARE(f.cell(2, 6), QStringLiteral("s1"));
        QCOMPARE(f.document().dataSettings.title(3), QStringLiteral("Silt"));
        QCOMPARE(f.document().validSamples(), 2);
    }

    void aFileThatCannotBeReadSaysWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // An unterminated quote, a path never written, and text behind a workbook extension.
        QTest::newRow("unterminated quote") << "open.csv" << QByteArray("Site,Sand,Clay,Silt\n\"North,20,30,50\n");
        QTest::newRow("no such file") << "missing.csv" << QByteArray();
        QTest::newRow("not a workbook") << "text.xlsx" << QByteArray("Site,Sand,Clay,Silt\nNorth,20,30,50\n");
    }
    void aFileThatCannotBeReadSaysWhy()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        UiFixture f;
        f.start();
        // The "missing" row leaves its path unwritten so that opening it fails.
        const QString path = name == QLatin1String("missing.csv") ? f.path(name) : importFile(f, name, bytes);
        const DialogDriver d = openImport(f, path);
        QVERIFY(d.dialog);
        // The read problem begins with the file name and a colon. It shows in the dialog, not in a
        // message box.
        QVERIFY2(d.text("readProblem").startsWith(name + QLatin1Char(':')), qPrintable(d.text("readProblem")));
        QVERIFY(!d.okButton()->isEnabled());
        QVERIFY(d.text("summary").isEmpty());
        QVERIFY(f.prompt.messages.isEmpty());
    }

    void anEmptyFileHasNothingToImport()
    {
        UiFixture f;
        f.start();
        const DialogDriver d = openImport(f, importFile(f, "empty.csv", QByteArray()));
        QVERIFY(d.dialog);
        QVERIFY(!d.okButton()->isEnabled());
        // Either a read problem or a summary must tell the user why OK is disabled.
        QVERIFY(!(d.text("readProblem") + d.text("summary")).isEmpty());
    }

    // A large file is previewed from its first part; a fault further on shows when OK reads it
    // whole, and leaves the documents as they were.
    void aFaultBeyondThePreviewIsReportedOnOk()
    {
        UiFixture f;
        f.start();
        f.setCells(1, {"Old", "1", "1", "1"});
        QByteArray bytes = "Site,Sand,Clay,Silt,Sample\n";
        // Each data line, "North,20,30,50,n\n", is 17 bytes. The line count therefore exceeds the
        // preview's byte budget by 1000 lines, and the broken quote lies beyond what the preview
        // reads.
        const int rows = int(ImportSource::kWholePreviewBytes / 17) + 1000;
        for (int i = 0; i < rows; ++i)
            bytes += "North,20,30,50,n\n";
        // The unterminated quote follows the title line and `rows` data lines, so it is on line
        // rows + 2 of the file.
        bytes += "\"South,60,10,30,s\n";
        const DialogDriver d = openImport(f, importFile(f, "long.csv", bytes));
        QVERIFY2(d.text("readProblem").isEmpty(), qPrintable(d.text("readProblem")));
        QVERIFY2(d.text("summary").contains(QStringLiteral("OK reads the whole file")),
                 qPrintable(d.text("summary") + d.text("leftPartProblem")));
        // Both targets are tried with the same dialog, which stays open after each failure;
        // messages are cleared first so each try is counted alone.
        for (const char *target : {"intoNewDocument", "intoActiveDocument"}) {
            f.prompt.messages.clear();
            d.control<QRadioButton>(target)->click();
            d.clickOk();
            QCOMPARE(f.prompt.messages.size(), 1);
            const QString message = f.prompt.messages.constFirst().text;
            // The message names the file and the line of the broken quote.
            QVERIFY2(message.contains(QStringLiteral("long.csv")) && message.contains(QString::number(rows + 2)),
                     qPrintable(message));
            // The dialog stays, for another try.
            QVERIFY(d.dialog->isVisible());
            QCOMPARE(f.window->dataWindows().size(), 1);
            QCOMPARE(f.cell(1, 1), QStringLiteral("Old"));
            QVERIFY(!f.command("editUndo")->isEnabled());
        }
    }

    void droppingADataFileOpensTheDialog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opens");
        QTest::newRow("csv") << "dropped.csv" << true;
        // The extension is matched without regard to case.
        QTest::newRow("tsv") << "dropped.TSV" << true;
        QTest::newRow("xlsx") << "dropped.xlsx" << true;
        QTest::newRow("ods") << "dropped.ods" << true;
        QTest::newRow("xls") << "dropped.xls" << true;
        // The classic import keeps its text files.
        QTest::newRow("txt") << "dropped.txt" << false;
    }
    void droppingADataFileOpensTheDialog()
    {
        QFETCH(QString, name);
        QFETCH(bool, opens);
        UiFixture f;
        MainWindow &window = f.start();
        // One tab-separated line, enough for the classic import to place "B" in the first cell.
        const QString path = importFile(f, name, "B\t10\t20\t70\n");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // The window must accept the drag before the drop is sent, as during a real drag.
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
        QCoreApplication::processEvents();
        const DialogDriver d{window.findChild<QDialog *>(QStringLiteral("importDialog"))};
        QCOMPARE(d.dialog != nullptr, opens);
        if (opens) {
            QVERIFY(d.dialog->isVisible());
            // The file name label shows the full path in native separators.
            QCOMPARE(d.text("fileName"), QDir::toNativeSeparators(path));
        } else {
            // A .txt file goes to the classic import, which writes straight into the active
            // document.
            QCOMPARE(f.cell(1, 1), QStringLiteral("B"));
        }
        // Neither path opens a new document window.
        QCOMPARE(window.dataWindows().size(), 1);
    }
};

QTEST_MAIN(ImportDialogTest)
#include "import_dialog_test.moc"
