#include "EditorDialogRunners.h"

#include "SceneEffects.h"
#include "SceneShapes.h"
#include "TfrmChangeShape.h"
#include "TfrmChangeText.h"
#include "TfrmImageFrame.h"
#include "TfrmPicBackground.h"
#include "TfrmPicDesigner.h"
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

void RunResizeCommand(TfrmPicDesigner& editor) {
    if (!editor.PrepareEdit()) return;
    TSceneBitmap picture = editor.RootBitmap();
    if (TfrmPicResize::Execute(&editor, picture, true))
        editor.ReplacePicture(picture);
    else
        editor.UndoLastEdit(); // drops the snapshot; the picture was not touched
}

void RunImageFrameCommand(TfrmPicDesigner& editor) {
    if (!editor.PrepareEdit()) return;
    TBitmap32 source, result;
    editor.RootBitmap().AssignTo(source);
    auto preview = [&editor](const TBitmap32& framed) {
        editor.ReplacePicture(framed);
        editor.AutoZoomCanvas();
    };
    if (!TfrmImageFrame::Execute(&editor, source, result, preview)) editor.UndoLastEdit();
}

void EditTextObject(TfrmPicDesigner& editor, TTextObject& text) {
    // What the dialog may change, to put back unless it ends with OK.
    const std::string oldText = text.Text(), oldFamily = text.FontFamily();
    const double oldSize = text.FontSize();
    const unsigned oldStyle = text.FontStyle();
    const TSceneBrush oldFill = text.Fill();

    TfrmChangeText dlg(&editor);
    dlg.SetTextObject(&text);
    if (dlg.exec() == QDialog::Accepted) {
        editor.SelectionChanged(editor.Selected());
        return;
    }
    text.SetText(oldText);
    text.SetFontFamily(oldFamily);
    text.SetFontSize(oldSize);
    text.SetFontStyle(oldStyle);
    text.SetFill(oldFill);
}

TfrmChangeShape& ShapeDialogOf(TfrmPicDesigner& editor) {
    auto* dlg = editor.findChild<TfrmChangeShape*>("frmChangeShape");
    if (!dlg) dlg = new TfrmChangeShape(&editor);
    return *dlg;
}

void EditShapeObject(TfrmPicDesigner& editor, TSceneShape& shape) {
    // The shape with its effects as it was, to read back unless the dialog ends with OK.
    const std::unique_ptr<TSceneObject> saved = shape.Clone();
    TfrmChangeShape& dlg = ShapeDialogOf(editor);
    dlg.SetShape(&shape);
    const bool ok = dlg.exec() == QDialog::Accepted;
    dlg.SetShape(nullptr);
    if (ok) {
        editor.SelectionChanged(editor.Selected());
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
    editor.SetStatusText(QString::number(shape.ChildCount()));
}

std::optional<std::string> ChooseSymbolPath(QWidget* owner) {
    return TfrmShapeList::Execute(owner);
}

} // namespace pixmora
