/*
 * Builds the small tool window for picking a frame: a grid of frame icons on an image view, with a
 * Close button below. The icons come from the data folder, or from a pack that is unpacked when
 * the folder holds none. Picking an icon loads that frame's corner and edge pieces and hands both
 * to the callback given at construction. Read errors and callback errors reach the user through
 * the message callback. The window closes itself when it loses activation.
 */
#include "TfrmFrames.h"

#include "AssetPacks.h"
#include "DebugLog.h"
#include "ImageIO.h"
#include "Language.h"
#include "ShellUtils.h"
#include "SysUtils.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPushButton>

#include <cstdio>
#include <filesystem>

namespace pixmora {

namespace {

// Restores the cursor in its destructor, so every return path of UseFrame, including the early one
// and a caught exception, ends the wait cursor.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// An icon's grid position becomes the frame number in UseFrame, so this name order decides which
// frame each icon loads.
std::vector<std::string> FrameIcons() {
    const std::string folder = GetDataFolder() + "GUI/Frame Icons";
    std::vector<std::string> icons;
    const QDir dir(QString::fromStdString(folder));
    for (const QFileInfo& info :
         dir.entryInfoList({"*.jpg"}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        icons.push_back(info.absoluteFilePath().toStdString());
    // The pack is unpacked only when the folder has no .jpg icons. If unpacking fails, the failure
    // is logged and whatever targets were filled, possibly none, are used.
    if (!icons.empty()) return icons;
    std::vector<std::filesystem::path> targets;
    if (!UnpackPack("QRX_GUI", "Icons", 1024, &targets)) DebugLog("Cannot unpack the frame icons");
    for (const auto& t : targets)
        icons.push_back(t.string());
    return icons;
}

} // namespace

TfrmFrames::TfrmFrames(TFramePieces onPieces, QWidget* parent, TMessage showMessage)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), onPieces_(std::move(onPieces)),
      showMessage_(showMessage ? std::move(showMessage) : TMessage(WarningBox)) {
    setWindowTitle("Frame");
    setFixedSize(212, 211);
    imgvwFrameSelector_ = new TImgView32(this);
    imgvwFrameSelector_->setObjectName("imgvwFrameSelector");
    imgvwFrameSelector_->setGeometry(0, 0, 212, 176);
    imgvwFrameSelector_->SetAlign(TViewAlign::Center);
    btnClose_ = new QPushButton(QString::fromStdString(lang::BTN_CLOSE), this);
    btnClose_->setObjectName("btnClose");
    btnClose_->setGeometry(212 - 8 - 80, 180, 80, 26);
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::close);

    grid_ = std::make_unique<TImageGrid>(imgvwFrameSelector_);
    // The grid's minimum is for its larger uses; the form is smaller.
    imgvwFrameSelector_->setMinimumSize(0, 0);
    for (const std::string& icon : FrameIcons())
        grid_->AddFile(icon);
    // A negative index means nothing is selected, so no frame is loaded.
    grid_->OnSelect = [this](TCustomPickGrid*, int index) {
        if (index >= 0) UseFrame(index);
    };
    grid_->Refresh();
    grid_->SelectItem(0);
}

TfrmFrames::~TfrmFrames() {
    // The grid is released while its view still exists; the view is a child widget that QDialog
    // deletes later.
    grid_.reset(); // before its view
}

void TfrmFrames::UseFrame(int index) {
    WaitCursor wait;
    char corner[64], edge[64];
    // For index 0 this gives "Frames/Frame1 TopLeft.png" and "Frames/Frame1 Top.png"; 64 bytes
    // hold any int value here.
    std::snprintf(corner, sizeof corner, "Frames/Frame%d TopLeft.png", index + 1);
    std::snprintf(edge, sizeof edge, "Frames/Frame%d Top.png", index + 1);
    const std::string folder = GetDataFolder();
    const auto cornerPiece = LoadPngFile(folder + corner);
    const auto edgePiece = LoadPngFile(folder + edge);
    // A corner of one frame must never meet the edge of another: both or neither.
    if (!cornerPiece || !edgePiece) {
        DebugLog(std::string("Cannot read the pieces of frame ") + std::to_string(index + 1));
        showMessage_("The pieces of frame " + std::to_string(index + 1) +
                     " cannot be read. The frame stays as it was.");
        return;
    }
    // Without a receiver, the pieces are read but not used.
    if (!onPieces_) return;
    // An exception from the receiver is shown to the user and goes no further.
    try {
        onPieces_(*cornerPiece, *edgePiece);
    } catch (const std::exception& e) {
        showMessage_(e.what());
    }
}

bool TfrmFrames::event(QEvent* e) {
    // Closing on deactivation makes the form act like a popup. The visibility check skips
    // deactivation events that arrive while it is hidden.
    if (e->type() == QEvent::WindowDeactivate && isVisible()) close();
    return QDialog::event(e);
}

} // namespace pixmora
