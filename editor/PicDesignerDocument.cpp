// The editor's document: the background, the canvas image and its picture, the
// objects over it, zoom and the canvas rules, adding objects, flattening, loading
// pictures, and the undo contract.
#include "TfrmPicDesigner.h"

#include "Bitmap32.h"
#include "CanvasLayout.h"
#include "ComparePage.h"
#include "CropTool.h"
#include "DebugLog.h"
#include "Language.h"
#include "ObjectPresets.h"
#include "PictureCodec.h"
#include "Resources.h"
#include "Scene.h"
#include "ThumbnailBox.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace pixmora {

namespace {

constexpr TColor32 kRed = 0xFFFF0000u;
constexpr TColor32 kBubbleStroke = 0xC8545454u;
constexpr TColor32 kWhite = 0xFFFFFFFFu;

// The backdrop tile: a quiet light grey with a fine dot grid, so the canvas edge and
// transparent parts of the picture stand out without a loud checkerboard.
std::shared_ptr<TSceneBitmap> BackdropTile() {
    // A 16 by 16 tile whose 2 by 2 block at its top-left corner repeats every 16 pixels when the
    // brush tiles it, which gives the dot grid; Changed() is called once, after all four pixels
    // are written.
    auto tile = std::make_shared<TSceneBitmap>(16, 16, 0xFFE4E7EB);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            tile->SetPixel(x, y, 0xFFCDD2D9);
    tile->Changed();
    return tile;
}

} // namespace

// --- scene ---------------------------------------------------------------------------

void TfrmPicDesigner::BuildScene() {
    // The designer snaps objects to each other but not to a grid, and no grid is drawn.
    scene_->SetSnapToObjects(true);
    scene_->SetSnapToGrid(false);
    scene_->SetShowGrid(false);
    // The background is locked and cannot be rotated, so it cannot be dragged away from under the
    // canvas; its raw pointer is taken before std::move hands ownership to the scene.
    auto root = std::make_unique<TBackgroundObject>();
    root->SetName("DesignerRoot");
    root->SetFill(TSceneBrush::Bitmap(BackdropTile()));
    root->SetLocked(true);
    root->SetRotatable(false);
    designerRoot_ = root.get();
    scene_->SetRoot(std::move(root));

    // The canvas image is a child of the background. Its bitmap is the document's picture, and its
    // non-effect children are the document's objects. These start bounds hold only until
    // SizeCanvasToPicture or FitCanvas sizes and places it.
    editorStore_ = designerRoot_->Add<TImageObject>();
    editorStore_->SetName("EditorStore");
    editorStore_->SetWrap(TContentWrap::Original);
    editorStore_->SetBounds(50, 33, 733, 462);
    editorStore_->SetDesignOutline(kRed, 2);
    editorStore_->SetRotatable(false);
    // Children are not clipped, so objects dragged past the canvas edge stay visible;
    // ExtendCanvasToContent later grows the canvas over them.
    editorStore_->SetClipChildren(false);
    // Anyone who changes the picture (dialogs, the effect list) refreshes the canvas
    // and the compare page by signalling the bitmap's change.
    editorStore_->Bitmap().SetOnChange([this](TSceneBitmap&) { PictureChanged(); });

    // The document works on the canvas image's bitmap; the window follows its signals.
    document_ = std::make_unique<TPicDocument>(&editorStore_->Bitmap());
    comparePage_->SetDocument(document_.get());
    // PrepareEdit calls this when the picture is empty. With no objects it opens a file; otherwise
    // it flattens the objects into the picture. The result tells PrepareEdit whether there is now
    // a picture to edit.
    document_->obtainPicture = [this] {
        if (Objects().empty())
            OpenPicture();
        else
            MergeLayers();
        return !RootBitmap().IsEmpty();
    };
    document_->warning = [this](const std::string& text) { prompts_.warning(this, text); };
    connect(document_.get(), &TPicDocument::PictureReplaced, this, [this] { PictureReplaced(); });
    // A preview may change the picture's size, for example during a resize. The canvas is resized
    // only when the sizes differ; otherwise the slot just repaints, which keeps each preview step
    // cheap.
    connect(document_.get(), &TPicDocument::PicturePreviewed, this, [this] {
        if (editorStore_->Width() != RootBitmap().Width() ||
            editorStore_->Height() != RootBitmap().Height())
            SizeCanvasToPicture();
        scene_->Repaint();
    });
    connect(document_.get(), &TPicDocument::HistoryChanged, this,
            [this] { UpdateCommandStates(); });
    // QSignalBlocker keeps the slider's own value signal from re-entering zoom handling while it
    // is synced to the document; ZoomChanged then applies the new scale once.
    connect(document_.get(), &TPicDocument::ZoomChanged, this, [this](int value) {
        const QSignalBlocker quiet(trackScale_);
        trackScale_->setValue(value);
        ZoomChanged();
    });

    // The crop tool gets the window, the scene, the background and the canvas by reference. It
    // also gets callbacks: a render of the picture without objects, the view size, and a command
    // refresh.
    cropTool_ = std::make_unique<TCropTool>(TCropTool::TParts{
        *this, *scene_, *designerRoot_, *editorStore_, [this] { return RenderCanvas(false); },
        [this] { return ViewSize(); }, [this] { UpdateCommandStates(); }});
    scene_->SetDesignMode(true);

    // The hint is a child of the scene widget and ignores the mouse, so clicks and drops pass
    // through to the canvas underneath.
    lblHint_ = new QLabel(scene_);
    lblHint_->setObjectName("lblEmptyHint");
    lblHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblHint_->setAlignment(Qt::AlignCenter);
    lblHint_->setStyleSheet("color: #6B7280; font-size: 11pt; background: transparent;");
}

