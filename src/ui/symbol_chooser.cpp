/*
 * A modal dialog that picks a group's symbol character, size and opacity and the document's symbol
 * font face. load copies the document's symbol font and the group's symbol, size, colour and
 * opacity into the controls. The face list, size slider and symbol list keep the preview in step
 * through faceChanged and sizeChanged. OK or a double click then turns the controls into an
 * undoable::SymbolChoice that chooseFor returns. A single shared instance is made on first use and
 * deleted by an application post routine.
 */
#include "ui/symbol_chooser.h"

#include "core/codepage.h"
#include "core/document.h"
#include "files/field_values.h"
#include "render/qpainter_canvas.h"
#include "render/symbol_cell.h"
#include "ui/symbol_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace quarvel {

namespace {

const QString kDefaultSymbolFace = QStringLiteral("Wingdings");
// The list cells always draw at this point size; the slider changes only the preview and the
// choice.
constexpr int kListPoints = 12;
// Slider range; load clamps a group's size into it, and accept writes the slider's value.
constexpr int kSmallestSize = 4;
constexpr int kLargestSize = 48;
// Start value, which load replaces at each showing.
constexpr int kStartSize = 12;

} // namespace

// The chosen character in the chosen face, size and colour.
class SymbolPreview : public QFrame
{
public:
    explicit SymbolPreview(QWidget *parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("symbolPreview"));
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setFixedSize(80, 80);
    }
    void setSymbol(const SymbolStyle &style, int code)
    {
        m_style = style;
        m_code = code;
        update();
    }
    const SymbolStyle &style() const { return m_style; }
    int code() const { return m_code; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The canvas lives only in this block, so it is gone before QFrame::paintEvent draws
            // the sunken frame over the white fill.
            QPainterCanvas canvas(this, logicalDpiY());
            canvas.painter().fillRect(contentsRect(), Qt::white);
            // A code of -1 means no entry is selected, and the preview stays white.
            if (m_code >= 0) {
                // The clip keeps large sizes, up to 48 points, inside the 80-pixel frame's
                // contents.
                canvas.painter().setClipRect(contentsRect());
                drawSymbolCentred(canvas, contentsRect(), m_style, m_code);
            }
        }
        QFrame::paintEvent(event);
    }

private:
    SymbolStyle m_style;
    int m_code = -1;
};

