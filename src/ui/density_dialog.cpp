/*
 * Builds the modal dialog for a document's density view and group contours, and moves the values
 * between its controls and the settings structs. The constructor creates the controls, ties the
 * shares field to its validation and loads default settings. load fills the controls from clamped
 * settings, and density() and contours() read them back, clamped again. edit runs load, then exec,
 * and on OK turns both results into undoable document commands. parseShares is the one shares
 * parser: it drives the rule label and the OK button, and it is also what contours() reads.
 */
#include "ui/density_dialog.h"

#include "core/document.h"
#include "core/document_commands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace quarvel {

namespace {

// The C locale gives a dot as the decimal separator whatever the user's locale is, so text written
// here reads back through parseShares, which also uses the C locale; 'g' with 6 keeps 0.5 as "0.5"
// and 95 as "95".
QString number(double value)
{
    return QLocale::c().toString(value, 'g', 6);
}

} // namespace

DensityDialog::DensityDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("densityDialog"));
    setWindowTitle(tr("Density and contours"));

    auto *densityBox = new QGroupBox(tr("Density"), this);
    m_view = new QComboBox(densityBox);
    m_view->setObjectName(QStringLiteral("densityView"));
    // The item order must match the enum: load selects by static_cast<int>(view) and density()
    // casts the index back, and the scale and groups lists below work the same way.
    m_view->addItems({tr("Off"), tr("Under the symbols"), tr("Instead of the symbols")});
    m_bins = new QSpinBox(densityBox);
    m_bins->setObjectName(QStringLiteral("binsPerSide"));
    // 1 is no count of bins: a typed 1 becomes the smallest count.
    m_bins->setRange(DensitySettings::kAutomaticBins, DensitySettings::kMaximumBins);
    // The special text replaces the range's lower end, kAutomaticBins, in the box.
    m_bins->setSpecialValueText(tr("Automatic"));
    // The range cannot leave out the values between automatic and the minimum, so they are lifted
    // to the minimum once editing ends on Return or loss of focus.
    connect(m_bins, &QSpinBox::editingFinished, this, [this] {
        if (m_bins->value() > DensitySettings::kAutomaticBins && m_bins->value() < DensitySettings::kMinimumBins)
            m_bins->setValue(DensitySettings::kMinimumBins);
    });
    m_scale = new QComboBox(densityBox);
    m_scale->setObjectName(QStringLiteral("densityScale"));
    m_scale->addItems({tr("Linear"), tr("Logarithmic")});
    m_groups = new QComboBox(densityBox);
    m_groups->setObjectName(QStringLiteral("densityGroups"));
    m_groups->addItems({tr("All visible groups together"), tr("Each group in its own colour")});
    m_colorBar = new QCheckBox(tr("Show the colour bar"), densityBox);
    m_colorBar->setObjectName(QStringLiteral("colorBar"));
    auto *densityLayout = new QFormLayout(densityBox);
    densityLayout->addRow(tr("View"), m_view);
    densityLayout->addRow(tr("Bins per side (%1–%2, 0 = automatic)")
                              .arg(DensitySettings::kMinimumBins)
                              .arg(DensitySettings::kMaximumBins),
                          m_bins);
    densityLayout->addRow(tr("Scale"), m_scale);
    densityLayout->addRow(tr("Groups"), m_groups);
    densityLayout->addRow(m_colorBar);

    auto *contoursBox = new QGroupBox(tr("Contours"), this);
    m_contours = new QCheckBox(tr("Draw the contours of each visible group"), contoursBox);
    m_contours->setObjectName(QStringLiteral("contours"));
    m_shares = new QLineEdit(contoursBox);
    m_shares->setObjectName(QStringLiteral("contourShares"));
    m_sharesRule = new QLabel(contoursBox);
    m_sharesRule->setObjectName(QStringLiteral("contourSharesRule"));
    m_sharesRule->setWordWrap(true);
    // The rule goes under the field: beside it, it would squeeze the field to a few characters.
    auto *sharesRow = new QVBoxLayout;
    sharesRow->addWidget(m_shares);
    sharesRow->addWidget(m_sharesRule);
    m_bandwidth = new QDoubleSpinBox(contoursBox);
    m_bandwidth->setObjectName(QStringLiteral("bandwidthScale"));
    m_bandwidth->setRange(ContourSettings::kMinimumBandwidthScale, ContourSettings::kMaximumBandwidthScale);
    // With one decimal the spin box rounds what load gives it, so a stored value with more
    // decimals comes back rounded after OK.
    m_bandwidth->setDecimals(1);
    m_bandwidth->setSingleStep(0.1);
    m_showMean = new QCheckBox(tr("Show the mean of each group"), contoursBox);
    m_showMean->setObjectName(QStringLiteral("showMean"));
    auto *contoursLayout = new QFormLayout(contoursBox);
    contoursLayout->addRow(m_contours);
    contoursLayout->addRow(tr("Shares of the samples in %"), sharesRow);
    contoursLayout->addRow(tr("Bandwidth scale (%1–%2)")
                               .arg(number(ContourSettings::kMinimumBandwidthScale),
                                    number(ContourSettings::kMaximumBandwidthScale)),
                           m_bandwidth);
    contoursLayout->addRow(m_showMean);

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
    layout->addWidget(densityBox);
    layout->addWidget(contoursBox);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // OK stays disabled while the text breaks the rule, so an accepted dialog always holds shares
    // that parse.
    connect(m_shares, &QLineEdit::textChanged, this, &DensityDialog::sharesEdited);

    // Defaults put every control in range and set m_density before any edit call.
    load(DensitySettings{}, ContourSettings{});
}

