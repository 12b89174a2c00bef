/*
 * Shows a document's diagram settings on tabbed pages and turns the controls back into
 * DiagramSettings. prepare picks a page, loads the settings and clears the applied flag. OK and
 * Apply emit settingsChosen with the document's settings overwritten by the controls, then
 * documentRefreshed. Cancel after an Apply emits lastApplyCancelled, so the receiver can take that
 * step back; the title-bar close does not. m_previousAxes holds the last column-to-axis choice, so
 * a clash between lists is settled by a swap.
 */
#include "ui/triangle_options_dialog.h"

#include "core/document.h"
#include "ui/dialog_focus.h"
#include "ui/number_combo.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

namespace quarvel {

namespace {

std::uint8_t flag(const QAbstractButton *button)
{
    // Settings store switches as 0 or 1 bytes.
    return button->isChecked() ? 1 : 0;
}

} // namespace

int TriangleOptionsDialog::showOptions(Document &document, int page)
{
    prepare(document, page);
    return exec();
}

void TriangleOptionsDialog::prepare(Document &document, int page)
{
    // An out-of-range page, such as −1, keeps whichever tab was current.
    if (page >= 0 && page < m_pages->count())
        m_pages->setCurrentIndex(page);
    m_document = &document;
    loadSettings(document);
    // Each showing starts with no Apply to take back.
    m_applied = false;
    if (QWidget *first = firstControlOf(m_pages->currentWidget()))
        first->setFocus(Qt::OtherFocusReason);
}

void TriangleOptionsDialog::loadSettings(const Document &document)
{
    const DiagramSettings &s = document.diagramSettings;

    // Button ids in the group are border widths, so a width is looked up directly.
    if (QAbstractButton *border = m_borderWidth->button(s.borderWidth)) {
        border->setChecked(true);
    } else {
        // A width no button stands for: none is selected, and OK leaves the stored value.
        m_borderWidth->setExclusive(false);
        for (QAbstractButton *button : m_borderWidth->buttons())
            button->setChecked(false);
        m_borderWidth->setExclusive(true);
    }
    if (QAbstractButton *kind = m_diagramKind->button(s.diagramKind))
        kind->setChecked(true);
    // Outside 1 to 4, the combo keeps the text it last showed.
    if (s.legendColumns >= 1 && s.legendColumns <= 4)
        m_legendColumns->setEditText(QString::number(s.legendColumns));
    m_innerTicks->setChecked(s.innerTicks);
    m_gridColor->setColor(s.gridColor);

    m_decimals->setEditText(QString::number(s.numberDecimals));
    m_axisDivisions->setValue(s.axisDivisions);
    m_ticksBottom->setChecked(s.ticksBottom);
    m_ticksLeft->setChecked(s.ticksLeft);
    m_ticksRight->setChecked(s.ticksRight);
    m_ticksBothSides->setChecked(s.ticksBothSides);
    m_numbersBottom->setChecked(s.numbersBottom);
    m_numbersLeft->setChecked(s.numbersLeft);
    m_numbersRight->setChecked(s.numbersRight);
    m_numbersAligned->setChecked(s.numbersAligned);
    m_tickLength->setValue(s.tickLength);

    m_numberFont = s.numberFont;
    m_legendFont = s.legendFont;
    m_axisLabelFont = s.axisLabelFont;
    m_sampleLabelFont = s.sampleLabelFont;
    m_numberSample->showFont(chosenFontOf(m_numberFont));
    m_legendSample->showFont(chosenFontOf(m_legendFont));
    m_axisLabelSample->showFont(chosenFontOf(m_axisLabelFont));
    m_sampleLabelSample->showFont(chosenFontOf(m_sampleLabelFont));

    (s.clockwise ? m_clockwise : m_counterclockwise)->setChecked(true);
    m_drawGrid->setChecked(s.drawGrid);
    m_drawAxisLabels->setChecked(s.drawAxisLabels);
    for (int k = 0; k < 4; ++k)
        m_columnTitles[static_cast<std::size_t>(k)]->setText(document.dataSettings.title(k + 1));

    m_drawLegend->setChecked(s.drawLegend);
    m_legendBorder->setChecked(s.legendBorder);
    m_symbolsFirst->setChecked(s.symbolsFirst);
    m_sortLegend->setChecked(s.sortLegend);
    (s.axisLabelsCentered ? m_labelsCentered : m_labelsAtExtreme)->setChecked(true);
    m_matchPointColor->setChecked(s.matchPointColor);
    m_drawClippingLine->setChecked(s.drawClippingLine);
    // Not a number or beyond any int: the middle of the slider; else truncated and clamped.
    const float base = std::isnan(s.baseSize) ? 0.0f : std::clamp(s.baseSize, -20.0f, 20.0f);
    // The cast truncates toward zero: 7.9 shows 7 and −3.6 shows −3.
    m_baseSize->setValue(static_cast<int>(base));

    // Lists can only show a permutation; a damaged assignment shows the one drawing falls back to.
    const std::array<std::int32_t, 4> axes = s.axisOfColumns();
    for (std::size_t k = 0; k < 4; ++k) {
        m_columnAxis[k]->setCurrentIndex(axes[k]);
        // Seeded from the loaded lists, so the first change in a list can swap against them.
        m_previousAxes[k] = axes[k];
    }
    updateEnabling();
}

void TriangleOptionsDialog::storeSettings(DiagramSettings &s) const
{
    // checkedId is −1 when no button is checked, so an unknown stored width survives OK.
    if (m_borderWidth->checkedId() >= 1)
        s.borderWidth = m_borderWidth->checkedId();
    if (m_diagramKind->checkedId() >= 0)
        s.diagramKind = m_diagramKind->checkedId();

    s.legendColumns = wholeNumberWithin(m_legendColumns->currentText(), 1, 4, 1);
    s.numberDecimals = wholeNumberWithin(m_decimals->currentText(), 0, 2, 0);
    s.axisDivisions = m_axisDivisions->value();

    s.ticksBottom = flag(m_ticksBottom);
    s.ticksLeft = flag(m_ticksLeft);
    s.ticksRight = flag(m_ticksRight);
    s.ticksBothSides = flag(m_ticksBothSides);
    s.numbersBottom = flag(m_numbersBottom);
    s.numbersLeft = flag(m_numbersLeft);
    s.numbersRight = flag(m_numbersRight);

    storeFontFields(s.axisLabelFont, m_axisLabelFont);
    storeFontFields(s.numberFont, m_numberFont);
    storeFontFields(s.legendFont, m_legendFont);
    storeFontFields(s.sampleLabelFont, m_sampleLabelFont);
    // The symbol font's character set and color are always written as 1 and 0, whatever the
    // controls show.
    s.symbolFont.charset = 1;
    s.symbolFont.color = 0;

    s.drawGrid = flag(m_drawGrid);
    s.drawAxisLabels = flag(m_drawAxisLabels);
    s.drawLegend = flag(m_drawLegend);
    s.legendBorder = flag(m_legendBorder);
    s.symbolsFirst = flag(m_symbolsFirst);
    s.sortLegend = flag(m_sortLegend);
    s.axisLabelsCentered = flag(m_labelsCentered);
    s.numbersAligned = flag(m_numbersAligned);
    s.tickLength = m_tickLength->value();
    s.matchPointColor = flag(m_matchPointColor);
    s.gridColor = m_gridColor->color();

    s.drawClippingLine = flag(m_drawClippingLine);
    s.baseSize = static_cast<float>(m_baseSize->value());
    s.innerTicks = flag(m_innerTicks);
    // Any state other than counterclockwise is stored as clockwise (1).
    s.clockwise = m_counterclockwise->isChecked() ? 0 : 1;
    for (std::size_t k = 0; k < 4; ++k)
        s.columnAxis[k] = m_columnAxis[k]->currentIndex();
}

DiagramSettings TriangleOptionsDialog::chosenSettings() const
{
    // Starting from the document's settings keeps every field this dialog does not show; defaults
    // are used only when no document is set.
    DiagramSettings settings = m_document ? m_document->diagramSettings : DiagramSettings::defaults();
    storeSettings(settings);
    return settings;
}

void TriangleOptionsDialog::okClicked()
{
    // Without a document, OK just closes the dialog.
    if (m_document) {
        emit settingsChosen(m_document, chosenSettings());
        emit documentRefreshed(m_document);
    }
    accept();
}

void TriangleOptionsDialog::applyClicked()
{
    // Apply needs a document; without one it also leaves m_applied unset.
    if (!m_document)
        return;
    m_applied = true;
    emit settingsChosen(m_document, chosenSettings());
    emit documentRefreshed(m_document);
}

void TriangleOptionsDialog::cancelClicked()
{
    // Only a showing that applied something asks for the last Apply to be taken back.
    if (m_applied && m_document) {
        emit lastApplyCancelled(m_document);
        emit documentRefreshed(m_document);
    }
    // Cancel once: a second Escape or Cancel of the same showing must not take back again.
    m_applied = false;
    QDialog::reject();
}

void TriangleOptionsDialog::reject()
{
    // Escape calls reject, so this override sends it through the same take-back as the Cancel
    // button.
    cancelClicked();
}

void TriangleOptionsDialog::closeEvent(QCloseEvent *event)
{
    // The title-bar close keeps what was applied.
    done(QDialog::Rejected);
    event->accept();
}

void TriangleOptionsDialog::axisListChanged(int list)
{
    const std::size_t k = static_cast<std::size_t>(list);
    // If another list already holds the new axis, that list takes this list's previous axis, so
    // the four stay a permutation. From 0,1,2,3, setting list 0 to 2 gives list 2 the axis 0,
    // making 2,1,0,3.
    const int axis = m_columnAxis[k]->currentIndex();
    for (std::size_t other = 0; other < 4; ++other) {
        if (other != k && m_columnAxis[other]->currentIndex() == axis) {
            m_columnAxis[other]->setCurrentIndex(m_previousAxes[k]);
            break;
        }
    }
    for (std::size_t i = 0; i < 4; ++i)
        m_previousAxes[i] = m_columnAxis[i]->currentIndex();
}

void TriangleOptionsDialog::resetAxes()
{
    // Restores the order where column k goes on axis k, and records it as the previous choice.
    for (std::size_t k = 0; k < 4; ++k) {
        m_columnAxis[k]->setCurrentIndex(static_cast<int>(k));
        m_previousAxes[k] = static_cast<int>(k);
    }
}

void TriangleOptionsDialog::updateEnabling()
{
    const bool inner = m_innerTicks->isChecked();
    // Inner ticks disable the grid, and the grid color needs the grid on and inner ticks off.
    m_drawGrid->setEnabled(!inner);
    m_gridColor->setEnabled(!inner && m_drawGrid->isChecked());

    const bool labels = m_drawAxisLabels->isChecked();
    m_axisLabelFontButton->setEnabled(labels);
    m_labelsCentered->setEnabled(labels);
    m_labelsAtExtreme->setEnabled(labels);

    const bool legend = m_drawLegend->isChecked();
    m_legendBorder->setEnabled(legend);
    m_legendFontButton->setEnabled(legend);
    m_symbolsFirst->setEnabled(legend);
    m_sortLegend->setEnabled(legend);

    // Both symbol conversion and dot-line handling apply only when copying as a metafile.
    const bool metafile = m_copyAsMetafile->isChecked();
    m_convertSymbols->setEnabled(metafile);
    m_fixDotLines->setEnabled(metafile);
}

void TriangleOptionsDialog::copySettingsChanged()
{
    // Copy settings change as soon as a box is toggled, without waiting for OK or Apply.
    m_copySettings.copyAsMetafile = m_copyAsMetafile->isChecked();
    m_copySettings.convertSymbolsToGraphics = m_convertSymbols->isChecked();
    m_copySettings.fixDotLines = m_fixDotLines->isChecked();
    updateEnabling();
}

} // namespace quarvel
