/*
 * Lets the user lay drawing objects over a copy of the work picture and, on OK, paints them into
 * it. A TImgView32 shows the picture with one TDrawObjectLayer per object, plus a TObjectDesigner
 * for each selected object, while an inspector beside it edits the one focused object. objects_
 * owns the objects in paint order (back to front), each entry also holding its layer and designer,
 * and selection_ lists the objects that have designers, in the order they were selected. The
 * view's mouse callbacks select objects, hand drags to designers or draw a rubber band, and the
 * designers' callbacks move the other selected objects and refresh the inspector. RunDrawObject
 * opens the dialog, sets the picture, runs it and renders the objects only when it is accepted.
 */
#include "DrawObjectWindow.h"

#include "DrawObjectGrid.h"
#include "DrawObjectLayers.h"
#include "Icons.h"
#include "ImageView.h"
#include "Language.h"
#include "PictureCodec.h"
#include "QtBridge.h"
#include "QtText.h"
#include "SceneObjects.h"
#include "SceneShapes.h"
#include "TfrmRotateObject.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pixmora {

namespace {

constexpr QSize kNewObjectSize(120, 90);
// More separate rectangles than this repaint as their bounding rectangle.
constexpr int kMaxRepaintRects = 8;

// One row of the Add commands: the action's object name and its caption, taken from the language
// table, or from builtIn when caption is null.
struct TKindRow {
    TDrawKind kind;
    const char* action;
    const std::string* caption; // nullptr: the built-in caption
    const char* builtIn;
};

// The row order is the order of the Add menu, the popup's Add submenu and the tool row, and row i
// fills addActions_[i].
const TKindRow kKindRows[kDrawKindCount] = {
    {TDrawKind::Line, "actAddLine", &lang::BTN_ADD_LINE, ""},
    {TDrawKind::Bezier, "actAddBezier", &lang::BTN_ADD_BEZIER, ""},
    {TDrawKind::WideBezier, "actAddWBezier", nullptr, "Add &WideBezier "},
    {TDrawKind::Rectangle, "actAddRect", &lang::BTN_ADD_RECT, ""},
    {TDrawKind::Ellipse, "actAddEllipse", &lang::BTN_ADD_Ellipse, ""},
    {TDrawKind::Star, "actAddStar", &lang::BTN_ADD_STAR, ""},
    {TDrawKind::Arrow, "actAddArrow", &lang::BTN_ADD_ARROW, ""},
    {TDrawKind::Arc, "actAddArc", &lang::BTN_ADD_ARC, ""},
    {TDrawKind::Graphic, "actAddGraphic", &lang::BTN_ADD_Graphic, ""},
    {TDrawKind::Diamond, "actAddDiamond", &lang::BTN_ADD_DIAMOND, ""},
    {TDrawKind::Polygon, "actAddPolygon", nullptr, "Add &Polygon"},
    {TDrawKind::Point, "actAddPoint", &lang::BTN_ADD_POINT, ""},
};

// The tool-row icon of a kind, drawn on the editor's 24-unit grid.
void PaintKindIcon(QPainter& p, TDrawKind kind, const QRectF& r) {
    // These kinds reuse the shared editor icons; the rest are drawn below on the 24-unit grid.
    switch (kind) {
    case TDrawKind::Line:
        PaintEditorIcon(p, EditorIcon::Line, r);
        return;
    case TDrawKind::Rectangle:
        PaintEditorIcon(p, EditorIcon::Rect, r);
        return;
    case TDrawKind::Ellipse:
        PaintEditorIcon(p, EditorIcon::Ellipse, r);
        return;
    case TDrawKind::Arrow:
        PaintEditorIcon(p, EditorIcon::Arrow, r);
        return;
    case TDrawKind::Graphic:
        PaintEditorIcon(p, EditorIcon::AddImage, r);
        return;
    default:
        break;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // s fits the 24-unit grid into the smaller side of r, and the translation centres it: a 48x48
    // rectangle gives s = 2 and no offset.
    const double s = std::min(r.width(), r.height()) / 24;
    p.translate(r.center() - QPointF(12 * s, 12 * s));
    p.scale(s, s);
    const QColor ink(0x33, 0x44, 0x55), fill(0x30, 0xC0, 0x60, 160);
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    QPainterPath path;
    switch (kind) {
    case TDrawKind::Bezier:
        p.setBrush(Qt::NoBrush);
        path.moveTo(3, 19);
        path.cubicTo(6, 2, 17, 24, 21, 5);
        p.drawPath(path);
        break;
    case TDrawKind::WideBezier:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(fill.darker(130), 5, Qt::SolidLine, Qt::RoundCap));
        path.moveTo(4, 18);
        path.cubicTo(7, 3, 16, 23, 20, 6);
        p.drawPath(path);
        break;
    case TDrawKind::Star: {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Ten corners at 36-degree steps from the top, alternating outer radius 10 and inner
            // radius 4.2.
            const double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? 4.2 : 10;
            star << QPointF(12 + rr * std::cos(a), 12.5 + rr * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    case TDrawKind::Arc:
        // Pie angles are in sixteenths of a degree: it starts at 30 degrees and spans 260.
        p.drawPie(QRectF(3, 3, 18, 18), 30 * 16, 260 * 16);
        break;
    case TDrawKind::Diamond:
        p.drawPolygon(QPolygonF({{12, 2}, {22, 12}, {12, 22}, {2, 12}}));
        break;
    case TDrawKind::Polygon:
        p.drawPolygon(QPolygonF({{4, 6}, {14, 3}, {21, 10}, {17, 21}, {6, 18}}));
        break;
    case TDrawKind::Point:
        p.setBrush(ink);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 7.5, 7.5);
        break;
    default:
        break;
    }
    p.restore();
}

QIcon KindIcon(TDrawKind kind) {
    QIcon icon;
    // Drawn at 1x and 2x, with the device pixel ratio set so that the 48-pixel copy counts as 24
    // logical pixels, so the icon stays sharp on high-density screens.
    for (int dpr : {1, 2}) {
        QPixmap pm(24 * dpr, 24 * dpr);
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            PaintKindIcon(p, kind, QRectF(0, 0, pm.width(), pm.height()));
        }
        pm.setDevicePixelRatio(dpr);
        icon.addPixmap(pm);
    }
    return icon;
}

// The built-in caption is used only when the row has no language entry.
QString KindCaption(const TKindRow& row) {
    return row.caption ? Q(*row.caption) : QString::fromUtf8(row.builtIn);
}

} // namespace

