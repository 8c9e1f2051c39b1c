#pragma once
// The photo-collage maker's main window: the photo list on the left, one page per
// collage mode with its tool and view, zoom and the file buttons at the bottom.
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QToolButton;

namespace pixmora {

class TFreeImagePuzzleTool;
class TImage32;
class TImageJointTool;
class TImageManager;
class TImageRegionSelector;
class TImageSelector;
class TImageThumbnail;
class TImgView32;
class TPatternPuzzleDesigner;
class TPatternPuzzleSelector;
class TPatternPuzzleTool;
class TfrmFrames;
class TfrmFreePuzzleBackSettings;
class TfrmFreePuzzleCanvasSettings;
class TfrmFreePuzzleImageSettings;
class TfrmImageJointBorderSettings;
class TfrmImageJointCanvasSettings;
class TfrmPatternPuzzleBackSettings;
class TfrmPatternPuzzleCanvasSettings;
class TfrmPuzzleDesignerColorPicker;

// The dialogs the window opens, replaceable as a whole (tests answer them).
struct TCollageDialogs {
    // Open-picture dialog: the chosen files, none when cancelled.
    std::function<std::vector<std::string>(QWidget* owner, const QString& qtFilter, bool several)>
        openPictures;
    // Save dialog: the chosen name and the 1-based filter index, nothing when cancelled.
    std::function<std::optional<std::pair<std::string, int>>(QWidget* owner,
                                                             const QString& qtFilter)>
        savePicture;
    std::function<bool(QWidget* owner, const std::string& question)> query;
    std::function<void(QWidget* owner, const std::string& text)> warning;
    // Brings a missing pack ("/photos/Backgrounds.zip") to the target file.
    std::function<bool(QWidget* owner, const std::string& sourcePath, const std::string& target)>
        downloadPack;
    // Pattern files: the save dialog opens in `folder` with `suggested` as the name;
    // both give the chosen file, empty when cancelled.
    std::function<std::string(QWidget* owner, const QString& qtFilter, const std::string& folder,
                              const std::string& suggested)>
        savePattern;
    std::function<std::string(QWidget* owner, const QString& qtFilter, const std::string& folder)>
        openPattern;
};

class TfrmDiverUraz : public QMainWindow {
    Q_OBJECT
public:
    enum TPage { pgPattern = 0, pgFree = 1, pgJoint = 2, pgDesigner = 3 };

    explicit TfrmDiverUraz(QWidget* parent = nullptr);
    ~TfrmDiverUraz() override;

    // The dialogs every collage window uses; the defaults are the desktop's own.
    static TCollageDialogs& Dialogs();

    // The "Save As..." name rule: the filter's extension (".png" for 1, ".jpg" for 2)
    // replaces the file name's own or is appended; folders' dots do not count.
    static std::string SaveName(const std::string& chosen, int filterIndex);
    // The same rule for pattern files: the extension becomes ".ppdf".
    static std::string PatternSaveName(const std::string& chosen);

    // True once the background step after the first show has run.
    bool BackgroundStepDone() const { return backgroundDone_; }
    bool FreePageAvailable() const;
    bool PatternPageAvailable() const { return patternAvailable_; }

    TFreeImagePuzzleTool* FreeTool() const { return freeTool_.get(); }
    TImageJointTool* JointTool() const { return jointTool_.get(); }
    TImageManager* ImageManager() const { return imageManager_.get(); }
    TImageSelector* BackgroundSelector() const { return backSelector_.get(); }
    TImgView32* ActiveView() const;
    TPatternPuzzleTool* PatternTool() const { return patternTool_.get(); }
    TImageRegionSelector* RegionSelector() const { return regionSelector_.get(); }
    TPatternPuzzleSelector* PatternSelector() const { return patternSelector_.get(); }
    TPatternPuzzleDesigner* Designer() const { return designer_.get(); }

    // The settings forms, created on first use and kept.
    TfrmFreePuzzleCanvasSettings* FreeCanvasSettings();
    TfrmFreePuzzleBackSettings* FreeBackSettings();
    TfrmFreePuzzleImageSettings* FreeImageSettings();
    TfrmImageJointBorderSettings* JointBorderSettings();
    TfrmImageJointCanvasSettings* JointCanvasSettings();
    TfrmPatternPuzzleCanvasSettings* PatternCanvasSettings();
    TfrmPatternPuzzleBackSettings* PatternBackSettings();
    TfrmPuzzleDesignerColorPicker* DesignerColorPicker();
    TfrmFrames* FramesForm();

