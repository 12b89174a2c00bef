/*
 * Lays out a document's window: the data grid on the left two thirds, and on the right a tab bar
 * with the groups panel, a thumbnail of the picture and a short file information box. The window
 * owns the document and follows its change notifications: evaluations refresh the groups panel and
 * schedule a redraw of the thumbnail, history changes put the file text and the grid font back,
 * and modification updates the caption mark. Typing in the file information box writes straight
 * into the document, and one undoable command is recorded for each burst of typing when the box
 * loses the focus or takeFileInformation runs. The grid's headers share a style that cuts long
 * titles with "…" and an event filter that shows them whole as tooltips.
 */
#include "ui/data_window.h"

#include "core/document_commands.h"
#include "render/document_drawing.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/groups_panel.h"
#include "ui/limited_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QToolTip>
#include <QVBoxLayout>

namespace quarvel {

namespace {

constexpr int kFileInformationLimit = 255;

// Only the parts a FontSpec sets replace the base font: an empty face keeps the base family and a
// size outside 1 to 199 keeps its point size. The style bits are read as 8 bold, 4 italic, 2
// underline and 1 strike-out, so for example a style of 12 gives bold italic.
QFont fontOf(const FontSpec &fontSpec, const QFont &base)
{
    QFont font = base;
    const QString face = fontSpec.face();
    if (!face.isEmpty())
        font.setFamily(face);
    if (fontSpec.size > 0 && fontSpec.size < 200)
        font.setPointSize(fontSpec.size);
    font.setBold(fontSpec.style & 8);
    font.setItalic(fontSpec.style & 4);
    font.setUnderline(fontSpec.style & 2);
    font.setStrikeOut(fontSpec.style & 1);
    return font;
}

// The room a header section gives its text, as the style lays the label out.
int headerTextRoom(const QHeaderView *header, int section)
{
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // The rows of the vertical header all take its width, so for that header the room comes from
    // the header's width rather than from the section's size.
    const int extent = header->orientation() == Qt::Horizontal ? header->sectionSize(section) : header->width();
    return extent - 2 * margin;
}

// The grid's column titles and status texts end in "…" where their section cuts them (the
// header itself would cut them at both ends, being centred).
class ElidingHeaderStyle final : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_HeaderLabel) {
            if (const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option)) {
                QStyleOptionHeader cut = *header;
                // The cut is made to the label rectangle that the style passes in, so the text
                // ends in "…" at the section's right edge.
                cut.text = header->fontMetrics.elidedText(header->text, Qt::ElideRight, header->rect.width());
                QProxyStyle::drawControl(element, &cut, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// ... and show whole as a tooltip; a text that fits leaves the grid's own tooltip.
class HeaderTips final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        // The filter is installed on each header's viewport, so the header is the parent of the
        // watched object.
        auto *header = qobject_cast<QHeaderView *>(watched->parent());
        if (!header || !header->model())
            return false;
        const auto *help = static_cast<QHelpEvent *>(event);
        const int section = header->logicalIndexAt(help->pos());
        if (section < 0)
            return false;
        const QString text = header->model()->headerData(section, header->orientation()).toString();
        // Returning false leaves the event to the default handling, which shows the grid's own
        // tooltip.
        if (text.isEmpty() || header->fontMetrics().horizontalAdvance(text) <= headerTextRoom(header, section))
            return false;
        QToolTip::showText(help->globalPos(), text, header);
        return true;
    }
};

} // namespace

Thumbnail::Thumbnail(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("thumbnail"));
    setToolTip(tr("Double click to show the full image"));
    setAlignment(Qt::AlignCenter);
    setMinimumSize(1, 1);
    // Ignored size policies keep the pixmap from driving the layout, so resizeEvent alone sets the
    // thumbnail's size.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void Thumbnail::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