// Builds the view, the inspector, the actions and menus, and the button row, then starts with a
// blank picture until SetWorkPicture is given a real one.
TfrmSpecialObj::TfrmSpecialObj(QWidget* parent)
    : QDialog(parent), prompts_(DefaultEditorPrompts()) {
    setObjectName("frmSpecialObj");
    setWindowTitle(Q(lang::STR_SPEICAL_OBJ));
    setSizeGripEnabled(true);
    resize(960, 640);

    Image_ = new TImgView32;
    Image_->setObjectName("Image");
    Image_->setMinimumSize(320, 240);
    Image_->setFocusPolicy(Qt::StrongFocus);
    Image_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Every mouse event of the view goes through the dialog, which decides on selection, drags and
    // the rubber band.
    Image_->onMouseDown = [this](const TViewMouseEvent& e) { MouseDown(e); };
    Image_->onMouseMove = [this](const TViewMouseEvent& e) { MouseMove(e); };
    Image_->onMouseUp = [this](const TViewMouseEvent& e) { MouseUp(e); };
    connect(Image_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The picture point of the right-click is recorded before the popup runs, so an Add
        // command chosen there places the object at the click; EndPopup clears it again for the
        // menu bar and tool row.
        PreparePopup(pos);
        popup_->exec(Image_->mapToGlobal(pos));
        EndPopup();
    });

    inspector_ = new TObjInspectorDO;
    inspector_->setObjectName("ObjInspector");
    // An inspector edit may change the object's look or size, so both its layer and its handles
    // are repainted.
    inspector_->onChanged = [this](TSceneObject& object) {
        if (TDrawObjectLayer* l = LayerOf(&object)) l->Changed();
        if (TObjectDesigner* d = DesignerOf(&object)) d->Changed();
    };

    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setObjectName("Splitter");
    splitter_->addWidget(Image_);
    splitter_->addWidget(inspector_);
    // The view takes any extra width; the inspector keeps its size.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    splitter_->setSizes({700, 260});

    // Actions come first: BuildMenus finds them by name through Action, which yields null for a
    // name not yet made.
    BuildActions();
    BuildMenus();

    lblStatus_ = new QLabel;
    lblStatus_->setObjectName("lblStatus");
    btnOK_ = new QPushButton(Q(lang::BTN_OK));
    btnOK_->setObjectName("btnOK");
    btnCancel_ = new QPushButton(Q(lang::BTN_CANCEL));
    btnCancel_->setObjectName("btnCancel");
    // Enter belongs to the grid's editors; OK is a click or File > OK.
    btnOK_->setAutoDefault(false);
    btnCancel_->setAutoDefault(false);
    connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblStatus_, 1);
    buttons->addWidget(btnOK_);
    buttons->addWidget(btnCancel_);

    auto* col = new QVBoxLayout(this);
    // The menu bar sits above the tool row, the splitter takes the spare height, and the status
    // label and buttons share the bottom row.
    col->setMenuBar(menuBar_);
    col->addWidget(toolRow_);
    col->addWidget(splitter_, 1);
    col->addLayout(buttons);

    // With no picture yet, a placeholder bitmap is made; UpdateActions then disables the commands
    // that need a selection.
    SetWorkPicture(nullptr);
    UpdateActions();
}

