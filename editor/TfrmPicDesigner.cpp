// The editor window: construction, layout, actions, menus, texts and command states.
// The document is in PicDesignerDocument.cpp, the commands in PicDesignerCommands.cpp,
// the crop tool and the right-hand pages in their own files.
#include "TfrmPicDesigner.h"

#include "ComparePage.h"
#include "CropTool.h"
#include "ObjectPresets.h"
#include "PicturesPage.h"
#include "QtText.h"
#include "TThreadedChecker.h"
#include "TfrmTranslate.h"
#include "UsageReportAction.h"

#include "DebugLog.h"
#include "Icons.h"
#include "Language.h"
#include "ObjectStyleRows.h"
#include "Scene.h"
#include "ShellUtils.h"
#include "Startup.h"
#include "SysUtils.h"
#include "ThumbnailBox.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <map>

namespace pixmora {

namespace {

// The "separator" object name is what the window's style sheet rule #separator colours.
QFrame* Separator(QWidget* parent, bool vertical = true) {
    auto* line = new QFrame(parent);
    line->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setObjectName("separator");
    return line;
}

} // namespace

// Lookup tables for the window's actions, built once from the command table.
struct TfrmPicDesigner::Actions {
    // One action per table row, in row order.
    std::vector<QAction*> all;
    // The transparent std::less<> lets Get look names up by string_view without building a
    // std::string.
    std::map<std::string, QAction*, std::less<>> byName;
    // Each menu with a pointer to its caption key, so SetTexts can set the title again after a
    // language change.
    std::vector<std::pair<QMenu*, const std::string*>> menus;
    QAction* Get(std::string_view name) const {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second;
    }
};

// The build order matters. Commands are bound before the actions are made, and the actions exist
// before the menus, the tool row and the bottom bar look them up. The style rows need editorStore_
// and designerRoot_. SetTexts needs every button built, and the states and status text come last.
TfrmPicDesigner::TfrmPicDesigner(TEditorCommandTable table, QWidget* parent)
    : QMainWindow(parent), table_(std::move(table)), prompts_(DefaultEditorPrompts()),
      act_(std::make_unique<Actions>()) {
    setObjectName("frmPicDesigner");
    setWindowTitle(kEditorWindowTitle);
    QApplication::setApplicationDisplayName(kEditorWindowTitle);
    setMinimumSize(800, 580);
    resize(1080, 707);
    // Centres the window on the screen's usable area by moving its own centre onto it.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());

    BindWindowCommands();
    BuildActions();
    BuildMenus();
    BuildLayout();
    BuildScene();
    styleRows_ =
        new TObjectStyleRows(*this, rgtProperty_, rgtEffet_, editorStore_, designerRoot_, this);
    // Runs again now that the style rows may have added controls, so the bar height fits them.
    ShowStyleRows();
    InstallSceneCallbacks();
    SetTexts();
    UpdateZoomLabel();
    picturesPage_->Fill();
    // The effect list is optional; without it, the filter tab's host stays empty.
    if (const auto& fill = table_.fillEffectList) fill(*this, listFiltersHost_);
    pageRight_->setCurrentIndex(0);
    UpdateCommandStates();
    // With no selection, the status bar shows the window title.
    SelectionChanged(nullptr);
    // Program services: the update checker (started by main() only), the usage report
    // switch of the Help menu, and the texts set again after a translation.
    if (const auto& startChecker = EditorCheckerHook()) startChecker(this);
    if (auto* help = findChild<QMenu*>("mnuHelp"))
        AddUsageReportAction(help, [this] { return FindUpdateChecker(this); });
    OnLanguageChange(this, [this] { SetTexts(); });
}

TfrmPicDesigner::~TfrmPicDesigner() {
    // Stops the update checker before any member it could use is destroyed.
    StopUpdateChecker(this); // joined while this window is still whole
    // The scene's callbacks point back at this window.
    if (scene_) {
        // Clears the scene's callbacks so none of them can reach this window while it is being
        // destroyed.
        scene_->onSelectionChanged = nullptr;
        scene_->onContextMenu = nullptr;
        scene_->onDesignDoubleClick = nullptr;
    }
    // Clears the bitmap's change callback so nothing calls into this window after it is gone.
    if (editorStore_) editorStore_->Bitmap().SetOnChange(nullptr);
}

// --- actions and menus -------------------------------------------------------------

void TfrmPicDesigner::BindWindowCommands() {
    using W = TfrmPicDesigner;
    // Registers a window method as the run function of the table row with that action name; a name
    // with no row is only logged, and that command is not bound.
    auto bind = [this](const char* action, std::function<void(W&)> run) {
        if (!table_.Register(action, [this, run](TEditorHost&) { run(*this); }))
            DebugLog(std::string("Editor command without a row: ") + action);
    };
    // Turns a member function with no arguments into a callable that runs it on the given window.
    auto m = [](void (W::*f)()) { return [f](W& w) { (w.*f)(); }; };
    bind("ActNew", m(&W::NewImage));
    bind("ActOpen", m(&W::OpenPicture));
    bind("ActSave", m(&W::SavePicture));
    bind("ActPhotoCollage", m(&W::PhotoCollage));
    bind("ActExit", [](W& w) { w.close(); });
    bind("ActResetAll", m(&W::ResetAll));
    bind("ActUndo", [](W& w) { w.UndoLastEdit(); });
    bind("ActDeleteObj", m(&W::DeleteSelected));
    bind("ActCopyObj", m(&W::CopySelected));
    bind("ActPasteObj", m(&W::Paste));
    bind("ActDuplicate", m(&W::Duplicate));
    bind("ActBringToFront", m(&W::BringToFront));
    bind("ActSendToBack", m(&W::SendToBack));
    bind("ActZoomOut", m(&W::ZoomOut));
    bind("ActZoomIn", m(&W::ZoomIn));
    bind("ActMergeLayers", m(&W::MergeLayers));
    bind("ActCropImage", m(&W::Crop));
    bind("ActRotate90", [](W& w) { w.Rotate(90); });
    bind("ActRotateMinus90", [](W& w) { w.Rotate(-90); });
    bind("ActFlipVertical", m(&W::FlipVertical));
    bind("ActFlipHorizontal", m(&W::FlipHorizontal));
    // Each preset gets its own copy of the action name, so every bound lambda adds the object of
    // its own preset.
    for (const TObjectPreset& preset : ObjectPresets()) {
        const std::string action = preset.action;
        bind(preset.action, [action](W& w) { w.AddObject(action); });
    }
    bind("ActAddImage", m(&W::AddImage));
    bind("ActAddSymbol", m(&W::AddSymbol));
    bind("ActAddShadow", m(&W::AddShadow));
    bind("ActInvert", m(&W::Invert));
    bind("ActAbout", m(&W::About));
    bind("ActFollowUs", [](W& w) { w.prompts_.openUrl(lang::STR_FACEBOOK_URL); });
    bind("ActVisitWebsite", [](W& w) { w.prompts_.openUrl(lang::STR_UPDATE_URL); });
    bind("ActTextFont", m(&W::EditSelectedText));
    bind("ActShapeProperty", m(&W::EditSelectedShape));
}

void TfrmPicDesigner::BuildActions() {
    // Makes one action per table row in row order, so act_->all lines up with table_.rows.
    for (const TEditorCommandRow& row : table_.rows) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromStdString(row.action));
        if (!row.shortcut.isEmpty()) {
            a->setShortcut(row.shortcut);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        if (row.icon) a->setIcon(MakeEditorIcon(*row.icon));
        const std::string name = row.action;
        // Every trigger, whether from a menu, a shortcut or a button, goes through RunCommand by
        // name.
        connect(a, &QAction::triggered, this, [this, name] { RunCommand(name); });
        act_->byName[row.action] = a;
        act_->all.push_back(a);
        // Adding the action to the window makes its shortcut work while any child widget has
        // focus.
        addAction(a); // shortcuts work wherever the focus is in the window
    }
    // Familiar desktop zoom keys next to the editor's own.
    if (QAction* in = Action("ActZoomIn")) in->setShortcuts({in->shortcut(), QKeySequence::ZoomIn});
    if (QAction* out = Action("ActZoomOut"))
        out->setShortcuts({out->shortcut(), QKeySequence::ZoomOut});
}