void TfrmPicDesigner::InstallSceneCallbacks() {
    scene_->onSelectionChanged = [this](TSceneObject* s) { SelectionChanged(s); };
    scene_->onContextMenu = [this](TSceneObject* obj, QMenu& menu) { ShowContextMenu(obj, menu); };
    scene_->onDesignDoubleClick = [this](TSceneObject& obj) { DesignDoubleClick(obj); };
    // Any drag carrying files is accepted, but LoadDroppedFiles opens only the first of them.
    scene_->onDragOver = [](TSceneObject*, const std::vector<std::string>& files) {
        return !files.empty();
    };
    scene_->onDrop = [this](TSceneObject*, const std::vector<std::string>& files) {
        LoadDroppedFiles(files);
    };
    // A change to the canvas moves or hides the hint. A change to the selected object refreshes
    // the selection display.
    scene_->onObjectChanged = [this](TSceneObject& obj) {
        if (&obj == editorStore_) UpdateEmptyHint();
        if (&obj == Selected()) SelectionChanged(&obj);
    };
    // The background always covers the scene: when the window is resized the canvas
    // is placed again by the canvas rules (the first layout keeps the start position).
    designScroll_->viewport()->installEventFilter(this);
}

bool TfrmPicDesigner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == designScroll_->viewport() && event->type() == QEvent::Wheel) {
        // Shift+wheel scrolls sideways, as in other desktop programs.
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ShiftModifier) {
            QScrollBar* bar = designScroll_->horizontalScrollBar();
            const QPoint d = wheel->angleDelta();
            // Vertical wheel delta is preferred, with horizontal delta as the fallback. For
            // example, a notch of 120 with a single step of 20 moves the bar 120*20/40 = 60 toward
            // the left.
            const int delta = d.y() != 0 ? d.y() : d.x();
            bar->setValue(bar->value() - delta * bar->singleStep() / 40);
            return true;
        }
    }
    // The layout is deferred with a zero timer so it runs after the viewport has its new size.
    // Before the first show, or while cropping, only the hint is moved and the canvas keeps its
    // place.
    if (watched == designScroll_->viewport() && event->type() == QEvent::Resize) {
        if (shownOnce_ && !CropMode())
            QTimer::singleShot(0, this, [this] { FitCanvas(); });
        else
            QTimer::singleShot(0, this, [this] { UpdateEmptyHint(); });
    }
    // Resize events are not consumed; they still reach the base filter and the viewport.
    return QMainWindow::eventFilter(watched, event);
}

