/*
 * Shows a grabbed screen in a frameless, always-on-top dialog that covers that screen. The screen
 * is dimmed except for the window marked under the pointer and the selection, which the user makes
 * by dragging or by clicking the marked window. A finished selection gets handles for moving and
 * resizing, a size panel and a toolbar whose buttons all go through RunTool. Adding an object
 * first turns the selection into a quick editor, a TScene whose background is the selected pixels.
 * ResultPicture renders the editor, the selection or the whole screen for saving, copying or
 * handing over. Dialogs and file access go through the TCaptureServices callbacks.
 */
#include "TfrmScreenCap.h"

#include "DebugLog.h"
#include "Language.h"
#include "QtBridge.h"
#include "Resources.h"
#include "SceneRender.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QToolButton>

#include <array>
#include <cstring>
#include <ctime>

namespace pixmora {

namespace {

constexpr TColor32 kMarkStroke = 0xFF043AA3u, kSelectStroke = 0xFFFF1500u;
constexpr TColor32 kHandleFill = 0xFF00AEFFu, kHandleStroke = 0xFF4BCCF0u;
constexpr TColor32 kPreviewStroke = 0xFF0A0A0Au, kCrosshair = 0xFF4BCCF0u;
constexpr TColor32 kHintFill = 0xAA090909u, kToolbarFill = 0xFFC8EFEEu;
// kClearWhite has a zero top byte, the alpha byte Grab forces to 0xFF, so shapes filled with it
// show only their stroke.
constexpr TColor32 kRed = 0xFFFF0000u, kClearWhite = 0x00FFFFFFu, kWhite = 0xFFFFFFFFu;
constexpr TColor32 kBubbleStroke = 0xC8545454u;
// Widths are in logical pixels. kSelectWidth matches the 2-pixel inflation in ActivateQuickEditor.
constexpr int kMarkWidth = 4, kSelectWidth = 2, kPreviewStrokeWidth = 3;

// One toolbar button: the tool it runs, the object name Button finds it by, and its tooltip text.
struct TToolInfo {
    TCaptureTool tool;
    const char* name;
    const std::string* hint; // language key; nullptr: set elsewhere
};

// Table order is the toolbar's left-to-right order. The function-local static keeps the entries
// alive for the name and hint pointers handed out.
const std::array<TToolInfo, 16>& Tools() {
    static const std::array<TToolInfo, 16> tools = {{
        {TCaptureTool::Text, "btnText", &lang::BTN_ADD_TEXT},
        {TCaptureTool::Image, "btnImage", &lang::BTN_ADD_IMAGE},
        {TCaptureTool::BlurRectangle, "btnBlurRectangle", &lang::BTN_ADD_BLUR_RECT},
        {TCaptureTool::BlurRound, "btnBlurRound", &lang::BTN_ADD_BLUE_ROUND},
        {TCaptureTool::Rect, "btnRect", &lang::BTN_ADD_RECT},
        {TCaptureTool::Circle, "btnCircle", &lang::BTN_ADD_Ellipse},
        {TCaptureTool::Line, "btnLine", &lang::BTN_ADD_LINE},
        {TCaptureTool::Arrow, "btnArray", &lang::BTN_ADD_ARROW},
        {TCaptureTool::Pop1, "btnPop1", &lang::BTN_ADD_SPEAK_POP},
        {TCaptureTool::PopSpeak, "btnPopSpeak", &lang::BTN_ADD_RECT_POP},
        {TCaptureTool::Pop2, "btnPop2", &lang::BTN_ADD_CLOUD_POP},
        {TCaptureTool::Pop3, "btnPop3", &lang::BTN_ADD_POPMSG},
        {TCaptureTool::Reset, "btnReset", &lang::BTN_RESET},
        {TCaptureTool::DeleteSelected, "btnDeleteSelected", &lang::BTN_DEL},
        {TCaptureTool::Edit, "btnEdit", nullptr},
        {TCaptureTool::SaveImage, "btnSaveImage", &lang::BTN_SAVE},
    }};
    return tools;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Returns an empty string when the resource is missing. Otherwise the bytes are taken as text as
// they are.
std::string ResourceText(const char* name) {
    auto bytes = FindResource(name, "txt");
    if (!bytes) return {};
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

// Grows r by d on every side: (10, 10, 100×50) with d of 2 becomes (8, 8, 104×54).
QRect Inflated(const QRect& r, int d) {
    return r.adjusted(-d, -d, d, d);
}

} // namespace

// Fills only the callbacks left empty with Qt-based defaults, so a caller can replace any one of
// them.
void CompleteCaptureServices(TCaptureServices& s) {
    if (!s.openPicture)
        s.openPicture = [](QWidget* owner, const std::string& filter) {
            // "Images|*.png;*.jpg" as Qt writes it: "Images (*.png *.jpg)".
            const QStringList parts = Q(filter).split('|');
            // Only the first label and pattern are used, and a missing part reads as empty.
            const QString f = parts.value(0) + " (" + parts.value(1).replace(';', ' ') + ")";
            return QFileDialog::getOpenFileName(owner, {}, {}, f).toStdString();
        };
    if (!s.savePictureName)
        s.savePictureName =
            [](QWidget* owner, const std::string& suggested,
               const std::string& filter) -> std::optional<std::pair<std::string, int>> {
            const QStringList parts = Q(filter).split('|');
            QStringList filters;
            // The filter alternates labels and patterns. Only the labels at even indices reach the
            // dialog, and a trailing unpaired label is dropped.
            for (int i = 0; i + 1 < parts.size(); i += 2)
                filters << parts[i];
            QString selected = filters.value(0);
            const QString name =
                QFileDialog::getSaveFileName(owner, {}, Q(suggested), filters.join(";;"), &selected,
                                             QFileDialog::DontConfirmOverwrite);
            if (name.isEmpty()) return std::nullopt;
            // The second value is the 1-based index of the chosen filter, or 0 when it matches
            // none. A cancelled dialog gives nullopt.
            return std::pair{name.toStdString(), int(filters.indexOf(selected)) + 1};
        };
    if (!s.query)
        s.query = [](QWidget* owner, const std::string& text) {
            return QMessageBox::question(owner, "Zentrox Pixmora", Q(text)) == QMessageBox::Yes;
        };
    if (!s.warning)
        s.warning = [](QWidget* owner, const std::string& text) {
            QMessageBox::warning(owner, "Zentrox Pixmora", Q(text));
        };
    if (!s.random)
        s.random = [](int n) { return n > 0 ? int(QRandomGenerator::global()->bounded(n)) : 0; };
}

// Services are completed before BuildToolbar reads editHint and icon. The dimmed copy is computed
// once here, row by row, so painting only copies pixels. The editor starts hidden, and its key
// presses are filtered so the shortcuts still work while it has focus.
TfrmScreenCap::TfrmScreenCap(TScreenShot shot, TCaptureServices services, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), shot_(std::move(shot)),
      services_(std::move(services)) {
    CompleteCaptureServices(services_);
    setObjectName("frmScreenCap");
    // paintEvent covers every exposed pixel with the dimmed screen, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves with no button held, and those moves drive the magnifier and the
    // window mark.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);

    snapshot_ = WrapImage(std::as_const(shot_.pixels));
    dimmed_ = QImage(snapshot_.size(), QImage::Format_ARGB32);
    for (int y = 0; y < snapshot_.height(); ++y)
        DimPixels(reinterpret_cast<const TColor32*>(snapshot_.constScanLine(y)),
                  reinterpret_cast<TColor32*>(dimmed_.scanLine(y)), std::size_t(snapshot_.width()));

    BuildToolbar();
    editor_ = new TScene(this);
    editor_->setObjectName("vgSceneEditor");
    editor_->hide();
    editor_->installEventFilter(this);

    // Covering exactly the grabbed screen makes widget coordinates the screen-relative logical
    // coordinates that shot_.windows uses.
    setGeometry(shot_.geometry);
    setFixedSize(shot_.geometry.size());
}

TfrmScreenCap::~TfrmScreenCap() = default;

// The toolbar stays hidden until a selection is finished. Every button sends its click to RunTool
// with its own tool.
void TfrmScreenCap::BuildToolbar() {
    toolbar_ = new QWidget(this);
    toolbar_->setObjectName("vgToolbar");
    toolbar_->setAutoFillBackground(true);
    QPalette pal = toolbar_->palette();
    pal.setColor(QPalette::Window, QColorFromColor32(kToolbarFill));
    toolbar_->setPalette(pal);
    toolbar_->setFixedSize(kToolbarWidth, kToolbarHeight);
    auto* row = new QHBoxLayout(toolbar_);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    for (const TToolInfo& info : Tools()) {
        auto* b = new QToolButton(toolbar_);
        b->setObjectName(info.name);
        b->setAutoRaise(true);
        b->setFixedSize(kToolbarHeight, kToolbarHeight);
        b->setIconSize({18, 18});
        b->setFocusPolicy(Qt::NoFocus);
        // The Edit entry has no language key, so its tooltip comes from services_.editHint.
        b->setToolTip(info.hint ? Q(*info.hint) : Q(services_.editHint));
        if (services_.icon) b->setIcon(services_.icon(info.tool));
        const TCaptureTool tool = info.tool;
        connect(b, &QToolButton::clicked, this, [this, tool] { RunTool(tool); });
        row->addWidget(b);
        // A 6-pixel gap follows Pop3, the last bubble button, and DeleteSelected.
        if (tool == TCaptureTool::Pop3 || tool == TCaptureTool::DeleteSelected) row->addSpacing(6);
    }
    row->addStretch();
    toolbar_->installEventFilter(this);
    toolbar_->hide();
}

// Finds the button through the object name in the table, or returns nullptr for a tool without an
// entry.
QToolButton* TfrmScreenCap::Button(TCaptureTool tool) const {
    for (const TToolInfo& info : Tools())
        if (info.tool == tool) return toolbar_->findChild<QToolButton*>(info.name);
    return nullptr;
}

bool TfrmScreenCap::QuickEditorActive() const {
    // The editor is hidden in the constructor and shown only by ActivateQuickEditor. No code here
    // hides it again, so once active it stays active.
    return editor_->isVisibleTo(this);
}

std::optional<QRect> TfrmScreenCap::Selection() const {
    return selection_;
}
std::optional<QRect> TfrmScreenCap::WindowMark() const {
    return mark_;
}

// Sets the geometry again after showing and takes keyboard focus, so the key shortcuts reach
// keyPressEvent.
void TfrmScreenCap::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    setGeometry(shot_.geometry);
    raise();
    activateWindow();
    setFocus();
}

// --- geometry helpers ------------------------------------------------------------------

QRect TfrmScreenCap::DeviceRect(const QRect& r) const {
    // Scales and rounds each component separately, then clips to the snapshot: ratio 1.5 turns
    // (10, 10, 101×50) into (15, 15, 152×75). Rounding the width apart from x can leave the device
    // right edge a pixel off the scaled logical one.
    const double k = shot_.pixelRatio;
    const QRect device(int(std::lround(r.x() * k)), int(std::lround(r.y() * k)),
                       int(std::lround(r.width() * k)), int(std::lround(r.height() * k)));
    return device.intersected(snapshot_.rect());
}

// Copies the matching device pixels row by row. A rectangle wholly outside the snapshot gives an
// empty bitmap.
TSceneBitmap TfrmScreenCap::SnapshotPart(const QRect& logical) const {
    const QRect d = DeviceRect(logical);
    TSceneBitmap part;
    if (d.isEmpty()) return part;
    part.SetSize(d.width(), d.height());
    for (int y = 0; y < d.height(); ++y)
        std::memcpy(part.ScanLine(y), shot_.pixels.ScanLine(d.y() + y) + d.x(),
                    std::size_t(d.width()) * 4);
    part.Changed();
    return part;
}

QRect TfrmScreenCap::SizePanelRect() const {
    if (!selection_) return {};
    const QString text = Q(SizeText(selection_->size()));
    // The panel is as wide as the text plus 12 pixels of padding.
    const QSize size(fontMetrics().horizontalAdvance(text) + 12, kSizePanelHeight);
    return {SizePanelPos(*selection_, size), size};
}

// The preview plus the hint band below it: the whole area the magnifier paints.
QRect TfrmScreenCap::MagnifierArea() const {
    if (!magnifier_) return {};
    return {MagnifierPos(*magnifier_, ScreenSize()),
            QSize(kPreviewWidth, kPreviewHeight + kHintHeight)};
}

// The selection grown by the handle size, plus the size panel while it is shown. The panel is
// taken as 200 wide rather than measured, so the area does not depend on the current text.
QRect TfrmScreenCap::SelectionPaintArea(const QRect& r) const {
    QRect area = Inflated(r, kHandleSize);
    if (sizePanelShown_) {
        const QSize panel(200, kSizePanelHeight);
        area |= QRect(SizePanelPos(r, panel), panel);
    }
    return area;
}

// --- state changes, each repainting what it changes --------------------------------------

void TfrmScreenCap::SetMagnifier(std::optional<QPoint> pointer) {
    // The old area is taken before the change, so both the vacated spot and the new one are
    // repainted.
    const QRect old = MagnifierArea();
    magnifier_ = pointer;
    magnifierShown_ = pointer.has_value();
    update(old);
    update(MagnifierArea());
}

void TfrmScreenCap::SetMark(std::optional<QRect> rect) {
    // Repainting is skipped while the pointer stays over the same window. Otherwise the old and
    // new rectangles are each repainted with a one-pixel margin.
    if (rect == mark_) return;
    if (mark_) update(Inflated(*mark_, 1));
    mark_ = rect;
    if (mark_) update(Inflated(*mark_, 1));
}

// Both old and new areas are repainted, even for an unchanged rectangle.
void TfrmScreenCap::SetSelection(std::optional<QRect> rect) {
    if (selection_) update(SelectionPaintArea(*selection_));
    selection_ = rect;
    if (selection_) update(SelectionPaintArea(*selection_));
}

void TfrmScreenCap::SetHandlesShown(bool shown) {
    handlesShown_ = shown;
    // SelectionPaintArea does not depend on handlesShown_, so one repaint covers both states.
    if (selection_) update(SelectionPaintArea(*selection_));
}

void TfrmScreenCap::SetSizePanelShown(bool shown) {
    // The area depends on sizePanelShown_, so it is repainted once under the old state and once
    // under the new one.
    if (selection_) update(SelectionPaintArea(*selection_));
    sizePanelShown_ = shown;
    if (selection_) update(SelectionPaintArea(*selection_));
}

void TfrmScreenCap::SetToolbarShown(bool shown) {
    toolbar_->setVisible(shown);
}

void TfrmScreenCap::Layout() {
    if (!selection_) return;
    update(SelectionPaintArea(*selection_));
    // ToolbarRect places the toolbar relative to the selection, and it is raised above the editor.
    toolbar_->setGeometry(ToolbarRect(*selection_, ScreenSize()));
    toolbar_->raise();
}

// --- painting ------------------------------------------------------------------------------

void TfrmScreenCap::paintEvent(QPaintEvent* e) {
    // Paints in layers: the dimmed screen for the exposed region, then the undimmed pixels of the
    // mark and the selection with their frames, handles and size panel. The magnifier goes last,
    // on top. source maps a logical rectangle to snapshot pixels.
    QPainter p(this);
    const double k = shot_.pixelRatio;
    auto source = [k](const QRectF& r) {
        return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
    };
    // The dimmed screen, only where exposed.
    for (const QRect& r : e->region())
        p.drawImage(QRectF(r), dimmed_, source(r));

    // Adding r and r shrunk by width to one path, filled with the default odd-even rule, paints
    // only the ring between them. The frame therefore lies inside r: a 100×50 rectangle at width 2
    // leaves a 96×46 hole.
    auto strokeInside = [&](const QRect& r, TColor32 color, int width) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColorFromColor32(color));
        const QRectF f(r);
        QPainterPath path;
        path.addRect(f);
        path.addRect(f.adjusted(width, width, -width, -width));
        p.drawPath(path); // odd-even: the frame only
    };

