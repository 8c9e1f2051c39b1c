#include "PicSelectionRunner.h"

#include "EditorHost.h"
#include "SceneObjects.h"
#include "TfrmPicSelection.h"

namespace pixmora {

namespace {

// The image object that shows the document picture, searched from the scene's root.
TImageObject* FindCanvasImage(TSceneObject* from, const TSceneBitmap& picture) {
    if (!from) return nullptr;
    if (from->Kind() == TSceneKind::Image) {
        auto* image = static_cast<TImageObject*>(from);
        if (&image->Bitmap() == &picture) return image;
    }
    for (int i = 0; i < from->ChildCount(); ++i)
        if (TImageObject* found = FindCanvasImage(from->Child(i), picture)) return found;
    return nullptr;
}

bool IsCanvasImage(TSceneObject* object, const TSceneBitmap& picture) {
    return object && object->Kind() == TSceneKind::Image &&
           &static_cast<TImageObject*>(object)->Bitmap() == &picture;
}

// Shows the dialog over `picture`; true with the cut picture in it on OK.
bool ShowDialog(TEditorHost& host, TBitmap32& picture) {
    TfrmPicSelection dialog(host.DialogParent());
    dialog.LoadImage(picture);
    if (dialog.exec() != QDialog::Accepted) return false;
    picture.Assign(dialog.WorkImage());
    return true;
}

} // namespace

void RunPictureSelection(TEditorHost& host) {
    TSceneBitmap& documentPicture = host.Document().Picture();
    TSceneObject* selected = host.Selected();
    if (selected && selected->Kind() == TSceneKind::Image &&
        !IsCanvasImage(selected, documentPicture)) {
        // An image object: its own picture, outside the document's history. Cancel
        // leaves its picture and size as they were.
        auto* image = static_cast<TImageObject*>(selected);
        TBitmap32 picture;
        image->Bitmap().AssignTo(picture);
        if (picture.Empty() || !ShowDialog(host, picture)) return;
        TSceneBitmap result;
        result.AssignFrom(picture);
        image->SetBitmap(result);
        image->SetSize(result.Width(), result.Height());
        host.SelectionChanged(image);
        return;
    }
    if (selected && selected->Kind() != TSceneKind::Background &&
        !IsCanvasImage(selected, documentPicture)) {
        // Any other object: the canvas image is meant.
        TSceneObject* root = selected;
        while (root->Parent())
            root = root->Parent();
        if (TImageObject* canvas = FindCanvasImage(root, documentPicture)) host.Select(canvas);
    }
    // The canvas image (or nothing selected): the document picture, with undo; a new
    // size resizes the canvas image with it.
    host.Document().RunWorkImageDialog([&](TBitmap32& work) { return ShowDialog(host, work); });
}

} // namespace pixmora
