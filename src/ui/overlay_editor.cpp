/*
 * Carries out the overlay editing of an image window. The tool buttons set a tool state and a
 * cursor, and each press, move and release on the picture moves that state between ready, drawing,
 * selected, moving, reshaping and deletion. A move or reshape works on m_dragged, a copy of the
 * selected object at the picture's placed points, and marks it by drawing over the image. Only the
 * release converts that copy with toTernary and writes it. Every change copies the document's
 * overlay list, edits the copy and hands it to undoable::setOverlay or setOverlayLabel under one
 * of the names below, so each change is one undo step.
 */
#include "ui/overlay_editor.h"

#include "core/document_commands.h"
#include "files/overlay_files.h"
#include "ui/cursors.h"
#include "ui/image_marks.h"
#include "ui/image_window.h"
#include "ui/overlay_style_list.h"
#include "ui/text_input_dialog.h"
#include "ui/user_dialogs.h"

#include <QComboBox>
#include <QCursor>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QToolButton>

#include <algorithm>

namespace quarvel {

namespace {

// The overlay actions as Undo and Redo name them.
const QString kDrawObjectName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Draw overlay object"));
const QString kMoveObjectName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Move overlay object"));
const QString kReshapeObjectName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Reshape overlay object"));
const QString kRestyleObjectName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Overlay style"));
const QString kDeleteObjectName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Delete overlay object"));
const QString kClearOverlayName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Clear overlay"));
const QString kOpenOverlayName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Open overlay"));
const QString kLabelName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Overlay label"));

} // namespace

// Parented to the window, so Qt deletes the editor with it; m_c refers into the window's controls,
// so the window must outlive every call.
OverlayEditor::OverlayEditor(ImageWindow &window)
    : QObject(&window)
    , m_window(window)
    , m_c(window.m_c)
{
}

Document *OverlayEditor::activeDocument() const
{
    // Null when the host has no activeDocument function set, as well as when that function returns
    // none; every button handler below checks for null before it touches a document.
    return m_window.m_host.activeDocument ? m_window.m_host.activeDocument() : nullptr;
}

// Meant to run once: Qt connects again on each call, so a second run would make each click act
// twice.
void OverlayEditor::connectControls()
{
    connect(m_c.selectTool, &QToolButton::clicked, this, &OverlayEditor::selectTool);
    connect(m_c.lineTool, &QToolButton::clicked, this, [this] {
        toolClicked(ToolState::ReadyToDraw, DrawingTool::Line, diagramCursor(DiagramCursor::OpenCross));
    });
    connect(m_c.curveTool, &QToolButton::clicked, this, [this] {
        toolClicked(ToolState::ReadyToDraw, DrawingTool::Curve, diagramCursor(DiagramCursor::OpenCross));
    });
    connect(m_c.ellipseTool, &QToolButton::clicked, this, [this] {
        toolClicked(ToolState::ReadyToDraw, DrawingTool::Ellipse, diagramCursor(DiagramCursor::OpenCross));
    });
    connect(m_c.textTool, &QToolButton::clicked, this, [this] {
        // The dialog is emptied so that a new label does not start with the text of the label last
        // edited, which doubleClicked puts there.
        m_window.m_textDialog->setText(QString());
        toolClicked(ToolState::PlacingLabel, DrawingTool::Text, QCursor(Qt::IBeamCursor));
    });
    // The delete tool passes the current drawing tool through, so m_drawingTool keeps whatever it
    // held.
    connect(m_c.deleteTool, &QToolButton::clicked, this,
            [this] { toolClicked(ToolState::ReadyToDelete, m_drawingTool, QCursor(Qt::UpArrowCursor)); });
    connect(m_c.overlayLineStyle, &QComboBox::activated, this, [this](int item) {
        // The item index is stored as the line style itself; item 2 is the dotted style that
        // dragStyle tests for.
        styleChosen([item](OverlayObject &o) { o.lineStyle = static_cast<std::uint8_t>(item); });
    });
    connect(m_c.overlayFillStyle, &QComboBox::activated, this, [this](int item) {
        // Fill items are ordered differently from fill values, so the item is mapped through
        // fillOfEntry: item 2 stores fill 5. An index of -1, with no item chosen, writes nothing.
        if (item >= 0 && item < 8)
            styleChosen([item](OverlayObject &o) { o.fill = OverlayStyleList::fillOfEntry(item); });
    });
    connect(m_c.overlayColor, &ColorList::colorChosen, this,
            [this](ColorRef color) { styleChosen([color](OverlayObject &o) { o.color = color; }); });
    connect(m_c.overlayLineWidth, &QComboBox::activated, this,
            [this](int item) { styleChosen([item](OverlayObject &o) { o.width = item + 1; }); });
    connect(m_c.clearOverlay, &QPushButton::clicked, this, &OverlayEditor::clearOverlay);
    connect(m_c.openOverlay, &QPushButton::clicked, this, &OverlayEditor::openOverlayFile);
    connect(m_c.saveOverlay, &QPushButton::clicked, this, &OverlayEditor::saveOverlay);
}

bool OverlayEditor::dragging() const
{
    return m_toolState == ToolState::Drawing || m_toolState == ToolState::Moving || m_toolState == ToolState::Reshaping;
}

void OverlayEditor::forgetSelection()
{
    // Only the two states that mark one object fall back to their tool's ready state; Drawing,
    // Moving and Reshaping are left as they are.
    if (m_toolState == ToolState::Selected)
        m_toolState = ToolState::ReadyToSelect;
    else if (m_toolState == ToolState::MarkedForDeletion)
        m_toolState = ToolState::ReadyToDelete;
}

void OverlayEditor::documentClosed()
{
    // The drag copy goes first, so drawMarks outlines nothing more; each state tied to an object
    // then returns to the ready state of the same tool.
    m_dragged.reset();
    if (m_toolState == ToolState::Drawing)
        m_toolState = ToolState::ReadyToDraw;
    else if (m_toolState == ToolState::Selected || m_toolState == ToolState::Moving ||
             m_toolState == ToolState::Reshaping)
        m_toolState = ToolState::ReadyToSelect;
    else if (m_toolState == ToolState::MarkedForDeletion)
        m_toolState = ToolState::ReadyToDelete;
}

void OverlayEditor::selectTool()
{
    // The button is checked here as well, because press and askLabel call this from code and not
    // only through the button's click.
    m_c.selectTool->setChecked(true);
    m_c.imageView->setCursor(diagramCursor(DiagramCursor::Ring));
    m_toolState = ToolState::ReadyToSelect;
    m_window.redraw();
}

void OverlayEditor::drawSelection()
{
    Document *document = m_window.drawnDocument();
    if (!document)
        return;
    // A moved or reshaped object is marked where the drag has it; otherwise where the last drawing
    // put it.
    const OverlayObject *object = m_dragged ? &*m_dragged : placedSelection(*document);
    // Nothing is marked when the selection index is outside either list; see placedSelection.
    if (!object)
        return;
    drawSelectionMarks(m_window.m_image, *object);
    m_c.imageView->update();
}

void OverlayEditor::drawOutline(const OverlayObject &object, Qt::PenStyle style)
{
    drawObjectOutline(m_window.m_image, object, style);
    m_c.imageView->update();
}

void OverlayEditor::drawMarks()
{
    drawSelection();
    // A drag goes on after a release outside the image: its marks are drawn again, so that the
    // next move removes them instead of leaving a copy behind.
    if (m_toolState == ToolState::Drawing)
        drawOutline(rubberBand(), Qt::SolidLine);
    else if (m_dragged)
        drawOutline(*m_dragged, dragStyle());
}

const OverlayObject *OverlayEditor::placedSelection(const Document &document) const
{
    const std::vector<OverlayObject> &placed = m_window.placedOverlay();
    const int i = document.selectedOverlay;
    // The index must fall within both the placed list and the document's list: selectedOverlay 3
    // with four placed objects but three in the document gives null.
    if (i < 0 || i >= static_cast<int>(placed.size()) || i >= static_cast<int>(document.overlayList.size()))
        return nullptr;
    return &placed[static_cast<std::size_t>(i)];
}

void OverlayEditor::startDrag(const Document &document, ToolState state)
{
    const OverlayObject *object = placedSelection(document);
    // The state changes even when nothing is placed; m_dragged then stays empty, move returns
    // early, and the release writes nothing and goes back to Selected.
    m_toolState = state;
    if (object)
        m_dragged = *object;
}

Qt::PenStyle OverlayEditor::dragStyle() const
{
    // A dotted object moves as a dashed outline, so that the outline stays visible on it.
    return m_dragged && m_dragged->lineStyle == 2 ? Qt::DashLine : Qt::DotLine;
}

OverlayObject *OverlayEditor::selectedObject(Document &document) const
{
    // Points into the document's own list, unlike placedSelection, whose object is at picture
    // points; the callers here use it as a check and edit a copy of the list.
    const int i = document.selectedOverlay;
    if (i < 0 || i >= static_cast<int>(document.overlayList.size()))
        return nullptr;
    return &document.overlayList[static_cast<std::size_t>(i)];
}

OverlayObject OverlayEditor::rubberBand() const
{
    // The band of a curve is its chord.
    return newOverlayObject(m_drawingTool == DrawingTool::Ellipse ? OverlayKind::Ellipse : OverlayKind::Line, {m_newStartX, m_newStartY},
                            {m_newEndX, m_newEndY});
}

void OverlayEditor::toolClicked(ToolState state, DrawingTool tool, const QCursor &cursor)
{
    m_c.imageView->setCursor(cursor);
    m_toolState = state;
    m_drawingTool = tool;
    // Any tool change drops the selection, so the redraw that follows shows no old marks.
    if (Document *document = activeDocument())
        document->selectedOverlay = -1;
    m_window.redraw();
}

void OverlayEditor::press(Document &document, int x, int y)
{
    // A pick, move or reshape works on the points of the picture the user sees; a move or reshape
    // keeps the dragged object here, and only its release changes the document.
    const std::vector<OverlayObject> &placed = m_window.placedOverlay();
    switch (m_toolState) {
    case ToolState::ReadyToDraw:
        // The band starts as a single point at the press; move stretches it.
        m_newStartX = m_newEndX = x;
        m_newStartY = m_newEndY = y;
        m_toolState = ToolState::Drawing;
        break;
    case ToolState::ReadyToSelect:
    case ToolState::ReadyToDelete: {
        // Select and delete share the pick. A hit on object 2 stores 2 and goes to Selected or
        // MarkedForDeletion; a miss stores -1 and leaves the tool ready.
        const std::optional<int> i = pickObject(placed, x, y);
        m_pressX = x;
        m_pressY = y;
        document.selectedOverlay = i.value_or(-1);
        if (i) {
            drawSelection();
            m_toolState = m_toolState == ToolState::ReadyToSelect ? ToolState::Selected : ToolState::MarkedForDeletion;
        }
        break;
    }
    case ToolState::MarkedForDeletion: {
        // A press on the marked object deletes it, and a press anywhere else only unmarks it. When
        // the overlay ends up empty the tool falls back to select, since nothing is left to
        // delete.
        const std::optional<int> i = pickObject(placed, x, y);
        m_pressX = x;
        m_pressY = y;
        const bool marked = i && *i == document.selectedOverlay;
        document.selectedOverlay = -1;
        if (marked) {
            // The whole edited copy goes in as one undo step; the selection passed is -1 because
            // the objects after the erased one shift down by one index.
            std::vector<OverlayObject> objects = document.overlayList;
            objects.erase(objects.begin() + *i);
            undoable::setOverlay(document, std::move(objects), -1, kDeleteObjectName);
        }
        m_window.redraw();
        if (!document.overlayList.empty()) {
            m_toolState = ToolState::ReadyToDelete;
        } else {
            m_c.selectTool->setChecked(true);
            selectTool();
        }
        break;
    }
    case ToolState::Selected: {
        // A selection that is no longer placed just drops back to ReadyToSelect.
        const OverlayObject *object = placedSelection(document);
        if (!object) {
            m_toolState = ToolState::ReadyToSelect;
            break;
        }
        // Handles are tested before the body, so a press on a handle that lies on the object
        // reshapes it rather than moves it.
        const std::optional<OverlayHandle> handle = handleAt(*object, x, y);
        if (handle) {
            // Kept as an int; move uses only its two low bits.
            m_handleIndex = static_cast<int>(*handle);
            startDrag(document, ToolState::Reshaping);
        } else if (object->segmentDistance(x, y)) {
            startDrag(document, ToolState::Moving);
        } else {
            // A press on neither a handle nor the object deselects and redraws without marks.
            document.selectedOverlay = -1;
            m_toolState = ToolState::ReadyToSelect;
            m_window.redraw();
        }
        break;
    }
    case ToolState::PlacingLabel:
        // The label is asked for at once, at this press point.
        m_pressX = x;
        m_pressY = y;
        askLabel(document, false);
        break;
    // A press during a drag is the one that started it.
    case ToolState::Drawing:
    case ToolState::Moving:
    case ToolState::Reshaping: break;
    }
}

void OverlayEditor::doubleClicked(Document &document)
{
    const OverlayObject *object = selectedObject(document);
    // Only a selected label can be edited, and not while it is marked for deletion; the dialog
    // opens with the label's text in it.
    if (!object || object->kind != OverlayKind::Label || m_toolState == ToolState::MarkedForDeletion)
        return;
    m_window.m_textDialog->setText(object->text);
    askLabel(document, true);
}

void OverlayEditor::askLabel(Document &document, bool editSelected)
{
    // Read before the dialog runs, because the selection is cleared below whatever the answer.
    const int selected = document.selectedOverlay;
    std::optional<TextInputDialog::Answer> answer =
        m_window.m_textDialog->ask(document, {m_pressX, m_pressY}, m_window.frame(), editSelected, m_c.snapToInteger->isChecked());
    // OK and Cancel alike end with the select tool.
    m_c.selectTool->setChecked(true);
    m_c.imageView->setCursor(diagramCursor(DiagramCursor::Ring));
    m_toolState = ToolState::ReadyToSelect;
    document.selectedOverlay = -1;
    if (answer) {
        std::vector<OverlayObject> objects = document.overlayList;
        // An edited label replaces its own entry while the index is still in range; otherwise the
        // answer is added as a new object at the end.
        if (editSelected && selected >= 0 && selected < static_cast<int>(objects.size()))
            objects[static_cast<std::size_t>(selected)] = std::move(answer->label);
        else
            objects.push_back(std::move(answer->label));
        undoable::setOverlayLabel(document, std::move(objects), answer->charset, kLabelName);
    }
    m_window.redraw();
}

void OverlayEditor::move(Document &document, int x, int y, bool leftHeld)
{
    if (m_toolState == ToolState::Drawing) {
        // The old band is drawn again to remove it, then the end moves and the new band is drawn.
        drawOutline(rubberBand(), Qt::SolidLine);
        m_newEndX = x;
        m_newEndY = y;
        drawOutline(rubberBand(), Qt::SolidLine);
        return;
    }
    // With no valid selection nothing is moved, started or reshaped.
    if (!selectedObject(document))
        return;
    if (m_toolState == ToolState::Selected) {
        // A press that has just picked an object can drag it straight away: the first move with
        // the button held starts the move.
        if (leftHeld)
            startDrag(document, ToolState::Moving);
        return;
    }
    if (!m_dragged)
        return;
    OverlayObject &object = *m_dragged;
    // Labels can be moved but are never reshaped.
    if (m_toolState != ToolState::Moving && !(m_toolState == ToolState::Reshaping && object.kind != OverlayKind::Label))
        return;
    // One pen serves both to remove the old outline and to draw the new one.
    const Qt::PenStyle style = dragStyle();
    // This first pair of draws removes the marks and the outline at the old place; the pair after
    // the change draws them at the new one.
    drawSelection();
    drawOutline(object, style);
    if (m_toolState == ToolState::Moving) {
        object.translateTo(x, y);
    } else {
        // The stored index is masked to 0 to 3 before it is cast back to a handle.
        object.moveHandle(static_cast<OverlayHandle>(m_handleIndex & 3), x, y);
    }
    drawSelection();
    drawOutline(object, style);
}

void OverlayEditor::release(Document &document, int x, int y)
{
    // A release outside the image leaves the operation going until a release inside it.
    if (x <= 0 || x >= m_window.imageWidth() || y <= 0 || y >= m_window.imageHeight())
        return;
    const bool snap = m_c.snapToInteger->isChecked();
    if (m_toolState == ToolState::Drawing) {
        // Only the line, curve and ellipse tools drag a band; the text tool asks at the press.
        const OverlayKind kind = m_drawingTool == DrawingTool::Curve     ? OverlayKind::Curve
                                 : m_drawingTool == DrawingTool::Ellipse ? OverlayKind::Ellipse
                                                                         : OverlayKind::Line;
        m_newEndX = x;
        m_newEndY = y;
        OverlayObject object = newOverlayObject(kind, {m_newStartX, m_newStartY}, {m_newEndX, m_newEndY});
        // The tool stays ready for the next band whether the object is kept or refused.
        m_toolState = ToolState::ReadyToDraw;
        object.toTernary(m_window.frame(), snap);
        // The test compares the points after toTernary, so what counts is whether the stored
        // origin and destination coincide.
        if (object.pixOrigin.x == object.pixDest.x && object.pixOrigin.y == object.pixDest.y) {
            m_window.warn(tr("line too small"));
        } else {
            std::vector<OverlayObject> objects = document.overlayList;
            objects.push_back(std::move(object));
            // The new object goes at the end, so no index shifts and the selection passes through
            // unchanged.
            undoable::setOverlay(document, std::move(objects), document.selectedOverlay, kDrawObjectName);
        }
    } else if (m_toolState == ToolState::Moving || m_toolState == ToolState::Reshaping) {
        // Read before the check; if the selection went away during the drag, nothing is written,
        // but the state still returns to Selected.
        const int selected = document.selectedOverlay;
        if (m_dragged && selectedObject(document)) {
            std::vector<OverlayObject> objects = document.overlayList;
            OverlayObject &moved = objects[static_cast<std::size_t>(selected)];
            moved = *m_dragged;
            // The dragged copy holds picture points; it is converted the same way a newly drawn
            // object is.
            moved.toTernary(m_window.frame(), snap);
            undoable::setOverlay(document, std::move(objects), selected,
                                 m_toolState == ToolState::Moving ? kMoveObjectName : kReshapeObjectName);
        }
        m_dragged.reset();
        m_toolState = ToolState::Selected;
    }
}

void OverlayEditor::syncStyleLists(Document &document)
{
    // Outside Edit Overlay mode, or with no valid selection, every list is disabled and blanked.
    // Otherwise the lists are filled only in Selected and MarkedForDeletion, so during a drag they
    // keep what they showed.
    const OverlayObject *object = m_window.m_mode == ImageWindow::EditOverlayMode ? selectedObject(document) : nullptr;
    if (!object) {
        for (QComboBox *list : {m_c.overlayLineStyle, m_c.overlayFillStyle, static_cast<QComboBox *>(m_c.overlayColor),
                                m_c.overlayLineWidth}) {
            list->setEnabled(false);
            list->setCurrentIndex(-1);
        }
    } else if (m_toolState == ToolState::Selected || m_toolState == ToolState::MarkedForDeletion) {
        // Labels have no line style or width and only ellipses have a fill; a list that does not
        // apply to the kind is not touched.
        if (object->kind != OverlayKind::Label) {
            m_c.overlayLineStyle->setEnabled(true);
            // A line style above 3 shows as item 0.
            m_c.overlayLineStyle->setCurrentIndex(object->lineStyle <= 3 ? object->lineStyle : 0);
            m_c.overlayLineWidth->setEnabled(true);
            // Widths 0 and 1 both show item 0 and width 3 shows item 2; a width outside 0 to 3
            // leaves the list's item as it was.
            if (object->width >= 0 && object->width <= 3)
                m_c.overlayLineWidth->setCurrentIndex(std::max(object->width - 1, 0));
        }
        if (object->kind == OverlayKind::Ellipse) {
            m_c.overlayFillStyle->setEnabled(true);
            // Fill values map back through entryOfFill: fill 5 shows item 2.
            if (object->fill < 8)
                m_c.overlayFillStyle->setCurrentIndex(OverlayStyleList::entryOfFill(object->fill));
        }
        m_c.overlayColor->setEnabled(true);
        m_c.overlayColor->setColor(object->color);
    }
    const bool any = !document.overlayList.empty();
    m_c.clearOverlay->setEnabled(any);
    m_c.saveOverlay->setEnabled(any);
}

void OverlayEditor::styleChosen(const std::function<void(OverlayObject &)> &write)
{
    // The write is applied to the copy at the selected index and goes in as one undo step; without
    // a valid selection nothing happens.
    Document *document = activeDocument();
    OverlayObject *object = document ? selectedObject(*document) : nullptr;
    if (!object)
        return;
    std::vector<OverlayObject> objects = document->overlayList;
    write(objects[static_cast<std::size_t>(document->selectedOverlay)]);
    undoable::setOverlay(*document, std::move(objects), document->selectedOverlay, kRestyleObjectName);
    m_window.redraw();
}

void OverlayEditor::clearOverlay()
{
    Document *document = activeDocument();
    if (!document)
        return;
    // Every object is lost at once: the user confirms first.
    if (m_window.m_host.prompt && !m_window.m_host.prompt->askOkCancel(tr("Delete all the objects of the overlay?"),
                                                      tr("Confirm")))
        return;
    // Cleared before the command, so no marks point at an object that is gone.
    document->selectedOverlay = -1;
    undoable::setOverlay(*document, {}, -1, kClearOverlayName);
    m_window.redraw();
}

void OverlayEditor::openOverlayFile()
{
    Document *document = activeDocument();
    if (!document)
        return;
    std::optional<std::pair<QString, OverlayFileType>> chosen;
    // The host's chooser, when set, replaces the file dialog; otherwise the filter picks the type:
    // the extended filter means an .xvl file, any other a text overlay file.
    if (m_window.m_host.chooseOverlayToOpen) {
        chosen = m_window.m_host.chooseOverlayToOpen();
    } else {
        const QString extended = tr("Extended Overlay files (*.xvl)");
        const std::optional<FileChoice> choice =
            chooseFile(&m_window, tr("Open overlay"), extended + QStringLiteral(";;") + tr("Overlay files (*.ovl)"),
                       FileDialogPurpose::Open);
        if (choice)
            chosen.emplace(choice->name,
                           choice->filter == extended ? OverlayFileType::Extended : OverlayFileType::Text);
    }
    if (!chosen)
        return;
    // Opening replaces every object, as "Clear overlay" deletes them: the user confirms first.
    if (!document->overlayList.empty() && m_window.m_host.prompt
        && !m_window.m_host.prompt->askOkCancel(tr("Replace all the objects of the overlay with those of the file?"),
                                       tr("Confirm")))
        return;
    // The window leaves Edit Overlay mode before the objects are replaced.
    m_c.viewMode->setChecked(true);
    document->selectedOverlay = -1;
    // The list as it was, so that overlayChanged can store it as the undo step after openOverlay
    // has replaced it.
    std::vector<OverlayObject> before = document->overlayList;
    const OverlayResult result = openOverlay(*document, chosen->first, chosen->second);
    // Also what a failed read left: undo gives back the overlay as it was.
    if (!undoable::overlayChanged(*document, std::move(before), -1, kOpenOverlayName) && document->history.isClean())
        document->modified = false; // the file held the overlay there was
    // Warned only after the undo step is stored, so the result of a partly read file can still be
    // undone.
    if (!result.ok)
        m_window.warn(result.message);
    m_window.redraw();
}

void OverlayEditor::saveOverlay()
{
    Document *document = activeDocument();
    // An empty overlay is never saved; syncStyleLists also disables the button for it.
    if (!document || document->overlayList.empty())
        return;
    // A cancelled dialog yields a default FileChoice, whose name is empty, so nothing is written
    // below.
    const QString name = m_window.m_host.chooseOverlayToSave
                             ? m_window.m_host.chooseOverlayToSave()
                             : chooseFile(&m_window, tr("Save overlay"),
                                          tr("Extended Overlay files (*.xvl)"), FileDialogPurpose::Save)
                                   .value_or(FileChoice{})
                                   .name;
    if (!name.isEmpty()) {
        const OverlaySaveResult result = saveOverlayFile(document->overlayList, name);
        if (!result.ok) {
            m_window.warn(kErrorWrittingFileMessage);
        } else if (!result.changedTexts.empty()) {
            // The file's fields are fixed: say which texts did not go in whole.
            QStringList lines;
            for (const OverlayTextChange &change : result.changedTexts)
                lines.append(tr("Object %1: the %2 was cut or changed to fit the file.")
                                 .arg(change.object + 1)
                                 .arg(change.fontName ? tr("font name") : tr("label text")));
            m_window.warn(lines.join(QLatin1Char('\n')));
        }
    }
    // The selection is cleared whether the save succeeded, failed or was cancelled.
    document->selectedOverlay = -1;
    m_window.redraw();
}

} // namespace quarvel