    // The mark is not drawn while the quick editor is active.
    if (mark_ && !QuickEditorActive()) {
        p.drawImage(QRectF(*mark_), snapshot_, source(*mark_));
        strokeInside(*mark_, kMarkStroke, kMarkWidth);
    }
    if (selection_) {
        p.drawImage(QRectF(*selection_), snapshot_, source(*selection_));
        // With hideSelectionStroke_ set, only the undimmed pixels are drawn, without frame,
        // handles or panel.
        if (!hideSelectionStroke_) strokeInside(*selection_, kSelectStroke, kSelectWidth);
        if (handlesShown_ && !hideSelectionStroke_) {
            p.setPen(QPen(QColorFromColor32(kHandleStroke), 1));
            p.setBrush(QColorFromColor32(kHandleFill));
            for (TSelectionSide side : {TSelectionSide::Left, TSelectionSide::Top,
                                        TSelectionSide::Right, TSelectionSide::Bottom})
                p.drawRect(QRectF(HandleRect(*selection_, side)).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        if (sizePanelShown_ && !hideSelectionStroke_) {
            const QRect panel = SizePanelRect();
            p.fillRect(panel, QColorFromColor32(kHintFill));
            p.setPen(Qt::white);
            p.drawText(panel, Qt::AlignCenter, Q(SizeText(selection_->size())));
        }
    }
    if (magnifier_) {
        const QPoint pos = MagnifierPos(*magnifier_, ScreenSize());
        const QRect frame(pos, QSize(kPreviewWidth, kPreviewHeight));
        const QRect zoom(pos + QPoint(1, 1), QSize(kZoomWidth, kZoomHeight));
        // Nearest neighbour: each screen pixel becomes a square of the zoom.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRectF(zoom), snapshot_, source(MagnifierSource(*magnifier_, ScreenSize())));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColorFromColor32(kPreviewStroke), kPreviewStrokeWidth));
        // The 1.5-pixel inset keeps the 3-pixel pen within the frame.
        p.drawRect(QRectF(frame).adjusted(1.5, 1.5, -1.5, -1.5));
        p.setPen(QPen(QColorFromColor32(kCrosshair), 2));
        const QPointF mid = QRectF(frame).center();
        p.drawLine(QPointF(frame.x() + 3, mid.y()), QPointF(frame.right() - 2, mid.y()));
        p.drawLine(QPointF(mid.x(), frame.y() + 3), QPointF(mid.x(), frame.bottom() - 2));

        const QRect band(pos.x(), pos.y() + kPreviewHeight, kPreviewWidth, kHintHeight);
        p.fillRect(band, QColorFromColor32(kHintFill));
        QFont font = p.font();
        font.setPixelSize(11); // two lines that fit the 110-pixel band
        p.setFont(font);
        p.setPen(Qt::white);
        // The pointer's device pixel, with coordinates truncated. Colour 0 is shown when the
        // bitmap is empty.
        const QPoint device(int(magnifier_->x() * k), int(magnifier_->y() * k));
        const TColor32 pixel =
            shot_.pixels.Empty() ? 0 : shot_.pixels.PixelS(device.x(), device.y());
        p.drawText(band.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   Q(MagnifierHint(*magnifier_, pixel)));
    }
}

// --- mouse -----------------------------------------------------------------------------------

void TfrmScreenCap::PointerMoved(QPoint pos, Qt::MouseButtons buttons) {
    // The magnifier follows every move. An active drag updates the selection and returns.
    // Otherwise, with no button held, the window under the pointer is marked unless the selection
    // is full; when WindowAt finds nothing, the previous mark stays.
    SetMagnifier(pos);
    switch (drag_) {
    case TDrag::Selecting: {
        const QRect r = DragSelection(press_, pos);
        // Once the dragged rectangle is big enough for the size panel, the mark is dropped, so the
        // release keeps the dragged rectangle instead of snapping to the window.
        const bool panel = ShowsSizePanel(r.size());
        SetSelection(r);
        SetSizePanelShown(panel);
        if (panel) SetMark(std::nullopt);
        return;
    }
    case TDrag::Moving:
        // The offset is measured from the press and applied to the selection saved then, so each
        // move starts from the press rather than the previous move.
        SetSelection(MoveSelection(pressSelection_, pos - press_, ScreenSize()));
        return;
    case TDrag::Resizing:
        SetSelection(ResizeSelection(*selection_, side_, pos));
        return;
    case TDrag::None:
        break;
    }
    // A held button without a drag, such as the middle one, changes nothing.
    if (buttons != Qt::NoButton) return;
    if (selection_ && IsFullSelection(selection_->size())) {
        SetMark(std::nullopt);
        return;
    }
    if (auto window = WindowAt(shot_.windows, pos, ScreenSize())) SetMark(*window);
}

void TfrmScreenCap::mouseMoveEvent(QMouseEvent* e) {
    if (QuickEditorActive()) return;
    PointerMoved(e->position().toPoint(), e->buttons());
    // The cursor shape changes only when idle over a finished selection. It is horizontal resize
    // on the left and right handles, vertical on the top and bottom ones, and move inside. Handles
    // are tested before the body, so they win where they overlap it.
    if (drag_ == TDrag::None && selection_ && handlesShown_) {
        const QPoint pos = e->position().toPoint();
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (HandleRect(*selection_, TSelectionSide::Left).contains(pos) ||
            HandleRect(*selection_, TSelectionSide::Right).contains(pos))
            shape = Qt::SizeHorCursor;
        else if (HandleRect(*selection_, TSelectionSide::Top).contains(pos) ||
                 HandleRect(*selection_, TSelectionSide::Bottom).contains(pos))
            shape = Qt::SizeVerCursor;
        else if (selection_->contains(pos))
            shape = Qt::SizeAllCursor;
        setCursor(shape);
    }
}

void TfrmScreenCap::leaveEvent(QEvent* e) {
    SetMagnifier(std::nullopt);
    QDialog::leaveEvent(e);
}

// A right click cancels the whole capture. A left press hides the panel and toolbar, then tests
// the handles first and the selection body next. Anywhere else it starts a new 1×1 selection with
// handles hidden. Other buttons are ignored.
void TfrmScreenCap::mousePressEvent(QMouseEvent* e) {
    if (QuickEditorActive()) return;
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::RightButton) {
        reject();
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    SetSizePanelShown(false);
    SetToolbarShown(false);
    if (selection_ && handlesShown_) {
        for (TSelectionSide side : {TSelectionSide::Left, TSelectionSide::Top,
                                    TSelectionSide::Right, TSelectionSide::Bottom})
            if (HandleRect(*selection_, side).contains(pos)) {
                drag_ = TDrag::Resizing;
                side_ = side;
                press_ = pos;
                return;
            }
        if (selection_->contains(pos)) {
            drag_ = TDrag::Moving;
            press_ = pos;
            pressSelection_ = *selection_;
            return;
        }
    }
    SetHandlesShown(false);
    press_ = pos;
    drag_ = TDrag::Selecting;
    SetSelection(QRect(pos, QSize(1, 1)));
}

// Ends the drag. A click or short drag that stays below a full selection takes the marked window
// instead. If the result is still not full, it stays without handles or toolbar. Otherwise the
// handles, size panel and toolbar appear, and Layout places the toolbar.
void TfrmScreenCap::mouseReleaseEvent(QMouseEvent* e) {
    if (QuickEditorActive() || e->button() != Qt::LeftButton || drag_ == TDrag::None) return;
    const TDrag drag = std::exchange(drag_, TDrag::None);
    if (!selection_) return;
    if (drag == TDrag::Selecting) {
        if (!IsFullSelection(selection_->size()) && mark_) {
            SetSelection(*mark_); // a click picks the marked window
            SetMark(std::nullopt);
        }
        if (!IsFullSelection(selection_->size())) {
            SetSizePanelShown(false);
            return;
        }
        SetMark(std::nullopt);
    }
    setCursor(Qt::SizeAllCursor);
    SetHandlesShown(true);
    SetSizePanelShown(true);
    SetToolbarShown(true);
    Layout();
}

// A double click inside a finished selection saves at once, and anything else counts as a press.
// Clearing drag_ keeps the following release from finishing a drag.
void TfrmScreenCap::mouseDoubleClickEvent(QMouseEvent* e) {
    if (QuickEditorActive()) return;
    if (e->button() == Qt::LeftButton && selection_ && handlesShown_ &&
        selection_->contains(e->position().toPoint())) {
        drag_ = TDrag::None;
        SaveResult();
        return;
    }
    mousePressEvent(e);
}

// --- keys --------------------------------------------------------------------------------------

bool TfrmScreenCap::HandleKey(QKeyEvent* e) {
    // Keys act on press: the release of an Escape that closed a dialog over this
    // window must not close the capture too.
    if (e->key() == Qt::Key_Escape) {
        DebugLog("Key UP");
        reject();
        return true;
    }
    // Ctrl+C copies and Ctrl+S saves. Any other key returns false, so the caller passes it on.
    if (e->modifiers() & Qt::ControlModifier) {
        if (e->key() == Qt::Key_C) {
            CopyResult();
            return true;
        }
        if (e->key() == Qt::Key_S) {
            SaveResult();
            return true;
        }
    }
    return false;
}

void TfrmScreenCap::keyPressEvent(QKeyEvent* e) {
    if (!HandleKey(e)) QDialog::keyPressEvent(e);
}

// The editor and toolbar are filtered so their key presses reach the shortcuts too. Keys that are
// not handled go on to them.
bool TfrmScreenCap::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == editor_ || watched == toolbar_))
        if (HandleKey(static_cast<QKeyEvent*>(event))) return true;
    return QDialog::eventFilter(watched, event);
}

