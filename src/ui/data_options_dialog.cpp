/*
 * Builds the data options dialog with a page of six title fields, two font buttons with samples
 * and a precision combo, then loads it from a document in prepare and reads it back in
 * chosenSettings. OK and Apply both go through store, which emits the chosen settings and then a
 * refresh for the same document. m_applied remembers an Apply of the current showing, so that
 * Cancel or Escape can ask the caller to take that Apply back once. The title-bar close goes
 * through done() instead of reject(), so it leaves any Apply in place.
 */
#include "ui/data_options_dialog.h"

#include "core/codepage.h"
#include "core/document.h"
#include "ui/dialog_focus.h"
#include "ui/limited_text.h"
#include "ui/number_combo.h"

#include <algorithm>
#include <cstring>

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quarvel {

namespace {

// Object names of the six title fields, in the same order as m_titles and the stored titles (index
// 0 group label, 1 to 4 data columns, 5 sample label).
const char *const kEditNames[6] = {"groupLabel",  "dataColumn1", "dataColumn2",
                                   "dataColumn3", "dataColumn4", "sampleLabel"};
const char *const kEditLabels[6] = {QT_TRANSLATE_NOOP("quarvel::DataOptionsDialog", "Group Label"),
                                    QT_TRANSLATE_NOOP("quarvel::DataOptionsDialog", "Data Column #1"),
                                    QT_TRANSLATE_NOOP("quarvel::DataOptionsDialog", "Data Column #2"),
                                    QT_TRANSLATE_NOOP("quarvel::DataOptionsDialog", "Data Column #3"),
                                    QT_TRANSLATE_NOOP("quarvel::DataOptionsDialog", "Data Column #4"),
                                    QT_TRANSLATE_NOOP("quarvel::DataOptionsDialog", "Sample Label")};
// Shown only until prepare loads the document's titles; the Defaults button writes kDefaultTitles
// instead, which differ from these.
const char *const kStartTexts[6] = {"Group label", "Bottom", "Left up", "Right", "Left down", "Sample labels"};
const char *const kDefaultTitles[6] = {"Group label", "Bottom", "Left", "Right", "Down", "Sample label"};

} // namespace

// chooseFont is kept so that the font buttons can be driven by another chooser than the
// scalable-font dialog.
DataOptionsDialog::DataOptionsDialog(QWidget *parent, FontChooser chooseFont)
    : QDialog(parent)
    , m_chooseFont(std::move(chooseFont))
{
    setObjectName(QStringLiteral("dataOptionsDialog"));
    setWindowTitle(tr("Data options"));
    setModal(true);

    auto *titles = new QGridLayout;
    for (std::size_t i = 0; i < 6; ++i) {
        auto *edit = new QLineEdit(QString::fromLatin1(kStartTexts[i]));
        edit->setObjectName(QString::fromLatin1(kEditNames[i]));
        edit->setMinimumWidth(160);
        limitLineField(edit, 99); // what a title field holds
        auto *label = new QLabel(tr(kEditLabels[i]));
        label->setBuddy(edit);
        titles->addWidget(label, static_cast<int>(i), 0);
        titles->addWidget(edit, static_cast<int>(i), 1);
        // Filled by index so that loadSettings, chosenSettings and setDefaultTitles can walk the
        // same six fields.
        m_titles[i] = edit;
        // The data titles name the axes and find the columns: never empty.
        if (i >= 1 && i <= 4) {
            // Setting "-" emits textChanged again, but with non-empty text, so the lambda stops
            // there. Example: select all and delete in Data Column #2 leaves "-".
            connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
                if (text.isEmpty())
                    edit->setText(QStringLiteral("-"));
            });
        }
    }
    auto *defaults = new QPushButton(tr("Defaults"));
    defaults->setObjectName(QStringLiteral("defaultsButton"));
    // Enter is OK's wherever the focus is on the page.
    defaults->setAutoDefault(false);
    connect(defaults, &QPushButton::clicked, this, &DataOptionsDialog::setDefaultTitles);
    titles->addWidget(defaults, 6, 1, Qt::AlignLeft);
    auto *columnLabels = new QGroupBox(tr("Column labels"));
    columnLabels->setLayout(titles);

    auto *fonts = new QGridLayout;
    // font and sample are references to members: the lambda stores the new FontSample in the
    // member pointer, and the button's handler keeps referring to the member FontSpec, which lives
    // as long as the dialog.
    const auto fontRow = [this, fonts](int row, const char *buttonName, const QString &caption, const char *sampleName,
                                       FontSpec &font, FontSample *&sample) {
        auto *button = new QPushButton(caption);
        button->setObjectName(QString::fromLatin1(buttonName));
        button->setAutoDefault(false);
        sample = new FontSample;
        sample->setObjectName(QString::fromLatin1(sampleName));
        sample->showFont(chosenFontOf(font));
        // The pointer value is captured, not a reference to the lambda parameter, which is gone
        // once fontRow returns.
        FontSample *shown = sample;
        connect(button, &QPushButton::clicked, this, [this, &font, shown] {
            // The chooser starts at the field's current font; a cancelled chooser gives nothing
            // and leaves both the field and its sample as they are.
            if (const std::optional<ChosenFont> chosen = m_chooseFont(this, chosenFontOf(font))) {
                storeChosenFont(font, *chosen);
                shown->showFont(chosenFontOf(font));
            }
        });
        fonts->addWidget(button, row, 0);
        fonts->addWidget(sample, row, 1);
    };
    fontRow(0, "dataFontButton", tr("Data font"), "dataSample", m_dataFont, m_dataSample);
    fontRow(1, "groupsFontButton", tr("Groups font"), "groupsSample", m_groupsFont, m_groupsSample);
    fonts->setColumnStretch(1, 1);

    m_decimalPrecision = makeNumberCombo({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                          QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")},
                                         {1, 6, QStringLiteral("6"), QStringLiteral("6"), QStringLiteral("6")});
    m_decimalPrecision->setObjectName(QStringLiteral("decimalPrecision"));
    {
        // The start text is no precision; the document's value replaces it when the dialog loads.
        const QSignalBlocker quiet(m_decimalPrecision);
        m_decimalPrecision->setEditText(QStringLiteral("0"));
    }
    auto *precisionLayout = new QVBoxLayout;
    precisionLayout->addWidget(m_decimalPrecision);
    auto *precision = new QGroupBox(tr("Decimal precision"));
    precision->setLayout(precisionLayout);

    auto *grid = new QWidget;
    auto *gridLayout = new QGridLayout(grid);
    // The column labels box takes the left column over two rows, with fonts above precision on the
    // right; the stretch in row 2 keeps all of them at the top.
    gridLayout->addWidget(columnLabels, 0, 0, 2, 1, Qt::AlignTop);
    auto *fontBox = new QWidget;
    fontBox->setLayout(fonts);
    gridLayout->addWidget(fontBox, 0, 1, Qt::AlignTop);
    gridLayout->addWidget(precision, 1, 1, Qt::AlignTop);
    gridLayout->setRowStretch(2, 1);
    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("pages"));
    m_pages->addTab(grid, tr("Data Grid"));

    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton *apply = buttons->addButton(tr("&Apply"), QDialogButtonBox::ApplyRole);
    ok->setObjectName(QStringLiteral("okButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    apply->setObjectName(QStringLiteral("applyButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &DataOptionsDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &DataOptionsDialog::cancelClicked);
    connect(apply, &QPushButton::clicked, this, &DataOptionsDialog::applyClicked);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);
}

