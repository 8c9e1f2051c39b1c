// The rows of the editor's commands. Order within a menu is the order here.
#include "EditorCommandTable.h"

#include "EditorHost.h"
#include "Language.h"
#include "SceneShapes.h"

#include <algorithm>

namespace pixmora {

// Builds the list once, on the first call, and hands back the same vector every time after. Each
// entry joins a menu value, the menu's object name and the address of its caption string, and
// menus keep the order given here.
const std::vector<TEditorMenuSpec>& EditorMenus() {
    using M = TEditorMenu;
    static const std::vector<TEditorMenuSpec> menus = {
        {M::File, "mnuFile", &lang::BTN_FILE},
        {M::Edit, "mnuEdit", &lang::BTN_EDIT},
        {M::Add, "mnuAdd", &lang::BTN_ADD_OBJECTS},
        {M::Adjust, "mnuAdjust", &lang::BTN_ADJUST_IMAGE},
        {M::Beautify, "mnuBeautify", &lang::BTN_BEAUTIFY},
        {M::Filter, "mnuFilter", &lang::BTN_FILTER},
        {M::Help, "mnuHelp", &lang::BTN_HELP},
    };
    return menus;
}

// One string shared by every caller for the life of the program, since it is a function-local
// static. The paste row's contextWhen reads it, and an empty string hides Paste in the canvas
// menu.
std::string& ObjectClipboardText() {
    static std::string text;
    return text;
}

namespace {

using M = TEditorMenu;
using E = EditorIcon;
using C = TContextTarget;

// Keeps only the address of `caption`, not a copy. The string passed must outlive the row, so a
// temporary here would leave captionKey dangling. The shortcut and icon are optional and stay
// empty when left out.
TEditorCommandRow Row(std::string action, const std::string& caption, TEditorMenu menu,
                      std::optional<EditorIcon> icon = {}, QKeySequence shortcut = {}) {
    TEditorCommandRow r;
    r.action = std::move(action);
    r.captionKey = &caption;
    r.menu = menu;
    r.icon = icon;
    r.shortcut = shortcut;
    return r;
}

// Sets fixedCaption instead of captionKey, so the row carries a plain literal rather than a
// reference into the lang strings. These rows take no shortcut.
TEditorCommandRow Fixed(std::string action, const char* caption, TEditorMenu menu,
                        std::optional<EditorIcon> icon = {}) {
    TEditorCommandRow r;
    r.action = std::move(action);
    r.fixedCaption = caption;
    r.menu = menu;
    r.icon = icon;
    return r;
}

// Returns the same row it was given, so Tool, Context and Separated can be wrapped around one
// another in any order around a single add() call.
TEditorCommandRow& Tool(TEditorCommandRow& r, const char* button, int slot) {
    r.toolButton = button;
    r.toolSlot = slot;
    return r;
}

// Places the row in the context menu of `target` at `slot`. `caption` is an optional second
// caption for that menu and stays null when none is given.
TEditorCommandRow& Context(TEditorCommandRow& r, TContextTarget target, int slot,
                           const std::string* caption = nullptr) {
    r.context = target;
    r.contextSlot = slot;
    r.contextCaption = caption;
    return r;
}

// Marks the row so that a separator comes before it in its menu.
TEditorCommandRow& Separated(TEditorCommandRow& r) {
    r.separatorBefore = true;
    return r;
}

} // namespace

// Builds a fresh vector on every call. The reference that add() returns points at rows.back(), and
// the next push_back may reallocate. So every helper and every assignment to a row has to finish
// before the next add(), as the braced blocks below do.
std::vector<TEditorCommandRow> EditorCommandRows() {
    const auto ctrl = Qt::CTRL;
    const auto ctrlAlt = Qt::CTRL | Qt::ALT;
    std::vector<TEditorCommandRow> rows;
    auto add = [&](TEditorCommandRow r) -> TEditorCommandRow& {
        rows.push_back(std::move(r));
        return rows.back();
    };

    // File
    add(Row("ActNew", lang::BTN_NEW_IMAGE, M::File, E::NewImage, ctrl | Qt::Key_N));
    // Open takes three roles here. It is in the File menu with Ctrl+O, it is toolbar button
    // btnOpen at slot 11, and it is slot 2 of the canvas context menu under the STR_EDIT_PIC
    // caption.
    Context(Tool(add(Row("ActOpen", lang::STR_OPEN_PIC, M::File, E::Open, ctrl | Qt::Key_O)),
                 "btnOpen", 11),
            C::Canvas, 2, &lang::STR_EDIT_PIC);
    Tool(add(Row("ActSave", lang::STR_SAVE_PIC, M::File, E::Save, ctrl | Qt::Key_S)), "btnSave",
         10);
    Separated(add(Row("ActScreenCapture", lang::BTN_SCREEN_CAPTURE, M::File, E::ScreenCapture,
                      ctrlAlt | Qt::Key_S)));
    add(Fixed("ActPhotoCollage", "Photo Collage", M::File, E::Collage));
    Separated(add(Row("ActExit", lang::BTN_QUIT, M::File, E::Exit)));

    // Edit
    add(Row("ActResetAll", lang::BTN_RESET, M::Edit, E::Reset, ctrlAlt | Qt::Key_Z));
    {
        TEditorCommandRow& undo =
            add(Row("ActUndo", lang::BTN_UNDO_CHANGES, M::Edit, E::Undo, ctrl | Qt::Key_Z));
        Tool(undo, "btnUndo", 21);
        Context(undo, C::Canvas, 1);
        // Undo is enabled only while the host's document can undo. contextWhen repeats the same
        // test for the canvas menu and ignores the object it is given.
        undo.enabled = [](TEditorHost& host) { return host.Document().CanUndo(); };
        undo.contextWhen = [](TEditorHost& host, TSceneObject&) {
            return host.Document().CanUndo();
        };
    }
    // Delete is bound to the bare Delete key with no modifier. It also appears in the object
    // context menu at slot 5 with the BTN_REMOVE caption.
    Context(Tool(Separated(add(Row("ActDeleteObj", lang::BTN_DEL_SELECTED, M::Edit, E::Delete,
                                   Qt::Key_Delete))),
                 "btnDelete", 20),
            C::Object, 5, &lang::BTN_REMOVE);
    Context(add(Row("ActCopyObj", lang::BTN_COPY, M::Edit, E::Copy, ctrl | Qt::Key_C)), C::Object,
            3);
    {
        TEditorCommandRow& paste =
            add(Row("ActPasteObj", lang::BTN_PASTE, M::Edit, E::Paste, ctrl | Qt::Key_V));
        Context(paste, C::Canvas, 3);
        // Paste shows in the canvas menu only once something has put text into
        // ObjectClipboardText.
        paste.contextWhen = [](TEditorHost&, TSceneObject&) {
            return !ObjectClipboardText().empty();
        };
    }
    Context(add(Row("ActDuplicate", lang::BTN_DUPLICATE, M::Edit, E::Duplicate)), C::Object, 4);
    Context(Separated(add(Row("ActBringToFront", lang::BTN_BRING_FRONT, M::Edit, E::BringToFront,
                              ctrl | Qt::Key_F))),
            C::Object, 2);
    Context(
        add(Row("ActSendToBack", lang::BTN_SEND_BACK, M::Edit, E::SendToBack, ctrl | Qt::Key_B)),
        C::Object, 1);
    Separated(add(Row("ActZoomOut", lang::STR_ZOOMOUT, M::Edit, E::ZoomOut, ctrl | Qt::Key_F1)));
    add(Row("ActZoomIn", lang::STR_ZOOMIN, M::Edit, E::ZoomIn, ctrl | Qt::Key_F2));
    {
        TEditorCommandRow& merge = Separated(add(
            Row("ActMergeLayers", lang::BTN_MERGE_LAYERS, M::Edit, E::Merge, ctrl | Qt::Key_M)));
        // Merge Layers is enabled only while the host reports that it holds objects.
        merge.enabled = [](TEditorHost& host) { return host.HasObjects(); };
    }
    add(Row("ActSelection", lang::STR_PIC_SELECTION, M::Edit, E::Selection));
    add(Row("ActCropImage", lang::BTN_CROP, M::Edit, E::Crop, ctrlAlt | Qt::Key_C));
    Separated(add(Row("ActRotate90", lang::BTN_ROTATE_RIGHT, M::Edit, E::RotateRight)));
    add(Row("ActRotateMinus90", lang::BTN_ROTATE_LEFT, M::Edit, E::RotateLeft));
    add(Row("ActFlipVertical", lang::BTN_FLIP_V, M::Edit, E::FlipVertical, ctrlAlt | Qt::Key_V));
    add(Row("ActFlipHorizontal", lang::BTN_FLIP_H, M::Edit, E::FlipHorizontal,
            ctrlAlt | Qt::Key_H));

    // Add
    Tool(add(Row("ActAddText", lang::BTN_ADD_TEXT, M::Add, E::AddText)), "btnAddText", 30);
    Tool(add(Row("ActAddImage", lang::BTN_ADD_IMAGE, M::Add, E::AddImage)), "btnAddImage", 31);
    Tool(add(Row("ActAddBlurRectangle", lang::BTN_ADD_BLUR_RECT, M::Add, E::BlurRect)),
         "btnBlurRect", 32);
    Tool(add(Row("ActAddBlurRound", lang::BTN_ADD_BLUE_ROUND, M::Add, E::BlurRound)),
         "btnBlurRound", 33);
    Tool(add(Row("ActAddRect", lang::BTN_ADD_RECT, M::Add, E::Rect)), "btnRect", 34);
    Tool(add(Row("ActAddCircle", lang::BTN_ADD_Ellipse, M::Add, E::Ellipse)), "btnEllipse", 35);
    Tool(add(Row("ActAddLine", lang::BTN_ADD_LINE, M::Add, E::Line)), "btnLine", 36);
    Tool(add(Row("ActAddArrow", lang::BTN_ADD_ARROW, M::Add, E::Arrow)), "btnArrow", 37);
    Tool(add(Row("ActAddRoundPop", lang::BTN_ADD_SPEAK_POP, M::Add, E::RoundPop)), "btnPop1", 40);
    Tool(add(Row("ActAddRectPop", lang::BTN_ADD_RECT_POP, M::Add, E::RectPop)), "btnSpeakPop", 41);
    Tool(add(Row("ActAddCloudPop", lang::BTN_ADD_CLOUD_POP, M::Add, E::CloudPop)), "btnPop2", 42);
    Tool(add(Row("ActAddStarPop", lang::BTN_ADD_STAR_POP, M::Add, E::StarPop)), "btnPopStar", 43);
    Tool(add(Row("ActAddSymbol", lang::BTN_ADD_symbol, M::Add, E::Symbol)), "btnPopFont", 44);
    // Draw Object closes the Add menu, behind a separator. The add-object rows above it each also
    // get a toolbar slot, from 30 to 37 and then from 40 to 44.
    Separated(add(Row("ActDrawObject", lang::STR_SPEICAL_OBJ, M::Add, E::DrawObject)));

    // Adjust
    add(Row("ActResize", lang::BTN_RESIZE, M::Adjust, E::Resize));
    add(Row("ActImageBolder", lang::BTN_IMAGE_BOLDER, M::Adjust, E::Frame));
    add(Row("ActAddShadow", lang::BTN_ADD_SHADOW, M::Adjust, E::Shadow));
    Separated(add(Row("ActHue", lang::BTN_HUE, M::Adjust)));
    add(Row("ActColorBalance", lang::BTN_COLOR_BLANCE, M::Adjust));
    add(Row("ActCurves", lang::BTN_CURVES_TOOL, M::Adjust));
    add(Row("ActLevels", lang::BTN_INDEXS_TOOL, M::Adjust));
    add(Row("ActBrightness", lang::BTN_BRIGHT, M::Adjust));
    add(Row("ActInvert", lang::BTN_INVERT, M::Adjust, E::Invert));

    // Beautify
    add(Row("actLight", lang::STR_FILL_LIGHT, M::Beautify));
    add(Row("ActSoftFocus", lang::STR_SOFT_FOCUS, M::Beautify));
    add(Row("ActFocusPaint", lang::STR_FOCUS_PAINT, M::Beautify));
    add(Row("ActDesaturationPaint", lang::STR_COLOR_PAINT, M::Beautify));
    add(Row("ActMosaicPaint", lang::STR_Mosaic_PAINT, M::Beautify));
    add(Row("ActScrawlPaint", lang::STR_Scrawl_PAINT, M::Beautify));
    add(Row("ActImageWarp", lang::BTN_IMAGE_WRAP, M::Beautify));
    add(Row("ActSkinPolish", lang::STR_SKIN_POLISH, M::Beautify));
    add(Row("ActSkinWhite", lang::BTN_CHANGE_SKIN, M::Beautify));

    // Filter
    add(Row("ActPencil", lang::BTN_PENCIL_TOOL, M::Filter));
    add(Row("ActEmboss", lang::BTN_EMBOSS_TOOL, M::Filter));
    add(Row("ActAddNoise", lang::BTN_ADD_NOISE, M::Filter));
    add(Row("ActAntialias", lang::BTN_ANTI_ALIAS, M::Filter));
    add(Row("ActSplitBlur", lang::BTN_SPLIT_BLUR, M::Filter));
    add(Row("ActMotionBlur", lang::BTN_MOTION_BLUR, M::Filter));

    // Help
    add(Row("ActAbout", lang::BTN_ABOUT, M::Help, E::Help));
    add(Row("ActFollowUs", lang::BTN_LIKE_US, M::Help, E::Web));
    add(Fixed("ActVisitWebsite", "Visit Product Website", M::Help, E::Web));
    Separated(add(Fixed("ActTranslate", "Translate", M::Help, E::Translate)));

    // Only in the context menu of an object: the text and shape dialogs.
    {
        // M::None keeps these two rows out of every menu-bar menu. The font row is offered only
        // when the clicked object converts to a TTextObject through As.
        TEditorCommandRow& font = add(Row("ActTextFont", lang::BTN_TEXT_FONT, M::None));
        Context(font, C::Object, 11);
        font.contextWhen = [](TEditorHost&, TSceneObject& target) {
            return target.As<TTextObject>() != nullptr;
        };
        // The property row takes object slot 12. It shows only for objects that are a TSceneShape.
        TEditorCommandRow& property = add(Row("ActShapeProperty", lang::BTN_PROPERTY, M::None));
        Context(property, C::Object, 12);
        property.contextWhen = [](TEditorHost&, TSceneObject& target) {
            return target.As<TSceneShape>() != nullptr;
        };
    }
    return rows;
}

// A linear search by action name that returns the first match when names repeat. It gives nullptr
// when no row has the name.
TEditorCommandRow* TEditorCommandTable::Find(std::string_view action) {
    auto it = std::find_if(rows.begin(), rows.end(),
                           [&](const TEditorCommandRow& r) { return r.action == action; });
    return it == rows.end() ? nullptr : &*it;
}

const TEditorCommandRow* TEditorCommandTable::Find(std::string_view action) const {
    // Reuses the non-const search through const_cast. The result goes back as a const pointer, and
    // the search changes nothing.
    return const_cast<TEditorCommandTable*>(this)->Find(action);
}

// A name with no row goes into unknown_ and the call returns false. Otherwise the runner replaces
// whatever runner the row held before.
bool TEditorCommandTable::Register(std::string_view action, TEditorCommandRunner run) {
    TEditorCommandRow* row = Find(action);
    if (!row) {
        unknown_.emplace_back(action);
        return false;
    }
    row->run = std::move(run);
    return true;
}

// True only when the row exists and a runner has been registered for it. The table alone gives a
// row with an empty run.
bool TEditorCommandTable::Has(std::string_view action) const {
    const TEditorCommandRow* row = Find(action);
    return row && row->run;
}

// The rows are filled before InstallEditorExtensions receives the table, so any action it looks up
// by name is already there. The table is returned by value.
TEditorCommandTable DefaultEditorCommandTable() {
    TEditorCommandTable table;
    table.rows = EditorCommandRows();
    InstallEditorExtensions(table);
    return table;
}

} // namespace pixmora
