#pragma once

#include "core/diagram_frame.h"
#include "core/diagram_geometry.h"
#include "core/document.h"
#include "core/user_prompt.h"
#include "core/overlay_object.h"
#include "files/overlay_files.h"
#include "render/document_drawing.h"
#include "render/drawing_cache.h"
#include "ui/color_list.h"
#include "ui/copy_settings.h"
#include "ui/font_choice.h"
#include "ui/image_controls.h"
#include "ui/image_dragging.h"
#include "ui/image_view.h"
#include "ui/overlay_editor.h"
#include "ui/point_info.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QWidget>

class QPrinter;

namespace quarvel {

// What the image window needs from the rest of the program. It keeps no document of its own: every
// operation asks for the active one.
struct ImageWindowHost
{
    std::function<Document *()> activeDocument;
    // The window that owns the active document, when there is one: the image window takes its
    // caption and learns from it at once when the document it shows has closed.
    std::function<QWidget *()> activeDocumentWindow;
    // The active document window draws its thumbnail again (on closing).
    std::function<void(Document &)> drawThumbnail;
    // The file last opened or saved, for the printed footer.
    std::function<QString()> currentFileName;
    // The options dialog's copy settings; their defaults until it provides them.
    std::function<CopySettings()> copySettings;
    // Messages of failed prints and exports; none are shown when null.
    UserPrompt *prompt = nullptr;
    // The overlay file dialogs; the platform's when null. Opening gives the name and the type the
    // user chose, nothing when cancelled; saving gives an empty name when cancelled.
    std::function<std::optional<std::pair<QString, OverlayFileType>>()> chooseOverlayToOpen;
    std::function<QString()> chooseOverlayToSave;
    // The font dialog of the text input dialog; the program's own when null.
    FontChooser chooseLabelFont;
};

class TextInputDialog;

// The image window: the diagram of the active document at a chosen zoom, its view options and
// modes, the coordinate read-out, point information, subtriangle and legend placement, copy,
// print and export. A top-level window; it deletes itself when closed.
class ImageWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The interaction modes. The radio items list them in another order: View, Edit Overlay,
    // Set Subtriangle, Move Legend.
    enum Mode { ViewMode = 0, EditOverlayMode = 1, MoveLegendMode = 2, SetSubtriangleMode = 3 };
    static constexpr int kMaxImageWidth = 4096;
    static constexpr int kZoomIncrement = 600;
    static constexpr int kMaxZoomStep = 6;

    explicit ImageWindow(ImageWindowHost host, QWidget *parent = nullptr);
    ~ImageWindow() override;

    // The one drawing of the window: the active document at the image's size, then the marks of
    // the mode. Does nothing without an active document.
    void redraw();

    // The zoom steps keep the diagram point at the centre of the view where it was; zoomAt keeps
    // the one under `viewPosition` (a point of the scroll box's view) there.
    void zoomIn();
    void zoomOut();
    void zoomAt(int steps, QPoint viewPosition);
    // Fits the image into the view without scroll bars (zoom step 1); no redraw.
    void center();
    // "Center": center, then redraw.
    void fitToView();
    void toggleDesign();

    // The main window's active document changed or closed: the window shows the new one at once,
    // or an empty picture when there is none.
    void activeDocumentChanged();

    // "Copy": a picture or a bitmap, as the copy settings say.
    void copyImage();
    void copyAsBitmap();
    // The diagram drawn afresh 7 inches wide at `dpi` (the window's own when 0), as SVG with a PNG
    // of the same drawing.
    void copyAsPicture(int dpi = 0);
    // "Print": the print dialog, then printTo.
    void print();
    // Draws the page and its footer; false (with a message) when the printer cannot be used. The
    // diagram fills the printable area above the footer in its own proportions.
    bool printTo(QPrinter &printer);
    // Turns the printer's page the way that shows the diagram largest: the print dialog's default.
    static void fitPageOrientation(QPrinter &printer);
    // "Export": asks for a file and a width, then exportTo.
    void exportImage();
    // Writes PNG, SVG or PDF by the file's extension; false (with a message) on failure.
    bool exportTo(const QString &path, int width);

    // The size the copy as picture draws at for `dpi` pixels per inch.
    static QSize pictureSize(int dpi);

    const QImage &image() const { return m_image; }
    // The picture's size in the window's logical pixels; the image itself may have finer ones.
    int imageWidth() const { return qRound(m_image.deviceIndependentSize().width()); }
    int imageHeight() const { return qRound(m_image.deviceIndependentSize().height()); }
    int zoomStep() const { return m_zoomStep; }
    Mode mode() const { return m_mode; }
    // Where the last drawing put the diagram; a subtriangle drag moves its corners.
    const DiagramLayout &frame() const { return m_drawn.layout; }
    // What the last drawing returned, and the overlay objects at the pixel points it gave them.
    const DrawnDiagram &drawing() const { return m_drawn; }
    const std::vector<OverlayObject> &placedOverlay() const { return m_placedOverlay; }
    const CursorPosition &cursorPosition() const { return m_cursor; }
    int pressX() const { return m_overlayEditor->pressX(); }
    int pressY() const { return m_overlayEditor->pressY(); }
    PointInfo *pointInfo() const { return m_pointInfo; }
    TextInputDialog *textDialog() const { return m_textDialog; }

