/*
 * Builds the modal import dialog, which previews a text file or a workbook and lets the user set
 * how it is read and which columns feed the group, the four parts and the label. Changes move in
 * one direction. Reading options call readAgain, which rereads the preview into m_grid. Layout
 * options call retitle, which shows the preview again and refills the column lists when the titles
 * change. Mapping changes call mapAgain, which checks each part, counts rows and enables OK.
 * m_filling is set around each change the code makes to controls, so their handlers do not start
 * this chain again.
 */
#include "ui/import_dialog.h"

#include "ui/busy_cursor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace quarvel {

namespace {

// Object names of the four part boxes, in the order of m_parts; each problem label adds "Problem"
// to its part's name.
const char *const kPartNames[4] = {"bottomPart", "leftPart", "rightPart", "downPart"};
// QT_TRANSLATE_NOOP only marks these captions; tr translates them when the grid rows are built.
const char *const kPartCaptions[4] = {
    QT_TRANSLATE_NOOP("ImportDialog", "Bottom:"), QT_TRANSLATE_NOOP("ImportDialog", "Left:"),
    QT_TRANSLATE_NOOP("ImportDialog", "Right:"), QT_TRANSLATE_NOOP("ImportDialog", "Down (diamond):")};

// How many rows a grid's title line may be pushed down by the spin boxes.
int lastRowOf(const CellGrid &grid)
{
    // An empty grid also gives 0, not -1, so the spin boxes' maxima never go negative.
    return std::max(grid.rowCount() - 1, 0);
}

// A workbook's first row holds titles when none of its cells is a number.
bool firstRowHoldsTitles(const CellGrid &grid)
{
    // A single row cannot be both titles and data, so it is never taken as titles.
    if (grid.rowCount() < 2)
        return false;
    bool any = false;
    for (int column = 0; column < grid.cellCount(0); ++column) {
        // Cells are held as UTF-8 bytes; a blank cell neither counts as a title nor stops the
        // guess.
        const QString text = QString::fromUtf8(grid.cell(0, column)).trimmed();
        if (text.isEmpty())
            continue;
        bool number = false;
        text.toDouble(&number);
        if (number)
            return false;
        any = true;
    }
    // A first row that is all blank gives false.
    return any;
}

// A column as a part field may name it: its title when the title alone reads as that column,
// "#N" when it is empty, repeated or would read as a sum or a factor.
QString partNameOf(const QStringList &titles, int column)
{
    const QString &title = titles.at(column);
    const std::optional<PartExpression> part = parsePartExpression(title, titles);
    // The title is kept only when parsing it alone gives exactly one term, on this very column,
    // with factor 1 and no divisor; any other result falls back to the column's number.
    if (!title.trimmed().isEmpty() && part && part->terms.size() == 1 && part->terms.front().column == column &&
        part->terms.front().factor == 1 && !part->terms.front().divide)
        return title;
    // Names count from one, so column 2 is offered as "#3".
    return QStringLiteral("#%1").arg(column + 1);
}

void selectData(QComboBox *box, int value)
{
    // A value not in the box selects the first item rather than nothing; in the group and label
    // boxes, that first item is "(none)".
    const int index = box->findData(value);
    box->setCurrentIndex(index < 0 ? 0 : index);
}

QLabel *problemLabel(const QString &objectName)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    // The dark red colour marks the text as a problem; an empty text shows nothing.
    label->setStyleSheet(QStringLiteral("color: #b00000"));
    label->setWordWrap(true);
    return label;
}

} // namespace