TfrmSpecialObj::~TfrmSpecialObj() {
    // The layers point at the objects: drop them first.
    Image_->ClearLayers();
    // The inspector lets go of its object too, before the entries and their objects are destroyed.
    inspector_->SetObject(nullptr);
}

void TfrmSpecialObj::BuildActions() {
    // Every action is kept in actions_ so that Action can find it by its object name.
    auto make = [this](const char* name, const QString& text, const QKeySequence& key = {}) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        if (!key.isEmpty()) a->setShortcut(key);
        actions_.push_back(a);
        return a;
    };
    // Connects the action to a member function taken by pointer.
    auto command = [&](const char* name, const QString& text, const QKeySequence& key,
                       void (TfrmSpecialObj::*slot)()) {
        QAction* a = make(name, text, key);
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        return a;
    };
    for (int i = 0; i < kDrawKindCount; ++i) {
        const TKindRow& row = kKindRows[i];
        QAction* a = make(row.action, KindCaption(row));
        a->setIcon(KindIcon(row.kind));
        a->setToolTip(KindCaption(row).remove('&').trimmed());
        // The kind is captured by value, so each action adds its own kind.
        connect(a, &QAction::triggered, this, [this, kind = row.kind] { AddObject(kind); });
        addActions_[i] = a;
    }
    command("actBringFront", Q(lang::BTN_BRING_FRONT), QKeySequence("Ctrl+F"),
            &TfrmSpecialObj::BringToFront);
    command("actSendBack", Q(lang::BTN_SEND_BACK), QKeySequence("Ctrl+B"),
            &TfrmSpecialObj::SendToBack);
    command("actSelectAll", Q(lang::BTN_SEL_ALL), QKeySequence("Ctrl+A"),
            &TfrmSpecialObj::SelectAll);
    // Del, Ctrl+C and Ctrl+V only while the view has the focus: the grid's editors keep
    // them for their own text.
    for (QAction* a : {command("actDelete", Q(lang::BTN_DEL), QKeySequence(QKeySequence::Delete),
                               &TfrmSpecialObj::DeleteSelected),
                       command("actCopyObjects", Q(lang::BTN_COPY), QKeySequence("Ctrl+C"),
                               &TfrmSpecialObj::CopyObjects),
                       command("actPasteObjects", Q(lang::BTN_PASTE), QKeySequence("Ctrl+V"),
                               &TfrmSpecialObj::PasteObjects)}) {
        // A widget shortcut fires only while Image_ has the focus, and only for actions added to
        // Image_ itself.
        a->setShortcutContext(Qt::WidgetShortcut);
        Image_->addAction(a);
    }
    command("actRotate", Q(lang::BTN_ROTATE), QKeySequence("Ctrl+R"),
            &TfrmSpecialObj::RotateFocused);
    command("actExtendLine", Q(lang::BTN_EXTEND_LINE), {}, &TfrmSpecialObj::ExtendLine);
    command("actChangeImage", Q(lang::BTN_CHNAGE_IMAGE), {}, &TfrmSpecialObj::ChangeImage);
    // OK and Cancel as actions for the File menu, doing what the buttons do.
    connect(make("actOK", Q(lang::BTN_OK)), &QAction::triggered, this, &QDialog::accept);
    connect(make("actCancel", Q(lang::BTN_CANCEL)), &QAction::triggered, this, &QDialog::reject);
}

// Linear search by object name; null when no action has that name.
QAction* TfrmSpecialObj::Action(const QString& name) const {
    for (QAction* a : actions_)
        if (a->objectName() == name) return a;
    return nullptr;
}

