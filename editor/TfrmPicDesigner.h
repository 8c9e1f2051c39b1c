#pragma once
// The picture editor's main window: one picture (the canvas image) with vector
// objects over it, shown in a design scene at 50 to 100 % zoom, with the tool row,
// the styling rows, the bottom bar and the right-hand pages (art filters, pictures,
// compare).
//
// The editor contract for dialogs and commands built elsewhere
// ------------------------------------------------------------
// * PrepareEdit() before any destructive change of the picture. With no picture it
//   opens one (no objects) or flattens the objects (and writes no snapshot);
//   otherwise it writes an undo snapshot (exact pixels: PNG or BMP, see
//   UndoHistory.h). False: stop the command silently.
// * UndoLastEdit() puts the newest snapshot back (a dialog's Cancel).
// * OnPreview(&result) copies a preview result unchanged into the picture; a levels
//   window closing passes nullptr (and nothing happens).
// * ReplacePicture(result) makes a picture of any size the document's picture (the
//   canvas follows its size); for same-size changes writing RootBitmap() is enough:
//   its change signal repaints the canvas and refreshes the compare page.
// * RunPreviewDialog / RunWorkImageDialog wrap the two dialog patterns (snapshot,
//   source copy, undo on cancel). SetStatusText() writes the bottom bar's status.
//
// A menu command comes alive by one line in EditorExtensionTable.cpp, e.g.
//
//   table.commands[EditorCommand::HueSaturation] = [](TfrmPicDesigner& editor) {
//       editor.RunPreviewDialog([&](const TBitmap32& source, const auto& preview) {
//           TfrmHueSaturation dialog(&editor);
//           dialog.SetSource(source, preview); // preview(result) on every change
//           return dialog.exec() == QDialog::Accepted;
//       });
//   };
//
// A modeless window kept for the editor's life (levels) is parented to the editor
// and found again with editor.findChild<...>().
#include "EditorExtensions.h"
#include "SceneBitmap.h"

#include <QMainWindow>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSlider;
class QTabWidget;
class QTimer;
class QToolButton;

namespace pixmora {

class TBitmap32;
class TImageObject;
class TScene;
class TSceneObject;
class TSelectionObject;
class TButtonObject;
class TBackgroundObject;
class TUndoHistory;
class TThumbnailBox;
class TObjectStyleRows;
class ZipReader;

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

class TfrmPicDesigner : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(bool Saved READ Saved)

public:
    explicit TfrmPicDesigner(QWidget* parent = nullptr);
    ~TfrmPicDesigner() override;

    // --- published document ---
    TImageObject* RootImage() const { return editorStore_; }
    TSceneBitmap& RootBitmap();
    // The screen capture's write: the picture becomes `bitmap`, objects go, the canvas
    // takes the picture's size and is centred; source picture and history stay.
    void SetRootBitmap(const TSceneBitmap& bitmap);
    bool Saved() const { return saved_; }
    // True when closing would lose work: a picture or objects that were never saved,
    // or a document that no longer renders to what was saved last.
    bool HasUnsavedWork();

    // --- document ---
    void LoadDocument(const TSceneBitmap& bitmap, bool isNew);
    // Loads a picture (an empty name asks for one). False for a cancelled dialog, an
    // unreadable file, a picture of width or height 1 or less, or a declined resize.
    bool LoadPictureChecked(const std::string& fileName, TSceneBitmap& picture);
    void FitCanvas();
    void AutoZoomCanvas();
    double Zoom() const;
    int ZoomValue() const;        // TrackScale, 5..10
    void SetZoomValue(int value); // moves TrackScale; the zoom change runs
    // Renders the canvas image (and its objects) at canvas width × height, ignoring
    // its own zoom and position. Selects nothing first.
    TSceneBitmap RenderCanvas(bool withObjects = true);
    // Makes `picture` the document picture and sizes the canvas image to it.
    void ReplacePicture(const TSceneBitmap& picture);
    void ReplacePicture(const TBitmap32& picture);
    const TSceneBitmap& SourcePicture() const { return sourcePicture_; }