ImportDialog::ImportDialog(const QString &path, bool canImportIntoActive, QWidget *parent)
    : QDialog(parent), m_source(path), m_grid(std::make_shared<CellGrid>())
{
    setObjectName(QStringLiteral("importDialog"));
    setWindowTitle(tr("Import data"));
    setModal(true);

    auto *fileName = new QLabel(QDir::toNativeSeparators(path));
    fileName->setObjectName(QStringLiteral("fileName"));
    fileName->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *top = new QHBoxLayout;
    // The columns take the larger share: their problems are written beside the parts and would
    // otherwise wrap to three lines, making every row tall and leaving the preview little room.
    top->addWidget(createReadingControls(), 2);
    top->addWidget(createMappingControls(), 3);

    m_previewModel = new CellGridModel(this);
    m_preview = new QTableView;
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setModel(m_previewModel);
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->verticalHeader()->setDefaultSectionSize(m_preview->fontMetrics().height() + 6);

    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    m_readProblemLabel = problemLabel(QStringLiteral("readProblem"));

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_buttons->setObjectName(QStringLiteral("buttons"));
    // OK goes through okClicked, which may keep the dialog open; Cancel rejects at once.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ImportDialog::okClicked);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_intoNewDocument = new QRadioButton(tr("Into a new document"));
    m_intoNewDocument->setObjectName(QStringLiteral("intoNewDocument"));
    m_intoActiveDocument = new QRadioButton(tr("Into the active document"));
    m_intoActiveDocument->setObjectName(QStringLiteral("intoActiveDocument"));
    // Importing into the active document can be chosen only when the caller reports one; a new
    // document is the default either way.
    m_intoActiveDocument->setEnabled(canImportIntoActive);
    m_intoNewDocument->setChecked(true);
    auto *target = new QButtonGroup(this);
    target->addButton(m_intoNewDocument);
    target->addButton(m_intoActiveDocument);
    m_distinctStyles = new QCheckBox(tr("Give each group its own colour and symbol"));
    m_distinctStyles->setObjectName(QStringLiteral("distinctStyles"));
    m_distinctStyles->setChecked(true);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_distinctStyles);
    bottom->addWidget(m_intoNewDocument);
    bottom->addWidget(m_intoActiveDocument);
    bottom->addStretch(1);
    bottom->addWidget(m_buttons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fileName);
    layout->addLayout(top);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_summary);
    layout->addWidget(m_readProblemLabel);
    layout->addLayout(bottom);
    // Room for a wide preview, but within the screen with its frame and title bar: on a small or
    // strongly scaled screen the buttons would start out of reach below it.
    QSize start(960, 680);
    if (const QScreen *shown = screen())
        start = start.boundedTo(shown->availableGeometry().size() * 0.9);
    resize(start);

    // Runs last, once every control exists, because it sets the controls and reads the file.
    detectLayout();
}

ImportDialog::~ImportDialog() = default;

