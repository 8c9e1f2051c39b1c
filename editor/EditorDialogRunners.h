#pragma once
// How the editor runs its own dialogs: picture resize, add frame, new-image background,
// change text, shape properties and the symbol list. InstallEditorDialogs
// (EditorExtensionTable.cpp) puts these into the extension table.
#include "EditorCommandTable.h"

namespace pixmora {

class TfrmChangeShape;

// New: the background dialog with its colour option chosen and the given size.
std::optional<TNewPictureChoice> ChooseNewPictureBackground(QWidget* owner, int width, int height);
// A picture over 1024 pixels being opened: the resize dialog with the large-picture hint.
bool ResizeLargePicture(QWidget* owner, TSceneBitmap& picture);
// The Resize command: the fields start at the picture's own size.
void RunResizeCommand(TEditorHost& host);
// The Add Frame command: every change is previewed in the document; undone unless OK.
void RunImageFrameCommand(TEditorHost& host);
// The change-text dialog; unless it ends with OK the object is put back exactly as it
// was (a copy taken before takes its place).
void EditTextObject(TEditorHost& host, TTextObject& text);
// The shape property dialog; unless it ends with OK the shape is put back exactly as
// it was (a copy taken before, effects included, takes its place).
void EditShapeObject(TEditorHost& host, TSceneShape& shape);
// The editor's one shape property dialog, made on first use.
TfrmChangeShape& ShapeDialogOf(TEditorHost& host);
// The symbol list.
std::optional<std::string> ChooseSymbolPath(QWidget* owner);

} // namespace pixmora