    // --- editor contract ---
    bool PrepareEdit();
    void UndoLastEdit();
    void OnPreview(const TBitmap32* picture);
    int UndoCount() const;
    // PrepareEdit; hand `show` a copy of the picture and a preview callback; undo
    // unless `show` returns true (OK).
    void RunPreviewDialog(
        const std::function<bool(const TBitmap32& source,
                                 const std::function<void(const TBitmap32&)>& preview)>& show);
    // PrepareEdit; hand `show` a copy B of the picture (opaque when `opaque`), which the
    // dialog replaces by its work image on OK (returning true); otherwise undo. The
    // picture then becomes B.
    void RunWorkImageDialog(const std::function<bool(TBitmap32& work)>& show, bool opaque = false);

    // --- objects ---
    TScene* Scene() const { return scene_; }
    TBackgroundObject* DesignerRoot() const { return designerRoot_; }
    TSceneObject* Selected() const;
    void Select(TSceneObject* obj);
    // The visual children of the canvas image (effects excluded).
    std::vector<TSceneObject*> Objects() const;
    void DeleteObjects();

    // --- commands of the menus (public for tests and installed windows) ---
    void NewImage();
    void OpenPicture();
    void SavePicture();
    void PhotoCollage();
    void ResetAll();
    void DeleteSelected();
    void CopySelected();
    void Paste();
    void Duplicate();
    void BringToFront();
    void SendToBack();
    void ZoomOut();
    void ZoomIn();
    void MergeLayers();
    void Crop();
    void CropApply();
    void CropCancel();
    bool CropMode() const { return cropMode_; }
    TSelectionObject* CropRectangle() const { return cropRect_; }
    void Rotate(int degrees);
    void FlipVertical();
    void FlipHorizontal();
    void AddShadow();
    void Invert();
    void About();
    void RunCommand(EditorCommand command);

    void AddText();
    void AddImage();
    void AddBlurRectangle();
    void AddBlurRound();
    void AddRect();
    void AddCircle();
    void AddLine();
    void AddArrow();
    void AddRoundPop();
    void AddRectPop();
    void AddCloudPop();
    void AddStarPop();
    void AddSymbol();
    // Path object with the symbol's path data, as the pictures page adds it.
    TSceneObject* AddSymbolPath(const std::string& pathData);
    // Double-click on an image object: asks for a file and replaces its picture.
    void ReplaceObjectPicture(TImageObject& image);
    // Loading from outside (drop, command line): the first name only.
    void LoadDroppedFiles(const std::vector<std::string>& files);

    // The object clipboard text (one for the process).
    static std::string& ObjectClipboard();

    // --- pictures page ---
    // Chooses an entry of cmbAddPicture (0 symbols, then the online packs).
    void ChoosePictureList(int index);
    bool PictureListBusy() const { return pictureBuild_ != nullptr; }
    // Adds the object a cell shows (double-click on a cell).
    void AddPictureCell(QListWidgetItem* item);
    // The online pack names of the pictures combo, in resource order.
    static std::vector<std::string> OnlinePackNames();

    // --- status and texts ---
    void SetStatusText(const QString& text);
    // Sets every caption from the language table again (after a translation).
    void SetTexts();
    // Synchronises buttons and status text with the selection (also called by the
    // styling rows and the text and shape dialogs).
    void SelectionChanged(TSceneObject* selected);
    // Where the art filter list goes (the effects page's list area).
    QWidget* EffectListHost() const { return listFiltersHost_; }
    // The styling rows (each with an empty QHBoxLayout); call ShowStyleRows() after
    // filling them.
    QWidget* PropertyRow() const { return rgtProperty_; }
    QWidget* EffectRow() const { return rgtEffet_; }
    void ShowStyleRows();

    TEditorPrompts& Prompts() { return prompts_; }