void TfrmSpecialObj::BuildMenus() {
    // A nullptr entry puts a separator into both the Edit menu and the popup.
    static const char* const kEditActions[] = {"actBringFront",   "actSendBack",   nullptr,
                                               "actSelectAll",    "actDelete",     "actCopyObjects",
                                               "actPasteObjects", nullptr,         "actRotate",
                                               "actExtendLine",   "actChangeImage"};
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName("MainMenu");
    QMenu* file = menuBar_->addMenu(Q(lang::BTN_FILE));
    file->setObjectName("mnuFile");
    file->addAction(Action("actOK"));
    file->addAction(Action("actCancel"));
    QMenu* add = menuBar_->addMenu(Q(lang::BTN_ADD_OBJECTS));
    add->setObjectName("mnuAdd");
    QMenu* edit = menuBar_->addMenu(Q(lang::BTN_EDIT));
    edit->setObjectName("mnuEdit");
    popup_ = new QMenu(this);
    popup_->setObjectName("PopupMenu");
    QMenu* popupAdd = popup_->addMenu(Q(lang::BTN_ADD_OBJECTS));
    popupAdd->setObjectName("mnuPopupAdd");
    // One QAction serves the menu, the popup and the tool row, so enabling it once updates every
    // place it shows.
    for (QAction* a : addActions_) {
        add->addAction(a);
        popupAdd->addAction(a);
    }
    popup_->addSeparator();
    for (const char* name : kEditActions) {
        if (!name) {
            edit->addSeparator();
            popup_->addSeparator();
            continue;
        }
        edit->addAction(Action(name));
        popup_->addAction(Action(name));
    }
    // The menus keep their states current however they are opened.
    for (QMenu* m : {add, edit})
        connect(m, &QMenu::aboutToShow, this, &TfrmSpecialObj::UpdateActions);

    toolRow_ = new QToolBar;
    toolRow_->setObjectName("ToolRow");
    toolRow_->setIconSize(QSize(24, 24));
    for (QAction* a : addActions_)
        toolRow_->addAction(a);
}

// --- picture ---

void TfrmSpecialObj::SetWorkPicture(const TBitmap32* picture) {
    // A given picture is copied; without one, a bitmap of the view's size less one scroll-bar
    // extent each way (at least 1x1) is made: a hidden view counts as 640x480, so a style with
    // 16-pixel bars gives 624x464.
    if (picture) {
        Image_->Bitmap().Assign(*picture);
    } else {
        // Before the first layout the view has no size yet: take its size hint.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const QSize size = Image_->isVisible() ? Image_->size() : QSize(640, 480);
        Image_->Bitmap().SetSize(std::max(1, size.width() - bar), std::max(1, size.height() - bar),
                                 0xFFFFFFFFu);
    }
    // The view is told its bitmap changed and scrolled back to the picture's top-left corner.
    Image_->Changed();
    Image_->ScrollTo(QPoint(0, 0));
}

// Draws onto a copy of the view's bitmap and hands that over, so the view's own picture stays
// without the objects; objects are passed in objects_ order, back to front.
void TfrmSpecialObj::RenderObjects(TBitmap32& bitmap) const {
    TBitmap32 out;
    out.Assign(Image_->Bitmap());
    std::vector<const TSceneObject*> objects;
    for (const TEntry& e : objects_)
        objects.push_back(e.object.get());
    pixmora::RenderObjects(objects, out);
    bitmap.Assign(out);
}

// --- objects and selection ---

TSceneObject* TfrmSpecialObj::Object(int i) const {
    // at() throws for an index out of range instead of reading past the end.
    return objects_.at(std::size_t(i)).object.get();
}

// Linear search; -1 when the object is not in the dialog. The index is also the object's place in
// the paint order.
int TfrmSpecialObj::IndexOf(const TSceneObject* object) const {
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i].object.get() == object) return int(i);
    return -1;
}

TfrmSpecialObj::TEntry* TfrmSpecialObj::EntryOf(const TSceneObject* object) {
    const int i = IndexOf(object);
    return i < 0 ? nullptr : &objects_[std::size_t(i)];
}
const TfrmSpecialObj::TEntry* TfrmSpecialObj::EntryOf(const TSceneObject* object) const {
    const int i = IndexOf(object);
    return i < 0 ? nullptr : &objects_[std::size_t(i)];
}

// Returns a copy, so callers may change the selection while walking it.
std::vector<TSceneObject*> TfrmSpecialObj::Selected() const {
    return selection_;
}
bool TfrmSpecialObj::IsSelected(const TSceneObject* object) const {
    return std::find(selection_.begin(), selection_.end(), object) != selection_.end();
}
// Only a single selected object is focused; with none or several, the inspector is empty and the
// single-object commands are disabled.
TSceneObject* TfrmSpecialObj::Focused() const {
    return selection_.size() == 1 ? selection_.front() : nullptr;
}
TObjectDesigner* TfrmSpecialObj::DesignerOf(const TSceneObject* object) const {
    const TEntry* e = EntryOf(object);
    return e ? e->designer : nullptr;
}
TDrawObjectLayer* TfrmSpecialObj::LayerOf(const TSceneObject* object) const {
    const TEntry* e = EntryOf(object);
    return e ? e->layer : nullptr;
}

