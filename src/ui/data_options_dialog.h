#pragma once

#include "core/settings.h"
#include "ui/font_choice.h"

#include <array>

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTabWidget;

namespace quarvel {

class Document;

// The data options dialog: chooses the column titles, the data grid and groups panel fonts and the
// decimal precision of a document and hands them to its caller, who changes the document. Apply
// hands them over and stays open, Cancel asks to take back the last Apply, the title-bar close
// changes nothing.
class DataOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DataOptionsDialog(QWidget *parent = nullptr, FontChooser chooseFont = chooseScalableFont);

    // Shows the dialog modally on document; returns when it is closed.
    int showOptions(Document &document);
    // What showOptions does before it runs the dialog: load the controls.
    void prepare(Document &document);
    // The settings the controls hold, on top of the document's.
    DataSettings chosenSettings() const;

signals:
    // OK or Apply: the caller stores these settings in the document and rewrites its title row.
    void settingsChosen(quarvel::Document *document, const quarvel::DataSettings &settings);
    // Cancel after an Apply of this showing: the caller takes that Apply back.
    void lastApplyCancelled(quarvel::Document *document);
    // After each of the above: the data grid takes dataFont, the groups panel groupsFont, both
    // repaint, and the image window redraws.
    void documentRefreshed(quarvel::Document *document);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void loadSettings(const Document &document);
    void store();
    void okClicked();
    void applyClicked();
    void cancelClicked();
    void setDefaultTitles();

    FontChooser m_chooseFont;
    Document *m_document = nullptr;
    bool m_applied = false;
    FontSpec m_dataFont = FontSpec::make("Arial", 9);
    FontSpec m_groupsFont = FontSpec::make("Arial", 9);

    // Group label, data columns 1 to 4, sample label: the order of the stored titles.
    std::array<QLineEdit *, 6> m_titles{};
    QTabWidget *m_pages = nullptr;
    QComboBox *m_decimalPrecision = nullptr;
    FontSample *m_dataSample = nullptr;
    FontSample *m_groupsSample = nullptr;
};

} // namespace quarvel