DataWindow::DataWindow(std::unique_ptr<Document> document, UserPrompt &prompt, UserDialogs &dialogs, QWidget *parent)
    : QWidget(parent), m_document(std::move(document)), m_prompt(prompt), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("dataWindow"));
    showCaption();
    setMinimumSize(300, 200);

    m_dataGrid = new DataGrid(*m_document, this);
    m_dataGrid->setToolTip(tr("Double click to edit data, right click for edit menu"));
    // Each time the focus leaves the grid for another control of this window, the triangle is
    // updated from the grid's data.
    connect(m_dataGrid, &DataGrid::leftGrid, this, &DataWindow::updateTriangle);
    auto *headerTips = new HeaderTips(this);
    auto *headerStyle = new ElidingHeaderStyle;
    // Parented to the window so the style lives as long as the headers that use it; the same style
    // serves both headers.
    headerStyle->setParent(this);
    for (QHeaderView *header : {m_dataGrid->horizontalHeader(), m_dataGrid->verticalHeader()}) {
        header->setStyle(headerStyle);
        header->viewport()->installEventFilter(headerTips);
    }

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("rightPanel"));
    m_tabsArea = new QWidget(m_panel);
    auto *tabsLayout = new QVBoxLayout(m_tabsArea);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    tabsLayout->setSpacing(0);
    m_groupTabs = new QTabBar(m_tabsArea);
    m_groupTabs->setObjectName(QStringLiteral("groupTabs"));
    m_groupTabs->addTab(tr("Symbol"));
    m_groupTabs->addTab(tr("Color"));
    m_groupTabs->addTab(tr("Statistics"));
    m_groupTabs->setExpanding(false);
    connect(m_groupTabs, &QTabBar::currentChanged, this, &DataWindow::tabChanged);
    tabsLayout->addWidget(m_groupTabs);
    GroupsPanelServices services;
    // The groups panel works in ColorRef and the dialog works in QColor, so the colour is
    // converted on the way in and out, and a cancelled dialog gives nothing.
    services.chooseColor = [this](ColorRef current) -> std::optional<ColorRef> {
        const std::optional<QColor> color =
            m_dialogs.chooseColor(this, QColor(redOf(current), greenOf(current), blueOf(current)));
        if (!color)
            return std::nullopt;
        return rgbColor(color->red(), color->green(), color->blue());
    };
    m_groupsPanel = new GroupsPanel(*m_document, std::move(services), m_tabsArea);
    connect(m_groupsPanel, &GroupsPanel::rowRequested, this, [this](int row) { m_dataGrid->setCurrentCell(row, 1); });
    tabsLayout->addWidget(m_groupsPanel, 1);

    m_thumbnail = new Thumbnail(m_panel);
    connect(m_thumbnail, &Thumbnail::doubleClicked, this, &DataWindow::showImage);

    m_fileInformation = new LimitedTextEdit(kFileInformationLimit, m_panel);
    m_fileInformation->setObjectName(QStringLiteral("fileInformation"));
    m_fileInformation->setToolTip(tr("File info here"));
    m_fileInformation->setPlainText(m_document->fileInfo.left(kFileInformationLimit));
    connect(m_fileInformation, &QPlainTextEdit::textChanged, this, &DataWindow::fileInformationEdited);
    // A burst of typing is one command, kept when the box loses the focus (or Save takes the text).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *) {
        if (old == m_fileInformation)
            endFileInformationTyping();
    });
    // Connected before m_connection, so on a history change the file text and the grid font are
    // put back before historyChanged is emitted.
    m_informationFollows = m_document->changes.connect([this](const DocumentChange &change) {
        if (change.kind != DocumentChange::HistoryChanged)
            return;
        showFileInformation();
        // Undoing the data options gives the grid its font back.
        const QFont gridFont = fontOf(m_document->dataSettings.dataFont, font());
        if (m_dataGrid->font() != gridFont)
            m_dataGrid->setFont(gridFont);
    });

    createPopupMenu();
    applyDataSettings();
    m_connection = m_document->changes.connect([this](const DocumentChange &change) { documentChanged(change); });
}

DataWindow::~DataWindow()
{
    // The widgets read the document, so they go before it; the file information box losing the
    // focus as it goes is no edit of the user's.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    m_connection.disconnect();
    m_informationFollows.disconnect();
    delete m_dataGrid;
    delete m_panel;
}

