// The windows installed into the picture editor: each registers its runner against
// the row of its command (EditorCommandTable.cpp) by action name. Each group has its
// own function so that windows added side by side land in different places of this
// file.
#include "EditorCommandTable.h"

#include "AdjustmentDialogs.h"
#include "BrushDialogRunners.h"
#include "DownloadPack.h"
#include "DrawObjectWindow.h"
#include "EditorDialogRunners.h"
#include "EditorHost.h"
#include "EffectList.h"
#include "FilterDialogs.h"
#include "PicSelectionRunner.h"
#include "ScreenCaptureRunner.h"
#include "SoftFocusRunners.h"
#include "TfrmImageWarp.h"
#include "TfrmTranslate.h"

#include <QLayout>

namespace pixmora {

namespace {

// Screen capture, picture selection, draw object, translator.
void InstallToolWindows(TEditorCommandTable& table) {
    table.Register("ActScreenCapture", RunScreenCapture);
    table.Register("ActSelection", RunPictureSelection);
    table.Register("ActDrawObject", RunDrawObject);
    table.Register("ActTranslate", [](TEditorHost& host) {
        {
            TfrmTranslate window(host.DialogParent());
            window.exec();
        }
        ReloadLanguage(host.DialogParent()->window());
    });
}

// Background, resize, frame, change-text, shape property and symbol list dialogs,
// and the online pack download window.
void InstallEditorDialogs(TEditorCommandTable& table) {
    table.dialogs.chooseBackground = ChooseNewPictureBackground;
    table.dialogs.resizeLargePicture = ResizeLargePicture;
    table.Register("ActResize", RunResizeCommand);
    table.Register("ActImageBolder", RunImageFrameCommand);
    table.dialogs.editText = EditTextObject;
    table.dialogs.editShape = EditShapeObject;
    table.dialogs.chooseSymbol = ChooseSymbolPath;
    table.dialogs.downloadPack = DownloadPack;
}

// Hue/saturation, colour balance, curves, levels, brightness/contrast.
void InstallAdjustmentDialogs(TEditorCommandTable& table) {
    InstallAdjustmentDialogRunners(table);
}

// Pencil, emboss, add noise, antialias, split blur, motion blur.
void InstallFilterDialogs(TEditorCommandTable& table) {
    InstallFilterDialogRunners(table);
}

// Fill light, soft focus, the paint brushes, image warp, skin polish and whitening.
void InstallBeautifyDialogs(TEditorCommandTable& table) {
    (void)table;
    InstallBrushDialogRunners(table);
    InstallSoftFocusRunners(table);
    table.Register("ActImageWarp", RunImageWarp);
}

// The art-filter list on the first page.
void InstallEffectList(TEditorCommandTable& table) {
    table.fillEffectList = [](TEditorHost& editor, QWidget* host) {
        auto* list = new TEffectList(editor, host);
        host->layout()->addWidget(list);
        list->FillEffectList();
    };
}

} // namespace

void InstallEditorExtensions(TEditorCommandTable& table) {
    InstallEffectList(table);
    InstallToolWindows(table);
    InstallEditorDialogs(table);
    InstallAdjustmentDialogs(table);
    InstallFilterDialogs(table);
    InstallBeautifyDialogs(table);
}

} // namespace pixmora
