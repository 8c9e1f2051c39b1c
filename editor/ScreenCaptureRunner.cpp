/*
 * Connects the screen-capture overlay to the editor and runs it. CaptureServicesFor fills a
 * TCaptureServices with callbacks that reach the editor's document, dialogs, prompts and save
 * routine. The callbacks that capture `host` hold it by reference, so the services must not
 * outlive the host. RunScreenCapture hides the editor's window, grabs the screen and runs the
 * overlay modally with those services. A local guard shows the editor again on every way out, if
 * it was visible before.
 */
#include "ScreenCaptureRunner.h"

#include "AssetPacks.h"
#include "DebugLog.h"
#include "EditorDialogRunners.h"
#include "EditorFiles.h"
#include "EditorHost.h"
#include "Icons.h"
#include "ObjectEffects.h"
#include "ScreenSource.h"
#include "TfrmScreenCap.h"
#include "TfrmTranslate.h"

#include <QWidget>

namespace pixmora {

namespace {

// The editor as the capture's dialogs see it: the same document and prompts, but
// dialogs open over the capture window (which covers the screen and stays on top).
class TOverlayHost : public TEditorHost {
public:
    // Keeps only a reference and a pointer, because an overlay host lives for a single dialog
    // call.
    TOverlayHost(TEditorHost& editor, QWidget* owner) : editor_(editor), owner_(owner) {}
    TPicDocument& Document() override { return editor_.Document(); }
    QWidget* DialogParent() override { return owner_; }
    TEditorPrompts& Prompts() override { return editor_.Prompts(); }
    // Status text, canvas fitting, zoom and selection mean nothing over the capture, so these do
    // nothing and report no selected object and no objects.
    void SetStatusText(const QString&) override {}
    void FitCanvas() override {}
    void AutoZoomCanvas() override {}
    TSceneObject* Selected() const override { return nullptr; }
    void Select(TSceneObject*) override {}
    void SelectionChanged(TSceneObject*) override {}
    bool HasObjects() const override { return false; }

private:
    TEditorHost& editor_;
    QWidget* owner_;
};

EditorIcon IconOf(TCaptureTool tool) {
    switch (tool) {
    case TCaptureTool::Text:
        return EditorIcon::AddText;
    case TCaptureTool::Image:
        return EditorIcon::AddImage;
    case TCaptureTool::BlurRectangle:
        return EditorIcon::BlurRect;
    case TCaptureTool::BlurRound:
        return EditorIcon::BlurRound;
    case TCaptureTool::Rect:
        return EditorIcon::Rect;
    case TCaptureTool::Circle:
        return EditorIcon::Ellipse;
    case TCaptureTool::Line:
        return EditorIcon::Line;
    case TCaptureTool::Arrow:
        return EditorIcon::Arrow;
    case TCaptureTool::Pop1:
        return EditorIcon::RoundPop;
    case TCaptureTool::PopSpeak:
        return EditorIcon::RectPop;
    case TCaptureTool::Pop2:
        return EditorIcon::CloudPop;
    case TCaptureTool::Pop3:
        return EditorIcon::StarPop;
    case TCaptureTool::Reset:
        return EditorIcon::Reset;
    case TCaptureTool::DeleteSelected:
        return EditorIcon::Delete;
    case TCaptureTool::Edit:
        return EditorIcon::Adjust;
    case TCaptureTool::SaveImage:
        return EditorIcon::Save;
    }
    // Reached only for a value outside the enumerators.
    return EditorIcon::Save;
}

} // namespace

TCaptureServices CaptureServicesFor(TEditorHost& host) {
    TCaptureServices s;
    // A TOverlayHost is built on the stack for each call, so the dialog edits the editor's
    // document but opens over the capture window passed as `owner`.
    s.editText = [&host](QWidget* owner, TTextObject& text) {
        TOverlayHost overlay(host, owner);
        EditTextObject(overlay, text);
    };
    s.editShape = [&host](QWidget* owner, TSceneShape& shape) {
        TOverlayHost overlay(host, owner);
        EditShapeObject(overlay, shape);
    };
    s.newShadow = [] { return NewEffect(TEffectKind::Shadow); };
    s.icon = [](TCaptureTool tool) { return MakeEditorIcon(IconOf(tool)); };
    s.savePicture = [](const TSceneBitmap& picture, const std::string& name, std::string* error) {
        return SavePictureReplacing(picture, name, error);
    };
    // On an empty document the capture also becomes the source picture, with no undo step.
    // Otherwise a false from PrepareEdit aborts and returns false with the document unchanged. The
    // canvas is fitted in both successful cases.
    s.handOver = [&host](const TSceneBitmap& picture) {
        TPicDocument& doc = host.Document();
        if (doc.Picture().IsEmpty()) {
            doc.ReplacePicture(picture);
            doc.SetSourcePicture(picture);
        } else {
            // A snapshot first, so Undo brings the old picture back.
            if (!host.PrepareEdit()) return false;
            doc.ReplacePicture(picture);
        }
        host.FitCanvas();
        return true;
    };
    // Gives the entry at index 154 of the symbol lists, or an empty string when there are 154
    // entries or fewer.
    s.thirdBubblePath = [] {
        const std::vector<std::string> paths = ReadSymbolLists();
        return paths.size() > 154 ? paths[154] : std::string();
    };
    TEditorPrompts& prompts = host.Prompts();
    s.random = prompts.random;
    s.openPicture = prompts.openPicture;
    s.query = prompts.query;
    s.warning = prompts.warning;
    s.editHint = TfrmTranslate::kProgramTitle;
    return s;
}

void RunScreenCapture(TEditorHost& host) {
    QWidget* editor = host.DialogParent()->window();
    const bool wasVisible = editor->isVisible();
    TGrabResult grab;
    // Hidden before the grab so the editor is not in the screenshot; WaitUntilWindowsLeave runs
    // between hiding and grabbing.
    editor->hide();
    // The destructor runs on each return below, including the early ones, so a previously visible
    // editor comes back shown, raised and active.
    struct ShowAgain {
        QWidget* editor;
        bool visible;
        ~ShowAgain() {
            if (!visible) return;
            editor->show();
            editor->raise();
            editor->activateWindow();
        }
    } showAgain{editor, wasVisible};
    WaitUntilWindowsLeave();
    grab = MakeScreenSource()->Grab();
    if (grab.status == TGrabStatus::Ok && !grab.shot.pixels.Empty()) {
        TfrmScreenCap window(std::move(grab.shot), CaptureServicesFor(host));
        window.exec();
        return;
    }
    // A cancelled grab returns without a message; the guard still restores the editor.
    if (grab.status == TGrabStatus::Cancelled) return;
    // An Ok status with no pixels gets its own message; other failures keep the message the screen
    // source set.
    if (grab.status == TGrabStatus::Ok) grab.error = "The screen capture came back empty.";
    // Shown first so the warning has a visible parent; the guard's show, raise and activate still
    // follow on return.
    if (wasVisible) editor->show();
    host.Prompts().warning(editor, grab.error);
}

} // namespace pixmora
