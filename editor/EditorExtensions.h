#pragma once
// How windows built outside the editor core plug into the picture editor.
//
// The editor's menus list every command from the start. A command whose window is
// not installed here stays disabled; installing it enables the menu item. Dialogs
// the editor itself drives (the background dialog of New, the resize dialog for
// large pictures, the text and shape dialogs, the symbol list) are hooks with the
// data they exchange.
//
// Installing: write the window and a runner in editor/, then add one line to the
// matching function in EditorExtensionTable.cpp. Runners get the editor and use its
// contract (TfrmPicDesigner.h): RunPreviewDialog for adjustment and filter dialogs,
// RunWorkImageDialog for the beautify dialogs, PrepareEdit / UndoLastEdit /
// OnPreview for anything else.
#include "Color32.h"
#include "SceneBitmap.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

class QWidget;

namespace pixmora {

class TfrmPicDesigner;
class TTextObject;
class TSceneShape;

// Menu commands whose windows live outside the editor core.
enum class EditorCommand {
    ScreenCapture,
    Translate,
    PictureSelection,
    DrawObject,
    Resize,
    ImageFrame,
    HueSaturation,
    ColorBalance,
    Curves,
    Levels,
    BrightnessContrast,
    FillLight,
    SoftFocus,
    FocusPaint,
    DesaturationPaint,
    MosaicPaint,
    ScrawlPaint,
    ImageWarp,
    SkinPolish,
    SkinWhite,
    Pencil,
    Emboss,
    AddNoise,
    Antialias,
    SplitBlur,
    MotionBlur,
};

using TEditorCommandRunner = std::function<void(TfrmPicDesigner& editor)>;

// What the background dialog of New hands back after OK.
struct TNewPictureChoice {
    enum class Fill { None, Color, Picture };
    Fill fill = Fill::Color;
    double width = 800;
    double height = 500;
    TColor32 color = 0xFFFFFFFFu; // used opaque
    TSceneBitmap picture;         // tiled from the top-left corner
};

struct TEditorDialogs {
    // The background dialog preset to width × height; nothing unless it ends with OK.
    std::function<std::optional<TNewPictureChoice>(QWidget* owner, int width, int height)>
        chooseBackground;
    // The resize dialog for a picture wider or higher than 1024 pixels: true with the
    // dialog's picture in `picture` when it ends with OK, false otherwise.
    std::function<bool(QWidget* owner, TSceneBitmap& picture)> resizeLargePicture;
    // The change-text dialog for a text object of the editor.
    std::function<void(TfrmPicDesigner& editor, TTextObject& text)> editText;
    // The shape property dialog for a shape (text included) of the editor.
    std::function<void(TfrmPicDesigner& editor, TSceneShape& shape)> editShape;
    // The symbol list: the chosen cell's path data, nothing when cancelled.
    std::function<std::optional<std::string>(QWidget* owner)> chooseSymbol;
    // The download window of the online packs: fetches `sourcePath` from the asset
    // server into `targetFile`; true only when it ends with OK.
    std::function<bool(QWidget* owner, const std::string& sourcePath,
                       const std::string& targetFile)>
        downloadPack;
};

struct TEditorExtensions {
    TEditorDialogs dialogs;
    // Fills the art-filter list area `host` once, when the editor window is created.
    std::function<void(TfrmPicDesigner& editor, QWidget* host)> fillEffectList;
    std::map<EditorCommand, TEditorCommandRunner> commands;

    bool Has(EditorCommand c) const {
        auto it = commands.find(c);
        return it != commands.end() && it->second;
    }
};

// The process-wide table, filled by InstallEditorExtensions on first use. Tests may
// change it before they build an editor window.
TEditorExtensions& EditorExtensions();

// Defined in EditorExtensionTable.cpp: the one place that lists installed windows.
void InstallEditorExtensions(TEditorExtensions& table);

} // namespace pixmora