// Returns null for an object the dialog does not hold and the existing designer when there is one,
// so selection_ never gets an object twice.
TObjectDesigner* TfrmSpecialObj::AddDesigner(TSceneObject* object) {
    TEntry* e = EntryOf(object);
    if (!e) return nullptr;
    if (e->designer) return e->designer;
    // Appended after every object layer: the handles stay within reach.
    e->designer = Image_->AddLayer<TObjectDesigner>(object);
    // The callbacks carry drags of the body to the other selected objects and keep the inspector's
    // values current.
    e->designer->onMove = [this](TObjectDesigner& d, QPointF offset) { DesignerMoved(d, offset); };
    e->designer->onReshape = [this](TObjectDesigner&) { RefreshInspector(); };
    e->designer->onDragEnd = [this](TObjectDesigner& d) { DesignerDragEnd(d); };
    selection_.push_back(object);
    return e->designer;
}

// forwardDrag_ is cleared first, so no later mouse event reaches a designer whose layer is gone.
void TfrmSpecialObj::RemoveDesigner(TSceneObject* object) {
    TEntry* e = EntryOf(object);
    if (!e || !e->designer) return;
    if (forwardDrag_ == e->designer) forwardDrag_ = nullptr;
    Image_->RemoveLayer(e->designer);
    e->designer = nullptr;
    std::erase(selection_, object);
}

// add keeps the current selection; otherwise the object becomes the only one selected.
void TfrmSpecialObj::Select(TSceneObject* object, bool add) {
    if (!add) ClearSelection();
    AddDesigner(object);
    SelectionChanged();
}

void TfrmSpecialObj::ClearSelection() {
    // Walks a copy, because RemoveDesigner erases from selection_.
    for (TSceneObject* o : std::vector<TSceneObject*>(selection_))
        RemoveDesigner(o);
    SelectionChanged();
}

// The inspector is reset only when the focused object changes, so it keeps its state while the
// same object stays focused.
void TfrmSpecialObj::SelectionChanged() {
    TSceneObject* focused = Focused();
    if (inspector_->Object() != focused) inspector_->SetObject(focused);
    UpdateActions();
}

void TfrmSpecialObj::RefreshInspector() {
    if (inspector_->Object()) inspector_->RefreshValues();
}

void TfrmSpecialObj::RebuildLayers() {
    // The view has no way to reorder its layers: lay them out again, objects first,
    // then the designers in selection order.
    const std::vector<TSceneObject*> selected = selection_;
    // ClearLayers destroys every designer, including one a drag may be forwarded to.
    forwardDrag_ = nullptr;
    Image_->ClearLayers();
    for (TEntry& e : objects_) {
        e.designer = nullptr;
        e.layer = Image_->AddLayer<TDrawObjectLayer>(e.object.get());
    }
    // Emptied so that AddDesigner appends each saved object again, restoring the old selection
    // order.
    selection_.clear();
    for (TSceneObject* o : selected)
        AddDesigner(o);
}

// Called after each selection change and before the menus or the popup open.
void TfrmSpecialObj::UpdateActions() {
    const bool any = !selection_.empty();
    TSceneObject* focused = Focused();
    const bool line = focused && CanExtendLine(*focused);
    Action("actBringFront")->setEnabled(focused != nullptr);
    Action("actSendBack")->setEnabled(focused != nullptr);
    Action("actCopyObjects")->setEnabled(any);
    Action("actDelete")->setEnabled(any);
    // Select All stays enabled while some object is unselected: three objects with three selected
    // disable it.
    Action("actSelectAll")->setEnabled(int(selection_.size()) < ObjectCount());
    Action("actExtendLine")->setEnabled(line);
    Action("actRotate")->setEnabled(focused != nullptr);
    Action("actChangeImage")->setEnabled(focused && focused->As<TGraphicObject>());
    // Paste stays enabled; PasteObjects reports in the status line when the clipboard yields
    // nothing.
    Action("actPasteObjects")->setEnabled(true);
}

// --- mouse ---

void TfrmSpecialObj::MouseDown(const TViewMouseEvent& e) {
    // Focus on the view makes the widget-scoped Del, Ctrl+C and Ctrl+V work after a click.
    Image_->setFocus(Qt::MouseFocusReason);
    const bool ctrl = e.modifiers & Qt::ControlModifier;
    const bool shift = e.modifiers & Qt::ShiftModifier;
    // e.layer is the layer under the press, if any.
    if (auto* designer = dynamic_cast<TObjectDesigner*>(e.layer)) {
        // A press the designer did not take: Ctrl deselects, anything else keeps it.
        if (ctrl) {
            RemoveDesigner(designer->Object());
            SelectionChanged();
        }
        return;
    }
    // A plain press on an object replaces the selection; with Shift or Ctrl the object is added to
    // it.
    if (auto* layer = dynamic_cast<TDrawObjectLayer*>(e.layer)) {
        if (!shift && !ctrl) ClearSelection();
        TObjectDesigner* designer = AddDesigner(layer->Object());
        SelectionChanged();
        // The new handles take the drag that began on the object.
        if (e.button == Qt::LeftButton && designer && designer->MouseDown(e))
            forwardDrag_ = designer;
        return;
    }
    // A press on empty picture clears the selection and, with the left button, starts a rubber
    // band in control coordinates.
    ClearSelection();
    if (e.button == Qt::LeftButton) {
        banding_ = true;
        bandStart_ = QPoint(e.x, e.y);
        Image_->DrawRubberBand(QRect(bandStart_, bandStart_));
    }
}

