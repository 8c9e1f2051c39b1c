#pragma once
// TfrmScreenCap: the full-screen capture overlay. It shows the screenshot dimmed,
// marks the window under the pointer, lets the user drag a region (or click a
// window), move and resize it by its side handles, annotate it in the quick editor
// and save it, copy it or hand it to the picture editor.
//
// The overlay paints the screenshot itself and repaints only what a pointer move
// changes (magnifier, window mark, selection); the quick editor is a TScene placed
// exactly over the selection.
//
// It knows nothing of the picture editor: the editor's dialogs, effects, icons, safe
// save and hand-over come in through TCaptureServices.
#include "CaptureLayout.h"
#include "Scene.h"
#include "SceneBitmap.h"
#include "ScreenSource.h"

#include <QDialog>
#include <QIcon>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class QToolButton;
class QMenu;

namespace pixmora {

// The toolbar buttons, left to right.
enum class TCaptureTool {
    Text,
    Image,
    BlurRectangle,
    BlurRound,
    Rect,
    Circle,
    Line,
    Arrow,
    Pop1,
    PopSpeak,
    Pop2,
    Pop3,
    Reset,
    DeleteSelected,
    Edit,
    SaveImage,
};

struct TCaptureServices {
    // The change-text and shape property dialogs over `owner`; they put the object
    // back as it was unless they end with OK.
    std::function<void(QWidget* owner, TTextObject& text)> editText;
    std::function<void(QWidget* owner, TSceneShape& shape)> editShape;
    // The drop shadow speech bubbles get.
    std::function<std::unique_ptr<TSceneEffect>()> newShadow;
    // Toolbar icons.
    std::function<QIcon(TCaptureTool tool)> icon;
    // Writes the picture (format by the name's extension); false and a reason on failure.
    std::function<bool(const TSceneBitmap& picture, const std::string& fileName,
                       std::string* error)>
        savePicture;
    // The Edit button: the picture becomes the editor's photo. False: nothing happened.
    std::function<bool(const TSceneBitmap& picture)> handOver;
    // The outline of the third speech bubble (SVG path text).
    std::function<std::string()> thirdBubblePath;
    // A whole number from 0 to n - 1.
    std::function<int(int n)> random;
    // The Edit button's hint: the program's title with version.
    std::string editHint = "Zentrox Pixmora";

    // Prompts; the defaults are Qt's file dialogs and message boxes.
    std::function<std::string(QWidget* owner, const std::string& filter)> openPicture;
    // The save dialog starting at `suggested` (folder and name): the chosen name and
    // the 1-based filter index, nothing when cancelled.
    std::function<std::optional<std::pair<std::string, int>>(
        QWidget* owner, const std::string& suggested, const std::string& filter)>
        savePictureName;
    std::function<bool(QWidget* owner, const std::string& text)> query;
    std::function<void(QWidget* owner, const std::string& text)> warning;
};

// Fills the prompts left empty with Qt's dialogs and `random` with a clock-seeded
// generator.
void CompleteCaptureServices(TCaptureServices& services);

class TfrmScreenCap : public QDialog {
    Q_OBJECT
public:
    TfrmScreenCap(TScreenShot shot, TCaptureServices services, QWidget* parent = nullptr);
    ~TfrmScreenCap() override;

    // The picture a save, copy or edit takes: the quick editor's content when it is
    // open, else the selection, else the whole screenshot; in device pixels.
    TSceneBitmap ResultPicture();

    // Toolbar actions (also reachable through the buttons).
    void RunTool(TCaptureTool tool);
    void SaveResult();
    void CopyResult();
    void EditResult();
    // Starts the quick editor over the selection (nothing when it already runs).
    void ActivateQuickEditor();
    // Adds one object of the given button to the quick editor (starting it first).
    TSceneObject* AddObject(TCaptureTool tool);

    // State, for tests and screenshots.
    const TScreenShot& Shot() const { return shot_; }
    QSize ScreenSize() const { return shot_.geometry.size(); }
    std::optional<QRect> Selection() const; // visible selection
    std::optional<QRect> WindowMark() const;
    bool HandlesShown() const { return handlesShown_; }
    bool SizePanelShown() const { return sizePanelShown_; }
    bool MagnifierShown() const { return magnifierShown_; }
    QWidget* Toolbar() const { return toolbar_; }
    TScene* EditorScene() const { return editor_; }
    QToolButton* Button(TCaptureTool tool) const;
    bool QuickEditorActive() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TDrag { None, Selecting, Moving, Resizing };

    bool HandleKey(QKeyEvent* e);
    void PointerMoved(QPoint pos, Qt::MouseButtons buttons);
    void SetMagnifier(std::optional<QPoint> pointer);
    void SetMark(std::optional<QRect> rect);
    void SetSelection(std::optional<QRect> rect);
    void SetHandlesShown(bool shown);
    void SetSizePanelShown(bool shown);
    void SetToolbarShown(bool shown);
    void Layout();
    QRect SizePanelRect() const;
    QRect MagnifierArea() const; // preview and hint band
    QRect SelectionPaintArea(const QRect& r) const;
    // Device-pixel rectangle of a logical one in the snapshot.
    QRect DeviceRect(const QRect& logical) const;
    TSceneBitmap SnapshotPart(const QRect& logical) const;
    void BuildToolbar();
    void EditObject(TSceneObject& obj);
    void FillContextMenu(TSceneObject* obj, QMenu& menu);

    TScreenShot shot_;
    TCaptureServices services_;
    QImage snapshot_; // the pixels of shot_, shared
    QImage dimmed_;   // the snapshot at 30 % over black, made once

    std::optional<QRect> selection_, mark_;
    std::optional<QPoint> magnifier_; // pointer position while the magnifier shows
    bool magnifierShown_ = false, handlesShown_ = false, sizePanelShown_ = false;
    bool hideSelectionStroke_ = false;
    TDrag drag_ = TDrag::None;
    TSelectionSide side_ = TSelectionSide::Left;
    QPoint press_;
    QRect pressSelection_;

    QWidget* toolbar_ = nullptr;
    TScene* editor_ = nullptr;
};

} // namespace pixmora