// --- result, save, clipboard, edit -----------------------------------------------------------

TSceneBitmap TfrmScreenCap::ResultPicture() {
    // With the editor active, the scene is rendered at snapshot resolution. The image gets
    // DeviceRect's size and the painter is scaled by device over logical size, so at ratio 2 a
    // 300×200 editor gives 600×400. The editor's selection is cleared for the render and restored
    // afterwards. Without the editor, the result is the selection's pixels, or the whole screen
    // when nothing is selected.
    if (QuickEditorActive()) {
        TSceneObject* selected = editor_->Selected();
        editor_->SetSelected(nullptr);
        const QSize size = DeviceRect(editor_->geometry()).size();
        TSceneBitmap result;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(double(size.width()) / std::max(1, editor_->width()),
                    double(size.height()) / std::max(1, editor_->height()));
            PaintObject(p, *editor_->Root());
        }
        result.AssignImage(image);
        editor_->SetSelected(selected);
        return result;
    }
    if (selection_) return SnapshotPart(*selection_);
    TSceneBitmap whole;
    whole.AssignFrom(shot_.pixels);
    return whole;
}

// Suggests a name on the desktop built from the local time. CaptureSaveName may adjust the chosen
// name for the picked filter, and only an adjusted name that already exists asks before replacing.
// A failed save warns and keeps the capture open, while success closes it with accept.
void TfrmScreenCap::SaveResult() {
    DebugLog("Saving...");
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the reentrant POSIX form.
    localtime_r(&now, &local);
    const std::string suggested =
        QDir(desktop).filePath(Q(SuggestedCaptureName(local))).toStdString();
    // The capture is disabled while the dialog runs so it takes no input, then enabled and
    // activated again.
    setEnabled(false);
    const auto choice = services_.savePictureName(this, suggested, kCaptureSaveFilter);
    setEnabled(true);
    activateWindow();
    if (!choice || choice->first.empty()) return;
    const std::string name = CaptureSaveName(choice->first, choice->second);
    if (name != choice->first && QFileInfo::exists(Q(name)) &&
        !services_.query(this, "\"" + name + "\" already exists. Do you want to replace it?"))
        return;
    std::string error;
    const TSceneBitmap picture = ResultPicture();
    if (!services_.savePicture || !services_.savePicture(picture, name, &error)) {
        services_.warning(this, "The picture could not be saved to \"" + name + "\": " + error);
        return; // the capture stays open: nothing is lost
    }
    DebugLog("Saved");
    accept();
}

