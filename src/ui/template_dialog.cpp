/*
 * Lets the user map each vertex of a classification template to one of the document's four data
 * columns, and choose three ways of applying the template. The constructor builds a bold title and
 * a citation that scrolls. It adds one combo per vertex, preselected from startingColumns, then
 * the option boxes and the buttons. Its last step calls columnsChanged, so the warning and the OK
 * button match the starting choice. columnsChanged runs again on every combo change, and options()
 * reads the controls back, turning combo indexes into one-based column numbers.
 */
#include "ui/template_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace quarvel {

namespace {

// Object names of the vertex combos, by vertex index; the constructor uses only the first
// partCount of them.
const char *const kColumnBoxNames[4] = {"bottomLeftColumn", "bottomRightColumn", "apexColumn", "downColumn"};

} // namespace

std::array<std::int32_t, 4> TemplateDialog::startingColumns(const ClassificationTemplate &definition,
                                                            const DataSettings &dataSettings)
{
    // The result holds one-based column numbers: the constructor subtracts one from each to get a
    // combo index.
    return withLeftoverColumns(definition, suggestTemplateColumns(definition, dataSettings));
}

// m_partCount fixes how many vertex rows exist, and every loop over m_columns stops there, so
// slots past it stay null.
TemplateDialog::TemplateDialog(const ClassificationTemplate &definition, const DataSettings &dataSettings,
                               QWidget *parent)
    : QDialog(parent), m_partCount(definition.partCount()), m_axisNames(definition.axisNames)
{
    setObjectName(QStringLiteral("templateDialog"));
    setWindowTitle(tr("Apply template"));

    auto *title = new QLabel(definition.title, this);
    title->setObjectName(QStringLiteral("templateTitle"));
    title->setWordWrap(true);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *reference = new QLabel(definition.reference, this);
    reference->setObjectName(QStringLiteral("templateReference"));
    reference->setWordWrap(true);
    reference->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont small = reference->font();
    // The citation uses a font 85% of the default size, so 10 pt becomes 8.5 pt.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    reference->setFont(small);
    // Title and citation wrap at a reading width rather than widening the dialog to their length;
    // a fixed width lets the layout know their heights before the dialog is shown.
    const int textWidth = reference->fontMetrics().averageCharWidth() * 64;
    title->setFixedWidth(textWidth);
    reference->setFixedWidth(textWidth);
    // The longest citations (a committee's every member) scroll past six lines, so that the column
    // rows keep their room on a small screen.
    auto *referenceView = new QScrollArea(this);
    referenceView->setObjectName(QStringLiteral("templateReferenceView"));
    referenceView->setFrameShape(QFrame::NoFrame);
    referenceView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    referenceView->setWidget(reference);
    // The label keeps the size set just below, its full wrapped height, and the scroll area
    // scrolls it instead of squeezing it.
    referenceView->setWidgetResizable(false);
    reference->resize(textWidth, reference->heightForWidth(textWidth));
    const int lines = reference->fontMetrics().lineSpacing();
    // The view is as tall as the wrapped citation, up to six lines, plus 2 pixels. With 15-pixel
    // lines, a 150-pixel citation gets a 92-pixel view and scrolls, while a 30-pixel one gets 32
    // and does not.
    referenceView->setFixedHeight(std::min(reference->heightForWidth(textWidth), 6 * lines) + 2);
    // The scroll bar's own width is added, so a vertical bar that appears does not cover the text.
    referenceView->setFixedWidth(textWidth + referenceView->verticalScrollBar()->sizeHint().width());
    // With neither background filled, the citation looks like part of the dialog rather than a
    // boxed field.
    referenceView->viewport()->setAutoFillBackground(false);
    reference->setAutoFillBackground(false);

    auto *columnsBox = new QGroupBox(tr("Columns"), this);
    auto *form = new QFormLayout(columnsBox);
    QStringList titles;
    // Every combo lists the same four titles. A blank or whitespace-only title becomes "Column k",
    // so each index from 0 to 3 has visible text.
    for (int k = 1; k <= 4; ++k) {
        const QString text = dataSettings.title(k);
        titles << (text.trimmed().isEmpty() ? tr("Column %1").arg(k) : text);
    }
    const std::array<std::int32_t, 4> start = startingColumns(definition, dataSettings);
    for (int v = 0; v < m_partCount; ++v) {
        auto *box = new QComboBox(columnsBox);
        box->setObjectName(QLatin1String(kColumnBoxNames[v]));
        box->addItems(titles);
        // A starting value below 1 is raised to 1 and selects the first item; otherwise column 3,
        // for instance, selects index 2.
        box->setCurrentIndex(std::max(start[static_cast<std::size_t>(v)], 1) - 1);
        // The connection is made after the starting index is set, so preselecting fires no check
        // before m_columns holds this box.
        connect(box, &QComboBox::currentIndexChanged, this, &TemplateDialog::columnsChanged);
        m_columns[static_cast<std::size_t>(v)] = box;
        auto *name = new QLabel(m_axisNames[static_cast<std::size_t>(v)], columnsBox);
        // The buddy lets the axis name's mnemonic move the focus to this combo.
        name->setBuddy(box);
        form->addRow(name, box);
    }
    m_columnsRule = new QLabel(columnsBox);
    m_columnsRule->setObjectName(QStringLiteral("columnsRule"));
    m_columnsRule->setWordWrap(true);
    QPalette warning = m_columnsRule->palette();
    warning.setColor(QPalette::WindowText, QColor(170, 0, 0));
    m_columnsRule->setPalette(warning);
    form->addRow(m_columnsRule);

    m_useTemplateTitles = new QCheckBox(tr("Use the template's axis titles"), this);
    m_useTemplateTitles->setObjectName(QStringLiteral("useTemplateTitles"));
    m_useTemplateTitles->setChecked(true);
    m_replaceOverlay = new QCheckBox(tr("Replace the overlay"), this);
    m_replaceOverlay->setObjectName(QStringLiteral("replaceOverlay"));
    m_replaceOverlay->setChecked(true);
    m_fillFields = new QCheckBox(tr("Fill the fields"), this);
    m_fillFields->setObjectName(QStringLiteral("fillFields"));
    // Filling fields starts from the template's own default, while the other two options start
    // checked.
    m_fillFields->setChecked(definition.fillFields);

    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(referenceView);
    layout->addSpacing(4);
    layout->addWidget(columnsBox);
    layout->addWidget(m_useTemplateTitles);
    layout->addWidget(m_replaceOverlay);
    layout->addWidget(m_fillFields);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs the check once by hand, because preselecting happened before any combo was connected.
    columnsChanged();
}

