#pragma once
// The picture editor's main window: one picture (the canvas image) with vector
// objects over it, shown in a design scene at 50 to 100 % zoom, with the tool row,
// the styling rows, the bottom bar and the right-hand pages (art filters, pictures,
// compare).
//
// The window lays out widgets and forwards: the picture, undo and the dialog contract
// are its TPicDocument (PicDocument.h); menus, tool row and context menus come from
// the command table it is given (EditorCommandTable.h); dialogs, tools and runners
// see it as a TEditorHost (EditorHost.h). See editor/README.md for adding a command.
#include "EditorCommandTable.h"
#include "EditorHost.h"
#include "PhotoMetadata.h"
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
class QScrollArea;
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
class TCropTool;
class TBackgroundObject;
class TUndoHistory;
class TComparePage;
class TPicturesPage;
class TObjectStyleRows;
class ZipReader;

class TfrmPicDesigner : public QMainWindow, public TEditorHost {
    Q_OBJECT
    Q_PROPERTY(bool Saved READ Saved)

public:
    explicit TfrmPicDesigner(TEditorCommandTable table = DefaultEditorCommandTable(),
                             QWidget* parent = nullptr);
    ~TfrmPicDesigner() override;

    // --- TEditorHost ---
    TPicDocument& Document() override { return *document_; }
    QWidget* DialogParent() override { return this; }
    TEditorPrompts& Prompts() override { return prompts_; }
    void SetStatusText(const QString& text) override;
    void FitCanvas() override;
    void AutoZoomCanvas() override;
    TSceneObject* Selected() const override;
    void Select(TSceneObject* obj) override;
    void SelectionChanged(TSceneObject* selected) override;
    bool HasObjects() const override { return !Objects().empty(); }

    // The window's own command table (tests change it to install their runners).
    TEditorCommandTable& Table() { return table_; }

    // --- published document ---
    TImageObject* RootImage() const { return editorStore_; }
    // RootBitmap(), the document picture, comes from TEditorHost.
    // The screen capture's write: the picture becomes `bitmap`, objects go, the canvas
    // takes the picture's size and is centred; source picture and history stay.
    void SetRootBitmap(const TSceneBitmap& bitmap);
    bool Saved() const { return document_->Saved(); }
    // True when closing would lose work: a picture or objects that were never saved,
    // or a document that no longer renders to what was saved last.
    bool HasUnsavedWork();

    // --- document ---
    void LoadDocument(const TSceneBitmap& bitmap, bool isNew);
    // Loads a picture (an empty name asks for one). False for a cancelled dialog, an
    // unreadable file, a picture of width or height 1 or less, or a declined resize.
    bool LoadPictureChecked(const std::string& fileName, TSceneBitmap& picture,
                            TPhotoMetadata* metadata = nullptr);
    double Zoom() const { return document_->Zoom(); }
    int ZoomValue() const { return document_->ZoomValue(); }         // TrackScale, 5..10
    void SetZoomValue(int value) { document_->SetZoomValue(value); } // the zoom change runs
    // Renders the canvas image (and its objects) at canvas width × height, ignoring
    // its own zoom and position. Selects nothing first.
    TSceneBitmap RenderCanvas(bool withObjects = true);
    const TSceneBitmap& SourcePicture() const { return document_->SourcePicture(); }
    int UndoCount() const { return document_->UndoCount(); }

    // --- objects ---
    TScene* Scene() const { return scene_; }
    // The size of the visible design area, which the canvas rules fit to.
    QSize DesignViewSize() const { return ViewSize().toSize(); }
    TBackgroundObject* DesignerRoot() const { return designerRoot_; }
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
    // The crop tool (CropTool.h): start or cancel, apply, cancel.
    void Crop();
    void CropApply();
    void CropCancel();
    bool CropMode() const;
    TSelectionObject* CropRectangle() const;
    void Rotate(int degrees);
    void FlipVertical();
    void FlipHorizontal();
    void AddShadow();
    void Invert();
    void About();
    // Runs the command of a table row (nothing in crop mode or without a runner). A
    // failure is caught here: a message, the picture as before the command.
    void RunCommand(const std::string& action);
    // The text and shape dialogs for the selected object (its context menu).
    void EditSelectedText();
    void EditSelectedShape();

    // Adds the object of an Add command's preset row ("ActAddRect") and selects it.
    void AddObject(std::string_view action);
    void AddImage();
    void AddSymbol();
    // Path object with the symbol's path data, as the pictures page adds it.
    TSceneObject* AddSymbolPath(const std::string& pathData);
    // Double-click on an image object: asks for a file and replaces its picture.
    void ReplaceObjectPicture(TImageObject& image);
    // Loading from outside (drop, command line): the first name only.
    void LoadDroppedFiles(const std::vector<std::string>& files);

    // The object clipboard text (one for the process).
    static std::string& ObjectClipboard() { return ObjectClipboardText(); }

    // --- right-hand pages ---
    TPicturesPage* PicturesPage() const { return picturesPage_; }
    TComparePage* ComparePage() const { return comparePage_; }
    // A pack picture as a new image object at a random place (a double-clicked cell).
    void AddPicture(const TSceneBitmap& picture);

    // --- status and texts ---
    // Sets every caption from the language table again (after a translation).
    void SetTexts();
    // Where the art filter list goes (the effects page's list area).
    QWidget* EffectListHost() const { return listFiltersHost_; }
    // The styling rows (each with an empty QHBoxLayout); call ShowStyleRows() after
    // filling them.
    QWidget* PropertyRow() const { return rgtProperty_; }
    QWidget* EffectRow() const { return rgtEffet_; }
    void ShowStyleRows();

    // Every action, by its object name (tests, installed windows).
    QAction* Action(const char* objectName) const;
    void UpdateCommandStates();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Actions;
    void BindWindowCommands();
    void BuildActions();
    void BuildMenus();
    void BuildLayout();
    QWidget* BuildToolRow();
    QWidget* BuildBottomBar();
    QWidget* BuildRightPages();
    void BuildScene();
    void InstallSceneCallbacks();
    void ZoomChanged();
    void PictureReplaced();
    // After opening or creating: zoom so that the whole canvas is in view.
    void ShowWholePicture();
    void UpdateZoomLabel();
    void CanvasChanged();
    void UpdateEmptyHint();
    void PictureChanged();
    void SizeCanvasToPicture();
    void CentreCanvas(bool fiveRule);
    // The visible part of the design area: the size the canvas rules fit to.
    QSizeF ViewSize() const;
    // Lets the design area scroll over the whole canvas (and no further).
    void UpdateScrollExtent();
    void ExtendCanvasToContent();
    void PlaceRandom(TSceneObject& obj, int n);
    void ShowContextMenu(TSceneObject* obj, QMenu& menu);
    void DesignDoubleClick(TSceneObject& obj);
    void RotateOrFlip(int mode);

    TEditorCommandTable table_;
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
    QScrollArea* designScroll_ = nullptr;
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
    TPicturesPage* picturesPage_ = nullptr;
    TComparePage* comparePage_ = nullptr;
    QWidget* listFiltersHost_ = nullptr;
    QToolButton* btnUndoFilter_ = nullptr;
    QToolButton* btnResetFilter_ = nullptr;
    QLabel* lblHint_ = nullptr;

    // Document.
    TBackgroundObject* designerRoot_ = nullptr;
    TImageObject* editorStore_ = nullptr;
    std::unique_ptr<TPicDocument> document_; // over editorStore_'s bitmap
    bool shownOnce_ = false;

    std::unique_ptr<TCropTool> cropTool_;
};

} // namespace pixmora