// Copying leaves the capture open.
void TfrmScreenCap::CopyResult() {
    QApplication::clipboard()->setImage(ResultPicture().Image());
}

// An empty picture is thrown and caught so that it is logged. That case, any other exception, and
// a missing or refusing handOver all leave the capture open; only a successful hand-over closes
// it.
void TfrmScreenCap::EditResult() {
    try {
        const TSceneBitmap picture = ResultPicture();
        if (picture.IsEmpty()) throw std::runtime_error("empty picture");
        if (!services_.handOver || !services_.handOver(picture)) return;
    } catch (const std::exception& e) {
        DebugLog(std::string("Snap Error 1:") + e.what());
        return;
    }
    accept();
}

// --- the quick editor ----------------------------------------------------------------------

void TfrmScreenCap::ActivateQuickEditor() {
    // Does nothing when already active or without a selection. The background object is filled
    // with the selected pixels, stretched, and the editor is placed exactly over the selection,
    // with the toolbar raised above it.
    if (QuickEditorActive() || !selection_) return;
    DebugLog("ActiveQuickEditor");
    SetMark(std::nullopt);
    SetMagnifier(std::nullopt);
    const QRect region = *selection_;
    auto root = std::make_unique<TBackgroundObject>();
    root->SetFill(TSceneBrush::Bitmap(std::make_shared<const TSceneBitmap>(SnapshotPart(region)),
                                      TBitmapWrap::Stretch));
    editor_->SetRoot(std::move(root));
    editor_->Root()->SetName("RootEditor");
    editor_->SetDesignMode(true);
    editor_->SetSnapToObjects(false);
    editor_->setGeometry(region);
    editor_->onDesignDoubleClick = [this](TSceneObject& obj) { EditObject(obj); };
    editor_->onContextMenu = [this](TSceneObject* obj, QMenu& menu) { FillContextMenu(obj, menu); };
    editor_->show();
    editor_->raise();
    toolbar_->raise();
    SetHandlesShown(false);
    SetSizePanelShown(false);
    // Inflating by 2, the width of the selection stroke drawn inside the rectangle, puts the red
    // frame just outside the editor.
    SetSelection(Inflated(region, 2)); // the stroke frames the editor
    editor_->setFocus();
}