// While a drag is forwarded, the designer gets every move and the rubber band is not drawn.
void TfrmSpecialObj::MouseMove(const TViewMouseEvent& e) {
    if (forwardDrag_) {
        forwardDrag_->MouseMove(e);
        return;
    }
    // Normalised so a band dragged up or to the left still has a positive size.
    if (banding_ && (e.buttons & Qt::LeftButton))
        Image_->DrawRubberBand(QRect(bandStart_, QPoint(e.x, e.y)).normalized());
}

// forwardDrag_ is cleared before the designer's MouseUp runs its drag-end callback.
void TfrmSpecialObj::MouseUp(const TViewMouseEvent& e) {
    if (forwardDrag_) {
        TObjectDesigner* d = forwardDrag_;
        forwardDrag_ = nullptr;
        d->MouseUp(e);
        return;
    }
    if (!banding_) return;
    banding_ = false;
    Image_->ClearRubberBand();
    const QPoint end(e.x, e.y);
    // A band smaller than kMinBand in both directions counts as a click on empty picture, which
    // leaves the selection cleared.
    if (std::abs(end.x() - bandStart_.x()) < kMinBand &&
        std::abs(end.y() - bandStart_.y()) < kMinBand)
        return;
    // The band is taken into picture coordinates to compare with each object's BoundsInParent.
    const QRectF band = QRectF(Image_->ControlToBitmapF(QPointF(bandStart_)),
                               Image_->ControlToBitmapF(QPointF(end)))
                            .normalized();
    // Selected objects are skipped; the tests use <= so a box touching the band's edge counts as
    // meeting it.
    for (TEntry& entry : objects_) {
        if (entry.designer) continue;
        const QRectF bounds = entry.object->BoundsInParent();
        // A line along an axis has no area but still meets the band it crosses.
        if (bounds.left() <= band.right() && band.left() <= bounds.right() &&
            bounds.top() <= band.bottom() && band.top() <= bounds.bottom())
            AddDesigner(entry.object.get());
    }
    SelectionChanged();
}

// The other selected objects and their start positions are recorded at the first move of a drag
// and kept until DesignerDragEnd clears them.
void TfrmSpecialObj::DesignerMoved(TObjectDesigner& designer, QPointF totalOffset) {
    if (companions_.empty())
        for (TSceneObject* o : selection_)
            if (o != designer.Object()) companions_.emplace_back(o, o->Position());
    // From where each started, by the total offset rounded once: rounding every step
    // would let them drift from the dragged object.
    const QPointF d(std::round(totalOffset.x()), std::round(totalOffset.y()));
    // Collects each companion's handle bounds before and after its move, so only those places
    // repaint.
    QRegion changed;
    for (auto& [o, start] : companions_) {
        const TObjectDesigner* companion = DesignerOf(o);
        if (companion) changed += companion->ControlBounds();
        o->SetPosition(start + d);
        if (companion) changed += companion->ControlBounds();
    }
    // The view paints a region rectangle by rectangle, every layer each time: objects
    // spread over the picture repaint faster as one rectangle around them all.
    if (changed.rectCount() > kMaxRepaintRects)
        Image_->update(changed.boundingRect());
    else if (!changed.isEmpty())
        Image_->update(changed);
    // The focused object may be one of the moved ones.
    RefreshInspector();
}

// Next drag records its companions afresh.
void TfrmSpecialObj::DesignerDragEnd(TObjectDesigner&) {
    companions_.clear();
    RefreshInspector();
}

// --- commands ---

QPoint TfrmSpecialObj::PopupPoint() const {
    // While the popup is open this is the right-click's picture point; otherwise 20 pixels in from
    // the visible corner, floored at zero: a corner at (150.7, -4) gives (170, 20).
    if (popupPoint_) return *popupPoint_;
    // 20 pixels in from the corner of the part of the picture in view.
    const QPointF corner = Image_->ControlToBitmapF(QPointF(0, 0));
    return QPoint(std::max(0, int(std::floor(corner.x()))) + 20,
                  std::max(0, int(std::floor(corner.y()))) + 20);
}

void TfrmSpecialObj::PreparePopup(QPoint controlPos) {
    // Stored in picture coordinates; UpdateActions refreshes the popup's enabled states.
    popupPoint_ = Image_->ControlToBitmap(controlPos);
    UpdateActions();
}