    // The clipping quadrilateral's mark, drawn in not-xor straight onto the image: a second call
    // removes it.
    void drawQuad();

    // The overlay editor's state and tool (see OverlayEditor).
    using ToolState = OverlayEditor::ToolState;
    using DrawingTool = OverlayEditor::DrawingTool;
    ToolState toolState() const { return m_overlayEditor->toolState(); }
    DrawingTool drawingTool() const { return m_overlayEditor->drawingTool(); }
    int handleIndex() const { return m_overlayEditor->handleIndex(); }
    // The marks of the selected object and an object's outline, in not-xor straight onto the
    // image like drawQuad: a second call removes them.
    void drawSelection() { m_overlayEditor->drawSelection(); }
    void drawOutline(const OverlayObject &object, Qt::PenStyle style) { m_overlayEditor->drawOutline(object, style); }

signals:
    void dataOptionsRequested();
    void triangleOptionsRequested();
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class OverlayEditor;

    void connectControls();
    void initialiseForDocument();
    void setImageWidth(int width);
    void updateZoomButtons();
    void updateCaptions(const Document &document);
    QPoint viewCentre() const;
    // The document of the last drawing while it is open; null once it has closed.
    Document *drawnDocument();
    void followDocument(Document &document);
    void documentClosed();
    void clearPicture();
    void clearReadOut();
    void setMode(Mode mode);
    void enableOverlayTools(bool enabled);
    Document *documentForMouse();

    // Runs body, which may change the stored settings (also through the boxes it changes), and
    // keeps what it changed as one command.
    void changeSettings(const QString &name, const std::function<void()> &body);
    // The boxes follow stored settings that changed outside the window's own actions.
    void followSettings(const DiagramSettings &settings);
    void settingToggled(const QString &name, std::uint8_t DiagramSettings::*field, bool checked);
    void enterMode(Mode mode);
    void subtriangleChanged(bool checked);
    void subtriangleToggled(bool checked);
    void adjustToWindowToggled(bool checked);
    void hidePointsToggled(bool checked);
    void hideOverlayToggled(bool checked);
    void showClippingAreaToggled(bool checked);
    void snapToIntegerToggled(bool checked);

    void imagePressed(QMouseEvent *event);
    void imageMoved(QMouseEvent *event);
    void imageReleased(QMouseEvent *event);
    void imageClicked(QMouseEvent *event);

    // Undo (back) or Redo on the active document's history.
    void stepHistory(bool back);
    void imageDoubleClicked(QMouseEvent *event);

    // "Hide points" and "Hide overlay" as the boxes show them, for every drawing of the window.
    quarvel::RenderFlags shownParts() const;
    void readOut(int x, int y);
    void showPointInfo();
    void pressQuad(int x, int y);
    void moveQuad(int x, int y, bool leftHeld);
    void storeClipCorners();
    void warn(const QString &text);

    ImageWindowHost m_host;
    QImage m_image;
    // What the last screen drawing returned, for the mouse: the mouse works on the drawing it sees,
    // not on a layout of the document for another size.
    DrawnDiagram m_drawn;
    // The density's counts and the contours between redraws; dropped at each evaluation and when
    // another document is drawn.
    DrawingCache m_drawingCache;
    std::vector<OverlayObject> m_placedOverlay;
    // Read only through drawnDocument(): the connection to its reports tells whether it is open.
    Document *m_drawnDocument = nullptr;
    // The drawn document's reports: a changed picture (its refresh ends with one) is drawn again
    // once the report's command is over.
    DocumentChanges::Connection m_changes;
    QPointer<QWidget> m_documentWindow;
    QMetaObject::Connection m_titleFollower, m_closeFollower;
    bool m_redrawPosted = false;
    // The read-out shows nothing until the mouse has been over the drawn document.
    bool m_hasPosition = false;
    // The field read-out's text outside every field, translated once a drawing rather than per move.
    QString m_unclassified;
    // Wheel turns short of a whole step, kept for the next turn (fine-grained wheels and pads).
    int m_wheelAngle = 0;
    int m_zoomStep = 1;
    Mode m_mode = ViewMode;

    ClipCornerDrag m_cornerDrag;
    ColourBarDrag m_colourBarDrag;
    DensitySettings m_densityBeforeDrag;
    CursorPosition m_cursor;
    std::array<Weights, 4> m_cornersBeforeDrag{};
    // A subtriangle drag moved a corner since its press.
    bool m_cornersDragged = false;
    bool m_changingSettings = false;
    // The stored settings the boxes last showed; nothing for a document not drawn yet.
    std::optional<DiagramSettings> m_seenSettings;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;

public:
    using Controls = ImageWindowControls;
    const Controls &controls() const { return m_c; }

private:
    Controls m_c{};
    PointInfo *m_pointInfo = nullptr;
    TextInputDialog *m_textDialog = nullptr;
    OverlayEditor *m_overlayEditor = nullptr;
};

} // namespace quarvel
