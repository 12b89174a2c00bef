#pragma once

#include "core/classification_template.h"
#include "core/settings.h"
#include "core/template_commands.h"

#include <array>
#include <cstdint>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace quarvel {

// "Apply template": which of the document's four data columns goes on each of the template's
// vertices, and how the template is applied. OK stays disabled while two vertices share a column.
class TemplateDialog : public QDialog
{
    Q_OBJECT
public:
    TemplateDialog(const ClassificationTemplate &definition, const DataSettings &dataSettings,
                   QWidget *parent = nullptr);

    // The choice as the controls show it.
    TemplateApplyOptions options() const;

    // The columns the dialog starts with: those whose titles match, and the unmatched vertices the
    // columns left over, in order.
    static std::array<std::int32_t, 4> startingColumns(const ClassificationTemplate &definition,
                                                       const DataSettings &dataSettings);

    QComboBox *columnBox(int vertex) const { return m_columns[static_cast<std::size_t>(vertex)]; }

private:
    void columnsChanged();

    int m_partCount = 3;
    std::array<QString, 4> m_axisNames;
    std::array<QComboBox *, 4> m_columns{};
    QLabel *m_columnsRule = nullptr;
    QCheckBox *m_useTemplateTitles = nullptr;
    QCheckBox *m_replaceOverlay = nullptr;
    QCheckBox *m_fillFields = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace quarvel