TSceneObject* TfrmPicDesigner::Selected() const {
    // The guard allows Selected() to be called before the scene exists.
    return scene_ ? scene_->Selected() : nullptr;
}

void TfrmPicDesigner::Select(TSceneObject* obj) {
    scene_->SetSelected(obj);
}

// Objects are the canvas image's direct children, in child order, with effects left out.
std::vector<TSceneObject*> TfrmPicDesigner::Objects() const {
    std::vector<TSceneObject*> out;
    if (!editorStore_) return out;
    for (int i = 0; i < editorStore_->ChildCount(); ++i)
        if (!editorStore_->Child(i)->IsEffect()) out.push_back(editorStore_->Child(i));
    return out;
}

void TfrmPicDesigner::DeleteObjects() {
    TSceneObject* s = Selected();
    // Any selection other than the canvas or the background is cleared before children are
    // removed, so the scene is not left holding a selected child that is about to go.
    if (s && s != editorStore_ && s != designerRoot_) Select(nullptr);
    // Effects on the canvas image itself are not objects of the document.
    for (TSceneObject* obj : Objects())
        editorStore_->RemoveChild(obj);
    CanvasChanged();
}

// --- picture -------------------------------------------------------------------------

void TfrmPicDesigner::PictureChanged() {
    // The canvas redraws its bitmap first, then the compare page picks up the same change.
    editorStore_->BitmapChanged();
    comparePage_->PictureChanged();
}

// This is the shared tail of most edits: repaint, re-enable commands, and show or hide the hint.
void TfrmPicDesigner::CanvasChanged() {
    scene_->Repaint();
    UpdateCommandStates();
    UpdateEmptyHint();
}

void TfrmPicDesigner::UpdateEmptyHint() {
    // An empty document says how to begin, in the middle of the canvas.
    const bool empty = RootBitmap().IsEmpty() && Objects().empty() && !CropMode();
    lblHint_->setVisible(empty);
    if (!empty) return;
    lblHint_->setText(QString::fromStdString(lang::STR_LOADPIC_HINT));
    lblHint_->adjustSize();
    const QRect area = editorStore_->SceneBounds().toAlignedRect();
    QRect r(QPoint(0, 0), lblHint_->sizeHint());
    r.moveCenter(area.center());
    lblHint_->setGeometry(r);
}

void TfrmPicDesigner::SizeCanvasToPicture() {
    const TSceneBitmap& pic = RootBitmap();
    // An empty picture still yields a 1 by 1 canvas, never a zero size.
    editorStore_->SetSize(std::max(pic.Width(), 1), std::max(pic.Height(), 1));
}

void TfrmPicDesigner::PictureReplaced() {
    SizeCanvasToPicture();
    FitCanvas();
}

// Replaces the picture, removes every object and centres the canvas at the current zoom. For
// example, an 800x600 view with a 400x300 picture at zoom 1 gives x = 200, y = 150. A canvas
// larger than the view keeps 0 on that axis.
void TfrmPicDesigner::SetRootBitmap(const TSceneBitmap& bitmap) {
    RootBitmap().Assign(bitmap);
    DeleteObjects();
    SizeCanvasToPicture();
    editorStore_->SetPosition(0, 0);
    const double bw = ViewSize().width(), bh = ViewSize().height();
    const double cw = editorStore_->Width() * Zoom(), ch = editorStore_->Height() * Zoom();
    double x = 0, y = 0;
    if (cw <= bw) x = (bw - cw) / 2;
    if (ch < bh) y = (bh - ch) / 2;
    editorStore_->SetPosition(x, y);
    // The scroll extent must follow the new position, or the scroll bars would describe the old
    // one.
    UpdateScrollExtent();
    Select(editorStore_);
    CanvasChanged();
}