void DataWindow::createPopupMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("dataGridMenu"));
    connect(menu->addAction(tr("Cut")), &QAction::triggered, this, &DataWindow::cutRequested);
    connect(menu->addAction(tr("Copy")), &QAction::triggered, this, &DataWindow::copyRequested);
    connect(menu->addAction(tr("Paste")), &QAction::triggered, this, &DataWindow::pasteRequested);
    menu->addSeparator();
    connect(menu->addAction(tr("Update Triangle")), &QAction::triggered, this, [this] {
        BusyCursor busy;
        updateTriangle();
    });
    m_dataGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The context-menu position comes in viewport coordinates, so it is mapped from the viewport
    // rather than from the grid.
    connect(m_dataGrid, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(m_dataGrid->viewport()->mapToGlobal(at)); });
}

void DataWindow::updateTriangle()
{
    BusyCursor busy;
    m_document->updateTriangle();
}

void DataWindow::documentChanged(const DocumentChange &change)
{
    switch (change.kind) {
    case DocumentChange::Evaluated:
        // The cache is told that the samples changed before the thumbnail is redrawn from them.
        m_thumbnailCache.samplesChanged();
        m_groupsPanel->refresh();
        emit sampleCountChanged(change.validSamples);
        // The picture follows every evaluation, also those that do not ask for it.
        scheduleThumbnail();
        break;
    case DocumentChange::PictureChanged: scheduleThumbnail(); break;
    case DocumentChange::ModifiedChanged: setWindowModified(change.modified); break;
    case DocumentChange::HistoryChanged: emit historyChanged(); break;
    default: break;
    }
}

void DataWindow::showImage()
{
    // Updating first means the full image shows what the grid holds now.
    updateTriangle();
    emit showImageRequested(this);
}

void DataWindow::scheduleThumbnail()
{
    // Several changes in one command draw the thumbnail once, after the command.
    if (m_thumbnailPending)
        return;
    m_thumbnailPending = true;
    // The queued call runs once control is back in the event loop, after the current command;
    // because this window is the context, it is dropped if the window is destroyed first.
    QMetaObject::invokeMethod(this, [this] {
        if (m_thumbnailPending)
            drawThumbnail();
    }, Qt::QueuedConnection);
}

void DataWindow::drawThumbnail()
{
    m_thumbnailPending = false;
    const QSize size = m_thumbnail->size();
    // A thumbnail smaller than 2 pixels either way (for instance before the first layout, given
    // its 1×1 minimum) is not drawn, and the flag stays cleared.
    if (size.width() < 2 || size.height() < 2)
        return;
    // In the screen's own pixels, so that it is sharp on a high-resolution screen.
    const qreal ratio = m_thumbnail->devicePixelRatioF();
    // Example: a 200×160 thumbnail at ratio 2 gets a 400×320 image that still paints as 200×160.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    quarvel::drawThumbnail(*m_document, image, &m_thumbnailCache);
    m_thumbnail->setPixmap(QPixmap::fromImage(image));
}

void DataWindow::applyDataSettings()
{
    m_document->applyDataSettings();
    // The window's own font is the base, so anything the data font leaves unset follows the
    // window.
    m_dataGrid->setFont(fontOf(m_document->dataSettings.dataFont, font()));
    m_groupsPanel->refresh();
}

ImportResult DataWindow::importTextFile(const QString &path)
{
    BusyCursor busy;
    const ImportResult result = undoable::importTextFile(*m_document, path);
    m_document->drawThumbnail();
    return result;
}

void DataWindow::takeFileInformation()
{
    // The text is stored first, so the command recorded next has the latest text as its
    // after-value.
    m_document->fileInfo = m_fileInformation->toPlainText().left(kFileInformationLimit);
    endFileInformationTyping();
}

void DataWindow::endFileInformationTyping()
{
    if (!m_informationBefore)
        return;
    // Clearing the before-value makes the next keystroke start a new burst; with no burst open
    // nothing is recorded.
    const QString before = *std::exchange(m_informationBefore, std::nullopt);
    undoable::setFileInformation(*m_document, before, m_document->fileInfo);
}