QAction* TfrmPicDesigner::Action(const char* objectName) const {
    return act_->Get(objectName);
}

void TfrmPicDesigner::BuildMenus() {
    QMenuBar* bar = menuBar();
    // Menus appear in EditorMenus order, and each one gets its rows in table order. The titles
    // stay empty until SetTexts.
    for (const TEditorMenuSpec& spec : EditorMenus()) {
        QMenu* m = bar->addMenu(QString());
        m->setObjectName(spec.objectName);
        act_->menus.emplace_back(m, spec.caption);
        for (std::size_t i = 0; i < table_.rows.size(); ++i) {
            const TEditorCommandRow& row = table_.rows[i];
            if (row.menu != spec.menu) continue;
            // A separator is skipped at the top of a menu, so a first row marked separatorBefore
            // adds no leading line.
            if (row.separatorBefore && !m->isEmpty()) m->addSeparator();
            m->addAction(act_->all[i]);
        }
    }
}

// --- layout ------------------------------------------------------------------------

void TfrmPicDesigner::BuildLayout() {
    auto* central = new QWidget(this);
    central->setObjectName("pnlClient");
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Top bar: the tool row, then the property and effect rows of the styling bar.
    vgToolbar_ = new QWidget(central);
    vgToolbar_->setObjectName("vgToolbar");
    vgToolbar_->setAttribute(Qt::WA_StyledBackground);
    auto* rows = new QVBoxLayout(vgToolbar_);
    rows->setContentsMargins(6, 2, 6, 2);
    rows->setSpacing(0);
    rgtToolbar_ = BuildToolRow();
    rgtProperty_ = new QWidget(vgToolbar_);
    rgtProperty_->setObjectName("rgtProperty");
    rgtProperty_->setFixedHeight(26);
    new QHBoxLayout(rgtProperty_);
    rgtProperty_->layout()->setContentsMargins(4, 0, 4, 0);
    rgtEffet_ = new QWidget(vgToolbar_);
    rgtEffet_->setObjectName("rgtEffet");
    rgtEffet_->setFixedHeight(26);
    new QHBoxLayout(rgtEffet_);
    rgtEffet_->layout()->setContentsMargins(4, 0, 4, 0);
    rows->addWidget(rgtToolbar_);
    rows->addWidget(rgtProperty_);
    rows->addWidget(rgtEffet_);
    outer->addWidget(vgToolbar_);
    // Nothing has filled the style rows yet, so both stay hidden and the bar is 38 pixels high.
    ShowStyleRows();

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    // The design area scrolls whenever the canvas is larger than the view.
    designScroll_ = new QScrollArea(central);
    designScroll_->setObjectName("scrollDesigner");
    designScroll_->setFrameShape(QFrame::NoFrame);
    designScroll_->setWidgetResizable(true);
    designScroll_->setMinimumSize(200, 150);
    // After setWidget the scroll area owns the scene, and the widget-resizable setting stretches
    // it to the view when it is smaller.
    scene_ = new TScene;
    scene_->setObjectName("vgSceneDesigner");
    designScroll_->setWidget(scene_);
    left->addWidget(designScroll_, 1);
    vgSceneBottom_ = BuildBottomBar();
    left->addWidget(vgSceneBottom_);
    body->addLayout(left, 1);
    // BuildRightPages returns the QTabWidget it creates, which is why this cast holds.
    pageRight_ = static_cast<QTabWidget*>(BuildRightPages());
    body->addWidget(pageRight_);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    // The bars get a quiet, flat look of their own; the rows' own controls keep the
    // application style.
    setStyleSheet(R"(
        #vgToolbar { background: palette(window); border-bottom: 1px solid palette(mid); }
        #vgSceneBottom { background: palette(window); border-top: 1px solid palette(mid); }
        #rgtToolbar QToolButton { border: 1px solid transparent; border-radius: 5px; padding: 2px; }
        #rgtToolbar QToolButton:hover { background: palette(midlight); border-color: palette(mid); }
        #rgtToolbar QToolButton:pressed { background: palette(mid); }
        #vgSceneBottom QToolButton { border: 1px solid transparent; border-radius: 4px; padding: 1px 6px; }
        #vgSceneBottom QToolButton:hover { background: palette(midlight); border-color: palette(mid); }
        #separator { color: palette(mid); }
        #PageRight::pane { border-left: 1px solid palette(mid); border-top: 1px solid palette(mid); }
        #PageRight QTabBar::tab { padding: 5px 8px; }
        #lblOrgImage, #lblCurrentImage { font-weight: 600; padding: 6px 2px 2px 2px; }
    )");
}