SymbolChooser::SymbolChooser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("symbolChooser"));
    setWindowTitle(tr("Symbols"));

    auto *fontBox = new QGroupBox(tr("Font"), this);
    auto *fontLabel = new QLabel(tr("Symbol font"), fontBox);
    m_faces = new QComboBox(fontBox);
    m_faces->setObjectName(QStringLiteral("symbolFontList"));
    // A face that the document names but this list lacks is added later by selectFace.
    m_faces->addItems(offeredFaces());
    fontLabel->setBuddy(m_faces);
    auto *fontLayout = new QHBoxLayout(fontBox);
    fontLayout->addWidget(fontLabel);
    fontLayout->addWidget(m_faces, 1);

    m_baseFontOnly = new QCheckBox(tr("Change base font only"), this);
    m_baseFontOnly->setObjectName(QStringLiteral("baseFontOnly"));

    m_symbolBox = new QGroupBox(tr("Symbol"), this);
    m_symbolBox->setObjectName(QStringLiteral("symbolBox"));
    m_symbols = new SymbolList(m_symbolBox);
    auto *symbolLayout = new QVBoxLayout(m_symbolBox);
    symbolLayout->addWidget(m_symbols, 0, Qt::AlignHCenter);

    m_sizeBox = new QGroupBox(tr("Symbol size"), this);
    m_sizeBox->setObjectName(QStringLiteral("symbolSizeBox"));
    m_size = new QSlider(Qt::Horizontal, m_sizeBox);
    m_size->setObjectName(QStringLiteral("symbolSize"));
    m_size->setRange(kSmallestSize, kLargestSize);
    m_size->setTickPosition(QSlider::TicksBelow);
    m_size->setTickInterval(1);
    m_size->setSingleStep(1);
    m_size->setPageStep(4);
    m_sizeText = new QLabel(m_sizeBox);
    m_sizeText->setObjectName(QStringLiteral("symbolSizeText"));
    // Reserves three digits' width so the layout does not shift as the two-digit value changes.
    m_sizeText->setMinimumWidth(m_sizeText->fontMetrics().horizontalAdvance(QStringLiteral("000")));
    m_preview = new SymbolPreview(m_sizeBox);
    auto *sliderLayout = new QHBoxLayout;
    sliderLayout->addWidget(m_size, 1);
    sliderLayout->addWidget(m_sizeText);
    auto *sizeLayout = new QVBoxLayout(m_sizeBox);
    sizeLayout->addLayout(sliderLayout);
    sizeLayout->addWidget(m_preview, 0, Qt::AlignHCenter);

    m_sizeForGroupOnly = new QCheckBox(tr("Each point can have a diferent size"), this);
    m_sizeForGroupOnly->setObjectName(QStringLiteral("sizeForGroupOnly"));

    auto *opacityLabel = new QLabel(tr("Opacity"), this);
    m_opacity = new QSpinBox(this);
    m_opacity->setObjectName(QStringLiteral("opacity"));
    m_opacity->setRange(0, kOpaque);
    m_opacity->setSuffix(QStringLiteral(" %"));
    opacityLabel->setBuddy(m_opacity);
    auto *opacityRow = new QHBoxLayout;
    opacityRow->addWidget(opacityLabel);
    opacityRow->addWidget(m_opacity);
    opacityRow->addStretch(1);

    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    // The size beside the symbol list rather than under it, so that the dialog fits a screen
    // 768 pixels high.
    auto *sizeColumn = new QVBoxLayout;
    sizeColumn->addWidget(m_sizeBox);
    sizeColumn->addWidget(m_sizeForGroupOnly);
    sizeColumn->addLayout(opacityRow);
    sizeColumn->addStretch(1);
    auto *symbolAndSize = new QHBoxLayout;
    symbolAndSize->addWidget(m_symbolBox);
    symbolAndSize->addLayout(sizeColumn);

    auto *layout = new QVBoxLayout(this);
    // The dialog takes its layout's size and cannot be resized by hand; hiding the symbol and size
    // boxes shrinks it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(fontBox);
    layout->addWidget(m_baseFontOnly);
    layout->addLayout(symbolAndSize);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &SymbolChooser::accept);
    connect(cancel, &QPushButton::clicked, this, &SymbolChooser::reject);
    connect(m_faces, &QComboBox::currentIndexChanged, this, &SymbolChooser::faceChanged);
    connect(m_size, &QSlider::valueChanged, this, &SymbolChooser::sizeChanged);
    connect(m_baseFontOnly, &QCheckBox::toggled, this, &SymbolChooser::baseFontOnlyToggled);
    // A click changes the entry but not the size, so sizeChanged runs with the present value to
    // redraw the preview with the new character.
    connect(m_symbols, &SymbolList::entryClicked, this, [this] { sizeChanged(m_size->value()); });
    connect(m_symbols, &SymbolList::entryDoubleClicked, this, &SymbolChooser::entryDoubleClicked);

    // selectFace emits only if the index changes, and setValue only if the value changes; the
    // explicit calls below cover the cases where neither signal fires.
    selectFace(kDefaultSymbolFace);
    m_size->setValue(kStartSize);
    sizeChanged(kStartSize);
    faceChanged();
}

namespace {

SymbolChooser *sharedChooser = nullptr;

void deleteSharedChooser()
{
    delete sharedChooser;
    sharedChooser = nullptr;
}

} // namespace

SymbolChooser &SymbolChooser::shared()
{
    if (!sharedChooser) {
        // Made without a parent, so no window owns it and it outlives any one of them.
        sharedChooser = new SymbolChooser;
        // Gone with the application, while widgets can still be destroyed.
        qAddPostRoutine(deleteSharedChooser);
    }
    return *sharedChooser;
}