// With isNew, the compare page's source picture and the metadata are reset and all objects are
// removed. Otherwise only the picture is replaced and the objects stay.
void TfrmPicDesigner::LoadDocument(const TSceneBitmap& bitmap, bool isNew) {
    RootBitmap().Assign(bitmap);
    if (isNew) {
        document_->SetSourcePicture(RootBitmap());
        document_->SetPhotoMetadata({});
        editorStore_->SetPosition(5, 5);
        SizeCanvasToPicture();
        DeleteObjects();
        comparePage_->PictureChanged();
    }
    CanvasChanged();
    Select(nullptr);
}

// An empty name asks the user for a file, and cancelling returns false. The caller's picture is
// assigned only at the very end, so any failure leaves it untouched.
bool TfrmPicDesigner::LoadPictureChecked(const std::string& fileName, TSceneBitmap& picture,
                                         TPhotoMetadata* metadata) {
    std::string name = fileName;
    if (name.empty()) {
        name = prompts_.openPicture(this, "Images|" + PictureFileTypes());
        if (name.empty()) return false;
    }
    TSceneBitmap loaded;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = LoadPictureFile(name, loaded, metadata);
    QApplication::restoreOverrideCursor();
    // A load that fails, or yields a picture 1 pixel or less on either side (such as 1x500), is
    // rejected, and the reason goes to the status line.
    if (!ok || loaded.Width() <= 1 || loaded.Height() <= 1) {
        DebugLog("Picture not loaded: " + name);
        // No message box: the status line says which file and why.
        const std::string why =
            ok ? "a picture 1 pixel wide or high cannot be edited" : PictureLoadFailure(name);
        SetStatusText(QString("Cannot open %1: %2")
                          .arg(QFileInfo(QString::fromStdString(name)).fileName(),
                               QString::fromStdString(why)));
        return false;
    }
    // A picture over 1024 on either side (for example 2000x800) is offered to the resize dialog.
    // If the dialog returns false, the whole load is cancelled.
    if (loaded.Width() > 1024 || loaded.Height() > 1024) {
        // The resize dialog offers to make a large picture smaller; without it the
        // picture is taken at its own size.
        const auto& resize = table_.dialogs.resizeLargePicture;
        if (resize && !resize(this, loaded)) return false;
    }
    picture.Assign(loaded);
    return true;
}

// --- canvas rules ----------------------------------------------------------------------

void TfrmPicDesigner::ZoomChanged() {
    // Zoom can change before BuildScene has made the canvas, so the guard returns early.
    if (!editorStore_) return;
    const double zoom = Zoom();
    editorStore_->SetScale(zoom, zoom);
    UpdateZoomLabel();
    FitCanvas();
    scene_->Repaint();
}

void TfrmPicDesigner::UpdateZoomLabel() {
    // For example, a zoom of 1.5 shows as "150%".
    labelScale_->setText(QString::fromStdString(lang::STR_SCALE) +
                         QString(": %1%").arg(qRound(Zoom() * 100)));
}

// Each object contributes its bottom-right corner. std::abs keeps a negative width or height from
// pulling the corner back. GrowToContent combines these corners with the current canvas and
// picture sizes, and its answer becomes the canvas size.
void TfrmPicDesigner::ExtendCanvasToContent() {
    std::vector<QPointF> corners;
    for (TSceneObject* obj : Objects())
        corners.emplace_back(obj->X() + std::abs(obj->Width()), obj->Y() + std::abs(obj->Height()));
    const TSceneBitmap& pic = RootBitmap();
    const QSizeF size =
        TCanvasLayout::GrowToContent(QSizeF(editorStore_->Width(), editorStore_->Height()), corners,
                                     QSizeF(pic.Width(), pic.Height()));
    editorStore_->SetSize(size.width(), size.height());
}

QSizeF TfrmPicDesigner::ViewSize() const {
    // The viewport size is used when there is a scroll area; otherwise the scene widget's size.
    return QSizeF(designScroll_ ? designScroll_->viewport()->size() : scene_->size());
}

