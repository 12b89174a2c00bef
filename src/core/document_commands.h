#pragma once

#include "core/document.h"

#include <array>
#include <optional>
#include <vector>

#include <QString>

// The changes of the dialogs, the groups panel, the file information and the overlay as commands
// on the document's history. Each keeps only the before and after of what it changes, refreshes
// as the direct change did, and is not kept when it changes nothing.
namespace quarvel::undoable {

// The commands' names, which the windows translate for the Undo and Redo captions.
inline const QString kTriangleOptionsName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Triangle options"));
inline const QString kDataOptionsName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Data options"));
inline const QString kLabelFontName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Label font"));
inline const QString kGroupColorName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Group colour"));
inline const QString kGroupSymbolName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Group symbol"));
inline const QString kGroupVisibilityName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Group visibility"));
inline const QString kGroupLabelsName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Group labels"));
inline const QString kGroupOpacityName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Group opacity"));
inline const QString kDistinctStylesName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Distinct styles"));
inline const QString kShowAllLabelsName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Show all labels"));
inline const QString kHideAllLabelsName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Hide all labels"));
inline const QString kDensityName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Density"));
inline const QString kContoursName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Contours"));
inline const QString kMoveColorBarName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Move colour bar"));
inline const QString kFileInformationName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "File information"));

// How a group is drawn: what the groups panel and the symbol chooser change.
struct GroupLook
{
    ColorRef color = 0;
    std::int32_t symbol = 0;
    std::int32_t symbolSize = 0;
    std::uint8_t visible = 1;
    std::uint8_t showLabels = 1;
    std::int32_t opacity = 100;
    bool operator==(const GroupLook &) const = default;
};

// What the symbol chooser returns: the symbol face and size, unless only the face was asked
// for the group's symbol and size.
struct SymbolChoice
{
    // Face and size of the document's symbol font; absent when a double click chose the symbol.
    std::optional<FontSpec> symbolFont;
    // The symbol code; absent when no entry was selected or only the face was asked.
    std::optional<std::int32_t> symbol;
    // The size for the group (or every group); absent when only the face was asked.
    std::optional<std::int32_t> symbolSize;
    bool sizeForAllGroups = false;
    // The group's opacity in percent; absent leaves it as it is.
    std::optional<std::int32_t> opacity;
};

// Each returns whether a command was kept.
bool setDiagramSettings(Document &document, const DiagramSettings &settings);
// Also rewrites the title row as applyDataSettings does.
bool setDataSettings(Document &document, const DataSettings &settings, const QString &name = kDataOptionsName);
bool setGroupColor(Document &document, int group, ColorRef color);
bool toggleGroupVisible(Document &document, int group);
bool toggleGroupLabels(Document &document, int group);
bool chooseSymbol(Document &document, int group, const SymbolChoice &choice);
// Percent, brought into 0..100.
bool setGroupOpacity(Document &document, int group, double opacity);
// Every group its own colour and, once the colours run out, its own symbol (core/distinct_styles.h).
bool giveDistinctStyles(Document &document);
bool showAllLabels(Document &document);
bool hideAllLabels(Document &document);
// The settings are stored clamped.
bool setDensitySettings(Document &document, const DensitySettings &settings);
bool setContourSettings(Document &document, const ContourSettings &settings);
// The document already holds the colour bar where a drag left it; `before` are the density
// settings at its press.
bool colorBarMoved(Document &document, const DensitySettings &before);
// The file information goes from `before` to `after`. The box writes its text into the document
// as it is typed and calls this once the burst of typing ends, with the text it started from.
bool setFileInformation(Document &document, const QString &before, const QString &after);
// The overlay objects and the selected one as they should be now; `name` is the user's word for
// the action ("Move overlay", "Clear overlay", ...).
bool setOverlay(Document &document, std::vector<OverlayObject> overlay, std::int32_t selected, const QString &name);
// The document already holds the overlay as it should be now (a drag moves the object on every
// mouse move); `before` is how it stood when the action began. One command for the whole action.
bool overlayChanged(Document &document, std::vector<OverlayObject> before, std::int32_t selectedBefore,
                    const QString &name);
// A label made or changed: the overlay as it should be now, and the character set of every label
// when the font dialog chose another. Nothing is selected after it.
bool setOverlayLabel(Document &document, std::vector<OverlayObject> overlay, std::optional<std::uint8_t> charset,
                     const QString &name);
// Stored settings the image window changes ("Move legend", "Hide points", ...), named by `name`.
// None of them changes a sample: the picture is drawn again, nothing evaluated.
// The document already holds them as they should be now; `before` is how they stood when the
// action began.
bool imageSettingsChanged(Document &document, const DiagramSettings &before, const QString &name);
// The document already holds the subtriangle's corners as a drag left them; `before` is how they
// stood at its press.
bool clipCornersChanged(Document &document, const std::array<Weights, 4> &before, const QString &name);

} // namespace quarvel::undoable