int DataOptionsDialog::showOptions(Document &document)
{
    // Loading must come before exec, which does not return until the dialog closes.
    prepare(document);
    return exec();
}

void DataOptionsDialog::prepare(Document &document)
{
    m_document = &document;
    loadSettings(document);
    // Cleared on each showing, so Cancel takes back an Apply of this showing only, not one of an
    // earlier showing.
    m_applied = false;
    if (QWidget *first = firstControlOf(m_pages->currentWidget()))
        first->setFocus(Qt::OtherFocusReason);
}

void DataOptionsDialog::loadSettings(const Document &document)
{
    const DataSettings &s = document.dataSettings;
    m_decimalPrecision->setEditText(QString::number(s.precision));
    for (std::size_t i = 0; i < 6; ++i)
        m_titles[i]->setText(s.title(static_cast<int>(i)));
    m_dataFont = s.dataFont;
    m_groupsFont = s.groupsFont;
    m_dataSample->showFont(chosenFontOf(m_dataFont));
    m_groupsSample->showFont(chosenFontOf(m_groupsFont));
}

DataSettings DataOptionsDialog::chosenSettings() const
{
    // Starting from the document's settings keeps whatever the dialog does not edit; with no
    // document the defaults are the base.
    DataSettings s = m_document ? m_document->dataSettings : DataSettings::defaults();
    for (std::size_t i = 0; i < 6; ++i)
        s.setTitle(static_cast<int>(i), m_titles[i]->text());
    s.setPrecision(wholeNumberWithin(m_decimalPrecision->currentText(), 1, 6, 6));
    storeFontFields(s.dataFont, m_dataFont);
    storeFontFields(s.groupsFont, m_groupsFont);
    return s;
}

void DataOptionsDialog::store()
{
    // settingsChosen comes first so that the refresh that follows finds the new settings already
    // stored.
    emit settingsChosen(m_document, chosenSettings());
    emit documentRefreshed(m_document);
}

void DataOptionsDialog::okClicked()
{
    // With no document OK only closes the dialog.
    if (m_document)
        store();
    accept();
}

void DataOptionsDialog::applyClicked()
{
    if (!m_document)
        return;
    // Set before store, so a Cancel that follows asks to take this Apply back.
    m_applied = true;
    store();
}

void DataOptionsDialog::cancelClicked()
{
    if (m_applied && m_document) {
        emit lastApplyCancelled(m_document);
        emit documentRefreshed(m_document);
    }
    // Cancel once: a second Escape or Cancel of the same showing must not take back again.
    m_applied = false;
    // The base class's reject, not this class's override, so the call does not recurse.
    QDialog::reject();
}

void DataOptionsDialog::reject()
{
    // Escape and other rejections come here, so they take back the last Apply the way Cancel does.
    cancelClicked();
}

void DataOptionsDialog::closeEvent(QCloseEvent *event)
{
    // The title-bar close keeps what was applied.
    done(QDialog::Rejected);
    event->accept();
}

void DataOptionsDialog::setDefaultTitles()
{
    // The defaults are non-empty, so the guard on the data titles never rewrites them.
    for (std::size_t i = 0; i < 6; ++i)
        m_titles[i]->setText(QString::fromLatin1(kDefaultTitles[i]));
}

} // namespace quarvel
