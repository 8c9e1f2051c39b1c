// The editor window: construction, layout, actions, menus, texts and command states.
// The document is in PicDesignerDocument.cpp, the commands in PicDesignerCommands.cpp,
// the pictures page in PicDesignerPictures.cpp.
#include "TfrmPicDesigner.h"
#include "QtText.h"
#include "TThreadedChecker.h"
#include "UsageReportAction.h"

#include "Icons.h"
#include "Language.h"
#include "ObjectStyleRows.h"
#include "Scene.h"
#include "ShellUtils.h"
#include "Startup.h"
#include "SysUtils.h"
#include "ThumbnailBox.h"
#include "UndoHistory.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QScreen>
#include <QSlider>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <map>

namespace pixmora {

namespace {

// One row of the command table: the action's object name, its caption (a language
// string or a fixed text), shortcut, icon and what it runs.
struct CommandSpec {
    const char* name;
    const std::string* caption; // language string, or nullptr for `fixedCaption`
    const char* fixedCaption;
    QKeySequence shortcut;
    std::optional<EditorIcon> icon;
    std::function<void(TfrmPicDesigner&)> run;
    std::optional<EditorCommand> command; // installed window that runs it
};

TEditorPrompts DefaultPrompts() {
    TEditorPrompts p;
    p.openPicture = [](QWidget* owner, const std::string& filter) {
        // "Images|*.bmp;*.jpg" → "Images (*.bmp *.jpg)"
        QString f = Q(filter);
        const int bar = f.indexOf('|');
        if (bar >= 0) f = f.left(bar) + " (" + f.mid(bar + 1).replace(';', ' ') + ")";
        return QFileDialog::getOpenFileName(owner, Q(lang::STR_OPEN_PIC), QString(), f)
            .toStdString();
    };
    p.savePicture = [](QWidget* owner, const std::string& folder,
                       const std::string& filter) -> std::optional<std::pair<std::string, int>> {
        // "A (*.png)|*.png|B|*.jpg;*.jpeg" → Qt filters from the descriptions.
        QStringList parts = Q(filter).split('|');
        QStringList filters;
        for (int i = 0; i + 1 < parts.size(); i += 2) {
            QString desc = parts[i];
            if (!desc.contains('(')) desc += " (" + parts[i + 1].replace(';', ' ') + ")";
            filters << desc;
        }
        QString selected = filters.value(0);
        const QString name = QFileDialog::getSaveFileName(owner, Q(lang::STR_SAVE_PIC), Q(folder),
                                                          filters.join(";;"), &selected);
        if (name.isEmpty()) return std::nullopt;
        return std::make_pair(name.toStdString(), int(filters.indexOf(selected)) + 1);
    };
    p.query = [](QWidget* owner, const std::string& text) { return QueryBox(owner, text); };
    p.warning = [](QWidget*, const std::string& text) { WarningBox(text); };
    p.info = [](QWidget* owner, const std::string& text) { InfoBox(owner, text); };
    p.openUrl = [](const std::string& target) { OpenUrl(target); };
    p.runProgram = [](const std::string& path, const std::string& parameters) {
        return RunProgram(path, parameters, 1);
    };
    p.random = [](int n) { return n > 0 ? int(QRandomGenerator::global()->bounded(n)) : 0; };
    return p;
}

QFrame* Separator(QWidget* parent, bool vertical = true) {
    auto* line = new QFrame(parent);
    line->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setObjectName("separator");
    return line;
}

} // namespace

struct TfrmPicDesigner::Actions {
    std::map<std::string, QAction*> byName;
    std::vector<std::pair<QAction*, CommandSpec>> all;
    std::vector<QMenu*> menus;
    std::vector<std::pair<QMenu*, const std::string*>> menuCaptions;
    QAction* Get(const char* name) const {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second;
    }
};

TfrmPicDesigner::TfrmPicDesigner(QWidget* parent)
    : QMainWindow(parent), prompts_(DefaultPrompts()), act_(std::make_unique<Actions>()),
      history_(std::make_unique<TUndoHistory>()) {
    setObjectName("frmPicDesigner");
    setWindowTitle(kEditorWindowTitle);
    QApplication::setApplicationDisplayName(kEditorWindowTitle);
    setMinimumSize(800, 580);
    resize(1080, 707);
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());

