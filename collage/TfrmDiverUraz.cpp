/*
 * Builds the main window: four tabs (pattern collage, free collage, image joint and pattern
 * designer), a shared photo list on the left, and a bottom bar with zoom, Load and Save As. The
 * constructor creates the tools on the views the page builders made and wires their events back to
 * the button-state and label updaters. Settings forms are created on first use. Load and Save As
 * act on the current tab: photos and pictures for the collage tabs, pattern files for the
 * designer. The pattern and free tabs are hidden when their packs cannot be prepared, and the
 * pattern canvas gives way to a notice without frames. File dialogs and message boxes all go
 * through one shared TCollageDialogs table.
 */
#include "TfrmDiverUraz.h"

#include "AssetPacks.h"
#include "Bitmap32.h"
#include "CollageSettingsForms.h"
#include "CollageViewPaint.h"
#include "DebugLog.h"
#include "DownloadPack.h"
#include "Icons.h"
#include "ImageIO.h"
#include "ImageManager.h"
#include "ImageSelector.h"
#include "Language.h"
#include "PackSource.h"
#include "PickGrids.h"
#include "Startup.h"
#include "SysUtils.h"
#include "TBalloonHint.h"
#include "TFreeImagePuzzleTool.h"
#include "TImageJointTool.h"
#include "TImageRegionSelector.h"
#include "TPatternPuzzleDesigner.h"
#include "TPatternPuzzleSelector.h"
#include "TPatternPuzzleTool.h"
#include "TfrmFrames.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <unistd.h>