// Every tool that adds an object activates the editor first. It returns nullptr when there is no
// selection, when the picture pick is cancelled or refused, or when the tool adds no object.
TSceneObject* TfrmScreenCap::AddObject(TCaptureTool tool) {
    ActivateQuickEditor();
    if (!QuickEditorActive()) return nullptr;
    TSceneObject* root = editor_->Root();
    auto place = [&](TSceneObject& obj, int n) {
        // x and y are drawn independently from [0, n) through services_.random.
        const int x = services_.random(n);
        const int y = services_.random(n);
        obj.SetPosition(x, y);
    };
    // Builds a white bubble from path text, stretched to w×h, with a shadow child when the service
    // provides one. A path that fails to parse is logged, and the object is still added.
    auto bubble = [&](const std::string& path, double w, double h, double stroke) {
        auto* p = root->Add<TPathObject>();
        std::string error;
        if (!p->SetPathData(path, &error)) DebugLog("Speech bubble not drawn: " + error);
        p->SetWrap(TContentWrap::Stretch);
        p->SetFillColor(kWhite);
        p->SetStrokeColor(kBubbleStroke);
        p->SetStrokeThickness(stroke);
        p->SetSize(w, h);
        place(*p, 150);
        if (services_.newShadow) p->AddChild(services_.newShadow());
        return p;
    };
    TSceneObject* added = nullptr;
    switch (tool) {
    case TCaptureTool::Text: {
        auto* t = root->Add<TTextObject>();
        t->SetWordWrap(true);
        t->SetText(lang::STR_NEW_ADD_TEXT);
        t->SetSize(200, 80);
        place(*t, 50);
        t->SetFillColor(kRed);
        t->SetFontStyle(fsBold);
        t->SetFontSize(11);
        // Red and 2 wide, but not drawn: an outline around the glyphs blurs small text.
        t->SetStroke(TSceneBrush{TBrushStyle::None, kRed, nullptr});
        t->SetStrokeThickness(2);
        added = t;
        break;
    }
    case TCaptureTool::Image: {
        const std::string name =
            services_.openPicture(this, "Images|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tif;*.tiff");
        if (name.empty()) return nullptr;
        QImageReader reader(Q(name));
        const QSize size = reader.size();
        // The size is read before decoding, so a picture that ImageSizeAllowed refuses is never
        // loaded.
        if (!size.isValid() || !ImageSizeAllowed(size.width(), size.height())) return nullptr;
        const QImage image = reader.read();
        if (image.isNull()) return nullptr;
        TSceneBitmap picture;
        picture.AssignImage(image);
        auto* img = root->Add<TImageObject>();
        img->SetBitmap(picture);
        img->SetWrap(TContentWrap::Fit);
        // Centred in the editor: a 100-wide picture in a 400-wide editor starts at 150, and a
        // picture larger than the editor gets a negative offset.
        img->SetBounds((editor_->width() - picture.Width()) / 2.0,
                       (editor_->height() - picture.Height()) / 2.0, picture.Width(),
                       picture.Height());
        added = img;
        break;
    }
    case TCaptureTool::BlurRectangle:
    case TCaptureTool::BlurRound: {
        TBlurShapeObject* b = nullptr;
        if (tool == TCaptureTool::BlurRectangle)
            b = root->Add<TBlurRectangleObject>();
        else
            b = root->Add<TBlurRoundRectObject>();
        b->SetStrokeColor(kRed);
        b->SetStrokeThickness(2);
        b->SetSize(200, 80);
        place(*b, 50);
        added = b;
        break;
    }
    case TCaptureTool::Rect:
    case TCaptureTool::Circle: {
        TSceneShape* s = nullptr;
        if (tool == TCaptureTool::Rect)
            s = root->Add<TRectangleObject>();
        else
            s = root->Add<TEllipseObject>();
        s->SetFillColor(kClearWhite);
        s->SetStrokeColor(kRed);
        s->SetStrokeThickness(5);
        s->SetSize(200, tool == TCaptureTool::Rect ? 80 : 70);
        place(*s, 50);
        added = s;
        break;
    }
    case TCaptureTool::Line: {
        auto* l = root->Add<TLineObject>();
        l->SetStrokeColor(kRed);
        l->SetStrokeThickness(5);
        l->SetSize(200, 40);
        place(*l, 50);
        added = l;
        break;
    }
    case TCaptureTool::Arrow: {
        auto* a = root->Add<TArrowObject>();
        a->SetStrokeColor(kRed);
        a->SetStrokeThickness(8);
        a->SetSize(200, 20);
        a->SetRotation(30);
        place(*a, 100);
        added = a;
        break;
    }
    case TCaptureTool::Pop1:
        added = bubble(ResourceText("QRX_POP1"), 200, 140, 2);
        break;
    case TCaptureTool::Pop2:
        added = bubble(ResourceText("QRX_POP2"), 200, 200, 2);
        break;
    case TCaptureTool::PopSpeak:
        added = bubble(ResourceText("QRX_SPEAKPOP"), 200, 200, 2);
        break;
    case TCaptureTool::Pop3:
        // Pop3's path comes from services_.thirdBubblePath when set.
        added = bubble(services_.thirdBubblePath ? services_.thirdBubblePath() : std::string(), 100,
                       100, 1);
        break;
    default:
        return nullptr;
    }
    editor_->SetSelected(added);
    editor_->Repaint();
    return added;
}