QWidget *ImportDialog::createReadingControls()
{
    auto *box = new QGroupBox(tr("Reading"));
    auto *form = new QFormLayout(box);

    m_delimiter = new QComboBox;
    m_delimiter->setObjectName(QStringLiteral("delimiter"));
    const std::pair<const char *, Delimiter> delimiters[] = {{QT_TR_NOOP("TAB"), Delimiter::Tab},
                                                             {QT_TR_NOOP("Comma"), Delimiter::Comma},
                                                             {QT_TR_NOOP("Semicolon"), Delimiter::Semicolon},
                                                             {QT_TR_NOOP("Space"), Delimiter::Space},
                                                             {QT_TR_NOOP("Whitespace runs"), Delimiter::Whitespace},
                                                             {QT_TR_NOOP("Other"), Delimiter::Other}};
    for (const auto &[caption, delimiter] : delimiters)
        m_delimiter->addItem(tr(caption), static_cast<int>(delimiter));
    m_otherDelimiter = new QLineEdit;
    m_otherDelimiter->setObjectName(QStringLiteral("otherDelimiter"));
    m_otherDelimiter->setMaxLength(2); // one character, a surrogate pair included
    m_otherDelimiter->setMaximumWidth(m_otherDelimiter->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 4);
    // Enabled only while "Other" is the chosen delimiter.
    m_otherDelimiter->setEnabled(false);
    auto *delimiterRow = new QHBoxLayout;
    delimiterRow->addWidget(m_delimiter, 1);
    delimiterRow->addWidget(m_otherDelimiter);

    m_decimalSeparator = new QComboBox;
    m_decimalSeparator->setObjectName(QStringLiteral("decimalSeparator"));
    // Index 0 is point and 1 is comma; tableLayout and showLayout depend on that order.
    m_decimalSeparator->addItems({tr("Point"), tr("Comma")});

    m_encoding = new QComboBox;
    m_encoding->setObjectName(QStringLiteral("encoding"));
    m_encoding->addItem(tr("UTF-8"), static_cast<int>(TextEncoding::Utf8));
    m_encoding->addItem(tr("Windows-1252"), static_cast<int>(TextEncoding::Windows1252));
    m_encoding->addItem(tr("System"), static_cast<int>(TextEncoding::System));

    m_sheet = new QComboBox;
    m_sheet->setObjectName(QStringLiteral("sheet"));
    m_sheet->addItems(m_source.sheets());

    m_hasTitles = new QCheckBox(tr("Column titles on line"));
    m_hasTitles->setObjectName(QStringLiteral("hasTitles"));
    m_titleLine = new QSpinBox;
    m_titleLine->setObjectName(QStringLiteral("titleLine"));
    // Lines count from 1 and skipped rows from 0, so title line N matches N−1 skipped rows.
    m_titleLine->setMinimum(1);
    m_rowsToSkip = new QSpinBox;
    m_rowsToSkip->setObjectName(QStringLiteral("rowsToSkip"));
    m_rowsToSkip->setMinimum(0);

    form->addRow(tr("Delimiter:"), delimiterRow);
    form->addRow(tr("Decimal separator:"), m_decimalSeparator);
    form->addRow(tr("Encoding:"), m_encoding);
    form->addRow(tr("Sheet:"), m_sheet);
    form->addRow(m_hasTitles, m_titleLine);
    form->addRow(tr("Rows to skip:"), m_rowsToSkip);
    // A workbook's cells are already split and decoded; a text file has no sheets.
    const bool workbook = m_source.isWorkbook();
    // Rows are addressed by index (0 delimiter, 2 encoding, 3 sheet), so a row added above them
    // shifts these numbers.
    form->setRowVisible(0, !workbook);
    form->setRowVisible(2, !workbook);
    form->setRowVisible(3, workbook);

    // Each handler does nothing while m_filling is set, so code that sets several controls at once
    // rereads only when it chooses.
    connect(m_delimiter, &QComboBox::currentIndexChanged, this, [this] {
        m_otherDelimiter->setEnabled(textOptions().delimiter == Delimiter::Other);
        if (!m_filling)
            readAgain();
    });
    connect(m_otherDelimiter, &QLineEdit::textChanged, this, [this] {
        if (!m_filling)
            readAgain();
    });
    connect(m_encoding, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            readAgain();
    });
    // A new sheet goes through readSheet, so whether its first row holds titles is guessed again.
    connect(m_sheet, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            readSheet();
    });
    // The decimal separator belongs to the layout, not to the read options, so only the mapping
    // and the counts are redone.
    connect(m_decimalSeparator, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            mapAgain();
    });
    // With titles, the title line decides the skipped rows; without titles, the skip count does,
    // so only the deciding box is enabled.
    connect(m_hasTitles, &QCheckBox::toggled, this, [this](bool on) {
        m_titleLine->setEnabled(on);
        m_rowsToSkip->setEnabled(!on);
        if (!m_filling)
            retitle();
    });
    // Both spin boxes show the one layout: the titles' line is the line after the skipped rows.
    connect(m_titleLine, &QSpinBox::valueChanged, this, [this](int line) {
        if (m_filling)
            return;
        m_filling = true;
        m_rowsToSkip->setValue(line - 1);
        m_filling = false;
        retitle();
    });
    connect(m_rowsToSkip, &QSpinBox::valueChanged, this, [this](int rows) {
        if (m_filling)
            return;
        m_filling = true;
        m_titleLine->setValue(rows + 1);
        m_filling = false;
        retitle();
    });
    return box;
}