namespace pixmora {

namespace {

// Fixed width, in pixels, of the left panel holding the photo list.
constexpr int kLeftPanelWidth = 168;
const char* const kOpenPictureFilter = "All Files (*.bmp *.jpg *.jpeg *.png)";
const char* const kSavePictureFilter = "Portable Network Graphics (*.png);;JPEG Image File (*.jpg)";
const char* const kPatternFilter = "Zentrox Pattern File (*.ppdf)";

// The designer's fill colour, shown as a small swatch; pressing it opens the colours.
class TColorShape : public QFrame {
public:
    // A boxed frame that fills its background from the palette, so SetColor only has to change the
    // Window colour.
    explicit TColorShape(QWidget* parent) : QFrame(parent) {
        setFrameShape(QFrame::Box);
        setAutoFillBackground(true);
        setCursor(Qt::PointingHandCursor);
    }
    void SetColor(TColor32 c) {
        QPalette pal = palette();
        // The alpha byte is forced to full, so a transparent fill colour still shows as a visible
        // swatch.
        pal.setColor(QPalette::Window, QColor::fromRgba(c | 0xFF000000u));
        setPalette(pal);
    }
    std::function<void()> onPress;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // Only the left button opens the colours, and only when an action is set.
        if (e->button() == Qt::LeftButton && onPress) onPress();
    }
};

// Both pattern and frame packs: unpacked from the program when the folder holds
// three files or fewer; any failure counts as failure.
bool EnsureProgramPack(const char* folder, const char* resource) {
    // Any exception from checking or unpacking is logged under the folder's name and turned into
    // false, so callers only test the result.
    try {
        if (PackFolderReady(GetDataFolder() + folder)) return true;
        return UnpackPack(resource, folder, 32);
    } catch (const std::exception& e) {
        DebugLog(std::string(folder) + ": " + e.what());
        return false;
    }
}

TCollageDialogs DesktopDialogs() {
    // Builds the desktop version of every dialog the window uses; the window reaches them only
    // through Dialogs().
    TCollageDialogs d;
    d.openPictures = [](QWidget* owner, const QString& filter, bool several) {
        std::vector<std::string> files;
        // With several allowed, the multi-select dialog is used; otherwise a cancelled single
        // choice gives an empty list.
        if (several) {
            for (const QString& f :
                 QFileDialog::getOpenFileNames(owner, QString(), QString(), filter))
                files.push_back(f.toStdString());
        } else {
            const QString f = QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
            if (!f.isEmpty()) files.push_back(f.toStdString());
        }
        return files;
    };
    d.savePicture = [](QWidget* owner,
                       const QString& filter) -> std::optional<std::pair<std::string, int>> {
        QString selected;
        const QString name =
            QFileDialog::getSaveFileName(owner, QString(), QString(), filter, &selected);
        if (name.isEmpty()) return std::nullopt;
        // The returned index counts from 1 in the filter list: with the save filter, choosing the
        // JPEG entry gives 2, and a selected filter that cannot be matched falls back to 1.
        const int index = int(filter.split(";;").indexOf(selected));
        return std::make_pair(name.toStdString(), index < 0 ? 1 : index + 1);
    };
    d.query = [](QWidget* owner, const std::string& question) {
        return QMessageBox::question(owner, QString(kCollageAppTitle),
                                     QString::fromStdString(question)) == QMessageBox::Yes;
    };
    d.warning = [](QWidget* owner, const std::string& text) {
        QMessageBox::warning(owner, QString(kCollageAppTitle), QString::fromStdString(text));
    };
    d.downloadPack = DownloadPack;
    d.savePattern = [](QWidget* owner, const QString& filter, const std::string& folder,
                       const std::string& suggested) {
        // The folder is created first so the dialog can open inside it. The initial path is the
        // folder plus the suggested name, and a cancel returns an empty string.
        QDir().mkpath(QString::fromStdString(folder));
        return QFileDialog::getSaveFileName(owner, QString(),
                                            QString::fromStdString(folder + suggested), filter)
            .toStdString();
    };
    d.openPattern = [](QWidget* owner, const QString& filter, const std::string& folder) {
        // A cancelled dialog gives an empty string, which callers treat as no choice.
        return QFileDialog::getOpenFileName(owner, QString(), QString::fromStdString(folder),
                                            filter)
            .toStdString();
    };
    return d;
}

// Writes beside the target and renames over it: a failed save leaves the old file.
bool SaveReplacing(const TBitmap32& picture, const std::string& fileName, bool jpeg,
                   std::string& error) {
    const QFileInfo target(QString::fromStdString(fileName));
    const std::string folder = target.absolutePath().toStdString();
    // The temporary file sits in the target's folder with a leading dot, so "/pics/out.png" is
    // written first as "/pics/.out-<tick>.saving.png" and the final rename stays within one
    // folder. The tick count keeps two saves from sharing a name.
    const std::string temp =
        AddPathDelimiter(folder) + "." + target.completeBaseName().toStdString() + "-" +
        std::to_string(UniqueTickCount()) + ".saving" + (jpeg ? ".jpg" : ".png");
    // A folder by the target's name is refused before anything is written.
    if (target.isDir()) {
        error = "The name is a folder.";
        return false;
    }
    // Write permission on the folder is checked first, so the message can name the folder rather
    // than pass on a writer error.
    if (::access(folder.c_str(), W_OK) != 0) {
        error = "You have no permission to write in " + folder + ".";
        return false;
    }
    try {
        if (jpeg)
            SaveJpegFile(temp, picture);
        else
            SavePngFile(temp, picture);
    } catch (const std::exception& e) {
        // A writer that threw may have left a partial temporary file; it is removed, and the
        // exception text becomes the error.
        std::remove(temp.c_str());
        error = e.what();
        return false;
    }
    // A temporary file of zero or unknown size counts as a failed write.
    if (GetFileSize64(temp) <= 0) {
        std::remove(temp.c_str());
        error = "The picture could not be written in " + folder + ". The disk may be full.";
        return false;
    }
    // Only a successful rename touches the target. On failure the temporary file is removed and
    // the old target stays.
    if (std::rename(temp.c_str(), fileName.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "The picture could not replace " + fileName + ".";
        return false;
    }
    return true;
}

// Same stacked wait cursor as BusyCursor in the tool: construction pushes it and destruction pops
// it.
struct HourGlass {
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TCollageDialogs& TfrmDiverUraz::Dialogs() {
    // Built once on first call and then shared. The reference lets any caller replace an entry,
    // and every later call sees the replacement.
    static TCollageDialogs dialogs = DesktopDialogs();
    return dialogs;
}

std::string TfrmDiverUraz::SaveName(const std::string& chosen, int filterIndex) {
    // filterIndex 2 is the JPEG entry of the save filter; any other value means PNG.
    const std::string want = filterIndex == 2 ? ".jpg" : ".png";
    const QFileInfo info(QString::fromStdString(chosen));
    // Example with PNG chosen: "out" becomes "out.png" and "out.PNG" stays. "out.jpeg" loses the
    // five bytes ".jpeg" and becomes "out.png"; the suffix is measured in UTF-8 bytes to match the
    // std::string.
    const QString suffix = info.suffix();
    if (suffix.isEmpty()) return chosen + want;
    // The extension test ignores case, so "a.JPG" with JPEG chosen is kept as it is.
    if ("." + suffix.toLower().toStdString() == want) return chosen;
    // Only the file name's last extension is replaced.
    return chosen.substr(0, chosen.size() - std::size_t(suffix.toUtf8().size()) - 1) + want;
}

// Same completion as SaveName, with ".ppdf": "shapes" becomes "shapes.ppdf", "shapes.PPDF" stays,
// and "shapes.txt" becomes "shapes.ppdf".
std::string TfrmDiverUraz::PatternSaveName(const std::string& chosen) {
    const QFileInfo info(QString::fromStdString(chosen));
    const QString suffix = info.suffix();
    if (suffix.isEmpty()) return chosen + ".ppdf";
    if (suffix.toLower() == "ppdf") return chosen;
    return chosen.substr(0, chosen.size() - std::size_t(suffix.toUtf8().size()) - 1) + ".ppdf";
}

TfrmDiverUraz::TfrmDiverUraz(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmDiverUraz");
    setWindowTitle(kCollageAppTitle);
    setMinimumSize(896, 475);
    resize(1024, 700);
    // Centres the window on the available area of its screen at its initial size.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(4);
    // The middle row takes all spare height; the bottom bar keeps only its own.
    outer->addLayout(middle, 1);

    pnlLeft_ = new QWidget(central);
    pnlLeft_->setObjectName("pnlLeft");
    pnlLeft_->setFixedWidth(kLeftPanelWidth);
    // BuildLeftPanel creates scrlbxImageList_, on which the image manager is made later in this
    // constructor.
    BuildLeftPanel(pnlLeft_);
    middle->addWidget(pnlLeft_);

    pgcntrlMain_ = new QTabWidget(central);
    pgcntrlMain_->setObjectName("pgcntrlMain");
    middle->addWidget(pgcntrlMain_, 1);

    // Bottom bar: zoom and the file buttons.
    auto* bottom = new QHBoxLayout;
    auto* lblZoom = new QLabel("Zoom:", central);
    cmbbxWorkAreaZoom_ = new QComboBox(central);
    cmbbxWorkAreaZoom_->setObjectName("cmbbxWorkAreaZoom");
    for (const char* z : {"25%", "50%", "75%", "100%", "125%", "150%", "175%", "200%"})
        cmbbxWorkAreaZoom_->addItem(z);
    // Index 1 is "50%", matching the 0.5 scale the collage views start with.
    cmbbxWorkAreaZoom_->setCurrentIndex(1);
    auto* btnLoad = new QPushButton("Load...", central);
    btnLoad->setObjectName("btnLoad");
    auto* btnSaveAs = new QPushButton("Save As...", central);
    btnSaveAs->setObjectName("btnSaveAs");
    bottom->addWidget(lblZoom);
    bottom->addWidget(cmbbxWorkAreaZoom_);
    bottom->addStretch(1);
    bottom->addWidget(btnLoad);
    bottom->addWidget(btnSaveAs);
    outer->addLayout(bottom);
    setCentralWidget(central);

    // ActiveView and the page checks compare the current index with pgPattern, pgFree, pgJoint and
    // pgDesigner, so this order of tabs must match those constants.
    pgcntrlMain_->addTab(BuildPatternPage(), "Pattern Collage");
    pgcntrlMain_->addTab(BuildFreePage(), "Free Collage");
    pgcntrlMain_->addTab(BuildJointPage(), "Image Joint");
    pgcntrlMain_->addTab(BuildDesignerPage(), "Pattern Designer");
    // Runs after all pages exist, since it finds the buttons by object name.
    SetToolIcons();

    // 1. The free tool with its empty canvas.
    freeTool_ = std::make_unique<TFreeImagePuzzleTool>(imgvwFreePuzzle_);
    freeTool_->OnChange = [this](TFreeImagePuzzleTool&) { UpdateFreeButtons(); };
    // The first Redraw paints the free tool's empty canvas.
    freeTool_->Redraw();
    // 2. The joint tool.
    jointTool_ = std::make_unique<TImageJointTool>(imgvwImageJoint_);
    jointTool_->OnImagesChange = [this](TImageJointTool&) { UpdateJointButtons(); };
    jointTool_->OnCanvasChange = [this](TImageJointTool&) {
        // Creates the joint canvas form if it does not exist yet, so the new size shows there.
        JointCanvasSettings()->ShowCanvasSize();
    };
    // 3./4. The background pack may need the download form, which wants a visible
    // owner: it is prepared once the window shows (BackgroundStep); the picker starts
    // on what the folder holds now and rescans then.
    backSelector_ = std::make_unique<TImageSelector>(imgvwFreePuzzleBackImageSelector_,
                                                     GetDataFolder() + "Backgrounds");
    // A readable picture becomes the free collage's background. A picture that cannot be read is
    // reported by file name, and a negative index is ignored.
    backSelector_->OnSelect = [this](TImageSelector* selector, int index) {
        if (auto picture = selector->LoadPicture(index)) {
            Guard([&] { freeTool_->SetBackgroundImage(*picture); });
            // Clears the choice in the background form's grid, creating the form if needed, since
            // the background is now this picture.
            FreeBackSettings()->Grid().SelectItem(-1);
        } else if (index >= 0) {
            Dialogs().warning(this, "The background picture " +
                                        selector->Files().at(std::size_t(index)) +
                                        " cannot be read.");
        }
    };
    UpdateBackPageLabel();
    // 5.-7. The pattern tool, its frame and canvas.
    PreparePatternTool();
    // 8. The photo region of the selected shape.
    regionSelector_ = std::make_unique<TImageRegionSelector>(imgImageRegion_);
    regionSelector_->OnRegionChange = [this](const TRect& shown) {
        // The view holds the shape's reduced photo; the shape counts in full pixels.
        const TPuzzleShape* s = patternTool_->SelectedShape();
        if (!s || !s->Photo() || s->Photo()->Empty()) return;
        // Scales the region shown on the reduced copy back to full photo pixels: a 4000-pixel-wide
        // photo shown at 1000 gives kx 4, so a shown Left of 200 becomes 800.
        const double kx = double(s->PhotoWidth()) / s->Photo()->Width();
        const double ky = double(s->PhotoHeight()) / s->Photo()->Height();
        patternTool_->SetImageRegion(
            {int(std::lround(shown.Left * kx)), int(std::lround(shown.Top * ky)),
             int(std::lround(shown.Right * kx)), int(std::lround(shown.Bottom * ky))});
    };
    // 9. The designer.
    designer_ = std::make_unique<TPatternPuzzleDesigner>(imgvwPatternDesigner_);
    // The press point is kept so each later move can show the size dragged since the press.
    designer_->OnMouseDownCoord = [this](int x, int y) {
        designerDownX_ = x;
        designerDownY_ = y;
        stsbrDesignerInfo_[0]->setText(QString::asprintf("X: %d  Y: %d", x, y));
    };
    designer_->OnMouseMoveCoord = [this](int x, int y) {
        stsbrDesignerInfo_[1]->setText(QString::asprintf("X: %d  Y: %d", x, y));
        // Example: a press at (10,20) and the pointer at (50,5) show Width 40, Height 15.
        stsbrDesignerInfo_[2]->setText(QString::asprintf(
            "Width: %d  Height: %d", std::abs(x - designerDownX_), std::abs(y - designerDownY_)));
    };
    designer_->OnSelectionChange = [this] { UpdateDesignerButtons(); };
    // The handle's position is read back from the designer, so the point passed here is not used.
    designer_->OnHandleSelected = [this](int index, TPoint) { ShowDesignerHandle(index); };
    designer_->OnCanvasSizeChange = [this](int w, int h) {
        edtDesignerCanvasWidth_->setText(QString::number(w));
        edtDesignerCanvasHeight_->setText(QString::number(h));
    };
    designer_->Refresh();
    // 10./11. The patterns and their picker.
    if (!EnsureProgramPack("Patterns", "QRX_PATTERNS")) {
        patternAvailable_ = false;
        pgcntrlMain_->setTabVisible(pgPattern, false);
        DebugLog("Patterns are unavailable: the pattern collage is hidden");
    }
    // The picker scans its folder on construction, so it is created after the pack has been
    // prepared.
    patternSelector_ = std::make_unique<TPatternPuzzleSelector>(imgvwPatternSelector_,
                                                                GetDataFolder() + "Patterns");
    patternSelector_->OnSelect = [this](TPatternPuzzleSelector*, int index) {
        SelectPattern(index);
    };
    UpdatePatternPageLabel();
    // 12. The photo list.
    imageManager_ = std::make_unique<TImageManager>(scrlbxImageList_, 100);
    imageManager_->OnDelete = [this](TImageThumbnail* t) { ThumbnailDeleted(t); };
    imageManager_->OnReplace = [this](TImageThumbnail* t) { ThumbnailReplace(t); };
    imageManager_->OnUse = [this](TImageThumbnail* t) { ThumbnailUsed(t); };
    // 13. Page labels, the designer's controls, page 0 first.
    ShowFillColor();
    // setCurrentIndex raises no activated signal, so the handler is called directly to set the
    // designer's kind and the edge count edit.
    cmbbxShapeStyle_->setCurrentIndex(designer_->ShapeKind() - 1);
    DesignerShapeStyleChanged(designer_->ShapeKind() - 1);
    edtDesignerCanvasWidth_->setText(QString::number(designer_->CanvasWidth()));
    edtDesignerCanvasHeight_->setText(QString::number(designer_->CanvasHeight()));
    // No handle is selected yet, so the handle edits start disabled.
    ShowDesignerHandle(-1);
    UpdateDesignerButtons();
    // The designer view keeps its own sampling; only the three collage views get the zoom-based
    // choice.
    for (TImgView32* v : {imgvwPatternPuzzle_, imgvwFreePuzzle_, imgvwImageJoint_})
        ApplyScaleResampling(v);
    if (!patternAvailable_) pgcntrlMain_->setCurrentIndex(pgFree);
    UpdateFreeButtons();
    UpdateJointButtons();
    // Connected only now, so tab changes made during construction run no handler before everything
    // exists.
    connect(pgcntrlMain_, &QTabWidget::currentChanged, this, &TfrmDiverUraz::PageChanged);
    // activated fires only on a user's choice, so setting the index in code never rescales a view.
    connect(cmbbxWorkAreaZoom_, &QComboBox::activated, this, &TfrmDiverUraz::SetZoomIndex);
    connect(btnLoad, &QPushButton::clicked, this, &TfrmDiverUraz::LoadFile);
    connect(btnSaveAs, &QPushButton::clicked, this, &TfrmDiverUraz::SaveAs);
    if (patternAvailable_) pgcntrlMain_->setCurrentIndex(pgPattern);
    // The explicit call covers the case where the current tab did not change and no currentChanged
    // came, so the left panel and zoom box always match the starting tab.
    PageChanged(pgcntrlMain_->currentIndex());
}

TfrmDiverUraz::~TfrmDiverUraz() {
    // The forms act on the tools: they go first.
    delete freeCanvasForm_;
    delete freeBackForm_;
    delete freeImageForm_;
    delete jointBorderForm_;
    delete jointCanvasForm_;
    delete patternCanvasForm_;
    delete patternBackForm_;
    delete designerColorForm_;
    delete framesForm_;
    // The components hand their views' handlers back before the views go.
    patternSelector_.reset();
    designer_.reset();
    regionSelector_.reset();
    backSelector_.reset();
    patternTool_.reset();
    freeTool_.reset();
    jointTool_.reset();
    imageManager_.reset();
}

QToolButton* TfrmDiverUraz::ToolButton(QWidget* parent, const char* name, const QString& text,
                                       std::function<void()> action) {
    auto* b = new QToolButton(parent);
    // An empty action becomes a no-op, so a click never calls an empty std::function, which would
    // throw.
    if (!action) action = [] {};
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(text);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The action is moved into the slot. The text also serves as tooltip until a caller sets a
    // hint.
    connect(b, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    return b;
}

// The tool rows show the program's own icons, as the editor's do (captions in the
// hints); the page arrows stay text.
void TfrmDiverUraz::SetToolIcons() {
    static const std::pair<const char*, EditorIcon> kIcons[] = {
        {"spdbtnAddImage", EditorIcon::AddImage},
        {"spdbtnClearImages", EditorIcon::ClearImages},
        {"spdbtnThumbMoveUp", EditorIcon::MoveUp},
        {"spdbtnThumbMoveDown", EditorIcon::MoveDown},
        {"spdbtnClearPuzzleImages", EditorIcon::ClearImages},
        {"spdbtnReloadImagesForPuzzles", EditorIcon::Reload},
        {"spdbtnDeleteImage", EditorIcon::Delete},
        {"spdbtnImageHorzFlip", EditorIcon::FlipHorizontal},
        {"spdbtnImageVertFlip", EditorIcon::FlipVertical},
        {"spdbtnImageRotate90CCW", EditorIcon::RotateLeft},
        {"spdbtnImageRotate90CW", EditorIcon::RotateRight},
        {"spdbtnFrames", EditorIcon::Frame},
        {"spdbtnPatternPuzzleBackSettings", EditorIcon::Background},
        {"spdbtnPatternPuzzleCanvasSettings", EditorIcon::Resize},
        {"spdbtnPatternSelectorRefresh", EditorIcon::Reload},
        {"spdbtnFreePuzzleSelectAll", EditorIcon::Selection},
        {"spdbtnFreePuzzleRandomLayout", EditorIcon::Shuffle},
        {"spdbtnFreePuzzleClear", EditorIcon::ClearImages},
        {"spdbtnFreePuzzleDeleteSelected", EditorIcon::Delete},
        {"spdbtnFreePuzzleHorzFlip", EditorIcon::FlipHorizontal},
        {"spdbtnFreePuzzleVertFlip", EditorIcon::FlipVertical},
        {"spdbtnFreePuzzleDuplicate", EditorIcon::Duplicate},
        {"spdbtnFreePuzzleBringUp", EditorIcon::BringToFront},
        {"spdbtnFreePuzzleSetBack", EditorIcon::SendToBack},
        {"spdbtnFreePuzzleImageSettings", EditorIcon::Shadow},
        {"spdbtnFreePuzzleBackSettings", EditorIcon::Background},
        {"spdbtnFreePuzzleCanvasSettings", EditorIcon::Resize},
        {"spdbtnFreePuzzleRefresh", EditorIcon::Reload},
        {"spdbtnImageJointClear", EditorIcon::ClearImages},
        {"spdbtnImageJointDeleteSelected", EditorIcon::Delete},
        {"spdbtnImageJointRotateCCW", EditorIcon::RotateLeft},
        {"spdbtnImageJointRotateCW", EditorIcon::RotateRight},
        {"spdbtnImageJointBorderSettings", EditorIcon::Frame},
        {"spdbtnImageJointCanvasSettings", EditorIcon::Resize},
        {"spdbtnClearAllShapes", EditorIcon::ClearImages},
        {"spdbtnDeleteSelectedShapes", EditorIcon::Delete},
        {"spdbtnDuplicateSelectedShapes", EditorIcon::Duplicate},
        {"spdbtnDesignerHorzFlip", EditorIcon::FlipHorizontal},
        {"spdbtnDesignerVertFlip", EditorIcon::FlipVertical},
        {"spdbtnDesignerRotate90CCW", EditorIcon::RotateLeft},
        {"spdbtnDesignerRotate90CW", EditorIcon::RotateRight},
    };
    // Buttons are looked up by object name, and a name with no button is skipped. A found button
    // switches to icon only and keeps its text for the hint.
    for (const auto& [name, icon] : kIcons) {
        auto* b = findChild<QToolButton*>(name);
        if (!b) continue;
        b->setIcon(MakeEditorIcon(icon));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

void TfrmDiverUraz::BuildLeftPanel(QWidget* panel) {
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    scrlbxImageList_ = new QScrollArea(panel);
    scrlbxImageList_->setObjectName("scrlbxImageList");
    scrlbxImageList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->addWidget(scrlbxImageList_, 1);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    // The add button is kept in a member because the balloon hint points at it.
    spdbtnAddImage_ = ToolButton(panel, "spdbtnAddImage", "Add Images", [this] { AddImages(); });
    row->addWidget(spdbtnAddImage_);
    row->addWidget(
        ToolButton(panel, "spdbtnClearImages", "Clear Images", [this] { ClearImages(); }));
    row->addWidget(ToolButton(panel, "spdbtnThumbMoveUp", "Move Up",
                              [this] { imageManager_->MoveCurrentUp(); }));
    row->addWidget(ToolButton(panel, "spdbtnThumbMoveDown", "Move Down",
                              [this] { imageManager_->MoveCurrentDown(); }));
    v->addLayout(row);
}

QWidget* TfrmDiverUraz::BuildPatternPage() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    // Each button on this bar gets its hint as tooltip instead of its text.
    auto add = [&](const char* name, const QString& text, const QString& hint,
                   std::function<void()> action) {
        QToolButton* b = ToolButton(page, name, text, std::move(action));
        b->setToolTip(hint);
        bar->addWidget(b);
        return b;
    };
    add("spdbtnClearPuzzleImages", "Clear", "Clear Puzzle Images",
        [this] { patternTool_->ClearImages(); });
    add("spdbtnReloadImagesForPuzzles", "Reload", "Reload Images for Puzzles", [this] {
        // With no photos in the list the shapes keep theirs; otherwise the list's files go to the
        // shapes through FillShapes.
        if (imageManager_->Count() == 0) return;
        std::vector<std::string> files;
        imageManager_->Files(files);
        Guard([&] { patternTool_->FillShapes(files); });
    });
    // These five act on the selected shape's photo; UpdatePatternButtons enables them together
    // only while a shape is selected.
    patternButtons_ = {
        add("spdbtnDeleteImage", "Delete", "Delete Image of Selected Puzzle",
            [this] { patternTool_->DeleteSelectedImage(); }),
        add("spdbtnImageHorzFlip", "Flip H", "Flip Horizontal",
            [this] { Guard([&] { patternTool_->FlipImageHorizontal(); }); }),
        add("spdbtnImageVertFlip", "Flip V", "Flip Vertical",
            [this] { Guard([&] { patternTool_->FlipImageVertical(); }); }),
        add("spdbtnImageRotate90CCW", "Rotate Left", "Rotate Counterclockwise",
            [this] { Guard([&] { patternTool_->RotateImageCCW(); }); }),
        add("spdbtnImageRotate90CW", "Rotate Right", "Rotate Clockwise",
            [this] { Guard([&] { patternTool_->RotateImageCW(); }); }),
    };
    bar->addStretch(1);
    // The action is a no-op; the separate connection captures this button and places the frames
    // popup next to it.
    QToolButton* frames = add("spdbtnFrames", "Frames", "Frames", [] {});
    connect(frames, &QToolButton::clicked, this,
            [this, frames] { PlacePopup(FramesForm(), frames); });
    QToolButton* back = add("spdbtnPatternPuzzleBackSettings", "Background", "Background", [] {});
    connect(back, &QToolButton::clicked, this,
            [this, back] { PlacePopup(PatternBackSettings(), back); });
    QToolButton* canvas = add("spdbtnPatternPuzzleCanvasSettings", "Canvas", "Canvas", [] {});
    connect(canvas, &QToolButton::clicked, this,
            [this, canvas] { PlacePopup(PatternCanvasSettings(), canvas); });
    v->addLayout(bar);

    auto* h = new QHBoxLayout;
    pnlPatternPuzzle_ = new QWidget(page);
    auto* pv = new QVBoxLayout(pnlPatternPuzzle_);
    pv->setContentsMargins(0, 0, 0, 0);
    imgvwPatternPuzzle_ = new TImgView32(pnlPatternPuzzle_);
    imgvwPatternPuzzle_->setObjectName("imgvwPatternPuzzle");
    imgvwPatternPuzzle_->SetScale(0.5);
    pv->addWidget(imgvwPatternPuzzle_, 1);
    // Shown instead of the canvas when the frames cannot be prepared.
    lblPatternUnavailable_ =
        new QLabel("The frames of the pattern collage cannot be prepared in the data folder.\n"
                   "Use \"Free Collage\" or \"Image Joint\".",
                   pnlPatternPuzzle_);
    lblPatternUnavailable_->setObjectName("lblPatternUnavailable");
    lblPatternUnavailable_->setAlignment(Qt::AlignCenter);
    lblPatternUnavailable_->hide();
    pv->addWidget(lblPatternUnavailable_, 1);
    h->addWidget(pnlPatternPuzzle_, 1);

    // Side panel: the pattern picker with its page buttons, then the photo region.
    auto* side = new QWidget(page);
    side->setObjectName("pnlPatternSide");
    auto* sv = new QVBoxLayout(side);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->addWidget(new QLabel("Patterns", side));
    imgvwPatternSelector_ = new TImage32(side);
    imgvwPatternSelector_->setObjectName("imgvwPatternSelector");
    imgvwPatternSelector_->setFixedSize(TImageSelector::kPageWidth + 8,
                                        TImageSelector::kPageHeight + 8);
    sv->addWidget(imgvwPatternSelector_);
    auto* pages = new QHBoxLayout;
    // ShowPatternPage clamps the index, so the arrows at either end change nothing.
    auto* left = ToolButton(side, "spdbtnPuzzlePageLeft", "<",
                            [this] { ShowPatternPage(patternSelector_->PageIndex() - 1); });
    left->setArrowType(Qt::LeftArrow);
    left->setToolTip("Previous Page");
    auto* right = ToolButton(side, "spdbtnPuzzlePageRight", ">",
                             [this] { ShowPatternPage(patternSelector_->PageIndex() + 1); });
    right->setArrowType(Qt::RightArrow);
    right->setToolTip("Next Page");
    // Rescanning returns the picker to page 0, so the label is refreshed.
    auto* refresh = ToolButton(side, "spdbtnPatternSelectorRefresh", "Refresh", [this] {
        patternSelector_->Rescan();
        UpdatePatternPageLabel();
    });
    lblPatternPageIndex_ = new QLabel(side);
    lblPatternPageIndex_->setObjectName("lblPatternPageIndex");
    lblPatternPageIndex_->setAlignment(Qt::AlignCenter);
    pages->addWidget(left);
    pages->addWidget(lblPatternPageIndex_, 1);
    pages->addWidget(right);
    pages->addWidget(refresh);
    sv->addLayout(pages);
    // Read in SelectPattern: when checked, the photo list fills the shapes of each newly chosen
    // pattern.
    chckbxLoadImagesAfterPatternSelected_ = new QCheckBox("Load Images After Selecting", side);
    chckbxLoadImagesAfterPatternSelected_->setObjectName("chckbxLoadImagesAfterPatternSelected");
    sv->addWidget(chckbxLoadImagesAfterPatternSelected_);
    pnlImageRegion_ = new QWidget(side);
    pnlImageRegion_->setObjectName("pnlImageRegion");
    auto* rv = new QVBoxLayout(pnlImageRegion_);
    rv->setContentsMargins(0, 4, 0, 0);
    imgImageRegion_ = new TImage32(pnlImageRegion_);
    imgImageRegion_->setObjectName("imgImageRegion");
    imgImageRegion_->setFixedSize(TImageSelector::kPageWidth + 8, 150);
    rv->addWidget(imgImageRegion_);
    // Hidden until a selected shape has a photo; UpdateRegionView shows it.
    pnlImageRegion_->hide();
    sv->addWidget(pnlImageRegion_);
    sv->addStretch(1);
    h->addWidget(side);
    v->addLayout(h, 1);
    return page;
}

QWidget* TfrmDiverUraz::BuildFreePage() {
    auto* page = new QWidget;
    freePage_ = page;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    auto add = [&](const char* name, const QString& text, const QString& hint,
                   std::function<void()> action) {
        QToolButton* b = ToolButton(page, name, text, std::move(action));
        b->setToolTip(hint);
        bar->addWidget(b);
        // Every button made through add joins freeButtons_ in creation order, which
        // UpdateFreeButtons pairs with its rules. The background and canvas buttons are made
        // directly, so UpdateFreeButtons never touches them.
        freeButtons_.push_back(b);
        return b;
    };
    // Wraps an action on the current image so it runs only when there is one, with exceptions
    // shown as warnings.
    auto current = [this](auto f) {
        return [this, f] {
            if (TPuzzleImage* p = freeTool_->CurrentImage()) Guard([&] { f(*p); });
        };
    };
    add("spdbtnFreePuzzleSelectAll", "Select All", "Select All",
        [this] { freeTool_->SelectAll(); });
    add("spdbtnFreePuzzleRandomLayout", "Random", "Random", [this] { freeTool_->RandomLayout(); });
    add("spdbtnFreePuzzleClear", "Clear", "Clear All Images", [this] { freeTool_->ClearImages(); });
    add("spdbtnFreePuzzleDeleteSelected", "Delete", "Deleted Selected Puzzles",
        [this] { freeTool_->DeleteSelected(); });
    add("spdbtnFreePuzzleHorzFlip", "Flip H", "Flip Horizontal",
        current([](TPuzzleImage& p) { p.FlipHorizontal(); }));
    add("spdbtnFreePuzzleVertFlip", "Flip V", "Flip Vertical",
        current([](TPuzzleImage& p) { p.FlipVertical(); }));
    add("spdbtnFreePuzzleDuplicate", "Duplicate", "Duplicate Selected Puzzle",
        [this] { Guard([&] { freeTool_->DuplicateCurrent(); }); });
    add("spdbtnFreePuzzleBringUp", "Bring Up", "Bring Selected Puzzle Up",
        [this] { freeTool_->BringForward(); });
    add("spdbtnFreePuzzleSetBack", "Set Back", "Set Selected Puzzle Back",
        [this] { freeTool_->SendBackward(); });
    // The empty action becomes a no-op; the connection opens the image settings only while an
    // image is current.
    QToolButton* image = add("spdbtnFreePuzzleImageSettings", "Image", "Image", {});
    connect(image, &QToolButton::clicked, this, [this, image] {
        if (freeTool_->CurrentImage()) PlacePopup(FreeImageSettings(), image);
    });
    QToolButton* back = ToolButton(page, "spdbtnFreePuzzleBackSettings", "Background", [] {});
    connect(back, &QToolButton::clicked, this,
            [this, back] { PlacePopup(FreeBackSettings(), back); });
    QToolButton* canvas = ToolButton(page, "spdbtnFreePuzzleCanvasSettings", "Canvas", [] {});
    connect(canvas, &QToolButton::clicked, this,
            [this, canvas] { PlacePopup(FreeCanvasSettings(), canvas); });
    bar->addWidget(back);
    bar->addWidget(canvas);
    bar->addStretch(1);
    v->addLayout(bar);

    auto* h = new QHBoxLayout;
    imgvwFreePuzzle_ = new TImgView32(page);
    imgvwFreePuzzle_->setObjectName("imgvwFreePuzzle");
    imgvwFreePuzzle_->SetScale(0.5);
    h->addWidget(imgvwFreePuzzle_, 1);

    // Side panel: the background picker with its page buttons.
    auto* side = new QWidget(page);
    side->setObjectName("pnlFreePuzzleSide");
    auto* sv = new QVBoxLayout(side);
    sv->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel("Background", side);
    sv->addWidget(caption);
    imgvwFreePuzzleBackImageSelector_ = new TImage32(side);
    imgvwFreePuzzleBackImageSelector_->setObjectName("imgvwFreePuzzleBackImageSelector");
    imgvwFreePuzzleBackImageSelector_->setFixedSize(TImageSelector::kPageWidth + 8,
                                                    TImageSelector::kPageHeight + 8);
    sv->addWidget(imgvwFreePuzzleBackImageSelector_);
    auto* pages = new QHBoxLayout;
    auto* left = ToolButton(side, "spdbtnFreePuzzlePageLeft", "<", [this] {
        // Both arrows clamp the index to the existing pages before ShowPage, then refresh the
        // label.
        backSelector_->ShowPage(std::max(0, backSelector_->PageIndex() - 1));
        UpdateBackPageLabel();
    });
    left->setArrowType(Qt::LeftArrow);
    auto* right = ToolButton(side, "spdbtnFreePuzzlePageRight", ">", [this] {
        backSelector_->ShowPage(
            std::min(backSelector_->PageCount() - 1, backSelector_->PageIndex() + 1));
        UpdateBackPageLabel();
    });
    right->setArrowType(Qt::RightArrow);
    auto* refresh = ToolButton(side, "spdbtnFreePuzzleRefresh", "Refresh", [this] {
        backSelector_->Rescan();
        UpdateBackPageLabel();
    });
    lblFreePuzzleImagePageIndex_ = new QLabel(side);
    lblFreePuzzleImagePageIndex_->setObjectName("lblFreePuzzleImagePageIndex");
    lblFreePuzzleImagePageIndex_->setAlignment(Qt::AlignCenter);
    pages->addWidget(left);
    pages->addWidget(lblFreePuzzleImagePageIndex_, 1);
    pages->addWidget(right);
    pages->addWidget(refresh);
    sv->addLayout(pages);
    sv->addStretch(1);
    h->addWidget(side);
    v->addLayout(h, 1);
    return page;
}

QWidget* TfrmDiverUraz::BuildJointPage() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    auto add = [&](const char* name, const QString& text, const QString& hint,
                   std::function<void()> action) {
        QToolButton* b = ToolButton(page, name, text, std::move(action));
        b->setToolTip(hint);
        bar->addWidget(b);
        // Every button added here goes into jointButtons_, all enabled together only while the
        // joint tool has images. Border and canvas are made outside it.
        jointButtons_.push_back(b);
    };
    add("spdbtnImageJointClear", "Clear", "Clear Images", [this] { jointTool_->ClearImages(); });
    add("spdbtnImageJointDeleteSelected", "Delete", "Delete Selected Image",
        [this] { jointTool_->DeleteSelected(); });
    add("spdbtnImageJointRotateCCW", "Rotate Left", "Rotate Counterclockwise",
        [this] { Guard([&] { jointTool_->RotateSelectedCCW(); }); });
    add("spdbtnImageJointRotateCW", "Rotate Right", "Rotate Clockwise",
        [this] { Guard([&] { jointTool_->RotateSelectedCW(); }); });
    QToolButton* border = ToolButton(page, "spdbtnImageJointBorderSettings", "Border", [] {});
    connect(border, &QToolButton::clicked, this,
            [this, border] { PlacePopup(JointBorderSettings(), border); });
    QToolButton* canvas = ToolButton(page, "spdbtnImageJointCanvasSettings", "Canvas", [] {});
    connect(canvas, &QToolButton::clicked, this,
            [this, canvas] { PlacePopup(JointCanvasSettings(), canvas); });
    bar->addWidget(border);
    bar->addWidget(canvas);
    bar->addStretch(1);
    v->addLayout(bar);
    imgvwImageJoint_ = new TImgView32(page);
    imgvwImageJoint_->setObjectName("imgvwImageJoint");
    imgvwImageJoint_->SetScale(0.5);
    v->addWidget(imgvwImageJoint_, 1);
    return page;
}

QWidget* TfrmDiverUraz::BuildDesignerPage() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    auto label = [page](const char* text, QWidget* buddy) {
        auto* l = new QLabel(text, page);
        l->setBuddy(buddy);
        return l;
    };
    auto edit = [page](const char* name) {
        auto* e = new QLineEdit(page);
        e->setObjectName(name);
        e->setFixedWidth(56);
        return e;
    };

    // First row: what new shapes are, the canvas and the fill colour.
    auto* row1 = new QHBoxLayout;
    cmbbxShapeStyle_ = new QComboBox(page);
    cmbbxShapeStyle_->setObjectName("cmbbxShapeStyle");
    for (const char* k : {"Rectangle", "Polygon", "Regular Polygon", "Closed Curve", "Ellipse"})
        cmbbxShapeStyle_->addItem(k);
    edtEdgeCount_ = edit("edtEdgeCount");
    lblEdgeCount_ = label("Edge Count:", edtEdgeCount_);
    edtDesignerCanvasWidth_ = edit("edtDesignerCanvasWidth");
    edtDesignerCanvasHeight_ = edit("edtDesignerCanvasHeight");
    auto* fill = new TColorShape(page);
    fill->setObjectName("shpShapeFillColor");
    fill->setFixedSize(40, 22);
    fill->setToolTip("Fill Color");
    fill->onPress = [this] {
        // The swatch opens the colour picker next to itself. The width passed is the pattern
        // background form's width, which creates that form too if it does not exist.
        PlacePopup(DesignerColorPicker(), shpShapeFillColor_, PatternBackSettings()->width());
    };
    // Stored after onPress is set; the lambda reads shpShapeFillColor_ when the swatch is pressed,
    // not when the lambda is made.
    shpShapeFillColor_ = fill;
    row1->addWidget(label("Shape:", cmbbxShapeStyle_));
    row1->addWidget(cmbbxShapeStyle_);
    row1->addSpacing(8);
    row1->addWidget(lblEdgeCount_);
    row1->addWidget(edtEdgeCount_);
    row1->addSpacing(8);
    row1->addWidget(label("Canvas Width:", edtDesignerCanvasWidth_));
    row1->addWidget(edtDesignerCanvasWidth_);
    row1->addWidget(label("Canvas Height:", edtDesignerCanvasHeight_));
    row1->addWidget(edtDesignerCanvasHeight_);
    row1->addSpacing(8);
    row1->addWidget(label("Fill Color:", fill));
    row1->addWidget(fill);
    row1->addStretch(1);
    v->addLayout(row1);

    // Second row: what to do with the selected shapes, and the selected handle.
    auto* row2 = new QHBoxLayout;
    row2->setSpacing(2);
    auto add = [&](const char* name, const QString& text, const QString& hint,
                   std::function<void()> action) {
        // Each action is followed by UpdateDesignerButtons, since deleting, duplicating or
        // clearing can change what is selected.
        QToolButton* b = ToolButton(page, name, text, [this, action = std::move(action)] {
            action();
            UpdateDesignerButtons();
        });
        b->setToolTip(hint);
        row2->addWidget(b);
        return b;
    };
    // Clear All is kept outside both lists, so it is never disabled.
    add("spdbtnClearAllShapes", "Clear All", "Clear All", [this] { designer_->ClearShapes(); });
    designerButtons_ = {
        add("spdbtnDeleteSelectedShapes", "Delete", "Delete",
            [this] { designer_->DeleteSelected(); }),
        add("spdbtnDuplicateSelectedShapes", "Duplicate", "Duplicate",
            [this] { designer_->DuplicateSelected(); }),
    };
    // The flips have their own list because they are enabled only for some shape kinds.
    designerFlips_ = {
        add("spdbtnDesignerHorzFlip", "Flip H", "Flip Horizontal",
            [this] { designer_->FlipSelectedHorizontal(); }),
        add("spdbtnDesignerVertFlip", "Flip V", "Flip Vertical",
            [this] { designer_->FlipSelectedVertical(); }),
    };
    designerButtons_.push_back(add("spdbtnDesignerRotate90CCW", "Rotate Left",
                                   "Rotate Counterclockwise",
                                   [this] { designer_->RotateSelectedCCW(); }));
    designerButtons_.push_back(add("spdbtnDesignerRotate90CW", "Rotate Right", "Rotate Clockwise",
                                   [this] { designer_->RotateSelectedCW(); }));
    row2->addStretch(1);
    edtCoordX_ = edit("edtCoordX");
    edtCoordY_ = edit("edtCoordY");
    lblCoordX_ = label("Handle X:", edtCoordX_);
    lblCoordY_ = label("Handle Y:", edtCoordY_);
    row2->addWidget(lblCoordX_);
    row2->addWidget(edtCoordX_);
    row2->addSpacing(6);
    row2->addWidget(lblCoordY_);
    row2->addWidget(edtCoordY_);
    v->addLayout(row2);

    imgvwPatternDesigner_ = new TImgView32(page);
    imgvwPatternDesigner_->setObjectName("imgvwPatternDesigner");
    // At scale 1 one view pixel is one canvas pixel; PageChanged maps this scale to "100%".
    imgvwPatternDesigner_->SetScale(1);
    v->addWidget(imgvwPatternDesigner_, 1);

    // Status bar: press point, pointer, and the size dragged since the press.
    auto* status = new QFrame(page);
    status->setObjectName("stsbrDesignerInfo");
    auto* sh = new QHBoxLayout(status);
    sh->setContentsMargins(2, 0, 2, 0);
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(status);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        // The first two panels have a fixed width; the third, the drag size, takes the spare
        // width.
        if (i < 2) panel->setFixedWidth(200);
        sh->addWidget(panel, i == 2 ? 1 : 0);
        stsbrDesignerInfo_[i] = panel;
    }
    v->addWidget(status);

    connect(cmbbxShapeStyle_, &QComboBox::activated, this,
            &TfrmDiverUraz::DesignerShapeStyleChanged);
    // Typing updates the designer at once: items 1 and 2 set the polygon edge count, item 3 the
    // curve point count, the others nothing. Text that is not a number is replaced by the current
    // count.
    connect(edtEdgeCount_, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (!ok) {
            ShowEdgeCount();
            return;
        }
        const int item = cmbbxShapeStyle_->currentIndex();
        if (item == 1 || item == 2)
            designer_->SetPolygonEdgeCount(n);
        else if (item == 3)
            designer_->SetCurvePointCount(n);
    });
    // Leaving the edit shows the count the designer kept.
    OnNumberEntered(edtEdgeCount_, [this](std::optional<int>) { ShowEdgeCount(); });
    // A number sets the width. Either way the edit then shows the width the designer kept, so bad
    // or refused input is undone when the edit is left.
    OnNumberEntered(edtDesignerCanvasWidth_, [this](std::optional<int> n) {
        if (n) designer_->SetCanvasWidth(*n);
        edtDesignerCanvasWidth_->setText(QString::number(designer_->CanvasWidth()));
    });
    OnNumberEntered(edtDesignerCanvasHeight_, [this](std::optional<int> n) {
        if (n) designer_->SetCanvasHeight(*n);
        edtDesignerCanvasHeight_->setText(QString::number(designer_->CanvasHeight()));
    });
    // Both handle edits commit the X and Y pair; the edit being left is passed so only it is reset
    // on bad input.
    OnNumberEntered(edtCoordX_, [this](std::optional<int>) { CommitHandleEdit(edtCoordX_); });
    OnNumberEntered(edtCoordY_, [this](std::optional<int>) { CommitHandleEdit(edtCoordY_); });
    return page;
}

void TfrmDiverUraz::PreparePatternTool() {
    // 5. The tool; its events keep the page's buttons and the region view current.
    patternTool_ = std::make_unique<TPatternPuzzleTool>(imgvwPatternPuzzle_);
    patternTool_->OnSelectionChange = [this](TPatternPuzzleTool&) { PatternSelectionChanged(); };
    patternTool_->OnImageChange = [this](TPatternPuzzleTool&) { UpdateRegionView(); };
    // Shows the new size in the canvas form only if that form already exists.
    patternTool_->OnCanvasChange = [this](TPatternPuzzleTool& tool) {
        if (patternCanvasForm_) patternCanvasForm_->ShowCanvasSize();
        // A frame picked later makes the canvas usable again.
        if (tool.Collage().HasFrame() && lblPatternUnavailable_->isVisible()) {
            lblPatternUnavailable_->hide();
            imgvwPatternPuzzle_->show();
        }
    };
    // 6. The first frame.
    bool framed = false;
    if (EnsureProgramPack("Frames", "QRX_FRAMES")) {
        try {
            const std::string folder = GetDataFolder();
            // The first frame comes from fixed file names in the unpacked Frames folder; if either
            // piece is missing, there is no frame.
            const auto corner = LoadPngFile(folder + "Frames/Frame1 TopLeft.png");
            const auto edge = LoadPngFile(folder + "Frames/Frame1 Top.png");
            if (corner && edge) {
                // SetFramePieces may throw; the catch logs it, and the page then shows the notice
                // instead of the canvas.
                patternTool_->SetFramePieces(*corner, *edge);
                framed = true;
            }
        } catch (const std::exception& e) {
            DebugLog(std::string("Frame pieces: ") + e.what());
        }
    }
    if (!framed) {
        // No frame, no canvas size: the page says so instead of showing a broken canvas.
        DebugLog("The frame pieces are unavailable: the pattern collage is empty");
        imgvwPatternPuzzle_->hide();
        lblPatternUnavailable_->show();
    }
    // 7. The canvas and the first shape.
    patternTool_->SetCanvasWidth(1024);
    patternTool_->SetCanvasHeight(768);
    // The first shape starts selected, and the page's buttons are set to match.
    patternTool_->Pattern().Select(0);
    UpdatePatternButtons();
}

TfrmFreePuzzleCanvasSettings* TfrmDiverUraz::FreeCanvasSettings() {
    // Each settings form is made on first request with the window as parent and reused afterwards;
    // the destructor deletes them before the tools they act on.
    if (!freeCanvasForm_) freeCanvasForm_ = new TfrmFreePuzzleCanvasSettings(this, *freeTool_);
    return freeCanvasForm_;
}

TfrmFreePuzzleBackSettings* TfrmDiverUraz::FreeBackSettings() {
    if (!freeBackForm_)
        freeBackForm_ = new TfrmFreePuzzleBackSettings(this, *freeTool_, *backSelector_);
    return freeBackForm_;
}

TfrmFreePuzzleImageSettings* TfrmDiverUraz::FreeImageSettings() {
    if (!freeImageForm_) freeImageForm_ = new TfrmFreePuzzleImageSettings(this, *freeTool_);
    return freeImageForm_;
}

TfrmImageJointBorderSettings* TfrmDiverUraz::JointBorderSettings() {
    if (!jointBorderForm_) jointBorderForm_ = new TfrmImageJointBorderSettings(this, *jointTool_);
    return jointBorderForm_;
}

TfrmImageJointCanvasSettings* TfrmDiverUraz::JointCanvasSettings() {
    if (!jointCanvasForm_) jointCanvasForm_ = new TfrmImageJointCanvasSettings(this, *jointTool_);
    return jointCanvasForm_;
}

TfrmPatternPuzzleCanvasSettings* TfrmDiverUraz::PatternCanvasSettings() {
    if (!patternCanvasForm_)
        patternCanvasForm_ = new TfrmPatternPuzzleCanvasSettings(this, *patternTool_);
    return patternCanvasForm_;
}

TfrmPatternPuzzleBackSettings* TfrmDiverUraz::PatternBackSettings() {
    if (!patternBackForm_) {
        // The busy cursor covers the building of the form.
        HourGlass busy;
        patternBackForm_ = new TfrmPatternPuzzleBackSettings(this, *patternTool_);
    }
    return patternBackForm_;
}

TfrmPuzzleDesignerColorPicker* TfrmDiverUraz::DesignerColorPicker() {
    if (!designerColorForm_) {
        designerColorForm_ = new TfrmPuzzleDesignerColorPicker(this, *designer_);
        // Each colour change in the picker refreshes the swatch.
        designerColorForm_->OnColorChange = [this] { ShowFillColor(); };
    }
    return designerColorForm_;
}

TfrmFrames* TfrmDiverUraz::FramesForm() {
    if (!framesForm_) {
        HourGlass busy;
        // A frame picked in the form goes straight to the pattern tool, and the form's warnings go
        // through the shared dialogs.
        framesForm_ = new TfrmFrames(
            [this](const TBitmap32& corner, const TBitmap32& edge) {
                patternTool_->SetFramePieces(corner, edge);
            },
            this, [this](const std::string& text) { Dialogs().warning(this, text); });
    }
    return framesForm_;
}

bool TfrmDiverUraz::FreePageAvailable() const {
    // False once BackgroundStep found no backgrounds.
    return freeAvailable_;
}

TImgView32* TfrmDiverUraz::ActiveView() const {
    switch (pgcntrlMain_->currentIndex()) {
    case pgPattern:
        return imgvwPatternPuzzle_;
    case pgFree:
        return imgvwFreePuzzle_;
    case pgJoint:
        return imgvwImageJoint_;
    default:
        // Any other index, pgDesigner included, maps to the designer view.
        return imgvwPatternDesigner_;
    }
}

void TfrmDiverUraz::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Only the first show does the one-time work; later shows just pass through.
    if (shown_) return;
    shown_ = true;
    // The last suggested canvas size of the free collage.
    FreeCanvasSettings()->SelectSuggested(7);
    // After the window is on screen: the download form needs a visible owner.
    QTimer::singleShot(0, this, &TfrmDiverUraz::BackgroundStep);
}

