#pragma once
// The picture editor's one command table: a row per command with everything the
// window needs to show and run it (action name, caption, shortcut, icon, menu place,
// tool-row and context-menu places, runner, enabled rule). The window generates its
// menus, its tool row and its context menus from the rows.
//
// Adding a command whose row exists (every menu item of the editor has one): write the
// runner against TEditorHost and register it by action name, one line in
// EditorExtensionTable.cpp:
//
//     table.Register("ActPencil", RunPencilDialog);
//
// A name without a row is recorded in UnknownActions() (a test fails on it; the
// program starts anyway). A row without a runner shows its menu item disabled.
//
// The window takes its table in its constructor; tests build their own with
// DefaultEditorCommandTable() and change it freely.
#include "Color32.h"
#include "Icons.h"
#include "SceneBitmap.h"

#include <QKeySequence>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace pixmora {

class TEditorHost;
class TSceneObject;
class TSceneShape;
class TTextObject;

using TEditorCommandRunner = std::function<void(TEditorHost& host)>;

// The menus of the menu bar, left to right.
enum class TEditorMenu { None, File, Edit, Add, Adjust, Beautify, Filter, Help };

struct TEditorMenuSpec {
    TEditorMenu menu;
    const char* objectName;     // "mnuFile"
    const std::string* caption; // language string
};
// The seven menus of the bar, in order.
const std::vector<TEditorMenuSpec>& EditorMenus();

// Which objects a context-menu item is offered for.
enum class TContextTarget { None, Canvas, Object };

struct TEditorCommandRow {
    // The QAction's object name, unique in the table ("ActHue").
    std::string action;
    // The caption: a language string, or a fixed text when `captionKey` is null.
    const std::string* captionKey = nullptr;
    const char* fixedCaption = nullptr;
    QKeySequence shortcut;
    std::optional<EditorIcon> icon;

    // Menu place: the menu, in table order; a separator before the item.
    TEditorMenu menu = TEditorMenu::None;
    bool separatorBefore = false;

    // Tool-row place: the button's object name and its slot (tens are groups, with a
    // separator between groups); no button without a name.
    const char* toolButton = nullptr;
    int toolSlot = 0;

    // Context-menu place: for which objects, the slot (order; tens are groups as in
    // the tool row), its caption when it differs from the menu's, and when it is
    // offered (always when empty).
    TContextTarget context = TContextTarget::None;
    int contextSlot = 0;
    const std::string* contextCaption = nullptr;
    std::function<bool(TEditorHost& host, TSceneObject& target)> contextWhen;

    // What it runs; empty: not installed, shown disabled.
    TEditorCommandRunner run;
    // When it is enabled besides being installed (always when empty). Every command is
    // disabled while the crop tool is on.
    std::function<bool(TEditorHost& host)> enabled;
};

// What the background dialog of New hands back after OK.
struct TNewPictureChoice {
    enum class Fill { None, Color, Picture };
    Fill fill = Fill::Color;
    double width = 800;
    double height = 500;
    TColor32 color = 0xFFFFFFFFu; // used opaque
    TSceneBitmap picture;         // tiled from the top-left corner
};

// Dialogs the editor drives itself, with the data they exchange.
struct TEditorDialogs {
    // The background dialog preset to width × height; nothing unless it ends with OK.
    std::function<std::optional<TNewPictureChoice>(QWidget* owner, int width, int height)>
        chooseBackground;
    // The resize dialog for a picture wider or higher than 1024 pixels: true with the
    // dialog's picture in `picture` when it ends with OK, false otherwise.
    std::function<bool(QWidget* owner, TSceneBitmap& picture)> resizeLargePicture;
    // The change-text dialog for a text object of the editor.
    std::function<void(TEditorHost& host, TTextObject& text)> editText;
    // The shape property dialog for a shape (text included) of the editor.
    std::function<void(TEditorHost& host, TSceneShape& shape)> editShape;
    // The symbol list: the chosen cell's path data, nothing when cancelled.
    std::function<std::optional<std::string>(QWidget* owner)> chooseSymbol;
    // The download window of the online packs: fetches `sourcePath` from the asset
    // server into `targetFile`; true only when it ends with OK.
    std::function<bool(QWidget* owner, const std::string& sourcePath,
                       const std::string& targetFile)>
        downloadPack;
};

class TEditorCommandTable {
public:
    std::vector<TEditorCommandRow> rows;
    TEditorDialogs dialogs;
    // Fills the art-filter list area `host` once, when the editor window is created.
    std::function<void(TEditorHost& editor, QWidget* host)> fillEffectList;

    // The row of an action name; nullptr when there is none.
    TEditorCommandRow* Find(std::string_view action);
    const TEditorCommandRow* Find(std::string_view action) const;
    // Sets the runner of an existing row. False (and the name is remembered) when no
    // row has that name.
    bool Register(std::string_view action, TEditorCommandRunner run);
    // True when the row exists and has a runner.
    bool Has(std::string_view action) const;
    // Names given to Register that have no row.
    const std::vector<std::string>& UnknownActions() const { return unknown_; }

private:
    std::vector<std::string> unknown_;
};

// Every row of the editor, without runners.
std::vector<TEditorCommandRow> EditorCommandRows();

// The rows with every installed window registered (InstallEditorExtensions).
TEditorCommandTable DefaultEditorCommandTable();

// Defined in EditorExtensionTable.cpp: the one place that lists installed windows.
void InstallEditorExtensions(TEditorCommandTable& table);

} // namespace pixmora