QWidget *ImportDialog::createMappingControls()
{
    auto *box = new QGroupBox(tr("Columns"));
    auto *grid = new QGridLayout(box);
    // Group and label boxes offer fixed column choices; any change the user makes marks the
    // mapping as edited, so later titles will not replace it with a suggestion.
    const auto columnBox = [this](const QString &objectName) {
        auto *combo = new QComboBox;
        combo->setObjectName(objectName);
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(16);
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (m_filling)
                return;
            m_mappingEdited = true;
            mapAgain();
        });
        return combo;
    };
    m_groupColumn = columnBox(QStringLiteral("groupColumn"));
    grid->addWidget(new QLabel(tr("Group:")), 0, 0);
    grid->addWidget(m_groupColumn, 0, 1);
    for (int i = 0; i < kParts; ++i) {
        auto *part = new QComboBox;
        part->setObjectName(QLatin1String(kPartNames[i]));
        // Part boxes are editable so that a sum or a factor can be typed; NoInsert keeps typed
        // text out of the list, which offers only single columns.
        part->setEditable(true);
        part->setInsertPolicy(QComboBox::NoInsert);
        part->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        part->setMinimumContentsLength(16);
        // Picking a list item also changes the edit text, so this one handler covers both picking
        // and typing.
        connect(part, &QComboBox::editTextChanged, this, [this] {
            if (m_filling)
                return;
            m_mappingEdited = true;
            mapAgain();
        });
        m_parts[std::size_t(i)] = part;
        m_partProblems[std::size_t(i)] = problemLabel(QLatin1String(kPartNames[i]) + QStringLiteral("Problem"));
        grid->addWidget(new QLabel(tr(kPartCaptions[i])), i + 1, 0);
        grid->addWidget(part, i + 1, 1);
        // The problem goes into column 2 of the same row, which stretches so that long problems
        // get room.
        grid->addWidget(m_partProblems[std::size_t(i)], i + 1, 2);
    }
    m_labelColumn = columnBox(QStringLiteral("labelColumn"));
    grid->addWidget(new QLabel(tr("Label:")), kParts + 1, 0);
    grid->addWidget(m_labelColumn, kParts + 1, 1);
    auto *hint = new QLabel(tr("A part may add columns, each with a factor or a divisor: Na+K, 0.8998*Fe2O3, "
                               "Ca/20.039. Leave Down empty for a triangle."));
    hint->setWordWrap(true);
    grid->addWidget(hint, kParts + 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    return box;
}

void ImportDialog::detectLayout()
{
    if (m_source.isWorkbook()) {
        readSheet();
        return;
    }
    // Only a text file is sniffed: its first bytes give the delimiter, the encoding and the table
    // layout.
    const DetectedLayout detected = detectTextLayout(m_source.previewBytes());
    m_filling = true;
    selectData(m_delimiter, static_cast<int>(detected.text.delimiter));
    // A detected "Other" delimiter of 0 leaves the field as it is.
    if (detected.text.delimiter == Delimiter::Other && detected.text.otherDelimiter != 0)
        m_otherDelimiter->setText(QString::fromUcs4(&detected.text.otherDelimiter, 1));
    selectData(m_encoding, static_cast<int>(detected.text.encoding));
    m_otherDelimiter->setEnabled(textOptions().delimiter == Delimiter::Other);
    // The maxima are set before showLayout sets the values, so an earlier, smaller maximum cannot
    // clip the detected skip count; readAgain later limits them to the rows read.
    m_titleLine->setMaximum(detected.table.skipRows + 1);
    m_rowsToSkip->setMaximum(detected.table.skipRows);
    m_filling = false;
    // showLayout works under m_filling, so the file is read only once, by readAgain.
    showLayout(detected.table);
    readAgain();
}

void ImportDialog::readSheet()
{
    // A sheet is read whole once; whether its first row holds titles is guessed from the rows.
    readAgain();
    TableLayout layout = tableLayout();
    // A failed read never guesses titles, and a sheet always starts at its first row.
    layout.hasTitles = m_readOk && firstRowHoldsTitles(*m_grid);
    layout.skipRows = 0;
    showLayout(layout);
    retitle();
}

void ImportDialog::showLayout(const TableLayout &layout)
{
    // Controls set under m_filling do not reread or retitle midway; the caller does that once
    // afterwards.
    m_filling = true;
    m_decimalSeparator->setCurrentIndex(layout.decimalComma ? 1 : 0);
    m_hasTitles->setChecked(layout.hasTitles);
    m_titleLine->setValue(layout.skipRows + 1);
    m_rowsToSkip->setValue(layout.skipRows);
    m_titleLine->setEnabled(layout.hasTitles);
    m_rowsToSkip->setEnabled(!layout.hasTitles);
    m_filling = false;
}

