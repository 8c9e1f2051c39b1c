// The windows installed into the picture editor. Each group has its own function so
// that windows added side by side land in different places of this file.
#include "EditorExtensions.h"

#include "AdjustmentDialogs.h"
#include "BrushDialogRunners.h"
#include "EditorDialogRunners.h"
#include "EffectList.h"

#include <QLayout>

namespace pixmora {

namespace {

// Screen capture, picture selection, draw object, translator.
void InstallToolWindows(TEditorExtensions& table) {
    (void)table;
}

// Background, resize, frame, change-text, shape property and symbol list dialogs,
// and the online pack download window.
void InstallEditorDialogs(TEditorExtensions& table) {
    table.dialogs.chooseBackground = ChooseNewPictureBackground;
    table.dialogs.resizeLargePicture = ResizeLargePicture;
    table.commands[EditorCommand::Resize] = RunResizeCommand;
    table.commands[EditorCommand::ImageFrame] = RunImageFrameCommand;
    table.dialogs.editText = EditTextObject;
    table.dialogs.editShape = EditShapeObject;
    table.dialogs.chooseSymbol = ChooseSymbolPath;
}

// Hue/saturation, colour balance, curves, levels, brightness/contrast.
void InstallAdjustmentDialogs(TEditorExtensions& table) {
    InstallAdjustmentDialogRunners(table);
}

// Pencil, emboss, add noise, antialias, split blur, motion blur.
void InstallFilterDialogs(TEditorExtensions& table) {
    (void)table;
}

// Fill light, soft focus, the paint brushes, image warp, skin polish and whitening.
void InstallBeautifyDialogs(TEditorExtensions& table) {
    (void)table;
    InstallBrushDialogRunners(table);
}

} // namespace

// The art-filter list on the first page.
static void InstallEffectList(TEditorExtensions& table) {
    table.fillEffectList = [](TfrmPicDesigner& editor, QWidget* host) {
        auto* list = new TEffectList(editor, host);
        host->layout()->addWidget(list);
        list->FillEffectList();
    };
}

void InstallEditorExtensions(TEditorExtensions& table) {
    InstallEffectList(table);
    InstallToolWindows(table);
    InstallEditorDialogs(table);
    InstallAdjustmentDialogs(table);
    InstallFilterDialogs(table);
    InstallBeautifyDialogs(table);
}

TEditorExtensions& EditorExtensions() {
    static TEditorExtensions table = [] {
        TEditorExtensions t;
        InstallEditorExtensions(t);
        return t;
    }();
    return table;
}

} // namespace pixmora
