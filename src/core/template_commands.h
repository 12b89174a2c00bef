#pragma once

// Applying a classification template to a document, and what follows from it, as commands on the
// document's history.

#include "core/document.h"
#include "core/overlay_object.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

namespace quarvel {

// A template point as weights of the whole diagram (bottom-left, bottom-right, apex vertex as
// drawn), where overlay objects and drawings place it; a lower-triangle point has a negative apex
// weight. `clockwise` is the document's axis direction.
std::array<double, 3> templatePointWeights(const TemplatePoint &point, TemplateTriangle triangle, bool clockwise);

// The template's parts against the document's data columns: for each template vertex
// (TemplateVertex order) the data column 1..4 whose title matches one of the vertex's names (its
// variable, its axis title, its axis name, or the name's first word, letter case and spaces
// ignored), each column used once; 0 where none matches.
std::array<std::int32_t, 4> suggestTemplateColumns(const ClassificationTemplate &definition,
                                                   const DataSettings &dataSettings);

// The columns with each vertex that has none (0) given the first data column no other vertex has,
// in vertex order; a triangle's down vertex gets 0.
std::array<std::int32_t, 4> withLeftoverColumns(const ClassificationTemplate &definition,
                                                std::array<std::int32_t, 4> columns);

struct TemplateApplyOptions
{
    // The data columns the user put on the template's vertices (TemplateVertex order; 1..4, each
    // once; the down one 0 for a triangle).
    std::array<std::int32_t, 4> columns{};
    // Give the mapped columns the template's axis titles.
    bool useTemplateTitles = true;
    // Remove the overlay objects the document has before adding the template's.
    bool replaceOverlay = true;
    bool fillFields = true;
};

// The template's boundaries and names as overlay objects: each field edge once (shared edges are
// drawn once), every line as straight pieces (dashed ones dashed), every named field's name as a
// label centred on its label point. Lower-triangle points become weights below the base.
// `layout` and `measure` centre the labels for that drawing; without them a label starts at its
// point. `clockwise` is the document's axis direction (the overlay weights do not mirror).
std::vector<OverlayObject> templateOverlay(const ClassificationTemplate &definition, bool clockwise,
                                           const DiagramLayout *layout = nullptr,
                                           const OverlayObject::MeasureLabel &measure = {});
// The same in the document's look: its axis direction, lines in its overlay pen colour, names in
// its overlay text font (the one above draws black lines and names in Arial 10).
std::vector<OverlayObject> templateOverlay(const ClassificationTemplate &definition, const DiagramSettings &settings,
                                           const DiagramLayout *layout = nullptr,
                                           const OverlayObject::MeasureLabel &measure = {});

namespace undoable {

inline const QString kApplyTemplateName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Apply template"));
inline const QString kRemoveTemplateName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Remove template"));
inline const QString kFillFieldsName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Fill fields"));
inline const QString kGroupByFieldName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Group by field"));

// One command: the diagram's kind, the columns on the axes (columnAxis), the titles when asked,
// the overlay objects and the applied template; then evaluates and draws again. False (nothing
// kept, document unchanged) when the columns are not a valid choice.
bool applyTemplate(Document &document, std::shared_ptr<const ClassificationTemplate> definition,
                   const TemplateApplyOptions &options, const DiagramLayout *layout = nullptr,
                   const OverlayObject::MeasureLabel &measure = {});
// Forgets the applied template (its overlay objects stay: they are the user's now).
bool removeTemplate(Document &document);
bool setFieldsFilled(Document &document, bool filled);
// Each valid sample's row gets its field's name as its group label ("Unclassified" outside every
// field), then the groups are built again. Rows that are no sample keep theirs.
bool groupByField(Document &document);

} // namespace undoable

// The group label "Group by field" gives samples in no field.
inline const QString kUnclassifiedName = QStringLiteral("Unclassified");

} // namespace quarvel