DelimitedTextOptions ImportDialog::textOptions() const
{
    DelimitedTextOptions options;
    // Delimiter and encoding come from the items' data, not from their positions.
    options.delimiter = static_cast<Delimiter>(m_delimiter->currentData().toInt());
    const QList<uint> other = m_otherDelimiter->text().toUcs4();
    // toUcs4 joins a surrogate pair into one code point; an empty field gives 0, which readAgain
    // treats as no delimiter.
    options.otherDelimiter = other.isEmpty() ? 0 : char32_t(other.constFirst());
    options.encoding = static_cast<TextEncoding>(m_encoding->currentData().toInt());
    return options;
}

TableLayout ImportDialog::tableLayout() const
{
    TableLayout layout;
    layout.hasTitles = m_hasTitles->isChecked();
    layout.skipRows = layout.hasTitles ? m_titleLine->value() - 1 : m_rowsToSkip->value();
    layout.decimalComma = m_decimalSeparator->currentIndex() == 1;
    return layout;
}

void ImportDialog::readAgain()
{
    BusyCursor busy;
    auto grid = std::make_shared<CellGrid>();
    ImportProblem problem;
    const DelimitedTextOptions options = textOptions();
    bool ok = false;
    // "Other" with an empty field is reported without touching the file; a workbook ignores the
    // delimiter.
    if (!m_source.isWorkbook() && options.delimiter == Delimiter::Other && options.otherDelimiter == 0)
        problem.reason = tr("type the delimiter into the field beside \"Other\"");
    else
        ok = m_source.readPreview(options, m_sheet->currentText(), *grid, problem);
    m_readOk = ok;
    m_readProblem = ok ? ImportProblem{} : problem;
    // A failed read leaves an empty grid and its problem, never a partly filled grid.
    m_grid = ok ? std::move(grid) : std::make_shared<CellGrid>();

    // The title line can only be one of the rows read.
    m_filling = true;
    m_titleLine->setMaximum(lastRowOf(*m_grid) + 1);
    m_rowsToSkip->setMaximum(lastRowOf(*m_grid));
    m_filling = false;
    retitle();
}

void ImportDialog::retitle()
{
    const TableLayout layout = tableLayout();
    // A failed read gives no titles; titles are compared with the last ones, so the lists and any
    // suggestion are rebuilt only on a change.
    QStringList titles = m_readOk ? columnTitles(*m_grid, layout) : QStringList();
    m_previewModel->show(m_grid, firstDataRow(layout), titles);
    if (titles != m_titles) {
        m_titles = std::move(titles);
        QStringList names;
        for (int column = 0; column < m_titles.size(); ++column)
            names << partNameOf(m_titles, column);
        fillColumnLists(names);
        // A suggestion replaces the mapping only while the user has not edited it.
        if (!m_mappingEdited)
            showSuggestedMapping();
    }
    // The mapping is checked every time, even with unchanged titles, because the data rows below
    // the titles may have moved.
    mapAgain();
}

void ImportDialog::fillColumnLists(const QStringList &names)
{
    m_filling = true;
    for (QComboBox *box : {m_groupColumn, m_labelColumn}) {
        // Index 0 is "(none)" and is remembered as no choice; a chosen title found in the new list
        // is selected again, otherwise the box falls back to "(none)".
        const QString chosen = box->currentIndex() > 0 ? box->currentText() : QString();
        box->clear();
        // The data -1 matches the value mapAgain uses for no column.
        box->addItem(tr("(none)"), -1);
        for (int column = 0; column < m_titles.size(); ++column) {
            const QString &title = m_titles.at(column);
            // The item data is the column index, so a blank title shown as "#N" still maps to its
            // column.
            box->addItem(title.trimmed().isEmpty() ? QStringLiteral("#%1").arg(column + 1) : title, column);
        }
        const int again = chosen.isEmpty() ? -1 : box->findText(chosen);
        box->setCurrentIndex(std::max(again, 0));
    }
    for (QComboBox *part : m_parts) {
        const QString typed = part->currentText();
        // clear also empties the edit text, so the typed text is put back after the new list is
        // added.
        part->clear();
        part->addItems(names);
        part->setEditText(typed);
    }
    m_filling = false;
}