void TfrmPicDesigner::CentreCanvas(bool fiveRule) {
    const QSizeF canvas(editorStore_->Width(), editorStore_->Height());
    // TCanvasLayout picks the position from the canvas size, zoom and view size; fiveRule is
    // passed through to it.
    QPointF at = TCanvasLayout::Position(canvas, Zoom(), ViewSize(), fiveRule);
    // A canvas larger than the view even at the smallest zoom starts 5 from the edge,
    // where the scroll bars reach all of it.
    if (at.x() < 0) at.setX(5);
    if (at.y() < 0) at.setY(5);
    editorStore_->SetPosition(at);
    UpdateScrollExtent();
}

void TfrmPicDesigner::UpdateScrollExtent() {
    if (!designScroll_) return;
    const double zoom = Zoom();
    const QPointF at = editorStore_->Position();
    // The extent is the canvas position plus its scaled size plus a 5 margin. For example, x = 5
    // with width 1000 at zoom 1.5 gives ceil(5 + 1500 + 5) = 1510.
    const int w = int(std::ceil(at.x() + std::abs(editorStore_->Width() * zoom) + 5));
    const int h = int(std::ceil(at.y() + std::abs(editorStore_->Height() * zoom) + 5));
    const QSize view = designScroll_->viewport()->size();
    // Only a canvas that does not fit asks for more room than the view has.
    scene_->setMinimumSize(w > view.width() ? w : 0, h > view.height() ? h : 0);
}

// The canvas grows before it is centred, so centring uses the final size.
void TfrmPicDesigner::FitCanvas() {
    if (!editorStore_) return;
    ExtendCanvasToContent();
    CentreCanvas(true);
    CanvasChanged();
}

// The zoom is chosen from the grown canvas, the view and the current value. The canvas is then
// centred without the five rule.
void TfrmPicDesigner::AutoZoomCanvas() {
    ExtendCanvasToContent();
    SetZoomValue(TCanvasLayout::AutoZoomValue(QSizeF(editorStore_->Width(), editorStore_->Height()),
                                              ViewSize(), ZoomValue()));
    CentreCanvas(false);
    CanvasChanged();
}

TSceneBitmap TfrmPicDesigner::RenderCanvas(bool withObjects) {
    Select(nullptr);
    // Objects dragged past the edges belong to the result too.
    if (withObjects) ExtendCanvasToContent();
    TSceneBitmap out;
    // Passing false renders the canvas picture alone, which is what the crop tool asks for.
    out.AssignImage(RenderObjectImage(*editorStore_, withObjects));
    return out;
}

// --- flattening ------------------------------------------------------------------------