void TfrmScreenCap::RunTool(TCaptureTool tool) {
    switch (tool) {
    // Removes every object but keeps the background, and does nothing before the editor is active.
    case TCaptureTool::Reset:
        if (QuickEditorActive()) {
            editor_->SetSelected(nullptr);
            editor_->Root()->DeleteChildren();
            editor_->Repaint();
        }
        return;
    // When the editor is inactive, or nothing but the background is selected, this button cancels
    // the whole capture.
    case TCaptureTool::DeleteSelected: {
        TSceneObject* s = QuickEditorActive() ? editor_->Selected() : nullptr;
        if (!s || s == editor_->Root()) {
            reject();
            return;
        }
        editor_->SetSelected(nullptr);
        s->Parent()->RemoveChild(s);
        editor_->Repaint();
        return;
    }
    case TCaptureTool::Edit:
        EditResult();
        return;
    case TCaptureTool::SaveImage:
        SaveResult();
        return;
    default:
        AddObject(tool);
        return;
    }
}

// Double-clicking the background saves. Types are tried in the order text, image, shape, so an
// object matching several takes the first branch. A replaced picture is placed at (5, 5) at its
// natural size.
void TfrmScreenCap::EditObject(TSceneObject& obj) {
    if (&obj == editor_->Root()) {
        SaveResult();
        return;
    }
    if (auto* text = obj.As<TTextObject>()) {
        if (services_.editText) services_.editText(this, *text);
    } else if (auto* image = obj.As<TImageObject>()) {
        const std::string name =
            services_.openPicture(this, "Images|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tif;*.tiff");
        if (name.empty()) return;
        QImageReader reader(Q(name));
        const QSize size = reader.size();
        if (!size.isValid() || !ImageSizeAllowed(size.width(), size.height())) return;
        const QImage picture = reader.read();
        if (picture.isNull()) return;
        TSceneBitmap bitmap;
        bitmap.AssignImage(picture);
        image->SetBitmap(bitmap);
        image->SetBounds(5, 5, bitmap.Width(), bitmap.Height());
        image->SetWrap(TContentWrap::Fit);
    } else if (auto* shape = obj.As<TSceneShape>()) {
        if (services_.editShape) services_.editShape(this, *shape);
    }
    editor_->Repaint();
}