    // Actions of the buttons, callable from tests.
    void AddImages();
    void ClearImages();
    void SaveAs();
    void LoadFile();
    void SetActivePage(int page);
    void SetZoomIndex(int index);
    // The pattern picker's choice: loads the pattern (and the photos when asked).
    void SelectPattern(int index);
    void ShowPatternPage(int index);

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

private:
    void BuildLeftPanel(QWidget* panel);
    void SetToolIcons();
    QWidget* BuildPatternPage();
    QWidget* BuildFreePage();
    QWidget* BuildJointPage();
    QWidget* BuildDesignerPage();
    QToolButton* ToolButton(QWidget* parent, const char* name, const QString& text,
                            std::function<void()> action);
    void BackgroundStep();
    void AddFilesToTools(const std::vector<std::string>& files);
    void ThumbnailDeleted(TImageThumbnail* t);
    void ThumbnailReplace(TImageThumbnail* t);
    void ThumbnailUsed(TImageThumbnail* t);
    void UpdateFreeButtons();
    void UpdateJointButtons();
    void UpdateBackPageLabel();
    void UpdatePatternButtons();
    void UpdatePatternPageLabel();
    void UpdateRegionView();
    void PatternSelectionChanged();
    void UpdateDesignerButtons();
    void DesignerShapeStyleChanged(int item);
    void ShowEdgeCount();
    void ShowDesignerHandle(int index);
    void ShowFillColor();
    void CommitHandleEdit(QLineEdit* left);
    void PreparePatternTool();
    void SavePattern();
    void PageChanged(int page);
    void ApplyScaleResampling(TImgView32* view);
    void ShowBalloonHint();
    // Runs a tool call; an error reaches the user as a message.
    void Guard(const std::function<void()>& action);

    QTabWidget* pgcntrlMain_ = nullptr;
    QWidget* pnlLeft_ = nullptr;
    QScrollArea* scrlbxImageList_ = nullptr;
    QToolButton* spdbtnAddImage_ = nullptr;
    QComboBox* cmbbxWorkAreaZoom_ = nullptr;
    TImgView32* imgvwPatternPuzzle_ = nullptr;
    TImgView32* imgvwFreePuzzle_ = nullptr;
    TImgView32* imgvwImageJoint_ = nullptr;
    TImgView32* imgvwPatternDesigner_ = nullptr;
    QWidget* pnlPatternPuzzle_ = nullptr;
    QLabel* lblPatternUnavailable_ = nullptr;
    TImage32* imgvwPatternSelector_ = nullptr;
    QLabel* lblPatternPageIndex_ = nullptr;
    QCheckBox* chckbxLoadImagesAfterPatternSelected_ = nullptr;
    QWidget* pnlImageRegion_ = nullptr;
    TImage32* imgImageRegion_ = nullptr;
    std::vector<QToolButton*> patternButtons_; // enabled while a shape is selected
    QComboBox* cmbbxShapeStyle_ = nullptr;
    QLabel* lblEdgeCount_ = nullptr;
    QLineEdit* edtEdgeCount_ = nullptr;
    QLineEdit* edtDesignerCanvasWidth_ = nullptr;
    QLineEdit* edtDesignerCanvasHeight_ = nullptr;
    QLabel* lblCoordX_ = nullptr;
    QLabel* lblCoordY_ = nullptr;
    QLineEdit* edtCoordX_ = nullptr;
    QLineEdit* edtCoordY_ = nullptr;
    QFrame* shpShapeFillColor_ = nullptr;
    std::vector<QToolButton*> designerButtons_; // Delete, Duplicate, both rotations
    std::vector<QToolButton*> designerFlips_;
    QLabel* stsbrDesignerInfo_[3] = {};
    int designerDownX_ = 0, designerDownY_ = 0;
    TImage32* imgvwFreePuzzleBackImageSelector_ = nullptr;
    QLabel* lblFreePuzzleImagePageIndex_ = nullptr;
    std::vector<QToolButton*> freeButtons_;
    std::vector<QToolButton*> jointButtons_;
    QWidget* freePage_ = nullptr;
    TfrmFreePuzzleCanvasSettings* freeCanvasForm_ = nullptr;
    TfrmFreePuzzleBackSettings* freeBackForm_ = nullptr;
    TfrmFreePuzzleImageSettings* freeImageForm_ = nullptr;
    TfrmImageJointBorderSettings* jointBorderForm_ = nullptr;
    TfrmImageJointCanvasSettings* jointCanvasForm_ = nullptr;
    TfrmPatternPuzzleCanvasSettings* patternCanvasForm_ = nullptr;
    TfrmPatternPuzzleBackSettings* patternBackForm_ = nullptr;
    TfrmPuzzleDesignerColorPicker* designerColorForm_ = nullptr;
    TfrmFrames* framesForm_ = nullptr;

    // Destroyed in this order before the widgets: each gives its view's handlers back.
    std::unique_ptr<TPatternPuzzleSelector> patternSelector_;
    std::unique_ptr<TPatternPuzzleDesigner> designer_;
    std::unique_ptr<TImageRegionSelector> regionSelector_;
    std::unique_ptr<TImageSelector> backSelector_;
    std::unique_ptr<TPatternPuzzleTool> patternTool_;
    std::unique_ptr<TFreeImagePuzzleTool> freeTool_;
    std::unique_ptr<TImageJointTool> jointTool_;
    std::unique_ptr<TImageManager> imageManager_;

    bool shown_ = false;
    bool activated_ = false;
    bool backgroundDone_ = false;
    bool freeAvailable_ = true;
    bool patternAvailable_ = true;
};

} // namespace pixmora
