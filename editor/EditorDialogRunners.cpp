/*
 * Runs the editor's own dialogs and turns each result into plain data or a change to the document,
 * putting the prior state back when a dialog does not end with OK. The resize and frame commands
 * open an edit with PrepareEdit first and call UndoLastEdit on cancel; the frame dialog writes its
 * previews into the document while it is open. The text and shape dialogs clone the object first,
 * and on cancel PutBack swaps that clone into the edited object's place. The shape dialog is a
 * child widget of the editor, found by object name and reused.
 */
#include "EditorDialogRunners.h"

#include "EditorHost.h"
#include "Scene.h"
#include "SceneEffects.h"
#include "SceneShapes.h"
#include "TfrmChangeShape.h"
#include "TfrmChangeText.h"
#include "TfrmImageFrame.h"
#include "TfrmPicBackground.h"
#include "TfrmPicResize.h"
#include "TfrmShapeList.h"

namespace pixmora {

// The dialog starts on the colour fill; width, height and colour are always copied back, but the
// picture only for the image fill.
std::optional<TNewPictureChoice> ChooseNewPictureBackground(QWidget* owner, int width, int height) {
    TfrmPicBackground dlg(owner);
    dlg.SetFill(TfrmPicBackground::fkColor);
    dlg.SetNewSize(width, height);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    TNewPictureChoice c;
    c.width = dlg.NewWidth();
    c.height = dlg.NewHeight();
    c.color = dlg.FillColor();
    switch (dlg.Fill()) {
    case TfrmPicBackground::fkEmpty:
        c.fill = TNewPictureChoice::Fill::None;
        break;
    case TfrmPicBackground::fkColor:
        c.fill = TNewPictureChoice::Fill::Color;
        break;
    case TfrmPicBackground::fkImage:
        c.fill = TNewPictureChoice::Fill::Picture;
        c.picture.AssignFrom(dlg.FillPicture());
        break;
    }
    return c;
}

bool ResizeLargePicture(QWidget* owner, TSceneBitmap& picture) {
    return TfrmPicResize::Execute(owner, picture);
}

void RunResizeCommand(TEditorHost& host) {
    TPicDocument& doc = host.Document();
    // When PrepareEdit refuses, no dialog opens; once it succeeds, each path has to end with
    // ReplacePicture or UndoLastEdit.
    if (!doc.PrepareEdit()) return;
    TSceneBitmap picture = doc.Picture();
    if (TfrmPicResize::Execute(host.DialogParent(), picture, true))
        doc.ReplacePicture(picture);
    else
        doc.UndoLastEdit(); // drops the snapshot; the picture was not touched
}

void RunImageFrameCommand(TEditorHost& host) {
    TPicDocument& doc = host.Document();
    if (!doc.PrepareEdit()) return;
    TBitmap32 source, result;
    doc.Picture().AssignTo(source);
    // Each preview replaces the document picture and zooms the canvas again, so on cancel
    // UndoLastEdit brings back the state PrepareEdit saved, and on OK the last preview stays.
    auto preview = [&host](const TBitmap32& framed) {
        host.Document().ReplacePicture(framed);
        host.AutoZoomCanvas();
    };
    if (!TfrmImageFrame::Execute(host.DialogParent(), source, result, preview)) doc.UndoLastEdit();
}

namespace {

// Cancel of an object dialog: the object's copy taken before the dialog takes its
// place among its siblings (every property, its effects included) and is selected
// when the edited object was (in the editor or the capture's quick editor).
void PutBack(TSceneObject& edited, std::unique_ptr<TSceneObject> saved) {
    // An object without a parent is left as it is.
    TSceneObject* parent = edited.Parent();
    if (!parent) return;
    // Index and selection are read before removal, because the edited object is destroyed when
    // `gone` leaves scope at the end of the function.
    const int index = parent->IndexOf(&edited);
    TScene* scene = edited.Scene();
    const bool selected = scene && scene->Selected() == &edited;
    // The raw pointer is taken before `saved` is moved into the parent, so the copy can still be
    // selected afterwards.
    TSceneObject* copy = saved.get();
    const std::unique_ptr<TSceneObject> gone = parent->RemoveChild(&edited);
    parent->InsertChildAt(index, std::move(saved));
    if (selected) scene->SetSelected(copy);
}

} // namespace

void EditTextObject(TEditorHost& host, TTextObject& text) {
    std::unique_ptr<TSceneObject> saved = text.Clone();
    bool ok;
    {
        TfrmChangeText dlg(host.DialogParent());
        dlg.SetTextObject(&text);
        ok = dlg.exec() == QDialog::Accepted;
    }
    if (ok)
        host.SelectionChanged(host.Selected());
    else
        PutBack(text, std::move(saved));
}

// A new dialog is made only when no child named frmChangeShape is found; with the editor as its Qt
// parent it lives as long as the editor.
TfrmChangeShape& ShapeDialogOf(TEditorHost& host) {
    QWidget* editor = host.DialogParent();
    auto* dlg = editor->findChild<TfrmChangeShape*>("frmChangeShape");
    if (!dlg) dlg = new TfrmChangeShape(editor);
    return *dlg;
}

void EditShapeObject(TEditorHost& host, TSceneShape& shape) {
    std::unique_ptr<TSceneObject> saved = shape.Clone();
    TfrmChangeShape& dlg = ShapeDialogOf(host);
    dlg.SetShape(&shape);
    const bool ok = dlg.exec() == QDialog::Accepted;
    // The shared dialog outlives this call, so it lets go of the shape, which PutBack may destroy.
    dlg.SetShape(nullptr);
    // The status bar shows the number of effects the shape has now.
    const int effects = ok ? shape.ChildCount() : saved->ChildCount();
    // The count was read before PutBack because `shape` is destroyed there; on cancel it comes
    // from the copy that takes its place.
    if (ok)
        host.SelectionChanged(host.Selected());
    else
        PutBack(shape, std::move(saved)); // `shape` is gone after this
    host.SetStatusText(QString::number(effects));
}

std::optional<std::string> ChooseSymbolPath(QWidget* owner) {
    return TfrmShapeList::Execute(owner);
}

} // namespace pixmora
