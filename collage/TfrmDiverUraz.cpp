#include "TfrmDiverUraz.h"

#include "Bitmap32.h"
#include "CollageSettingsForms.h"
#include "CollageViewPaint.h"
#include "DebugLog.h"
#include "DownloadPack.h"
#include "ImageIO.h"
#include "ImageManager.h"
#include "ImageSelector.h"
#include "Language.h"
#include "PackSource.h"
#include "PickGrids.h"
#include "Startup.h"
#include "SysUtils.h"
#include "TFreeImagePuzzleTool.h"
#include "TImageJointTool.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <unistd.h>

namespace pixmora {

namespace {

constexpr int kLeftPanelWidth = 168;
const char* const kOpenPictureFilter = "All Files (*.bmp *.jpg *.jpeg *.png)";
const char* const kSavePictureFilter = "Portable Network Graphics (*.png);;JPEG Image File (*.jpg)";

TCollageDialogs DesktopDialogs() {
    TCollageDialogs d;
    d.openPictures = [](QWidget* owner, const QString& filter, bool several) {
        std::vector<std::string> files;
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
    return d;
}

// Writes beside the target and renames over it: a failed save leaves the old file.
bool SaveReplacing(const TBitmap32& picture, const std::string& fileName, bool jpeg,
                   std::string& error) {
    const QFileInfo target(QString::fromStdString(fileName));
    const std::string folder = target.absolutePath().toStdString();
    const std::string temp =
        AddPathDelimiter(folder) + "." + target.completeBaseName().toStdString() + "-" +
        std::to_string(UniqueTickCount()) + ".saving" + (jpeg ? ".jpg" : ".png");
    if (target.isDir()) {
        error = "The name is a folder.";
        return false;
    }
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
        std::remove(temp.c_str());
        error = e.what();
        return false;
    }
    if (GetFileSize64(temp) <= 0) {
        std::remove(temp.c_str());
        error = "The picture could not be written in " + folder + ". The disk may be full.";
        return false;
    }
    if (std::rename(temp.c_str(), fileName.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "The picture could not replace " + fileName + ".";
        return false;
    }
    return true;
}

struct HourGlass {
    HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~HourGlass() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TCollageDialogs& TfrmDiverUraz::Dialogs() {
    static TCollageDialogs dialogs = DesktopDialogs();
    return dialogs;
}

std::string TfrmDiverUraz::SaveName(const std::string& chosen, int filterIndex) {
    const std::string want = filterIndex == 2 ? ".jpg" : ".png";
    const QFileInfo info(QString::fromStdString(chosen));
    const QString suffix = info.suffix();
    if (suffix.isEmpty()) return chosen + want;
    if ("." + suffix.toLower().toStdString() == want) return chosen;
    // Only the file name's last extension is replaced.
    return chosen.substr(0, chosen.size() - std::size_t(suffix.toUtf8().size()) - 1) + want;
}

TfrmDiverUraz::TfrmDiverUraz(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmDiverUraz");
    setWindowTitle(kCollageAppTitle);
    setMinimumSize(896, 475);
    resize(1024, 700);
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(4);
    outer->addLayout(middle, 1);

    pnlLeft_ = new QWidget(central);
    pnlLeft_->setObjectName("pnlLeft");
    pnlLeft_->setFixedWidth(kLeftPanelWidth);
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

    pgcntrlMain_->addTab(BuildPatternPage(), "Pattern Collage");
    pgcntrlMain_->addTab(BuildFreePage(), "Free Collage");
    pgcntrlMain_->addTab(BuildJointPage(), "Image Joint");
    pgcntrlMain_->addTab(BuildDesignerPage(), "Pattern Designer");

    // 1. The free tool with its empty canvas.
    freeTool_ = std::make_unique<TFreeImagePuzzleTool>(imgvwFreePuzzle_);
    freeTool_->OnChange = [this](TFreeImagePuzzleTool&) { UpdateFreeButtons(); };
    freeTool_->Redraw();
    // 2. The joint tool.
    jointTool_ = std::make_unique<TImageJointTool>(imgvwImageJoint_);
    jointTool_->OnImagesChange = [this](TImageJointTool&) { UpdateJointButtons(); };
    jointTool_->OnCanvasChange = [this](TImageJointTool&) {
        JointCanvasSettings()->ShowCanvasSize();
    };
    // 3./4. The background pack may need the download form, which wants a visible
    // owner: it is prepared once the window shows (BackgroundStep); the picker starts
    // on what the folder holds now and rescans then.
    backSelector_ = std::make_unique<TImageSelector>(imgvwFreePuzzleBackImageSelector_,
                                                     GetDataFolder() + "Backgrounds");
    backSelector_->OnSelect = [this](TImageSelector* selector, int index) {
        if (auto picture = selector->LoadPicture(index)) {
            Guard([&] { freeTool_->SetBackgroundImage(*picture); });
            FreeBackSettings()->Grid().SelectItem(-1);
        } else if (index >= 0) {
            Dialogs().warning(this, "The background picture " +
                                        selector->Files().at(std::size_t(index)) +
                                        " cannot be read.");
        }
    };
    UpdateBackPageLabel();
    // 12. The photo list.
    imageManager_ = std::make_unique<TImageManager>(scrlbxImageList_, 100);
    imageManager_->OnDelete = [this](TImageThumbnail* t) { ThumbnailDeleted(t); };
    imageManager_->OnReplace = [this](TImageThumbnail* t) { ThumbnailReplace(t); };
    imageManager_->OnUse = [this](TImageThumbnail* t) { ThumbnailUsed(t); };
    // 13. Page 0 first.
    for (TImgView32* v : {imgvwPatternPuzzle_, imgvwFreePuzzle_, imgvwImageJoint_})
        ApplyScaleResampling(v);
    UpdateFreeButtons();
    UpdateJointButtons();
    connect(pgcntrlMain_, &QTabWidget::currentChanged, this, &TfrmDiverUraz::PageChanged);
    connect(cmbbxWorkAreaZoom_, &QComboBox::activated, this, &TfrmDiverUraz::SetZoomIndex);
    connect(btnLoad, &QPushButton::clicked, this, &TfrmDiverUraz::LoadFile);
    connect(btnSaveAs, &QPushButton::clicked, this, &TfrmDiverUraz::SaveAs);
    pgcntrlMain_->setCurrentIndex(pgPattern);
    PageChanged(pgPattern);
}

TfrmDiverUraz::~TfrmDiverUraz() {
    // The forms act on the tools: they go first.
    delete freeCanvasForm_;
    delete freeBackForm_;
    delete freeImageForm_;
    delete jointBorderForm_;
    delete jointCanvasForm_;
    // The components hand their views' handlers back before the views go.
    backSelector_.reset();
    freeTool_.reset();
    jointTool_.reset();
    imageManager_.reset();
}

QToolButton* TfrmDiverUraz::ToolButton(QWidget* parent, const char* name, const QString& text,
                                       std::function<void()> action) {
    auto* b = new QToolButton(parent);
    if (!action) action = [] {};
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(text);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(b, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    return b;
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
    auto icon = [&](QToolButton* b, QStyle::StandardPixmap p, const QString& hint) {
        b->setIcon(style()->standardIcon(p));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setToolTip(hint);
        b->setIconSize(QSize(24, 24));
        row->addWidget(b);
        return b;
    };
    spdbtnAddImage_ =
        icon(ToolButton(panel, "spdbtnAddImage", "Add Images", [this] { AddImages(); }),
             QStyle::SP_DialogOpenButton, "Add Images");
    icon(ToolButton(panel, "spdbtnClearImages", "Clear Images", [this] { ClearImages(); }),
         QStyle::SP_DialogDiscardButton, "Clear Images");
    icon(ToolButton(panel, "spdbtnThumbMoveUp", "Move Up",
                    [this] { imageManager_->MoveCurrentUp(); }),
         QStyle::SP_ArrowUp, "Move Up");
    icon(ToolButton(panel, "spdbtnThumbMoveDown", "Move Down",
                    [this] { imageManager_->MoveCurrentDown(); }),
         QStyle::SP_ArrowDown, "Move Down");
    v->addLayout(row);
}

QWidget* TfrmDiverUraz::BuildPatternPage() {
    // The pattern collage hosts its tool, region view and pattern picker here; until
    // they are part of the program the page says so instead of showing an empty canvas.
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    imgvwPatternPuzzle_ = new TImgView32(page);
    imgvwPatternPuzzle_->setObjectName("imgvwPatternPuzzle");
    imgvwPatternPuzzle_->SetScale(0.5);
    imgvwPatternPuzzle_->hide();
    auto* note = new QLabel("The pattern collage is not available in this version.\n"
                            "Use \"Free Collage\" or \"Image Joint\".",
                            page);
    note->setObjectName("lblPatternPlaceholder");
    note->setAlignment(Qt::AlignCenter);
    v->addWidget(note, 1);
    v->addWidget(imgvwPatternPuzzle_, 1);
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
        freeButtons_.push_back(b);
        return b;
    };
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
    imgvwPatternDesigner_ = new TImgView32(page);
    imgvwPatternDesigner_->setObjectName("imgvwPatternDesigner");
    imgvwPatternDesigner_->hide();
    auto* note = new QLabel("The pattern designer is not available in this version.", page);
    note->setObjectName("lblDesignerPlaceholder");
    note->setAlignment(Qt::AlignCenter);
    v->addWidget(note, 1);
    v->addWidget(imgvwPatternDesigner_, 1);
    return page;
}

TfrmFreePuzzleCanvasSettings* TfrmDiverUraz::FreeCanvasSettings() {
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

bool TfrmDiverUraz::FreePageAvailable() const {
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
        return imgvwPatternDesigner_;
    }
}

void TfrmDiverUraz::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (shown_) return;
    shown_ = true;
    // The last suggested canvas size of the free collage.
    FreeCanvasSettings()->SelectSuggested(7);
    // After the window is on screen: the download form needs a visible owner.
    QTimer::singleShot(0, this, &TfrmDiverUraz::BackgroundStep);
}

bool TfrmDiverUraz::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        QTimer::singleShot(0, this, &TfrmDiverUraz::ShowBalloonHint);
    }
    return QMainWindow::event(e);
}

void TfrmDiverUraz::BackgroundStep() {
    if (backgroundDone_) return;
    bool ok = false;
    {
        HourGlass busy;
        try {
            ok = EnsureBackgroundPack([this](const std::string& source, const std::string& target) {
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
    backSelector_->Rescan();
    UpdateBackPageLabel();
}

void TfrmDiverUraz::ShowBalloonHint() {
    if (!spdbtnAddImage_->isVisible()) return;
    const QPoint at = spdbtnAddImage_->mapToGlobal(
        QPoint(spdbtnAddImage_->width() / 2, spdbtnAddImage_->height() / 2));
    QToolTip::showText(at,
                       "<b>" + QString::fromStdString(lang::STR_HINT).toHtmlEscaped() + "</b><br>" +
                           QString::fromStdString(lang::STR_ADD_PIC_HINT).toHtmlEscaped(),
                       spdbtnAddImage_, QRect(), 6000);
}

void TfrmDiverUraz::Guard(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        Dialogs().warning(this, e.what());
    }
}

void TfrmDiverUraz::AddImages() {
    const auto files = Dialogs().openPictures(this, kOpenPictureFilter, true);
    if (files.empty()) return;
    imageManager_->AddFiles(files);
    AddFilesToTools(files);
}

void TfrmDiverUraz::AddFilesToTools(const std::vector<std::string>& files) {
    const int page = pgcntrlMain_->currentIndex();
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
        QApplication::restoreOverrideCursor();
        Dialogs().warning(this, text);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void TfrmDiverUraz::ClearImages() {
    freeTool_->ClearImages();
    jointTool_->ClearImages();
    imageManager_->Clear();
}

void TfrmDiverUraz::ThumbnailDeleted(TImageThumbnail* t) {
    const std::string name = t->FileName();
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
    Guard([&] { freeTool_->ReplaceImageFile(oldName, files.front()); });
    Guard([&] { jointTool_->ReplaceImageFile(oldName, files.front()); });
}

void TfrmDiverUraz::ThumbnailUsed(TImageThumbnail* t) {
    const std::string name = t->FileName();
    switch (pgcntrlMain_->currentIndex()) {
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
    lblFreePuzzleImagePageIndex_->setText(
        QString("%1/%2").arg(count == 0 ? 0 : backSelector_->PageIndex() + 1).arg(count));
}

void TfrmDiverUraz::SetActivePage(int page) {
    pgcntrlMain_->setCurrentIndex(page);
}

void TfrmDiverUraz::PageChanged(int page) {
    pnlLeft_->setEnabled(page != pgDesigner);
    const int item = int(std::lround(ActiveView()->Scale() / 0.25)) - 1;
    cmbbxWorkAreaZoom_->setCurrentIndex(std::clamp(item, 0, cmbbxWorkAreaZoom_->count() - 1));
}

void TfrmDiverUraz::SetZoomIndex(int index) {
    if (index < 0) return;
    cmbbxWorkAreaZoom_->setCurrentIndex(index);
    TImgView32* view = ActiveView();
    view->SetScale((index + 1) * 0.25);
    ApplyScaleResampling(view);
}

void TfrmDiverUraz::ApplyScaleResampling(TImgView32* view) {
    // Below 100 % nearest-neighbour makes photos jagged; shown smooth, saved as they are.
    view->SetResampler(view->Scale() < 1 ? TViewResampler::Linear : TViewResampler::Nearest);
}

void TfrmDiverUraz::LoadFile() {
    if (pgcntrlMain_->currentIndex() == pgDesigner) return;
    AddImages();
}

void TfrmDiverUraz::SaveAs() {
    const int page = pgcntrlMain_->currentIndex();
    if (page == pgDesigner) return;
    const TBitmap32& shown = ActiveView()->Bitmap();
    if (shown.Width() <= 0 || shown.Height() <= 0) {
        Dialogs().warning(this, "There is nothing to save: the canvas is empty.");
        return;
    }
    const auto chosen = Dialogs().savePicture(this, kSavePictureFilter);
    if (!chosen) return;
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
            TBitmap32 top(shown);
            top.SetDrawMode(dmBlend);
            top.DrawTo(flat, 0, 0);
            ok = SaveReplacing(flat, name, true, error);
        } else {
            ok = SaveReplacing(shown, name, false, error);
        }
    }
    if (!ok) {
        DebugLog("Collage save failed: " + name + ": " + error);
        Dialogs().warning(this, "The collage was not saved to " + name + ".\n" + error);
    }
}

} // namespace pixmora