QStringList SymbolChooser::offeredFaces()
{
    QStringList faces;
    for (const QString &family : QFontDatabase::families()) {
        // Bitmap-only families and private system families are left out.
        if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family))
            faces.append(family);
    }
    // The default face gets an entry even when it is not installed. The case-insensitive test
    // keeps a second entry that differs only in case out.
    if (!faces.contains(kDefaultSymbolFace, Qt::CaseInsensitive))
        faces.append(kDefaultSymbolFace);
    // Sorted without regard to case, so an appended default face lands in its alphabetical place
    // rather than at the end.
    std::sort(faces.begin(), faces.end(),
              [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    return faces;
}

void SymbolChooser::selectFace(const QString &face)
{
    // MatchFixedString compares the whole text without regard to case, so a name that differs only
    // in case selects the installed entry.
    int index = m_faces->findText(face, Qt::MatchFixedString);
    if (index < 0 && !face.isEmpty()) {
        // A face the document names but this machine lacks stays choosable, so that OK does not
        // replace it behind the user's back.
        m_faces->addItem(face);
        index = m_faces->count() - 1;
    }
    // An empty face that is not found leaves the current selection as it was.
    if (index >= 0)
        m_faces->setCurrentIndex(index);
}

void SymbolChooser::load(const Document &document, int group)
{
    // Reset at each load, so choice() reports only an OK or double click that came after this
    // load.
    m_choice.reset();
    // The document's whole symbol font is kept; accept changes face, size and style in a copy of
    // it.
    m_symbolFont = document.diagramSettings.symbolFont;
    const Group &g = document.groupList.group(group);
    selectFace(document.diagramSettings.symbolFont.face());
    m_symbols->setFace(m_faces->currentText(), kListPoints);
    // The group's symbol is a character code; any code outside the list clears the selection
    // through setCurrentEntry.
    m_symbols->setCurrentEntry(g.symbol - SymbolList::kFirstCode);
    // Example: a group size of 60 shows 48 and a size of 2 shows 4, and OK then stores the clamped
    // value.
    m_size->setValue(std::clamp(g.symbolSize, kSmallestSize, kLargestSize));
    m_opacity->setValue(clampedOpacity(g.opacity));
    // Only the colour comes from the group here; the face and size are set from the controls by
    // sizeChanged below.
    SymbolStyle style = m_preview->style();
    style.color = g.color;
    m_preview->setSymbol(style, m_preview->code());
    // Called directly because setValue emits nothing when the value stays the same.
    sizeChanged(m_size->value());
    // Every showing starts in the list, where the arrow keys pick a symbol and Enter is OK.
    m_symbols->setFocus(Qt::OtherFocusReason);
}

std::optional<undoable::SymbolChoice> SymbolChooser::chooseFor(const Document &document, int group)
{
    load(document, group);
    // Cancel, Escape and closing the window all end without a choice.
    if (exec() != QDialog::Accepted)
        m_choice.reset();
    return m_choice;
}

void SymbolChooser::faceChanged()
{
    m_symbols->setFace(m_faces->currentText(), kListPoints);
    sizeChanged(m_size->value());
}

void SymbolChooser::sizeChanged(int size)
{
    m_sizeText->setText(QString::number(size));
    const int entry = m_symbols->currentEntry();
    SymbolStyle style{m_faces->currentText(), size, m_preview->style().color};
    m_preview->setSymbol(style, entry < 0 ? -1 : entry + SymbolList::kFirstCode);
}

void SymbolChooser::baseFontOnlyToggled(bool on)
{
    m_symbolBox->setVisible(!on);
    m_sizeBox->setVisible(!on);
}

void SymbolChooser::accept()
{
    undoable::SymbolChoice choice;
    FontSpec font = m_symbolFont;
    // The chosen face goes through toCodePage into the copy, so the rest of the document's font
    // spec stays as it was.
    setFaceName(font, toCodePage(m_faces->currentText()));
    font.size = m_size->value();
    font.style = 0;
    choice.symbolFont = font;
    // With only the base font checked, the symbol, size and size-for-all fields keep their
    // defaults, so only the font and opacity are chosen.
    if (!m_baseFontOnly->isChecked()) {
        // Without a selected entry the group keeps its symbol.
        if (m_symbols->currentEntry() >= 0)
            choice.symbol = m_symbols->currentEntry() + SymbolList::kFirstCode;
        choice.symbolSize = m_size->value();
        // An unchecked box means the size is set for all groups.
        choice.sizeForAllGroups = !m_sizeForGroupOnly->isChecked();
    }
    choice.opacity = m_opacity->value();
    m_choice = choice;
    QDialog::accept();
}

void SymbolChooser::entryDoubleClicked(int entry)
{
    // A double click chooses only the symbol and opacity; the font, the size and both check boxes
    // are ignored.
    undoable::SymbolChoice choice;
    choice.symbol = entry + SymbolList::kFirstCode;
    choice.opacity = m_opacity->value();
    m_choice = choice;
    QDialog::accept();
}

} // namespace quarvel
