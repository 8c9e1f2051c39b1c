#include "AdjustmentDialogs.h"

#include "TfrmBrightnessDlg.h"
#include "TfrmColorBalance.h"
#include "TfrmCurvesDlg.h"
#include "TfrmGimpLevelsTool.h"
#include "TfrmHueSaturation.h"
#include "TfrmPicDesigner.h"

#include <QPointer>

namespace pixmora {

namespace {

// A modal dialog over a copy of the picture; OK keeps what it previewed, anything
// else puts the snapshot back.
template <class Dialog> TEditorCommandRunner ModalRunner() {
    return [](TfrmPicDesigner& editor) {
        editor.RunPreviewDialog([&editor](const TBitmap32& source,
                                          const std::function<void(const TBitmap32&)>& preview) {
            Dialog dialog(source, preview, &editor);
            return dialog.exec() == QDialog::Accepted;
        });
    };
}

// The editor's one levels window. It is its own top-level window (so the editor's
// teardown never deletes it while the editor is half gone); this child of the editor
// takes it down first, after cutting it off from the editor.
class TLevelsWindowKeeper : public QObject {
public:
    explicit TLevelsWindowKeeper(QObject* editor) : QObject(editor) {
        setObjectName("levelsWindowKeeper");
    }
    ~TLevelsWindowKeeper() override {
        if (window) {
            window->Disarm();
            delete window;
        }
    }
    QPointer<TfrmGimpLevelsTool> window;
};

void RunLevels(TfrmPicDesigner& editor) {
    if (!editor.PrepareEdit()) return;
    auto* keeper = editor.findChild<TLevelsWindowKeeper*>("levelsWindowKeeper");
    if (!keeper) keeper = new TLevelsWindowKeeper(&editor);
    if (!keeper->window) {
        keeper->window = new TfrmGimpLevelsTool;
        keeper->window->setAttribute(Qt::WA_DeleteOnClose);
    }
    TBitmap32 source;
    editor.RootBitmap().AssignTo(source);
    TfrmPicDesigner* target = &editor;
    keeper->window->Open(source,
                         [target](const TBitmap32* picture) { target->OnPreview(picture); });
}

} // namespace

void InstallAdjustmentDialogRunners(TEditorExtensions& table) {
    table.commands[EditorCommand::Levels] = RunLevels;
    table.commands[EditorCommand::Curves] = ModalRunner<TfrmCurvesDlg>();
    table.commands[EditorCommand::ColorBalance] = ModalRunner<TfrmColorBalance>();
    table.commands[EditorCommand::HueSaturation] = ModalRunner<TfrmHueSaturation>();
    table.commands[EditorCommand::BrightnessContrast] = ModalRunner<TfrmBrightnessDlg>();
}

} // namespace pixmora
