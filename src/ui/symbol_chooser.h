#pragma once

#include "core/color_table.h"
#include "core/document_commands.h"

#include <optional>

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;

namespace quarvel {

class Document;
class SymbolList;
class SymbolPreview;

// Chooses the symbol, size and opacity of one group and the document's symbol font, and hands the choice to
// its caller, who changes the document. One instance serves the whole run and keeps its face, size
// and check boxes between showings; showing it reloads them from the document and the group.
class SymbolChooser : public QDialog
{
    Q_OBJECT
public:
    explicit SymbolChooser(QWidget *parent = nullptr);

    // The program's one chooser, made on first use.
    static SymbolChooser &shared();

    // Modal for group `group` of the document; the choice of OK or a double click, none after
    // Cancel.
    std::optional<undoable::SymbolChoice> chooseFor(const Document &document, int group);
    // What showing does: face, symbol, size, colour and opacity from the document and the group. OK and a
    // double click then make the choice.
    void load(const Document &document, int group);
    // The choice of the last OK or double click since load; none after Cancel.
    const std::optional<undoable::SymbolChoice> &choice() const { return m_choice; }

    // The installed scalable faces and the default symbol face, which the diagram draws with
    // substitute shapes where it is not installed.
    static QStringList offeredFaces();

    void accept() override;

private:
    void selectFace(const QString &face);
    void faceChanged();
    void sizeChanged(int size);
    void baseFontOnlyToggled(bool on);
    void entryDoubleClicked(int entry);

    FontSpec m_symbolFont{};
    std::optional<undoable::SymbolChoice> m_choice;
    QComboBox *m_faces = nullptr;
    QCheckBox *m_baseFontOnly = nullptr;
    QGroupBox *m_symbolBox = nullptr;
    SymbolList *m_symbols = nullptr;
    QGroupBox *m_sizeBox = nullptr;
    QSlider *m_size = nullptr;
    QLabel *m_sizeText = nullptr;
    SymbolPreview *m_preview = nullptr;
    QCheckBox *m_sizeForGroupOnly = nullptr;
    QSpinBox *m_opacity = nullptr;
};

} // namespace quarvel