void TemplateDialog::columnsChanged()
{
    QString rule;
    // Compares every pair of vertices and keeps only the first clash. The outer loop stops once
    // rule is set, and break leaves the inner loop. For indexes 0, 2, 0 the pair (0, 1) differs,
    // then (0, 2) matches, so the message names the first and third axes.
    for (int a = 0; a < m_partCount && rule.isEmpty(); ++a) {
        for (int b = a + 1; b < m_partCount; ++b) {
            if (m_columns[static_cast<std::size_t>(a)]->currentIndex()
                == m_columns[static_cast<std::size_t>(b)]->currentIndex()) {
                rule = tr("%1 and %2 cannot share a column.")
                           .arg(m_axisNames[static_cast<std::size_t>(a)], m_axisNames[static_cast<std::size_t>(b)]);
                break;
            }
        }
    }
    // An empty rule hides the warning and enables OK; any clash shows it and disables OK.
    m_columnsRule->setText(rule);
    m_columnsRule->setVisible(!rule.isEmpty());
    m_ok->setEnabled(rule.isEmpty());
}

TemplateApplyOptions TemplateDialog::options() const
{
    TemplateApplyOptions chosen;
    // Only the first m_partCount entries are written. Adding one turns the index back into the
    // one-based number that startingColumns uses.
    for (int v = 0; v < m_partCount; ++v)
        chosen.columns[static_cast<std::size_t>(v)] = m_columns[static_cast<std::size_t>(v)]->currentIndex() + 1;
    chosen.useTemplateTitles = m_useTemplateTitles->isChecked();
    chosen.replaceOverlay = m_replaceOverlay->isChecked();
    chosen.fillFields = m_fillFields->isChecked();
    return chosen;
}

} // namespace quarvel