void ImportDialog::showSuggestedMapping()
{
    // A suggested -1 finds "(none)"; parts beyond the suggested ones are emptied.
    const ColumnMapping suggested = suggestMapping(m_titles);
    m_filling = true;
    selectData(m_groupColumn, suggested.groupColumn);
    selectData(m_labelColumn, suggested.labelColumn);
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        m_parts[i]->setEditText(i < suggested.parts.size() ? suggested.parts[i].text : QString());
    m_filling = false;
}

void ImportDialog::mapAgain()
{
    ColumnMapping mapping;
    // Index 0 is "(none)", which maps to -1.
    mapping.groupColumn = m_groupColumn->currentIndex() > 0 ? m_groupColumn->currentData().toInt() : -1;
    mapping.labelColumn = m_labelColumn->currentIndex() > 0 ? m_labelColumn->currentData().toInt() : -1;
    // A failed read makes the mapping invalid, but each part is still parsed so that the mapping
    // stays up to date.
    bool valid = m_readOk;
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        const QString text = m_parts[i]->currentText().trimmed();
        QString reason;
        if (text.isEmpty()) {
            // The fourth part is what makes a diamond; a triangle needs the other three.
            if (i + 1 < m_parts.size())
                reason = tr("name a column or a sum of columns");
        } else if (const std::optional<PartExpression> part = parsePartExpression(text, m_titles, &reason)) {
            mapping.parts.push_back(*part);
        } else if (reason.isEmpty()) {
            reason = tr("this is not a column or a sum of columns");
        }
        // Part problems show only when there is read data to check them against.
        m_partProblems[i]->setText(m_readOk ? reason : QString());
        valid = valid && reason.isEmpty();
    }

    QString summary;
    if (m_readOk && valid) {
        const TableLayout layout = tableLayout();
        const MappingSummary counted = summarizeMapping(*m_grid, layout, mapping);
        // Zero rows below the titles also keeps OK disabled.
        if (counted.rows == 0) {
            summary = tr("There are no rows to import below the titles.");
            valid = false;
        } else if (m_source.previewIsWholeFile()) {
            summary =
                (counted.rows == 1 ? tr("1 row will be imported") : tr("%1 rows will be imported").arg(counted.rows)) +
                tr(", %1 of them with cells that are not numbers.").arg(counted.rowsWithNonNumbers);
        } else {
            // >> 20 turns the preview's byte count into whole megabytes, rounding down.
            summary = tr("The first %1 MB of the file hold %2 rows, %3 of them with cells that are not numbers; "
                         "OK reads the whole file.")
                          .arg(ImportSource::kPartPreviewBytes >> 20)
                          .arg(counted.rows)
                          .arg(counted.rowsWithNonNumbers);
        }
    }
    m_summary->setText(summary);
    // The read problem names only the file, not its folder.
    m_readProblemLabel->setText(
        m_readOk ? QString() : m_readProblem.describe(QDir::toNativeSeparators(QFileInfo(m_source.path()).fileName())));
    // okClicked and choice use this stored mapping and validity, which are kept from the last
    // check.
    m_mapping = std::move(mapping);
    m_mappingValid = valid;
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(valid);
}

DataImportChoice ImportDialog::choice() const
{
    DataImportChoice choice;
    choice.path = m_source.path();
    choice.workbook = m_source.isWorkbook();
    choice.sheet = m_source.isWorkbook() ? m_sheet->currentText() : QString();
    choice.text = textOptions();
    choice.layout = tableLayout();
    choice.mapping = m_mapping;
    choice.intoNewDocument = !m_intoActiveDocument->isChecked();
    choice.distinctStyles = m_distinctStyles->isChecked();
    // The grid goes with the choice only when it holds the whole file; otherwise choice.grid is
    // left unset.
    if (m_readOk && m_source.previewIsWholeFile())
        choice.grid = m_grid;
    return choice;
}

void ImportDialog::okClicked()
{
    // The mapping must be valid, just as it must be for OK to be enabled.
    if (!m_mappingValid)
        return;
    // With no importer set, the dialog just accepts; an import that returns false keeps the dialog
    // open for changes.
    if (!m_importer || m_importer(choice()))
        accept();
}

} // namespace quarvel
