#pragma once
// What a dialog, a tool or a command runner sees of the picture editor: the document
// (picture, undo and the dialog contract), the status text, the questions it may ask,
// the canvas rules and the selection, and the widget to parent dialogs to. Runners
// include this header, never the window's.
//
//   void RunMyFilter(TEditorHost& host) {
//       host.Document().RunPreviewDialog([&](const TBitmap32& source, const auto& preview) {
//           TfrmMyFilter dialog(source, preview, host.DialogParent());
//           return dialog.exec() == QDialog::Accepted;
//       });
//   }
#include "PicDocument.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>

class QWidget;

namespace pixmora {

class TSceneObject;

// The questions and file dialogs the editor asks; tests replace them.
struct TEditorPrompts {
    // File name for opening a picture with the given filter ("Images|*.bmp;..."),
    // empty when cancelled.
    std::function<std::string(QWidget* owner, const std::string& filter)> openPicture;
    // Save dialog: the chosen name and the 1-based filter index, nothing when cancelled.
    std::function<std::optional<std::pair<std::string, int>>(
        QWidget* owner, const std::string& folder, const std::string& filter)>
        savePicture;
    std::function<bool(QWidget* owner, const std::string& text)> query;
    std::function<void(QWidget* owner, const std::string& text)> warning;
    std::function<void(QWidget* owner, const std::string& text)> info;
    std::function<void(const std::string& target)> openUrl;
    std::function<int(const std::string& path, const std::string& parameters)> runProgram;
    // A number from 0 to n - 1 (random positions of new objects).
    std::function<int(int n)> random;
};

// The prompts of a desktop session: Qt's file dialogs and message boxes.
TEditorPrompts DefaultEditorPrompts();

// The object clipboard: the last copied object written as text, one for the process.
std::string& ObjectClipboardText();

class TEditorHost {
public:
    virtual ~TEditorHost() = default;

    // The picture, its undo history and the dialog contract.
    virtual TPicDocument& Document() = 0;
    // The owner of every dialog a runner opens.
    virtual QWidget* DialogParent() = 0;
    virtual TEditorPrompts& Prompts() = 0;
    // The bottom bar's status text.
    virtual void SetStatusText(const QString& text) = 0;

    // Canvas rules: grow to the content and centre (fit), or zoom out until the whole
    // canvas is in view (auto zoom).
    virtual void FitCanvas() = 0;
    virtual void AutoZoomCanvas() = 0;

    // The selected scene object (nullptr: none) and selecting another.
    virtual TSceneObject* Selected() const = 0;
    virtual void Select(TSceneObject* object) = 0;
    // Call after a dialog changed the selected object: the property rows, the status
    // text and the command states follow it again.
    virtual void SelectionChanged(TSceneObject* selected) = 0;
    // True while vector objects lie over the picture.
    virtual bool HasObjects() const = 0;

    // Shorthands for the document contract.
    bool PrepareEdit() { return Document().PrepareEdit(); }
    void UndoLastEdit() { Document().UndoLastEdit(); }
    TSceneBitmap& RootBitmap() { return Document().Picture(); }
};

} // namespace pixmora