bool TfrmDiverUraz::event(QEvent* e) {
    // The first activation schedules the balloon hint for after this event is handled.
    if (e->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        QTimer::singleShot(0, this, &TfrmDiverUraz::ShowBalloonHint);
    }
    return QMainWindow::event(e);
}

void TfrmDiverUraz::BackgroundStep() {
    // Runs only once; the flag is set whatever the result.
    if (backgroundDone_) return;
    bool ok = false;
    {
        HourGlass busy;
        try {
            ok = EnsureBackgroundPack([this](const std::string& source, const std::string& target) {
                // The wait cursor is popped while the download form is up and pushed back
                // afterwards, so the HourGlass pop at the end of the block stays balanced.
                QApplication::restoreOverrideCursor();
                const auto& download = Dialogs().downloadPack;
                const bool got = download && download(this, source, target);
                QApplication::setOverrideCursor(Qt::WaitCursor);
                return got;
            });
        } catch (const std::exception& e) {
            DebugLog(std::string("Backgrounds: ") + e.what());
            ok = false;
        }
    }
    backgroundDone_ = true;
    if (!ok) {
        // Without backgrounds the free collage stays hidden until the next start.
        freeAvailable_ = false;
        pgcntrlMain_->setTabVisible(pgFree, false);
        DebugLog("Backgrounds are unavailable: the free collage is hidden");
        return;
    }
    // On success the picker rescans, since it was created on what the folder held before the pack
    // was prepared.
    backSelector_->Rescan();
    UpdateBackPageLabel();
}