QWidget* TfrmPicDesigner::BuildToolRow() {
    auto* row = new QWidget(vgToolbar_);
    row->setObjectName("rgtToolbar");
    row->setFixedHeight(36);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    // The buttons of the rows with a tool-row place, by slot; a separator between
    // groups of ten.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < table_.rows.size(); ++i)
        if (table_.rows[i].toolButton) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return table_.rows[x].toolSlot < table_.rows[y].toolSlot;
    });
    int group = -1;
    for (std::size_t i : order) {
        const TEditorCommandRow& r = table_.rows[i];
        // Groups are the tens of toolSlot. For example, slots 3, 12, 15 and 21 give 3 | 12 15 |
        // 21, with no separator before the first button.
        if (group >= 0 && r.toolSlot / 10 != group) h->addWidget(Separator(row));
        group = r.toolSlot / 10;
        auto* b = new QToolButton(row);
        b->setObjectName(r.toolButton);
        b->setAutoRaise(true);
        b->setIconSize(QSize(24, 24));
        b->setFixedSize(34, 34);
        QAction* a = act_->all[i];
        b->setIcon(a->icon());
        // The button triggers its action, so a click takes the same RunCommand path as a menu or
        // shortcut.
        connect(b, &QToolButton::clicked, a, &QAction::trigger);
        toolButtons_.emplace_back(b, a);
        h->addWidget(b);
        // SetTexts and UpdateCommandStates use these two pointers, so the table needs tool-button
        // rows for ActDeleteObj and ActUndo.
        if (r.action == "ActDeleteObj") btnDelete_ = b;
        if (r.action == "ActUndo") btnUndo_ = b;
    }
    h->addStretch(1);
    return row;
}

