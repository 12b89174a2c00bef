#pragma once

#include "ui/import_run.h"
#include "ui/import_source.h"

#include <array>
#include <functional>
#include <memory>

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTableView;

namespace quarvel {

// "Import data…": shows the first rows of a delimited text file or a workbook sheet as they will
// be read, with the reading (delimiter, decimal separator, encoding, title line, sheet) and the
// column mapping (group, three or four parts, label) as the file suggests them, and hands the
// user's choice to its importer on OK. Every change reads the preview again; OK stays disabled
// while the mapping does not fit the file.
class ImportDialog : public QDialog
{
    Q_OBJECT

public:
    // canImportIntoActive: there is an active document besides a new one.
    ImportDialog(const QString &path, bool canImportIntoActive, QWidget *parent = nullptr);
    ~ImportDialog() override;

    // What the controls say; a full mapping only while OK is enabled.
    DataImportChoice choice() const;
    // Runs on OK with the choice; the dialog closes when it returns true and stays open (the
    // user may change the mapping) when it returns false.
    void setImporter(std::function<bool(const DataImportChoice &)> importer) { m_importer = std::move(importer); }

private:
    static constexpr int kParts = 4;

    QWidget *createReadingControls();
    QWidget *createMappingControls();
    void detectLayout();
    // Reads the chosen sheet and guesses its title row.
    void readSheet();
    void showLayout(const TableLayout &layout);
    DelimitedTextOptions textOptions() const;
    TableLayout tableLayout() const;
    // Reads the preview again (delimiter, encoding, sheet), retitles and maps again.
    void readAgain();
    // The titles under the layout: the column lists and the preview follow, then the mapping.
    void retitle();
    // Checks the mapping against the titles; the problems, the count line and OK follow.
    void mapAgain();
    void fillColumnLists(const QStringList &names);
    void showSuggestedMapping();
    void okClicked();

    ImportSource m_source;
    std::function<bool(const DataImportChoice &)> m_importer;
    std::shared_ptr<CellGrid> m_grid;
    bool m_readOk = false;
    ImportProblem m_readProblem;
    QStringList m_titles;
    ColumnMapping m_mapping;
    bool m_mappingValid = false;
    // Set while the dialog fills the controls itself, so that only the user's edits count.
    bool m_filling = false;
    // Once the user has touched the mapping, new titles no longer replace it with a suggestion.
    bool m_mappingEdited = false;

    QComboBox *m_delimiter = nullptr;
    QLineEdit *m_otherDelimiter = nullptr;
    QComboBox *m_decimalSeparator = nullptr;
    QComboBox *m_encoding = nullptr;
    QComboBox *m_sheet = nullptr;
    QCheckBox *m_hasTitles = nullptr;
    QSpinBox *m_titleLine = nullptr;
    QSpinBox *m_rowsToSkip = nullptr;
    QComboBox *m_groupColumn = nullptr;
    std::array<QComboBox *, kParts> m_parts{};
    std::array<QLabel *, kParts> m_partProblems{};
    QComboBox *m_labelColumn = nullptr;
    QCheckBox *m_distinctStyles = nullptr;
    QRadioButton *m_intoNewDocument = nullptr;
    QRadioButton *m_intoActiveDocument = nullptr;
    QTableView *m_preview = nullptr;
    CellGridModel *m_previewModel = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_readProblemLabel = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

} // namespace quarvel