void TfrmDiverUraz::ShowBalloonHint() {
    // Skipped when the add button is not visible, since the hint points at it.
    if (!spdbtnAddImage_->isVisible()) return;
    auto* balloon = new TBalloonHint(spdbtnAddImage_, QString::fromStdString(lang::STR_HINT),
                                     QString::fromStdString(lang::STR_ADD_PIC_HINT));
    balloon->Popup();
}

void TfrmDiverUraz::Guard(const std::function<void()>& action) {
    try {
        // Only std::exception is caught and shown; whatever the action did before the throw stays
        // done.
        action();
    } catch (const std::exception& e) {
        Dialogs().warning(this, e.what());
    }
}

void TfrmDiverUraz::AddImages() {
    // Files go to the photo list first, then to the tool of the current tab.
    const auto files = Dialogs().openPictures(this, kOpenPictureFilter, true);
    if (files.empty()) return;
    imageManager_->AddFiles(files);
    AddFilesToTools(files);
}

void TfrmDiverUraz::AddFilesToTools(const std::vector<std::string>& files) {
    const int page = pgcntrlMain_->currentIndex();
    if (page == pgPattern) {
        // The files go to the shapes without photo; while shapes stay empty, every
        // file that is not in a shape was one the shapes could not read.
        patternTool_->AddImageFiles(files);
        const TPatternPuzzle& pattern = patternTool_->Pattern();
        // With no empty shape left, files that did not fit are not errors, so nothing is reported.
        if (pattern.EmptyCount() == 0) return;
        std::string text;
        for (const std::string& f : files) {
            bool used = false;
            // A file counts as used when any shape now holds it under that exact name.
            for (int i = 0; i < pattern.Count() && !used; ++i)
                used = pattern.Shape(i)->FileName() == f;
            if (!used) text += "\n" + f;
        }
        if (!text.empty()) Dialogs().warning(this, "These photos cannot be read:" + text);
        return;
    }
    if (page != pgFree && page != pgJoint) return;
    HourGlass busy;
    // One by one, so that a photo that cannot be read does not keep the others out.
    std::vector<std::string> refused;
    for (const std::string& f : files) {
        try {
            if (page == pgFree)
                freeTool_->AddImageFiles({f});
            else
                jointTool_->AddImageFiles({f});
        } catch (const std::exception& e) {
            DebugLog("Add Images: " + f + ": " + e.what());
            refused.push_back(f);
        }
    }
    if (!refused.empty()) {
        std::string text =
            refused.size() == 1 ? "This photo cannot be read:" : "These photos cannot be read:";
        for (const std::string& f : refused)
            text += "\n" + f;
        // The wait cursor is lifted for the warning and pushed back, so the HourGlass pop stays
        // balanced.
        QApplication::restoreOverrideCursor();
        Dialogs().warning(this, text);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void TfrmDiverUraz::ClearImages() {
    // Empties all three tools and the photo list together.
    freeTool_->ClearImages();
    jointTool_->ClearImages();
    patternTool_->ClearImages();
    imageManager_->Clear();
}

void TfrmDiverUraz::ThumbnailDeleted(TImageThumbnail* t) {
    // A deleted thumbnail's file is removed from all three tools.
    const std::string name = t->FileName();
    patternTool_->RemoveImageFile(name);
    freeTool_->RemoveImageFile(name);
    jointTool_->RemoveImageFile(name);
}

void TfrmDiverUraz::ThumbnailReplace(TImageThumbnail* t) {
    const auto files = Dialogs().openPictures(this, kOpenPictureFilter, false);
    if (files.empty()) return;
    const std::string oldName = t->FileName();
    // The tools follow only when the thumbnail took the new photo.
    if (!t->LoadImageFile(files.front())) {
        Dialogs().warning(this, "The photo " + files.front() +
                                    " cannot replace this one: it cannot be read or is in "
                                    "the list already.");
        return;
    }
    // Each tool is updated in its own Guard, so a failure in one still lets the others follow.
    Guard([&] { patternTool_->ReplaceImageFile(oldName, files.front()); });
    Guard([&] { freeTool_->ReplaceImageFile(oldName, files.front()); });
    Guard([&] { jointTool_->ReplaceImageFile(oldName, files.front()); });
}

void TfrmDiverUraz::ThumbnailUsed(TImageThumbnail* t) {
    const std::string name = t->FileName();
    // By tab, a used thumbnail goes into the selected shape, is added to the free collage, or is
    // used in the joint; the designer tab does nothing.
    switch (pgcntrlMain_->currentIndex()) {
    case pgPattern:
        if (patternTool_->SelectedShape()) Guard([&] { patternTool_->PutImageFile(name); });
        break;
    case pgFree:
        Guard([&] { freeTool_->AddImageFile(name); });
        break;
    case pgJoint:
        Guard([&] { jointTool_->UseImageFile(name); });
        break;
    default:
        break;
    }
}

void TfrmDiverUraz::UpdateFreeButtons() {
    const TFreeImagePuzzleTool& t = *freeTool_;
    const bool any = t.ImageCount() > 0;
    const bool current = t.CurrentImage() != nullptr;
    const int index = t.CurrentIndex();
    // Entries pair by position with freeButtons_, so their order must match the add calls in
    // BuildFreePage. Bring Up needs a current image below the top, and Set Back needs one above
    // the bottom.
    const bool rules[] = {
        any,                                   // Select All
        any,                                   // Random
        any,                                   // Clear
        t.SelectedCount() > 0,                 // Delete
        current,                               // Flip H
        current,                               // Flip V
        current,                               // Duplicate
        current && index < t.ImageCount() - 1, // Bring Up
        current && index > 0,                  // Set Back
        current,                               // Image settings
    };
    // Stops at the shorter of the two lists, so an unmatched button keeps its state.
    for (std::size_t i = 0; i < freeButtons_.size() && i < std::size(rules); ++i)
        freeButtons_[i]->setEnabled(rules[i]);
}

void TfrmDiverUraz::UpdateJointButtons() {
    const bool any = jointTool_->ImageCount() > 0;
    for (QToolButton* b : jointButtons_)
        b->setEnabled(any);
}

void TfrmDiverUraz::UpdateBackPageLabel() {
    const int count = backSelector_->PageCount();
    // Shows "page/pages" with a page counted from 1, or "0/0" when there are no pages.
    lblFreePuzzleImagePageIndex_->setText(
        QString("%1/%2").arg(count == 0 ? 0 : backSelector_->PageIndex() + 1).arg(count));
}

void TfrmDiverUraz::UpdatePatternButtons() {
    const bool selected = patternTool_->SelectedShape() != nullptr;
    for (QToolButton* b : patternButtons_)
        b->setEnabled(selected);
}

void TfrmDiverUraz::UpdatePatternPageLabel() {
    const int count = patternSelector_->PageCount();
    lblPatternPageIndex_->setText(
        QString("%1/%2").arg(count == 0 ? 0 : patternSelector_->PageIndex() + 1).arg(count));
}

void TfrmDiverUraz::ShowPatternPage(int index) {
    // Clamps to the range from 0 to the last page; with no pages, last is 0.
    const int last = std::max(0, patternSelector_->PageCount() - 1);
    patternSelector_->ShowPage(std::clamp(index, 0, last));
    UpdatePatternPageLabel();
}

void TfrmDiverUraz::UpdateRegionView() {
    const TPuzzleShape* s = patternTool_->SelectedShape();
    // Without a selected shape that has a photo, the region panel is hidden.
    if (!s || !s->Photo() || s->Photo()->Empty()) {
        pnlImageRegion_->hide();
        return;
    }
    // The shape keeps a reduced copy of its photo; its region counts full pixels.
    const TBitmap32& photo = *s->Photo();
    // Maps the full-pixel region onto the reduced copy: a 4000-pixel photo kept at 1000 gives kx
    // 0.25, so Left 800 shows at 200. The max keeps the divisor at least 1.
    const double kx = double(photo.Width()) / std::max(1, s->PhotoWidth());
    const double ky = double(photo.Height()) / std::max(1, s->PhotoHeight());
    const TRect r = s->Region();
    pnlImageRegion_->show();
    // The image is set before the region so the region applies to this photo.
    regionSelector_->SetImage(photo);
    regionSelector_->SetRegion({int(std::lround(r.Left * kx)), int(std::lround(r.Top * ky)),
                                int(std::lround(r.Right * kx)), int(std::lround(r.Bottom * ky))});
}

void TfrmDiverUraz::PatternSelectionChanged() {
    UpdatePatternButtons();
    UpdateRegionView();
}

void TfrmDiverUraz::SelectPattern(int index) {
    const auto& files = patternSelector_->Files();
    // An index outside the picker's files is ignored.
    if (index < 0 || index >= int(files.size())) return;
    HourGlass busy;
    const TPatternLoadResult r = patternTool_->LoadPattern(files[std::size_t(index)]);
    if (!r.ok) {
        // The cursor is popped for the warning and pushed back, so the HourGlass pop stays
        // balanced.
        QApplication::restoreOverrideCursor();
        Dialogs().warning(this, "The pattern " + files[std::size_t(index)] + " cannot be used.\n" +
                                    r.error);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    // Photos go in only when the box is checked and the list holds any.
    if (chckbxLoadImagesAfterPatternSelected_->isChecked() && imageManager_->Count() > 0) {
        std::vector<std::string> photos;
        imageManager_->Files(photos);
        patternTool_->FillShapes(photos);
    }
    // The first shape is selected after loading, and the buttons and region view are brought in
    // line with it.
    patternTool_->Pattern().Select(0);
    imgvwPatternPuzzle_->update();
    PatternSelectionChanged();
}

void TfrmDiverUraz::UpdateDesignerButtons() {
    const TPatternPuzzle& p = designer_->Pattern();
    const bool any = p.SelectedCount() > 0;
    const TPuzzleShape* s = p.SelectedShape();
    // Flips are allowed only when the selected shape's kind lies between skPolygon and
    // skClosedCurve.
    const bool flips = any && s && s->Kind() >= skPolygon && s->Kind() <= skClosedCurve;
    for (QToolButton* b : designerButtons_)
        b->setEnabled(any);
    for (QToolButton* b : designerFlips_)
        b->setEnabled(flips);
}

void TfrmDiverUraz::DesignerShapeStyleChanged(int item) {
    // A negative item means no entry is chosen and changes nothing.
    if (item < 0) return;
    // Combo items are shape kinds minus one: item 2, Regular Polygon, is kind 3.
    designer_->SetShapeKind(item + 1);
    // Only items 1 to 3, the two polygons and the curve, take a count.
    const bool counted = item >= 1 && item <= 3;
    lblEdgeCount_->setEnabled(counted);
    edtEdgeCount_->setEnabled(counted);
    ShowEdgeCount();
}

void TfrmDiverUraz::ShowEdgeCount() {
    const int item = cmbbxShapeStyle_->currentIndex();
    // For rectangle and ellipse the edit keeps its old text.
    if (item == 1 || item == 2)
        edtEdgeCount_->setText(QString::number(designer_->PolygonEdgeCount()));
    else if (item == 3)
        edtEdgeCount_->setText(QString::number(designer_->CurvePointCount()));
}

void TfrmDiverUraz::ShowDesignerHandle(int index) {
    const bool on = index >= 0;
    for (QWidget* w : {static_cast<QWidget*>(lblCoordX_), static_cast<QWidget*>(lblCoordY_),
                       static_cast<QWidget*>(edtCoordX_), static_cast<QWidget*>(edtCoordY_)})
        w->setEnabled(on);
    TPoint p;
    // The edits get the handle's canvas position; when the designer has none, they keep their
    // text.
    if (on && designer_->GetHandlePosition(p)) {
        edtCoordX_->setText(QString::number(p.X));
        edtCoordY_->setText(QString::number(p.Y));
    }
}

void TfrmDiverUraz::CommitHandleEdit(QLineEdit* left) {
    // Without a selected handle, an entered value is ignored.
    if (designer_->SelectedHandle() < 0) return;
    bool okX = false, okY = false;
    const int x = edtCoordX_->text().trimmed().toInt(&okX);
    const int y = edtCoordY_->text().trimmed().toInt(&okY);
    TPoint p;
    // If either edit is not a number, only the edit being left goes back to the handle's current
    // value.
    if (!okX || !okY) {
        if (designer_->GetHandlePosition(p))
            left->setText(QString::number(left == edtCoordX_ ? p.X : p.Y));
        return;
    }
    designer_->SetHandlePosition(x, y);
    // Reads the position back so the edits show what the designer kept.
    ShowDesignerHandle(designer_->SelectedHandle());
}

void TfrmDiverUraz::ShowFillColor() {
    static_cast<TColorShape*>(shpShapeFillColor_)->SetColor(designer_->FillColor());
}

void TfrmDiverUraz::SetActivePage(int page) {
    pgcntrlMain_->setCurrentIndex(page);
}

void TfrmDiverUraz::PageChanged(int page) {
    // The photo list does not apply to the designer and is disabled there.
    pnlLeft_->setEnabled(page != pgDesigner);
    // Maps the view's scale to a zoom item: scale 0.5 gives 0.5/0.25 - 1 = 1, "50%". A scale
    // outside the list clamps to the first or last item.
    const int item = int(std::lround(ActiveView()->Scale() / 0.25)) - 1;
    cmbbxWorkAreaZoom_->setCurrentIndex(std::clamp(item, 0, cmbbxWorkAreaZoom_->count() - 1));
}

void TfrmDiverUraz::SetZoomIndex(int index) {
    if (index < 0) return;
    cmbbxWorkAreaZoom_->setCurrentIndex(index);
    TImgView32* view = ActiveView();
    // Item 0 gives 0.25 and item 7 gives 2.0.
    view->SetScale((index + 1) * 0.25);
    // The resampler is chosen again after each zoom change.
    ApplyScaleResampling(view);
}

void TfrmDiverUraz::ApplyScaleResampling(TImgView32* view) {
    // Below 100 % nearest-neighbour makes photos jagged; shown smooth, saved as they are.
    view->SetResampler(view->Scale() < 1 ? TViewResampler::Linear : TViewResampler::Nearest);
}

void TfrmDiverUraz::LoadFile() {
    // Outside the designer, Load adds photos.
    if (pgcntrlMain_->currentIndex() != pgDesigner) {
        AddImages();
        return;
    }
    const std::string folder = GetDataFolder() + "Patterns/";
    // The dialog opens in the Patterns folder of the data folder.
    const std::string file = Dialogs().openPattern(this, kPatternFilter, folder);
    if (file.empty()) return;
    HourGlass busy;
    const TPatternLoadResult r = designer_->LoadFromFile(file);
    // A failed load is reported; the handle edits and buttons are reset either way.
    if (!r.ok) {
        QApplication::restoreOverrideCursor();
        Dialogs().warning(this, "The pattern " + file + " cannot be opened.\n" + r.error);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ShowDesignerHandle(-1);
    UpdateDesignerButtons();
}

void TfrmDiverUraz::SavePattern() {
    const std::string folder = GetDataFolder() + "Patterns/";
    // The suggested name is a time stamp with the pattern extension.
    const std::string chosen =
        Dialogs().savePattern(this, kPatternFilter, folder, TimeStampText() + ".ppdf");
    if (chosen.empty()) return;
    const std::string name = PatternSaveName(chosen);
    // The dialog asked only about the name as chosen, so a completed name that hits an existing
    // file is confirmed here.
    if (name != chosen && QFileInfo::exists(QString::fromStdString(name)) &&
        !Dialogs().query(this, QFileInfo(QString::fromStdString(name)).fileName().toStdString() +
                                   " already exists. Do you want to replace it?"))
        return;
    if (!designer_->SaveToFile(name)) {
        Dialogs().warning(this, "The pattern was not saved to " + name + ".");
        return;
    }
    // The picker rescans so a pattern saved into its folder appears; it returns to page 0.
    patternSelector_->Rescan();
    UpdatePatternPageLabel();
}

void TfrmDiverUraz::SaveAs() {
    const int page = pgcntrlMain_->currentIndex();
    if (page == pgDesigner) {
        SavePattern();
        return;
    }
    // Saves the bitmap the current view shows.
    const TBitmap32& shown = ActiveView()->Bitmap();
    if (shown.Width() <= 0 || shown.Height() <= 0) {
        Dialogs().warning(this, "There is nothing to save: the canvas is empty.");
        return;
    }
    const auto chosen = Dialogs().savePicture(this, kSavePictureFilter);
    if (!chosen) return;
    // The second value is the filter index counted from 1; 2 is JPEG.
    const bool jpeg = chosen->second == 2;
    const std::string name = SaveName(chosen->first, chosen->second);
    // The dialog asked about the name it was given; a completed name may hit another file.
    if (name != chosen->first && QFileInfo::exists(QString::fromStdString(name)) &&
        !Dialogs().query(this, QFileInfo(QString::fromStdString(name)).fileName().toStdString() +
                                   " already exists. Do you want to replace it?"))
        return;
    std::string error;
    bool ok;
    {
        HourGlass busy;
        if (jpeg) {
            // JPEG holds no transparency: the collage goes over white.
            TBitmap32 flat(shown.Width(), shown.Height(), 0xFFFFFFFFu);
            // The copy is drawn in blend mode so its alpha mixes with the white.
            TBitmap32 top(shown);
            top.SetDrawMode(dmBlend);
            top.DrawTo(flat, 0, 0);
            ok = SaveReplacing(flat, name, true, error);
        } else {
            ok = SaveReplacing(shown, name, false, error);
        }
    }
    if (!ok) {
        // The failure is both logged and reported with the error text.
        DebugLog("Collage save failed: " + name + ": " + error);
        Dialogs().warning(this, "The collage was not saved to " + name + ".\n" + error);
    }
}

} // namespace pixmora