QWidget* TfrmPicDesigner::BuildBottomBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName("vgSceneBottom");
    bar->setFixedHeight(30);
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(8, 0, 6, 0);
    h->setSpacing(6);
    labelScale_ = new QLabel(bar);
    labelScale_->setObjectName("labelScale");
    labelScale_->setMinimumWidth(80);
    trackScale_ = new QSlider(Qt::Horizontal, bar);
    trackScale_->setObjectName("TrackScale");
    // The zoom bar covers only zoom values 5 to 10, one tick per step.
    trackScale_->setRange(5, 10);
    trackScale_->setPageStep(1);
    trackScale_->setTickPosition(QSlider::TicksBelow);
    trackScale_->setTickInterval(1);
    trackScale_->setFixedWidth(120);
    // The bar starts at 10 without a zoom change: the canvas keeps its start place.
    trackScale_->setValue(TPicDocument::kMaxZoomValue);
    // The bar mirrors the document's zoom number.
    connect(trackScale_, &QSlider::valueChanged, this,
            [this](int value) { document_->SetZoomValue(value); });
    txtInfo_ = new QLabel(bar);
    txtInfo_->setObjectName("txtInfo");
    txtInfo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Bottom-bar buttons trigger the named action, and UpdateCommandStates sets their enabled
    // state separately.
    auto button = [&](const char* name, const char* action, EditorIcon icon) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(16, 16));
        b->setIcon(MakeEditorIcon(icon));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, Action(action), &QAction::trigger);
        h->addWidget(b);
        return b;
    };
    h->addWidget(labelScale_);
    h->addWidget(trackScale_);
    h->addWidget(Separator(bar));
    h->addWidget(txtInfo_, 1);
    btnMergeAll_ = button("btnMergeAll", "ActMergeLayers", EditorIcon::Merge);
    btnBringToFront_ = button("btnBringToFront", "ActBringToFront", EditorIcon::BringToFront);
    btnSendToBack_ = button("btnSendToBack", "ActSendToBack", EditorIcon::SendToBack);
    return bar;
}

