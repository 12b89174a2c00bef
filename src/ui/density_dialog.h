#pragma once

#include "core/readability_settings.h"

#include <optional>
#include <vector>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace quarvel {

class Document;

// The density view and the groups' contours of one document. The controls keep every value
// within its range and name the range; OK changes the document, Cancel nothing.
class DensityDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DensityDialog(QWidget *parent = nullptr);

    // Modal on `document`; after OK each changed block (density, contours) is one step on its
    // history. Returns whether OK was pressed.
    bool edit(Document &document);

    void load(const DensitySettings &density, const ContourSettings &contours);
    DensitySettings density() const;
    ContourSettings contours() const;

    // The shares typed as "50, 90, 95", or none when the text breaks the rule shown beside it.
    static std::optional<std::vector<double>> parseShares(const QString &text);

private:
    void sharesEdited();

    // Keeps what the dialog has no control for (the colour bar's place).
    DensitySettings m_density;
    QComboBox *m_view = nullptr;
    QSpinBox *m_bins = nullptr;
    QComboBox *m_scale = nullptr;
    QComboBox *m_groups = nullptr;
    QCheckBox *m_colorBar = nullptr;
    QCheckBox *m_contours = nullptr;
    QLineEdit *m_shares = nullptr;
    QLabel *m_sharesRule = nullptr;
    QDoubleSpinBox *m_bandwidth = nullptr;
    QCheckBox *m_showMean = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace quarvel