std::optional<std::vector<double>> DensityDialog::parseShares(const QString &text)
{
    std::vector<double> shares;
    // Empty text or a trailing comma leaves an empty part, which fails to convert, so at least one
    // share is needed; "50, 90" splits into "50" and " 90", and trimming gives 50 and 90.
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const double share = QLocale::c().toDouble(part.trimmed(), &ok);
        // The negated form also rejects NaN, since both comparisons are false for it.
        if (!ok || !(share >= ContourSettings::kMinimumShare && share <= ContourSettings::kMaximumShare))
            return std::nullopt;
        shares.push_back(share);
    }
    // The count is checked only once every part has parsed.
    if (shares.size() > ContourSettings::kMaximumShares)
        return std::nullopt;
    return shares;
}

void DensityDialog::sharesEdited()
{
    const bool good = parseShares(m_shares->text()).has_value();
    m_sharesRule->setText(good ? QString()
                               : tr("%1 to %2, at most %3, separated by commas")
                                     .arg(number(ContourSettings::kMinimumShare),
                                          number(ContourSettings::kMaximumShare))
                                     .arg(ContourSettings::kMaximumShares));
    m_sharesRule->setVisible(!good);
    m_ok->setEnabled(good);
}

void DensityDialog::load(const DensitySettings &density, const ContourSettings &contours)
{
    // Stored clamped because density() starts from it and keeps the fields that have no control.
    m_density = density.clamped();
    m_view->setCurrentIndex(static_cast<int>(m_density.view));
    m_bins->setValue(m_density.binsPerSide);
    m_scale->setCurrentIndex(static_cast<int>(m_density.scale));
    m_groups->setCurrentIndex(static_cast<int>(m_density.groups));
    m_colorBar->setChecked(m_density.colorBar);

    const ContourSettings c = contours.clamped();
    m_contours->setChecked(c.on);
    QStringList shares;
    for (double share : c.shares)
        shares << number(share);
    m_shares->setText(shares.join(QStringLiteral(", ")));
    // Called directly so that the rule label and OK follow the loaded text even if setText emits
    // no change.
    sharesEdited();
    m_bandwidth->setValue(c.bandwidthScale);
    m_showMean->setChecked(c.showMean);
}

DensitySettings DensityDialog::density() const
{
    DensitySettings d = m_density;
    d.view = static_cast<DensitySettings::View>(m_view->currentIndex());
    d.binsPerSide = m_bins->value();
    d.scale = static_cast<DensitySettings::Scale>(m_scale->currentIndex());
    d.groups = static_cast<DensitySettings::Groups>(m_groups->currentIndex());
    d.colorBar = m_colorBar->isChecked();
    // The casts from combo indices are not checked against the enums, so the result is clamped
    // again.
    return d.clamped();
}

ContourSettings DensityDialog::contours() const
{
    ContourSettings c;
    c.on = m_contours->isChecked();
    // Text that does not parse keeps the default shares of a fresh ContourSettings; OK is disabled
    // in that state, so edit never gets this.
    if (auto shares = parseShares(m_shares->text()))
        c.shares = std::move(*shares);
    c.bandwidthScale = m_bandwidth->value();
    c.showMean = m_showMean->isChecked();
    return c.clamped();
}

bool DensityDialog::edit(Document &document)
{
    // Loading first makes the dialog open on the document's current values instead of on what an
    // earlier run left.
    load(document.density, document.contours);
    if (exec() != QDialog::Accepted)
        return false;
    // One step for each block that changed, so that Undo names what it takes back.
    const DensitySettings d = density();
    const ContourSettings c = contours();
    undoable::setDensitySettings(document, d);
    undoable::setContourSettings(document, c);
    return true;
}

} // namespace quarvel