QWidget* TfrmPicDesigner::BuildRightPages() {
    auto* pages = new QTabWidget(this);
    pages->setObjectName("PageRight");
    pages->setFixedWidth(250);
    pages->setDocumentMode(true);
    pages->tabBar()->setExpanding(true);
    pages->tabBar()->setUsesScrollButtons(false);
    pages->tabBar()->setElideMode(Qt::ElideRight);

    // Art filters: the list area belongs to the effect list; two buttons under it.
    tabImgFilter_ = new QWidget(pages);
    tabImgFilter_->setObjectName("tabImgFilter");
    auto* fv = new QVBoxLayout(tabImgFilter_);
    fv->setContentsMargins(4, 4, 4, 4);
    fv->setSpacing(4);
    listFiltersHost_ = new QWidget(tabImgFilter_);
    listFiltersHost_->setObjectName("listFiltersHost");
    auto* hostLayout = new QVBoxLayout(listFiltersHost_);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    fv->addWidget(listFiltersHost_, 1);
    auto* fb = new QHBoxLayout;
    fb->setSpacing(4);
    btnUndoFilter_ = new QToolButton(tabImgFilter_);
    btnUndoFilter_->setObjectName("btnUndoFilter");
    btnUndoFilter_->setIcon(MakeEditorIcon(EditorIcon::Undo));
    btnResetFilter_ = new QToolButton(tabImgFilter_);
    btnResetFilter_->setObjectName("btnResetFilter");
    btnResetFilter_->setIcon(MakeEditorIcon(EditorIcon::Reset));
    for (QToolButton* b : {btnUndoFilter_, btnResetFilter_}) {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(28);
        fb->addWidget(b);
    }
    // These buttons run the commands by name and do not go through the actions, so they work even
    // while a menu action is disabled.
    connect(btnUndoFilter_, &QToolButton::clicked, this, [this] { RunCommand("ActUndo"); });
    connect(btnResetFilter_, &QToolButton::clicked, this, [this] { RunCommand("ActResetAll"); });
    fv->addLayout(fb);

    picturesPage_ = new TPicturesPage(pages);
    picturesPage_->addSymbol = [this](const std::string& path) {
        // Picture and symbol picks from the page are ignored while cropping.
        if (!CropMode()) AddSymbolPath(path);
    };
    picturesPage_->addPicture = [this](const TSceneBitmap& picture) {
        if (!CropMode()) AddPicture(picture);
    };
    // The table's download window as it is when a pack is chosen (tests replace it).
    picturesPage_->downloadPack = [this](QWidget* owner, const std::string& source,
                                         const std::string& target) {
        // The table's dialog is read at the moment of the call, so a replacement installed later
        // is used; without one, the result is false.
        const auto& download = table_.dialogs.downloadPack;
        return download && download(owner, source, target);
    };
    picturesPage_->status = [this](const QString& text) { SetStatusText(text); };
    comparePage_ = new TComparePage(pages);

    // The tab order here is the index order that SetTexts uses for the tab titles.
    pages->addTab(tabImgFilter_, QString());
    pages->addTab(picturesPage_, QString());
    pages->addTab(comparePage_, QString());
    return pages;
}

// --- texts and states --------------------------------------------------------------

void TfrmPicDesigner::SetTexts() {
    for (std::size_t i = 0; i < table_.rows.size(); ++i) {
        const TEditorCommandRow& row = table_.rows[i];
        QAction* a = act_->all[i];
        // A row shows its translated text when it has a caption key, and its fixed text otherwise.
        const QString caption = row.captionKey ? Q(*row.captionKey) : QString(row.fixedCaption);
        a->setText(caption);
        a->setIconText(caption);
        QString tip = caption;
        if (!a->shortcut().isEmpty())
            tip += "  (" + a->shortcut().toString(QKeySequence::NativeText) + ")";
        a->setToolTip(tip);
    }
    for (auto& [menu, caption] : act_->menus)
        menu->setTitle(Q(*caption));
    // This has to follow the action loop, because the buttons copy the tooltips that loop has just
    // set.
    for (auto& [button, action] : toolButtons_)
        button->setToolTip(action->toolTip());
    // The tool row's delete button is the object command "Delete".
    btnDelete_->setToolTip(Q(lang::BTN_REMOVE));
    // The tool row's undo button gets its own tooltip in place of the action's.
    btnUndo_->setToolTip(Q(lang::BTN_UNDO_CHANGES));
    btnMergeAll_->setText(Q(lang::BTN_MERGE_LAYERS));
    btnBringToFront_->setText(Q(lang::BTN_BRING_FRONT));
    btnSendToBack_->setText(Q(lang::BTN_SEND_BACK));
    btnUndoFilter_->setText(Q(lang::BTN_UNDO));
    btnResetFilter_->setText(Q(lang::BTN_RESET));
    pageRight_->setTabText(0, Q(lang::BTN_IMG_FILTER));
    pageRight_->setTabText(1, Q(lang::STR_ADD_PICS));
    pageRight_->setTabText(2, Q(lang::LBL_COMPARE));
    picturesPage_->SetTexts();
    comparePage_->SetTexts();
    // The crop tool and the style rows may not exist yet, so they are checked first.
    if (cropTool_) cropTool_->SetTexts();
    if (styleRows_) styleRows_->SetTexts();
    UpdateZoomLabel();
    UpdateEmptyHint();
}