    // Every action, by its object name (tests, installed windows).
    QAction* Action(const char* objectName) const;
    void UpdateCommandStates();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Actions;
    void BuildActions();
    void BuildMenus();
    void BuildLayout();
    QWidget* BuildToolRow();
    QWidget* BuildBottomBar();
    QWidget* BuildRightPages();
    void BuildScene();
    void InstallSceneCallbacks();
    void ZoomChanged();
    void UpdateZoomLabel();
    void CanvasChanged();
    void UpdateEmptyHint();
    void PictureChanged();
    void SizeCanvasToPicture();
    void CentreCanvas(bool fiveRule);
    void ExtendCanvasToContent();
    template <class T> T* AddObject(bool fit);
    void PlaceRandom(TSceneObject& obj, int n);
    void AddPopPath(const char* resource, double w, double h, bool fit);
    void ShowContextMenu(TSceneObject* obj, QMenu& menu);
    void DesignDoubleClick(TSceneObject& obj);
    void RotateOrFlip(int mode);
    void SetCropMode(bool on);
    void FillPictureCombo();
    void ShowSymbols();
    void ShowPack(const std::string& name, bool mirrored);
    void BuildNextPictureCells();
    void FinishPictureList();
    void UpdatePictureGrid();
    void UpdateThumbnails();

    TEditorPrompts prompts_;
    std::unique_ptr<Actions> act_;

    // Controls named as the window's parts.
    QWidget* vgToolbar_ = nullptr;
    QWidget* rgtToolbar_ = nullptr;
    QWidget* rgtProperty_ = nullptr;
    QWidget* rgtEffet_ = nullptr;
    TObjectStyleRows* styleRows_ = nullptr; // fills the two rows above
    std::vector<std::pair<QToolButton*, QAction*>> toolButtons_;
    QToolButton* btnDelete_ = nullptr;
    QToolButton* btnUndo_ = nullptr;
    TScene* scene_ = nullptr;
    QWidget* vgSceneBottom_ = nullptr;
    QLabel* labelScale_ = nullptr;
    QSlider* trackScale_ = nullptr;
    QLabel* txtInfo_ = nullptr;
    QToolButton* btnMergeAll_ = nullptr;
    QToolButton* btnBringToFront_ = nullptr;
    QToolButton* btnSendToBack_ = nullptr;
    QTabWidget* pageRight_ = nullptr;
    QWidget* tabImgFilter_ = nullptr;
    QWidget* tabAddPic_ = nullptr;
    QWidget* tabHistory_ = nullptr;
    QWidget* listFiltersHost_ = nullptr;
    QToolButton* btnUndoFilter_ = nullptr;
    QToolButton* btnResetFilter_ = nullptr;
    QComboBox* cmbAddPicture_ = nullptr;
    QListWidget* listPictures_ = nullptr;
    QLabel* lblOrgImage_ = nullptr;
    QLabel* lblCurrentImage_ = nullptr;
    TThumbnailBox* imgSource_ = nullptr;
    TThumbnailBox* imgCurrent_ = nullptr;
    QTimer* thumbTimer_ = nullptr;
    QLabel* lblHint_ = nullptr;

    // Document.
    TBackgroundObject* designerRoot_ = nullptr;
    TImageObject* editorStore_ = nullptr;
    TSceneBitmap sourcePicture_;
    bool saved_ = false;
    std::optional<std::size_t> savedFingerprint_; // of the rendering last saved
    bool busy_ = false;
    bool shownOnce_ = false;
    std::unique_ptr<TUndoHistory> history_;

    // Crop state.
    bool cropMode_ = false;
    TSelectionObject* cropRect_ = nullptr;
    TButtonObject* btnCropOk_ = nullptr;
    TButtonObject* btnCropCancel_ = nullptr;

    // Pictures page: the list being built, a few cells per turn of the event loop.
    struct PictureBuild {
        bool symbols = true;
        bool mirrored = false;
        QSize cell;
        std::vector<std::string> paths;    // symbols
        std::vector<std::uint8_t> archive; // pack bytes, read by `zip`
        std::shared_ptr<ZipReader> zip;
        std::size_t next = 0;
    };
    std::unique_ptr<PictureBuild> pictureBuild_;
    int pictureListIndex_ = -1;
    QSize pictureCell_;
    std::vector<std::shared_ptr<TSceneBitmap>> cellPictures_;
};

} // namespace pixmora