void TfrmSpecialObj::EndPopup() {
    popupPoint_.reset();
}

// Null when no object is made or a graphic's picture is not chosen or fails to load, so nothing
// gets added.
std::unique_ptr<TSceneObject> TfrmSpecialObj::MakeObject(TDrawKind kind, QPoint at) {
    std::unique_ptr<TSceneObject> o = NewDrawObject(kind, QPointF(at));
    if (auto* graphic = o ? o->As<TGraphicObject>() : nullptr)
        if (!LoadGraphic(*graphic, true)) return nullptr;
    return o;
}

// False when there is no open prompt, the user cancels (empty name) or loading fails, which also
// warns and shows the error in the status line.
bool TfrmSpecialObj::LoadGraphic(TGraphicObject& graphic, bool sizeFromPicture) {
    if (!prompts_.openPicture) return false;
    const std::string name = prompts_.openPicture(this, "Images|" + PictureFileTypes());
    if (name.empty()) return false;
    std::string error;
    if (!graphic.LoadPicture(name, &error)) {
        if (prompts_.warning) prompts_.warning(this, "Cannot use " + name + ": " + error);
        Status(QString::fromStdString("Cannot use the picture: " + error));
        return false;
    }
    // A new graphic takes the picture's pixel size; Change Image passes false and keeps the
    // object's size.
    if (sizeFromPicture) graphic.SetSize(graphic.Bitmap().Width(), graphic.Bitmap().Height());
    return true;
}

// Takes ownership and returns the object, or null for null input; it adds no designer.
TSceneObject* TfrmSpecialObj::AdoptObject(std::unique_ptr<TSceneObject> object) {
    if (!object) return nullptr;
    TSceneObject* raw = object.get();
    // Designers stay above every object: lay out again when any are shown.
    objects_.push_back(TEntry{std::move(object), nullptr, nullptr});
    if (selection_.empty())
        objects_.back().layer = Image_->AddLayer<TDrawObjectLayer>(raw);
    else
        RebuildLayers();
    UpdateActions();
    return raw;
}

// The new object ends up as the only selected object.
TSceneObject* TfrmSpecialObj::AddObject(TDrawKind kind) {
    std::unique_ptr<TSceneObject> o = MakeObject(kind, PopupPoint());
    if (!o) return nullptr;
    ClearSelection();
    TSceneObject* raw = AdoptObject(std::move(o));
    Select(raw);
    return raw;
}

// Moves the focused entry to the end of objects_, the top of the paint order: A, B, C with A
// focused becomes B, C, A.
void TfrmSpecialObj::BringToFront() {
    TSceneObject* o = Focused();
    const int i = IndexOf(o);
    if (i < 0) return;
    TEntry e = std::move(objects_[std::size_t(i)]);
    objects_.erase(objects_.begin() + i);
    objects_.push_back(std::move(e));
    RebuildLayers();
}

// Moves the focused entry to the front, the bottom: A, B, C with C focused becomes C, A, B.
void TfrmSpecialObj::SendToBack() {
    TSceneObject* o = Focused();
    const int i = IndexOf(o);
    if (i < 0) return;
    TEntry e = std::move(objects_[std::size_t(i)]);
    objects_.erase(objects_.begin() + i);
    objects_.insert(objects_.begin(), std::move(e));
    RebuildLayers();
}

// Objects that already have designers keep them.
void TfrmSpecialObj::SelectAll() {
    for (TEntry& e : objects_)
        if (!e.designer) AddDesigner(e.object.get());
    SelectionChanged();
}

// The inspector lets go of a doomed object first; then for each, its designer and its layer are
// removed before the entry is erased, destroying the object.
void TfrmSpecialObj::DeleteSelected() {
    if (selection_.empty()) return;
    const std::vector<TSceneObject*> doomed = selection_;
    if (std::find(doomed.begin(), doomed.end(), inspector_->Object()) != doomed.end())
        inspector_->SetObject(nullptr);
    for (TSceneObject* o : doomed) {
        RemoveDesigner(o);
        const int i = IndexOf(o);
        Image_->RemoveLayer(objects_[std::size_t(i)].layer);
        objects_.erase(objects_.begin() + i);
    }
    SelectionChanged();
}

// Copied in paint order, not selection order, so pasting keeps their stacking.
void TfrmSpecialObj::CopyObjects() {
    if (selection_.empty()) return;
    std::vector<const TSceneObject*> copied;
    for (const TEntry& e : objects_)
        if (e.designer) copied.push_back(e.object.get());
    QApplication::clipboard()->setText(QString::fromStdString(CopyObjectsText(copied)));
    Status(QString("%1 object(s) copied").arg(copied.size()));
}

