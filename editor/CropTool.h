#pragma once
// The editor's crop tool: a red rectangle over the canvas image, limited to it, with
// Crop and Cancel buttons at the design area's top right. While it is active the
// scene leaves design mode and the window's commands wait; Crop cuts the canvas
// rendering (picture and objects) to the rectangle as one undo step.
#include "SceneBitmap.h"

#include <QSizeF>

#include <functional>

namespace pixmora {

class TBackgroundObject;
class TButtonObject;
class TEditorHost;
class TImageObject;
class TScene;
class TSelectionObject;

class TCropTool {
public:
    struct TParts {
        TEditorHost& host;
        TScene& scene;
        TBackgroundObject& designerRoot; // the rectangle and the buttons live on it
        TImageObject& canvas;            // the canvas image the rectangle is limited to
        // The canvas rendered at its own size, without objects selected.
        std::function<TSceneBitmap()> renderCanvas;
        // The visible design area's size (the buttons sit in its top right corner).
        std::function<QSizeF()> viewSize;
        // Called when the tool starts or ends (the window's command states follow).
        std::function<void()> activeChanged;
    };
    explicit TCropTool(TParts parts);

    bool Active() const { return active_; }
    // The rectangle while the tool is active, else nullptr.
    TSelectionObject* Rectangle() const { return rect_; }

    // Starts the tool (a snapshot first; pictures of 15 pixels or less a side are not
    // cropped); a second start cancels it.
    void Start();
    void Apply();
    void Cancel();
    // The buttons' captions in the current language.
    void SetTexts();

private:
    void SetActive(bool on);

    TParts parts_;
    bool active_ = false;
    TSelectionObject* rect_ = nullptr;
    TButtonObject* btnOk_ = nullptr;
    TButtonObject* btnCancel_ = nullptr;
};

} // namespace pixmora