// The background or empty space offers reset, save and copy. An object gets ordering and delete,
// and text or shapes also get their editor. Delete runs through RunTool, so it removes the
// editor's selected object.
void TfrmScreenCap::FillContextMenu(TSceneObject* obj, QMenu& menu) {
    if (!obj || obj == editor_->Root()) {
        menu.addAction(Q(lang::BTN_RESET), this, [this] { RunTool(TCaptureTool::Reset); });
        menu.addAction(Q(lang::STR_SAVE_PIC), this, [this] { SaveResult(); });
        menu.addAction(Q(lang::BTN_SAVETO_CLIPBRD), this, [this] { CopyResult(); });
        return;
    }
    menu.addAction(Q(lang::BTN_SEND_BACK), this, [this, obj] {
        obj->SendToBack();
        editor_->Repaint();
    });
    menu.addAction(Q(lang::BTN_BRING_FRONT), this, [this, obj] {
        obj->BringToFront();
        editor_->Repaint();
    });
    menu.addAction(Q(lang::BTN_DEL), this, [this] { RunTool(TCaptureTool::DeleteSelected); });
    if (obj->As<TTextObject>())
        menu.addAction(Q(lang::BTN_TEXT_FONT), this, [this, obj] { EditObject(*obj); });
    else if (obj->IsShape())
        menu.addAction(Q(lang::BTN_PROPERTY), this, [this, obj] { EditObject(*obj); });
}

} // namespace pixmora