// The pasted objects replace the selection and become its members.
void TfrmSpecialObj::PasteObjects() {
    const QString text = QApplication::clipboard()->text();
    std::string error;
    std::vector<std::unique_ptr<TSceneObject>> taken;
    if (text.isEmpty())
        error = "the clipboard holds no text";
    else
        taken = PasteObjectsText(text.toStdString(), &error);
    if (taken.empty()) {
        Status(QString::fromStdString("Nothing pasted: " + (error.empty() ? "no objects" : error)));
        return;
    }
    ClearSelection();
    std::vector<TSceneObject*> added;
    // The selection is empty here, so each layer is appended without a layout rebuild; designers
    // are added after all are adopted.
    for (auto& o : taken)
        added.push_back(AdoptObject(std::move(o)));
    for (TSceneObject* o : added)
        AddDesigner(o);
    SelectionChanged();
    Status(QString("%1 object(s) pasted").arg(added.size()));
}

// Lengthens the focused object by kExtendLength; repaints only when the extension made a change.
void TfrmSpecialObj::ExtendLine() {
    TSceneObject* o = Focused();
    if (!o || !CanExtendLine(*o)) return;
    if (pixmora::ExtendLine(*o, kExtendLength)) {
        Image_->update();
        RefreshInspector();
    }
}

// Keeps the object's size while swapping its picture.
void TfrmSpecialObj::ChangeImage() {
    TSceneObject* o = Focused();
    auto* graphic = o ? o->As<TGraphicObject>() : nullptr;
    if (graphic && LoadGraphic(*graphic, false)) {
        Image_->update();
        RefreshInspector();
    }
}

void TfrmSpecialObj::Status(const QString& text) {
    lblStatus_->setText(text);
}

// --- rotation ---

bool TfrmSpecialObj::BeginRotate() {
    // Objects with an angle property turn through SetRotation; others have their geometry turned
    // about the centre taken now, from a clone saved for restoring.
    TSceneObject* o = Focused();
    if (!o) return false;
    rotate_ = TRotateState{};
    rotate_.object = o;
    rotate_.hasAngle = HasAngleProperty(*o);
    rotate_.startValue = rotate_.hasAngle ? o->Rotation() : 0;
    rotate_.centre = DrawObjectCentre(*o);
    rotate_.applied = int(std::lround(rotate_.startValue));
    rotate_.saved = o->Clone();
    return true;
}

// sliderValue is an absolute angle. Without an angle property, a start of 0 and a slider at 30
// restore the saved state and turn by 30; moving on to 45 restores again and turns by 45, not by
// 15 more.
void TfrmSpecialObj::RotateTo(int sliderValue) {
    TSceneObject* o = rotate_.object;
    if (!o || IndexOf(o) < 0) return;
    rotate_.applied = sliderValue;
    if (rotate_.hasAngle) {
        o->SetRotation(sliderValue);
    } else {
        // From the state at the opening, about the centre taken then: turning by the
        // step from the previous position would let the centre wander.
        RestoreDrawGeometry(*o, *rotate_.saved);
        RotateDrawObject(*o, sliderValue - rotate_.startValue, rotate_.centre);
    }
    Image_->update();
    RefreshInspector();
}

// Cancelling restores the saved geometry if the object still exists; either way the state is reset
// so later calls do nothing.
void TfrmSpecialObj::EndRotate(bool keep) {
    TSceneObject* o = rotate_.object;
    if (!keep && o && IndexOf(o) >= 0 && rotate_.saved) {
        RestoreDrawGeometry(*o, *rotate_.saved);
        Image_->update();
        RefreshInspector();
    }
    rotate_ = TRotateState{};
}

// The rotate window runs modally at the mouse; rotateWindow_ points at it only while it runs.
void TfrmSpecialObj::RotateFocused() {
    if (!BeginRotate()) return;
    TfrmRotateObject window(*this, this);
    window.move(QCursor::pos());
    rotateWindow_ = &window;
    const bool ok = window.exec() == QDialog::Accepted;
    rotateWindow_ = nullptr;
    EndRotate(ok);
}

// --- runner ---

void RunDrawObject(TEditorHost& host) {
    // The callback returns false on cancel, leaving the work picture unchanged, and true after
    // drawing the objects into it; the host's prompts are set before the picture so the dialog can
    // use them.
    host.Document().RunWorkImageDialog([&](TBitmap32& work) {
        TfrmSpecialObj dialog(host.DialogParent());
        dialog.Prompts() = host.Prompts();
        dialog.SetWorkPicture(&work);
        if (dialog.exec() != QDialog::Accepted) return false;
        dialog.RenderObjects(work);
        return true;
    });
}

} // namespace pixmora
