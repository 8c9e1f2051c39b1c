#include "EditorDialogRunners.h"

#include "EditorHost.h"
#include "SceneEffects.h"
#include "SceneShapes.h"
#include "TfrmChangeShape.h"
#include "TfrmChangeText.h"
#include "TfrmImageFrame.h"
#include "TfrmPicBackground.h"
#include "TfrmPicResize.h"
#include "TfrmShapeList.h"

namespace pixmora {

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
    auto preview = [&host](const TBitmap32& framed) {
        host.Document().ReplacePicture(framed);
        host.AutoZoomCanvas();
    };
    if (!TfrmImageFrame::Execute(host.DialogParent(), source, result, preview)) doc.UndoLastEdit();
}

void EditTextObject(TEditorHost& host, TTextObject& text) {
    // What the dialog may change, to put back unless it ends with OK.
    const std::string oldText = text.Text(), oldFamily = text.FontFamily();
    const double oldSize = text.FontSize();
    const unsigned oldStyle = text.FontStyle();
    const TSceneBrush oldFill = text.Fill();

    TfrmChangeText dlg(host.DialogParent());
    dlg.SetTextObject(&text);
    if (dlg.exec() == QDialog::Accepted) {
        host.SelectionChanged(host.Selected());
        return;
    }
    text.SetText(oldText);
    text.SetFontFamily(oldFamily);
    text.SetFontSize(oldSize);
    text.SetFontStyle(oldStyle);
    text.SetFill(oldFill);
}

TfrmChangeShape& ShapeDialogOf(TEditorHost& host) {
    QWidget* editor = host.DialogParent();
    auto* dlg = editor->findChild<TfrmChangeShape*>("frmChangeShape");
    if (!dlg) dlg = new TfrmChangeShape(editor);
    return *dlg;
}

void EditShapeObject(TEditorHost& host, TSceneShape& shape) {
    // The shape with its effects as it was, to read back unless the dialog ends with OK.
    const std::unique_ptr<TSceneObject> saved = shape.Clone();
    TfrmChangeShape& dlg = ShapeDialogOf(host);
    dlg.SetShape(&shape);
    const bool ok = dlg.exec() == QDialog::Accepted;
    dlg.SetShape(nullptr);
    if (ok) {
        host.SelectionChanged(host.Selected());
    } else {
        const auto& old = static_cast<const TSceneShape&>(*saved);
        shape.SetStroke(old.Stroke());
        shape.SetFill(old.Fill());
        shape.SetStrokeThickness(old.StrokeThickness());
        shape.SetStrokeDash(old.StrokeDash());
        shape.SetOpacity(old.Opacity());
        shape.SetSize(old.Width(), old.Height());
        shape.DeleteChildren();
        while (saved->ChildCount() > 0)
            shape.AddChild(saved->RemoveChild(saved->Child(0)));
    }
    host.SetStatusText(QString::number(shape.ChildCount()));
}

std::optional<std::string> ChooseSymbolPath(QWidget* owner) {
    return TfrmShapeList::Execute(owner);
}

} // namespace pixmora