    saved_ = false;
    cropMode_ = false;
    BuildActions();
    BuildMenus();
    BuildLayout();
    BuildScene();
    styleRows_ = new TObjectStyleRows(*this);
    InstallSceneCallbacks();
    SetTexts();
    // The bar starts at 10 without a zoom change: the canvas keeps its start place.
    {
        const QSignalBlocker quiet(trackScale_);
        trackScale_->setValue(10);
    }
    UpdateZoomLabel();
    FillPictureCombo();
    if (const auto& fill = EditorExtensions().fillEffectList) fill(*this, listFiltersHost_);
    pageRight_->setCurrentIndex(0);
    UpdateCommandStates();
    if (const auto& startChecker = EditorCheckerHook()) startChecker(this);
    SelectionChanged(nullptr);
}

TfrmPicDesigner::~TfrmPicDesigner() {
    StopUpdateChecker(this); // joined while this window is still whole
    // The scene's callbacks point back at this window.
    if (scene_) {
        scene_->onSelectionChanged = nullptr;
        scene_->onContextMenu = nullptr;
        scene_->onDesignDoubleClick = nullptr;
    }
}

// --- actions and menus -------------------------------------------------------------

void TfrmPicDesigner::BuildActions() {
    using E = EditorIcon;
    using C = EditorCommand;
    using W = TfrmPicDesigner;
    auto m = [](void (W::*f)()) { return [f](W& w) { (w.*f)(); }; };
    const auto ctrl = Qt::CTRL;
    const auto ctrlAlt = Qt::CTRL | Qt::ALT;
    const std::vector<CommandSpec> specs = {
        // File
        {"ActNew",
         &lang::BTN_NEW_IMAGE,
         nullptr,
         ctrl | Qt::Key_N,
         E::NewImage,
         m(&W::NewImage),
         {}},
        {"ActOpen",
         &lang::STR_OPEN_PIC,
         nullptr,
         ctrl | Qt::Key_O,
         E::Open,
         m(&W::OpenPicture),
         {}},
        {"ActSave",
         &lang::STR_SAVE_PIC,
         nullptr,
         ctrl | Qt::Key_S,
         E::Save,
         m(&W::SavePicture),
         {}},
        {"ActScreenCapture",
         &lang::BTN_SCREEN_CAPTURE,
         nullptr,
         ctrlAlt | Qt::Key_S,
         E::ScreenCapture,
         {},
         C::ScreenCapture},
        {"ActPhotoCollage", nullptr, "Photo Collage", {}, E::Collage, m(&W::PhotoCollage), {}},
        {"ActExit", &lang::BTN_QUIT, nullptr, {}, E::Exit, [](W& w) { w.close(); }, {}},
        // Edit
        {"ActResetAll",
         &lang::BTN_RESET,
         nullptr,
         ctrlAlt | Qt::Key_Z,
         E::Reset,
         m(&W::ResetAll),
         {}},
        {"ActUndo",
         &lang::BTN_UNDO_CHANGES,
         nullptr,
         ctrl | Qt::Key_Z,
         E::Undo,
         m(&W::UndoLastEdit),
         {}},
        {"ActDeleteObj",
         &lang::BTN_DEL_SELECTED,
         nullptr,
         Qt::Key_Delete,
         E::Delete,
         m(&W::DeleteSelected),
         {}},
        {"ActCopyObj",
         &lang::BTN_COPY,
         nullptr,
         ctrl | Qt::Key_C,
         E::Copy,
         m(&W::CopySelected),
         {}},
        {"ActPasteObj", &lang::BTN_PASTE, nullptr, ctrl | Qt::Key_V, E::Paste, m(&W::Paste), {}},
        {"ActDuplicate", &lang::BTN_DUPLICATE, nullptr, {}, E::Duplicate, m(&W::Duplicate), {}},
        {"ActBringToFront",
         &lang::BTN_BRING_FRONT,
         nullptr,
         ctrl | Qt::Key_F,
         E::BringToFront,
         m(&W::BringToFront),
         {}},
        {"ActSendToBack",
         &lang::BTN_SEND_BACK,
         nullptr,
         ctrl | Qt::Key_B,
         E::SendToBack,
         m(&W::SendToBack),
         {}},
        {"ActZoomOut",
         &lang::STR_ZOOMOUT,
         nullptr,
         ctrl | Qt::Key_F1,
         E::ZoomOut,
         m(&W::ZoomOut),
         {}},
        {"ActZoomIn", &lang::STR_ZOOMIN, nullptr, ctrl | Qt::Key_F2, E::ZoomIn, m(&W::ZoomIn), {}},
        {"ActMergeLayers",
         &lang::BTN_MERGE_LAYERS,
         nullptr,
         ctrl | Qt::Key_M,
         E::Merge,
         m(&W::MergeLayers),
         {}},
        {"ActSelection",
         &lang::STR_PIC_SELECTION,
         nullptr,
         {},
         E::Selection,
         {},
         C::PictureSelection},
        {"ActCropImage", &lang::BTN_CROP, nullptr, ctrlAlt | Qt::Key_C, E::Crop, m(&W::Crop), {}},
        {"ActRotate90",
         &lang::BTN_ROTATE_RIGHT,
         nullptr,
         {},
         E::RotateRight,
         [](W& w) { w.Rotate(90); },
         {}},
        {"ActRotateMinus90",
         &lang::BTN_ROTATE_LEFT,
         nullptr,
         {},
         E::RotateLeft,
         [](W& w) { w.Rotate(-90); },
         {}},
        {"ActFlipVertical",
         &lang::BTN_FLIP_V,
         nullptr,
         ctrlAlt | Qt::Key_V,
         E::FlipVertical,
         m(&W::FlipVertical),
         {}},
        {"ActFlipHorizontal",
         &lang::BTN_FLIP_H,
         nullptr,
         ctrlAlt | Qt::Key_H,
         E::FlipHorizontal,
         m(&W::FlipHorizontal),
         {}},
        // Add
        {"ActAddText", &lang::BTN_ADD_TEXT, nullptr, {}, E::AddText, m(&W::AddText), {}},
        {"ActAddImage", &lang::BTN_ADD_IMAGE, nullptr, {}, E::AddImage, m(&W::AddImage), {}},
        {"ActAddBlurRectangle",
         &lang::BTN_ADD_BLUR_RECT,
         nullptr,
         {},
         E::BlurRect,
         m(&W::AddBlurRectangle),
         {}},
        {"ActAddBlurRound",
         &lang::BTN_ADD_BLUE_ROUND,
         nullptr,
         {},
         E::BlurRound,
         m(&W::AddBlurRound),
         {}},
        {"ActAddRect", &lang::BTN_ADD_RECT, nullptr, {}, E::Rect, m(&W::AddRect), {}},
        {"ActAddCircle", &lang::BTN_ADD_Ellipse, nullptr, {}, E::Ellipse, m(&W::AddCircle), {}},
        {"ActAddLine", &lang::BTN_ADD_LINE, nullptr, {}, E::Line, m(&W::AddLine), {}},
        {"ActAddArrow", &lang::BTN_ADD_ARROW, nullptr, {}, E::Arrow, m(&W::AddArrow), {}},
        {"ActAddRoundPop",
         &lang::BTN_ADD_SPEAK_POP,
         nullptr,
         {},
         E::RoundPop,
         m(&W::AddRoundPop),
         {}},
        {"ActAddRectPop", &lang::BTN_ADD_RECT_POP, nullptr, {}, E::RectPop, m(&W::AddRectPop), {}},
        {"ActAddCloudPop",
         &lang::BTN_ADD_CLOUD_POP,
         nullptr,
         {},
         E::CloudPop,
         m(&W::AddCloudPop),
         {}},
        {"ActAddStarPop", &lang::BTN_ADD_STAR_POP, nullptr, {}, E::StarPop, m(&W::AddStarPop), {}},
        {"ActAddSymbol", &lang::BTN_ADD_symbol, nullptr, {}, E::Symbol, m(&W::AddSymbol), {}},
        {"ActDrawObject", &lang::STR_SPEICAL_OBJ, nullptr, {}, E::DrawObject, {}, C::DrawObject},
        // Adjust
        {"ActResize", &lang::BTN_RESIZE, nullptr, {}, E::Resize, {}, C::Resize},
        {"ActImageBolder", &lang::BTN_IMAGE_BOLDER, nullptr, {}, E::Frame, {}, C::ImageFrame},
        {"ActAddShadow", &lang::BTN_ADD_SHADOW, nullptr, {}, E::Shadow, m(&W::AddShadow), {}},
        {"ActHue", &lang::BTN_HUE, nullptr, {}, {}, {}, C::HueSaturation},
        {"ActColorBalance", &lang::BTN_COLOR_BLANCE, nullptr, {}, {}, {}, C::ColorBalance},
        {"ActCurves", &lang::BTN_CURVES_TOOL, nullptr, {}, {}, {}, C::Curves},
        {"ActLevels", &lang::BTN_INDEXS_TOOL, nullptr, {}, {}, {}, C::Levels},
        {"ActBrightness", &lang::BTN_BRIGHT, nullptr, {}, {}, {}, C::BrightnessContrast},
        {"ActInvert", &lang::BTN_INVERT, nullptr, {}, E::Invert, m(&W::Invert), {}},
        // Beautify
        {"actLight", &lang::STR_FILL_LIGHT, nullptr, {}, {}, {}, C::FillLight},
        {"ActSoftFocus", &lang::STR_SOFT_FOCUS, nullptr, {}, {}, {}, C::SoftFocus},
        {"ActFocusPaint", &lang::STR_FOCUS_PAINT, nullptr, {}, {}, {}, C::FocusPaint},
        {"ActDesaturationPaint", &lang::STR_COLOR_PAINT, nullptr, {}, {}, {}, C::DesaturationPaint},
        {"ActMosaicPaint", &lang::STR_Mosaic_PAINT, nullptr, {}, {}, {}, C::MosaicPaint},
        {"ActScrawlPaint", &lang::STR_Scrawl_PAINT, nullptr, {}, {}, {}, C::ScrawlPaint},
        {"ActImageWarp", &lang::BTN_IMAGE_WRAP, nullptr, {}, {}, {}, C::ImageWarp},
        {"ActSkinPolish", &lang::STR_SKIN_POLISH, nullptr, {}, {}, {}, C::SkinPolish},
        {"ActSkinWhite", &lang::BTN_CHANGE_SKIN, nullptr, {}, {}, {}, C::SkinWhite},
        // Filter
        {"ActPencil", &lang::BTN_PENCIL_TOOL, nullptr, {}, {}, {}, C::Pencil},
        {"ActEmboss", &lang::BTN_EMBOSS_TOOL, nullptr, {}, {}, {}, C::Emboss},
        {"ActAddNoise", &lang::BTN_ADD_NOISE, nullptr, {}, {}, {}, C::AddNoise},
        {"ActAntialias", &lang::BTN_ANTI_ALIAS, nullptr, {}, {}, {}, C::Antialias},
        {"ActSplitBlur", &lang::BTN_SPLIT_BLUR, nullptr, {}, {}, {}, C::SplitBlur},
        {"ActMotionBlur", &lang::BTN_MOTION_BLUR, nullptr, {}, {}, {}, C::MotionBlur},
        // Help
        {"ActAbout", &lang::BTN_ABOUT, nullptr, {}, E::Help, m(&W::About), {}},
        {"ActFollowUs",
         &lang::BTN_LIKE_US,
         nullptr,
         {},
         E::Web,
         [](W& w) { w.prompts_.openUrl(lang::STR_FACEBOOK_URL); },
         {}},
        {"ActVisitWebsite",
         nullptr,
         "Visit Product Website",
         {},
         E::Web,
         [](W& w) { w.prompts_.openUrl(lang::STR_UPDATE_URL); },
         {}},
        {"ActTranslate", nullptr, "Translate", {}, E::Translate, {}, C::Translate},
    };
    for (const CommandSpec& spec : specs) {
        auto* a = new QAction(this);
        a->setObjectName(spec.name);
        if (!spec.shortcut.isEmpty()) {
            a->setShortcut(spec.shortcut);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        if (spec.icon) a->setIcon(MakeEditorIcon(*spec.icon));
        const CommandSpec copy = spec;
        connect(a, &QAction::triggered, this, [this, copy] {
            if (cropMode_) return;
            if (copy.command)
                RunCommand(*copy.command);
            else if (copy.run)
                copy.run(*this);
        });
        act_->byName[spec.name] = a;
        act_->all.emplace_back(a, spec);
        addAction(a); // shortcuts work wherever the focus is in the window
    }
    // Familiar desktop zoom keys next to the editor's own.
    Action("ActZoomIn")->setShortcuts({QKeySequence(ctrl | Qt::Key_F2), QKeySequence::ZoomIn});
    Action("ActZoomOut")->setShortcuts({QKeySequence(ctrl | Qt::Key_F1), QKeySequence::ZoomOut});
}

QAction* TfrmPicDesigner::Action(const char* objectName) const {
    return act_->Get(objectName);
}

void TfrmPicDesigner::BuildMenus() {
    QMenuBar* bar = menuBar();
    auto menu = [&](const char* name, const std::string* caption,
                    std::initializer_list<const char*> items) {
        QMenu* m = bar->addMenu(QString());
        m->setObjectName(name);
        act_->menus.push_back(m);
        act_->menuCaptions.emplace_back(m, caption);
        for (const char* item : items) {
            if (!*item)
                m->addSeparator();
            else
                m->addAction(Action(item));
        }
        return m;
    };
    menu(
        "mnuFile", &lang::BTN_FILE,
        {"ActNew", "ActOpen", "ActSave", "", "ActScreenCapture", "ActPhotoCollage", "", "ActExit"});
    menu("mnuEdit", &lang::BTN_EDIT,
         {"ActResetAll",
          "ActUndo",
          "",
          "ActDeleteObj",
          "ActCopyObj",
          "ActPasteObj",
          "ActDuplicate",
          "",
          "ActBringToFront",
          "ActSendToBack",
          "",
          "ActZoomOut",
          "ActZoomIn",
          "",
          "ActMergeLayers",
          "ActSelection",
          "ActCropImage",
          "",
          "ActRotate90",
          "ActRotateMinus90",
          "ActFlipVertical",
          "ActFlipHorizontal"});
    menu("mnuAdd", &lang::BTN_ADD_OBJECTS,
         {"ActAddText", "ActAddImage", "ActAddBlurRectangle", "ActAddBlurRound", "ActAddRect",
          "ActAddCircle", "ActAddLine", "ActAddArrow", "ActAddRoundPop", "ActAddRectPop",
          "ActAddCloudPop", "ActAddStarPop", "ActAddSymbol", "", "ActDrawObject"});
    menu("mnuAdjust", &lang::BTN_ADJUST_IMAGE,
         {"ActResize", "ActImageBolder", "ActAddShadow", "", "ActHue", "ActColorBalance",
          "ActCurves", "ActLevels", "ActBrightness", "ActInvert"});
    menu("mnuBeautify", &lang::BTN_BEAUTIFY,
         {"actLight", "ActSoftFocus", "ActFocusPaint", "ActDesaturationPaint", "ActMosaicPaint",
          "ActScrawlPaint", "ActImageWarp", "ActSkinPolish", "ActSkinWhite"});
    menu(
        "mnuFilter", &lang::BTN_FILTER,
        {"ActPencil", "ActEmboss", "ActAddNoise", "ActAntialias", "ActSplitBlur", "ActMotionBlur"});
    QMenu* help = menu("mnuHelp", &lang::BTN_HELP,
                       {"ActAbout", "ActFollowUs", "ActVisitWebsite", "", "ActTranslate"});
    AddUsageReportAction(help, [this] { return FindUpdateChecker(this); });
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
    ShowStyleRows();

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    scene_ = new TScene(central);
    scene_->setObjectName("vgSceneDesigner");
    scene_->setMinimumSize(200, 150);
    left->addWidget(scene_, 1);
    vgSceneBottom_ = BuildBottomBar();
    left->addWidget(vgSceneBottom_);
    body->addLayout(left, 1);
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
    auto button = [&](const char* name, const char* action) {
        auto* b = new QToolButton(row);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setIconSize(QSize(24, 24));
        b->setFixedSize(34, 34);
        QAction* a = Action(action);
        b->setIcon(a->icon());
        connect(b, &QToolButton::clicked, a, &QAction::trigger);
        toolButtons_.emplace_back(b, a);
        h->addWidget(b);
        return b;
    };
    button("btnSave", "ActSave");
    button("btnOpen", "ActOpen");
    h->addWidget(Separator(row));
    btnDelete_ = button("btnDelete", "ActDeleteObj");
    btnUndo_ = button("btnUndo", "ActUndo");
    h->addWidget(Separator(row));
    button("btnAddText", "ActAddText");
    button("btnAddImage", "ActAddImage");
    button("btnBlurRect", "ActAddBlurRectangle");
    button("btnBlurRound", "ActAddBlurRound");
    button("btnRect", "ActAddRect");
    button("btnEllipse", "ActAddCircle");
    button("btnLine", "ActAddLine");
    button("btnArrow", "ActAddArrow");
    h->addWidget(Separator(row));
    button("btnPop1", "ActAddRoundPop");
    button("btnSpeakPop", "ActAddRectPop");
    button("btnPop2", "ActAddCloudPop");
    button("btnPopStar", "ActAddStarPop");
    button("btnPopFont", "ActAddSymbol");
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
    trackScale_->setRange(5, 10);
    trackScale_->setPageStep(1);
    trackScale_->setTickPosition(QSlider::TicksBelow);
    trackScale_->setTickInterval(1);
    trackScale_->setFixedWidth(120);
    connect(trackScale_, &QSlider::valueChanged, this, [this] { ZoomChanged(); });
    txtInfo_ = new QLabel(bar);
    txtInfo_->setObjectName("txtInfo");
    txtInfo_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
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
    connect(btnUndoFilter_, &QToolButton::clicked, this, [this] {
        if (!cropMode_) UndoLastEdit();
    });
    connect(btnResetFilter_, &QToolButton::clicked, this, [this] {
        if (!cropMode_) ResetAll();
    });
    fv->addLayout(fb);

    // Pictures: the combo above the list of cells.
    tabAddPic_ = new QWidget(pages);
    tabAddPic_->setObjectName("tabAddPic");
    auto* pv = new QVBoxLayout(tabAddPic_);
    pv->setContentsMargins(4, 6, 4, 4);
    pv->setSpacing(6);
    cmbAddPicture_ = new QComboBox(tabAddPic_);
    cmbAddPicture_->setObjectName("cmbAddPicture");
    cmbAddPicture_->setMaxVisibleItems(24);
    listPictures_ = new QListWidget(tabAddPic_);
    listPictures_->setObjectName("listPictures");
    listPictures_->setViewMode(QListView::IconMode);
    listPictures_->setMovement(QListView::Static);
    listPictures_->setResizeMode(QListView::Adjust);
    listPictures_->setUniformItemSizes(true);
    listPictures_->setSelectionMode(QAbstractItemView::SingleSelection);
    listPictures_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listPictures_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    listPictures_->setDragEnabled(false);
    listPictures_->setSpacing(0);
    listPictures_->viewport()->installEventFilter(this);
    connect(cmbAddPicture_, &QComboBox::activated, this, [this](int i) { ChoosePictureList(i); });
    connect(listPictures_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { AddPictureCell(item); });
    pv->addWidget(cmbAddPicture_);
    pv->addWidget(listPictures_, 1);

    // Compare: the picture as opened above the current one.
    tabHistory_ = new QWidget(pages);
    tabHistory_->setObjectName("TabHistory");
    auto* hv = new QVBoxLayout(tabHistory_);
    hv->setContentsMargins(6, 4, 6, 6);
    hv->setSpacing(2);
    lblOrgImage_ = new QLabel(tabHistory_);
    lblOrgImage_->setObjectName("lblOrgImage");
    imgSource_ = new TThumbnailBox(tabHistory_);
    imgSource_->setObjectName("imgSource");
    lblCurrentImage_ = new QLabel(tabHistory_);
    lblCurrentImage_->setObjectName("lblCurrentImage");
    imgCurrent_ = new TThumbnailBox(tabHistory_);
    imgCurrent_->setObjectName("imgCurrent");
    hv->addWidget(lblOrgImage_);
    hv->addWidget(imgSource_, 1);
    hv->addSpacing(6);
    hv->addWidget(lblCurrentImage_);
    hv->addWidget(imgCurrent_, 1);

    pages->addTab(tabImgFilter_, QString());
    pages->addTab(tabAddPic_, QString());
    pages->addTab(tabHistory_, QString());

    // Thumbnails follow the picture, folded into one update per burst of changes
    // (a preview dialog may change the picture many times a second).
    thumbTimer_ = new QTimer(this);
    thumbTimer_->setSingleShot(true);
    thumbTimer_->setInterval(60);
    connect(thumbTimer_, &QTimer::timeout, this, [this] { UpdateThumbnails(); });
    return pages;
}

// --- texts and states --------------------------------------------------------------

void TfrmPicDesigner::SetTexts() {
    for (auto& [a, spec] : act_->all) {
        const QString caption = spec.caption ? Q(*spec.caption) : QString(spec.fixedCaption);
        a->setText(caption);
        a->setIconText(caption);
        QString tip = caption;
        if (!a->shortcut().isEmpty())
            tip += "  (" + a->shortcut().toString(QKeySequence::NativeText) + ")";
        a->setToolTip(tip);
    }
    for (auto& [menu, caption] : act_->menuCaptions)
        menu->setTitle(Q(*caption));
    for (auto& [button, action] : toolButtons_)
        button->setToolTip(action->toolTip());
    // The tool row's delete button is the object command "Delete".
    btnDelete_->setToolTip(Q(lang::BTN_REMOVE));
    btnUndo_->setToolTip(Q(lang::BTN_UNDO_CHANGES));
    btnMergeAll_->setText(Q(lang::BTN_MERGE_LAYERS));
    btnBringToFront_->setText(Q(lang::BTN_BRING_FRONT));
    btnSendToBack_->setText(Q(lang::BTN_SEND_BACK));
    btnUndoFilter_->setText(Q(lang::BTN_UNDO));
    btnResetFilter_->setText(Q(lang::BTN_RESET));
    pageRight_->setTabText(0, Q(lang::BTN_IMG_FILTER));
    pageRight_->setTabText(1, Q(lang::STR_ADD_PICS));
    pageRight_->setTabText(2, Q(lang::LBL_COMPARE));
    lblOrgImage_->setText(Q(lang::LBL_BEFORE));
    lblCurrentImage_->setText(Q(lang::LBL_CURRENT_PHOTO));
    if (cmbAddPicture_->count() > 0) cmbAddPicture_->setItemText(0, Q(lang::BTN_ADD_symbol));
    if (btnCropOk_) btnCropOk_->SetText(lang::BTN_CROP);
    if (btnCropCancel_) btnCropCancel_->SetText(lang::BTN_CANCEL);
    if (styleRows_) styleRows_->SetTexts();
    UpdateZoomLabel();
    UpdateEmptyHint();
}

void TfrmPicDesigner::UpdateCommandStates() {
    const TEditorExtensions& ext = EditorExtensions();
    const bool hasChildren = !Objects().empty();
    const bool hasHistory = history_ && !history_->Empty();
    for (auto& [a, spec] : act_->all) {
        bool enabled = !cropMode_;
        if (spec.command) enabled = enabled && ext.Has(*spec.command);
        a->setEnabled(enabled);
    }
    const bool live = !cropMode_;
    Action("ActUndo")->setEnabled(live && hasHistory);
    Action("ActMergeLayers")->setEnabled(live && hasChildren);
    Action("ActNew")->setEnabled(live && bool(ext.dialogs.chooseBackground));
    Action("ActAddSymbol")->setEnabled(live && bool(ext.dialogs.chooseSymbol));
    for (QMenu* m : act_->menus)
        m->menuAction()->setEnabled(live);
    for (auto& [button, action] : toolButtons_)
        button->setEnabled(action->isEnabled());
    btnMergeAll_->setEnabled(Action("ActMergeLayers")->isEnabled());
    btnUndoFilter_->setEnabled(live && hasHistory);
    btnResetFilter_->setEnabled(live);
    vgToolbar_->setEnabled(live);
    vgSceneBottom_->setEnabled(live);
    pageRight_->setEnabled(live);
    // Selection-bound buttons follow the selection.
    TSceneObject* s = Selected();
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
    vgToolbar_->setFixedHeight(38 + (property ? 26 : 0) + (effect ? 26 : 0));
}

void TfrmPicDesigner::SetStatusText(const QString& text) {
    txtInfo_->setText(text);
}

void TfrmPicDesigner::SelectionChanged(TSceneObject* s) {
    if (styleRows_) styleRows_->Sync(s);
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
    if (!shownOnce_) {
        shownOnce_ = true;
        Select(editorStore_);
    }
}

void TfrmPicDesigner::closeEvent(QCloseEvent* event) {
    if (HasUnsavedWork() && !prompts_.query(this, lang::STR_SAVE_PIC_QUERY)) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace pixmora
