#pragma once

#include "core/document.h"
#include "core/overlay_object.h"

#include <functional>
#include <optional>
#include <vector>

#include <QObject>

class QCursor;

namespace quarvel {

class ImageWindow;
struct ImageWindowControls;

// The image window's overlay editor in Edit Overlay mode: the tools, what a press, a drag and a
// release on the picture do with the overlay, the style lists and the overlay buttons. Every
// change of the overlay is one command on the document's history.
class OverlayEditor : public QObject
{
    Q_OBJECT

public:
    // Which tool waits for a press, and what a press or drag is doing.
    enum class ToolState {
        ReadyToDraw, // the line, curve or ellipse tool
        Drawing, // a rubber band follows the mouse
        ReadyToSelect,
        Selected, // a press on a handle reshapes, on the object moves, elsewhere deselects
        Moving,
        Reshaping, // a handle of the selected object follows the mouse
        ReadyToDelete,
        MarkedForDeletion, // a second press on the marked object deletes it
        PlacingLabel, // the text tool: a press asks for the label there
    };
    Q_ENUM(ToolState)
    // What the drawing tools make; the select and delete tools keep the last one.
    enum class DrawingTool { Line, Curve, Ellipse, Text };
    Q_ENUM(DrawingTool)

    explicit OverlayEditor(ImageWindow &window);

    // Connects the overlay box's tools, lists and buttons.
    void connectControls();

    ToolState toolState() const { return m_toolState; }
    DrawingTool drawingTool() const { return m_drawingTool; }
    int handleIndex() const { return m_handleIndex; }
    int pressX() const { return m_pressX; }
    int pressY() const { return m_pressY; }
    // A band, move or reshape is going on: its release would keep a command.
    bool dragging() const;

    void press(Document &document, int x, int y);
    void move(Document &document, int x, int y, bool leftHeld);
    void release(Document &document, int x, int y);
    void doubleClicked(Document &document);

    void selectTool();
    // The marks of a selection or deletion stand for an object that an undo, a redo or a closed
    // document may have taken away.
    void forgetSelection();
    // The document closed: a drag or drawing in progress belonged to its overlay.
    void documentClosed();

    // The marks of the selected object and an object's outline, in not-xor straight onto the
    // image: a second call removes them.
    void drawSelection();
    void drawOutline(const OverlayObject &object, Qt::PenStyle style);
    // After a redraw of the picture: the marks of the selection and of a pending band.
    void drawMarks();
    // The style lists show the selected object's style; the buttons follow the overlay.
    void syncStyleLists(Document &document);

    void clearOverlay();
    void openOverlayFile();
    void saveOverlay();

private:
    void toolClicked(ToolState state, DrawingTool tool, const QCursor &cursor);
    OverlayObject *selectedObject(Document &document) const;
    // The selected object at the points the last drawing gave it.
    const OverlayObject *placedSelection(const Document &document) const;
    void startDrag(const Document &document, ToolState state);
    Qt::PenStyle dragStyle() const;
    OverlayObject rubberBand() const;
    void styleChosen(const std::function<void(OverlayObject &)> &write);
    void askLabel(Document &document, bool editSelected);
    Document *activeDocument() const;

    ImageWindow &m_window;
    ImageWindowControls &m_c;
    ToolState m_toolState = ToolState::ReadyToSelect;
    DrawingTool m_drawingTool = DrawingTool::Line;
    int m_handleIndex = 0;
    int m_pressX = 0, m_pressY = 0;
    int m_newStartX = 0, m_newStartY = 0, m_newEndX = 0, m_newEndY = 0;
    // The selected object as a move or reshape has it, at the points of the picture; the document
    // changes once, at the release.
    std::optional<OverlayObject> m_dragged;
};

} // namespace quarvel