void TfrmPicDesigner::MergeLayers() {
    // Flattening with nothing on the canvas opens a picture instead.
    if (RootBitmap().IsEmpty() && Objects().empty()) {
        OpenPicture();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The render must happen before DeleteObjects. The new picture takes the rendered size, which
    // can exceed the old picture when objects reached past its edges.
    TSceneBitmap flat = RenderCanvas(true);
    DeleteObjects();
    RootBitmap().Assign(flat);
    SizeCanvasToPicture();
    QApplication::restoreOverrideCursor();
    Select(editorStore_);
    CanvasChanged();
}

// --- adding objects ------------------------------------------------------------------------

void TfrmPicDesigner::PlaceRandom(TSceneObject& obj, int n) {
    // X and y are two separate draws from prompts_.random with the same n.
    const int x = prompts_.random(n);
    const int y = prompts_.random(n);
    obj.SetPosition(x, y);
}

void TfrmPicDesigner::AddObject(std::string_view action) {
    // An action that has no preset adds nothing.
    const TObjectPreset* preset = FindObjectPreset(action);
    if (!preset) return;
    std::unique_ptr<TSceneObject> obj = preset->create();
    PlaceRandom(*obj, preset->placeRange);
    Select(editorStore_->AddChild(std::move(obj)));
    // The preset decides whether adding the object also refits the canvas.
    if (preset->fitCanvas)
        FitCanvas();
    else
        CanvasChanged();
}

void TfrmPicDesigner::AddImage() {
    TSceneBitmap picture;
    // Cancelling or a failed load adds nothing. Otherwise the image goes at 50,50 at the picture's
    // own size, with Fit wrap and no outline.
    if (!LoadPictureChecked({}, picture)) return;
    auto img = std::make_unique<TImageObject>();
    img->SetBitmap(picture);
    img->SetBounds(50, 50, picture.Width(), picture.Height());
    img->SetWrap(TContentWrap::Fit);
    img->SetDesignOutline(0);
    editorStore_->AddChild(std::move(img));
    Select(Objects().back());
    FitCanvas();
}

// The symbol is placed as a 100x100 stretched path with a white fill at a random spot; it is
// returned so callers can adjust it further.
TSceneObject* TfrmPicDesigner::AddSymbolPath(const std::string& pathData) {
    auto* p = editorStore_->Add<TPathObject>();
    p->SetPathData(pathData);
    p->SetWrap(TContentWrap::Stretch);
    p->SetFillColor(kWhite);
    p->SetStrokeColor(kBubbleStroke);
    p->SetStrokeThickness(1);
    p->SetSize(100, 100);
    PlaceRandom(*p, 150);
    Select(p);
    CanvasChanged();
    return p;
}

// The picture is added stretched at its own size at a random spot, then selected.
void TfrmPicDesigner::AddPicture(const TSceneBitmap& picture) {
    auto* img = editorStore_->Add<TImageObject>();
    img->SetBitmap(picture);
    img->SetWrap(TContentWrap::Stretch);
    img->SetSize(picture.Width(), picture.Height());
    PlaceRandom(*img, 150);
    img->SetDesignOutline(0);
    Select(img);
    CanvasChanged();
}

void TfrmPicDesigner::AddSymbol() {
    const auto& choose = table_.dialogs.chooseSymbol;
    // FitCanvas runs even when there is no dialog or the dialog is cancelled.
    if (choose)
        if (auto data = choose(this)) AddSymbolPath(*data);
    FitCanvas();
}

// Unlike LoadPictureChecked, this load skips the size checks and the resize offer; a failed load
// returns with the image unchanged.
void TfrmPicDesigner::ReplaceObjectPicture(TImageObject& image) {
    const std::string name = prompts_.openPicture(this, "Images|" + PictureFileTypes());
    if (name.empty()) return;
    TSceneBitmap picture;
    if (!LoadPictureFile(name, picture)) return;
    image.SetBitmap(picture);
    // The object is reset to 50,50 at the new picture's size.
    image.SetBounds(50, 50, picture.Width(), picture.Height());
    image.SetWrap(TContentWrap::Fit);
    Select(&image);
    CanvasChanged();
}

void TfrmPicDesigner::DesignDoubleClick(TSceneObject& obj) {
    // Double-clicks are ignored while cropping.
    if (CropMode()) return;
    // Double-clicking the background or canvas opens a picture when there is none; otherwise it
    // refits the canvas.
    if (&obj == designerRoot_ || &obj == editorStore_) {
        if (RootBitmap().IsEmpty())
            OpenPicture();
        else
            FitCanvas();
        return;
    }
    const TEditorDialogs& dialogs = table_.dialogs;
    // Type checks run in order: image, then text, then shape. Other objects, or a missing dialog,
    // do nothing.
    if (auto* image = obj.As<TImageObject>()) {
        ReplaceObjectPicture(*image);
    } else if (auto* text = obj.As<TTextObject>()) {
        if (dialogs.editText) dialogs.editText(*this, *text);
    } else if (auto* shape = obj.As<TSceneShape>()) {
        if (dialogs.editShape) dialogs.editShape(*this, *shape);
    }
}

void TfrmPicDesigner::LoadDroppedFiles(const std::vector<std::string>& files) {
    // Only the first dropped file is loaded, and nothing is loaded while cropping.
    if (files.empty() || CropMode()) return;
    TSceneBitmap picture;
    TPhotoMetadata metadata;
    if (!LoadPictureChecked(files.front(), picture, &metadata)) return;
    LoadDocument(picture, true);
    // This must follow LoadDocument, because a new document clears the metadata.
    document_->SetPhotoMetadata(std::move(metadata));
    Select(editorStore_);
    ShowWholePicture();
}

} // namespace pixmora
