#include "AdjustmentDialogs.h"

#include "EditorHost.h"
#include "TfrmBrightnessDlg.h"
#include "TfrmColorBalance.h"
#include "TfrmCurvesDlg.h"
#include "TfrmGimpLevelsTool.h"
#include "TfrmHueSaturation.h"

#include <QPointer>

namespace pixmora {

namespace {

// A modal dialog over a copy of the picture; OK keeps what it previewed, anything
// else puts the snapshot back.
template <class Dialog> TEditorCommandRunner ModalRunner() {
    return [](TEditorHost& host) {
        host.Document().RunPreviewDialog(
            [&host](const TBitmap32& source, const TPicDocument::TPreview& preview) {
                Dialog dialog(source, preview, host.DialogParent());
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

void RunLevels(TEditorHost& host) {
    if (!host.PrepareEdit()) return;
    QWidget* editor = host.DialogParent();
    auto* keeper = editor->findChild<TLevelsWindowKeeper*>("levelsWindowKeeper");
    if (!keeper) keeper = new TLevelsWindowKeeper(editor);
    if (!keeper->window) {
        keeper->window = new TfrmGimpLevelsTool;
        keeper->window->setAttribute(Qt::WA_DeleteOnClose);
    }
    TBitmap32 source;
    host.RootBitmap().AssignTo(source);
    // The document lives as long as the editor, and the keeper dies before it.
    TPicDocument* target = &host.Document();
    keeper->window->Open(source,
                         [target](const TBitmap32* picture) { target->OnPreview(picture); });
}

} // namespace

void InstallAdjustmentDialogRunners(TEditorCommandTable& table) {
    table.Register("ActLevels", RunLevels);
    table.Register("ActCurves", ModalRunner<TfrmCurvesDlg>());
    table.Register("ActColorBalance", ModalRunner<TfrmColorBalance>());
    table.Register("ActHue", ModalRunner<TfrmHueSaturation>());
    table.Register("ActBrightness", ModalRunner<TfrmBrightnessDlg>());
}

} // namespace pixmora