void TfrmPicDesigner::UpdateCommandStates() {
    // Before the document exists there is nothing to weigh the states against, so every control
    // keeps its state.
    if (!document_) return;
    const bool live = !CropMode();
    const bool hasHistory = document_->CanUndo();
    for (std::size_t i = 0; i < table_.rows.size(); ++i) {
        const TEditorCommandRow& row = table_.rows[i];
        // An action is on only outside crop mode, when its row has a run function and when the
        // row's own check, if it has one, passes.
        act_->all[i]->setEnabled(live && row.run && (!row.enabled || row.enabled(*this)));
    }
    // Commands of the window that open a dialog from the table need that dialog.
    const TEditorDialogs& d = table_.dialogs;
    // This runs after the row loop, so a missing dialog turns the command off even when its row
    // would allow it.
    const std::pair<const char*, bool> needs[] = {
        {"ActNew", bool(d.chooseBackground)},
        {"ActAddSymbol", bool(d.chooseSymbol)},
        {"ActTextFont", bool(d.editText)},
        {"ActShapeProperty", bool(d.editShape)},
    };
    for (const auto& [name, installed] : needs)
        if (QAction* a = Action(name); a && !installed) a->setEnabled(false);
    for (auto& [m, caption] : act_->menus)
        m->menuAction()->setEnabled(live);
    for (auto& [button, action] : toolButtons_)
        button->setEnabled(action->isEnabled());
    btnMergeAll_->setEnabled(Action("ActMergeLayers")->isEnabled());
    // Undo needs history; reset is only blocked by crop mode.
    btnUndoFilter_->setEnabled(live && hasHistory);
    btnResetFilter_->setEnabled(live);
    vgToolbar_->setEnabled(live);
    vgSceneBottom_->setEnabled(live);
    pageRight_->setEnabled(live);
    // Selection-bound buttons follow the selection.
    TSceneObject* s = Selected();
    // The bitmap store and the designer root are not ordinary objects, so they cannot be deleted
    // or restacked.
    const bool plain = s && s != editorStore_ && s != designerRoot_;
    btnDelete_->setEnabled(live && plain);
    btnBringToFront_->setEnabled(live && plain);
    btnSendToBack_->setEnabled(live && plain);
}

void TfrmPicDesigner::ShowStyleRows() {
    // The property and effect rows take their room once their controls are there;
    // with all three rows the bar is 90 pixels high.
    const bool property = rgtProperty_->layout()->count() > 0;
    const bool effect = rgtEffet_->layout()->count() > 0;
    rgtProperty_->setVisible(property);
    rgtEffet_->setVisible(effect);
    // The tool row takes 38 pixels and each visible style row 26 more, so with both rows it is 38
    // + 26 + 26 = 90.
    vgToolbar_->setFixedHeight(38 + (property ? 26 : 0) + (effect ? 26 : 0));
}

void TfrmPicDesigner::SetStatusText(const QString& text) {
    txtInfo_->setText(text);
}

void TfrmPicDesigner::SelectionChanged(TSceneObject* s) {
    if (styleRows_) styleRows_->Sync(s);
    // The status bar shows the object's size rounded from its absolute values, so a width of
    // -120.4 shows as 120; with no selection or the root, it shows the title.
    if (s && s != designerRoot_)
        SetStatusText(QString("%1 x %2")
                          .arg(qRound(std::abs(s->Width())))
                          .arg(qRound(std::abs(s->Height()))));
    else
        SetStatusText(windowTitle());
    UpdateCommandStates();
}

// --- window events -----------------------------------------------------------------

void TfrmPicDesigner::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The first show selects the bitmap store, and later shows keep the current selection.
    if (!shownOnce_) {
        shownOnce_ = true;
        Select(editorStore_);
    }
}

void TfrmPicDesigner::closeEvent(QCloseEvent* event) {
    // When there is unsaved work and the prompt returns false, the close is ignored and the window
    // stays open.
    if (HasUnsavedWork() && !prompts_.query(this, lang::STR_SAVE_PIC_QUERY)) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace pixmora