void DataWindow::showFileInformation()
{
    // Undo and Redo change the text under a box that is not being typed in.
    const QString text = m_document->fileInfo.left(kFileInformationLimit);
    // The blocker stops fileInformationEdited from taking this text for typing.
    if (m_informationBefore || m_fileInformation->toPlainText() == text)
        return;
    QSignalBlocker block(m_fileInformation);
    m_fileInformation->setPlainText(text);
}

void DataWindow::documentSaved(const QString &fileName)
{
    m_fileName = fileName;
    // Undoing back to here clears the modified mark again.
    m_document->history.setClean();
    showCaption();
}

QString DataWindow::shownCaption() const
{
    return m_document->modified ? m_document->caption + QLatin1Char('*') : m_document->caption;
}

void DataWindow::showCaption()
{
    // "[*]" shows the unsaved-changes mark; one that is part of a file name is doubled to stay text.
    QString caption = m_document->caption;
    caption.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(caption + QLatin1String("[*]"));
    setWindowModified(m_document->modified);
}

void DataWindow::fileInformationEdited()
{
    QString text = m_fileInformation->toPlainText();
    if (text.size() > kFileInformationLimit) {
        QSignalBlocker block(m_fileInformation);
        // Example: pasting text that makes the box 300 characters long keeps only the first 255.
        // The cursor goes to the end because setPlainText moves it to the start.
        text.truncate(kFileInformationLimit);
        m_fileInformation->setPlainText(text);
        m_fileInformation->moveCursor(QTextCursor::End);
    }
    if (text != m_document->fileInfo) {
        // Only the first change of a burst keeps the text it started from, and
        // endFileInformationTyping uses that as the undo value.
        if (!m_informationBefore)
            m_informationBefore = m_document->fileInfo;
        m_document->fileInfo = text;
        // Typed text is saved with the document, so closing without saving must ask.
        m_document->modified = true;
    }
}

void DataWindow::tabChanged(int index)
{
    // The tab index (0 Symbol, 1 Color, 2 Statistics) is handed to the groups panel as it is.
    m_groupsPanel->setTab(index);
}

void DataWindow::closeEvent(QCloseEvent *event)
{
    // An open cell editor is committed first, so the text being typed counts toward whether the
    // document is modified when mayClose judges it.
    m_dataGrid->finishEditing();
    if (m_askBeforeClosing && !m_document->mayClose(m_prompt)) {
        event->ignore();
        return;
    }
    emit closing(this);
    event->accept();
}

DataWindow::Layout DataWindow::layoutFor(QSize size)
{
    const int w = size.width();
    const int h = size.height();
    // Example: a 900×600 window gives a 600-wide grid and a 300-wide panel; the tabs take 400 of
    // the height, the thumbnail (200 × 0.8) 160 and the file information box 40.
    const int gridWidth = 2 * w / 3;
    const int panelWidth = w / 3;
    const int tabsHeight = 2 * h / 3;
    const int thumbnailHeight = static_cast<int>((h / 3) * 0.8);
    const int informationHeight = static_cast<int>((h / 3) * 0.2);
    Layout layout;
    layout.grid = QRect(0, 0, gridWidth, h);
    layout.panel = QRect(gridWidth, 0, panelWidth, h);
    layout.tabs = QRect(0, 0, panelWidth, tabsHeight);
    layout.thumbnail = QRect(0, tabsHeight, panelWidth, thumbnailHeight);
    layout.fileInformation = QRect(0, tabsHeight + thumbnailHeight, panelWidth, informationHeight);
    return layout;
}

void DataWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const Layout layout = layoutFor(size());
    m_dataGrid->setGeometry(layout.grid);
    m_panel->setGeometry(layout.panel);
    m_tabsArea->setGeometry(layout.tabs);
    m_thumbnail->setGeometry(layout.thumbnail);
    m_fileInformation->setGeometry(layout.fileInformation);
    // Runs after the grid has its new geometry, which the column width is derived from.
    m_dataGrid->fitColumnsToWidth();
    m_groupsPanel->fitColumns();
    // The thumbnail's size has changed, so its image is drawn again at the new size.
    scheduleThumbnail();
}

} // namespace quarvel
