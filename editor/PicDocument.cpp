#include "PicDocument.h"

#include "Bitmap32.h"
#include "PixelRect.h"
#include "UndoHistory.h"

#include <QGuiApplication>
#include <QHash>

#include <algorithm>
#include <memory>

namespace pixmora {

namespace {

// The hourglass for the duration of a long step, also when it throws.
struct TBusyCursor {
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// After a cancelled dialog whose PrepareEdit found `before` snapshots: drops the
// dialog's snapshot, if it wrote one, so the caller can put the picture back itself;
// false (nothing done) when more snapshots were stacked on it.
bool DropDialogSnapshot(TPicDocument& doc, TUndoHistory& history, int before) {
    if (history.Count() > before + 1) return false;
    // None when PrepareEdit obtained a new picture rather than changing one.
    if (history.Count() == before + 1) {
        history.Discard();
        emit doc.HistoryChanged();
    }
    return true;
}

} // namespace

TPicDocument::TPicDocument(TSceneBitmap* picture, std::string undoFolder, QObject* parent)
    : QObject(parent), own_(picture ? nullptr : std::make_unique<TSceneBitmap>()),
      picture_(picture ? picture : own_.get()),
      history_(std::make_unique<TUndoHistory>(std::move(undoFolder))) {}

TPicDocument::~TPicDocument() = default;

void TPicDocument::SetSourcePicture(const TSceneBitmap& picture) {
    source_.Assign(picture);
}

// --- the dialog contract ---------------------------------------------------------------

bool TPicDocument::PrepareEdit() {
    if (Picture().IsEmpty()) {
        if (obtainPicture) obtainPicture();
        return !Picture().IsEmpty();
    }
    bool written;
    {
        const TBusyCursor busy;
        written = history_->Push(Picture());
    }
    emit HistoryChanged();
    if (!written) {
        // Changing the picture without a way back would lose the user's work.
        if (warning)
            warning("The picture cannot be changed: no undo copy could be written to the "
                    "temporary folder. Is the disk full?");
        return false;
    }
    return true;
}

void TPicDocument::UndoLastEdit() {
    if (history_->Empty()) {
        emit HistoryChanged();
        return;
    }
    {
        const TBusyCursor busy;
        history_->Pop(Picture());
    }
    emit HistoryChanged();
    emit PictureReplaced();
}

void TPicDocument::OnPreview(const TBitmap32* picture) {
    if (!picture) return;
    Picture().AssignFrom(*picture);
    emit PicturePreviewed();
}

void TPicDocument::ReplacePicture(const TSceneBitmap& picture) {
    Picture().Assign(picture);
    emit PictureReplaced();
}

void TPicDocument::ReplacePicture(const TBitmap32& picture) {
    Picture().AssignFrom(picture);
    emit PictureReplaced();
}

void TPicDocument::RunPreviewDialog(const TPreviewDialog& show) {
    const int before = UndoCount();
    if (!PrepareEdit()) return;
    // The dialog reads the picture as it is now. Picture and dialog share that one
    // buffer (read-only: the first preview gives the picture a buffer of its own), and
    // Cancel shows it again without reading the snapshot back.
    auto source = std::make_shared<TBitmap32>();
    Picture().AssignTo(*source);
    SharePixels(Picture(), source);
    const bool ok = show(*source, [this](const TBitmap32& result) { OnPreview(&result); });
    if (ok) return;
    if (!DropDialogSnapshot(*this, *history_, before)) return UndoLastEdit();
    SharePixels(Picture(), std::move(source));
    emit PictureReplaced();
}

void TPicDocument::RunWorkImageDialog(const TWorkImageDialog& show, bool opaque) {
    const int before = UndoCount();
    if (!PrepareEdit()) return;
    // The picture as it is now, without a copy: should anything write to the picture
    // while the dialog runs, the picture copies its pixels first and these stay.
    const QImage kept = Picture().Image();
    auto work = std::make_shared<TBitmap32>();
    Picture().AssignTo(*work);
    if (opaque) MakeOpaque(*work);
    if (show(*work)) {
        // The work image becomes the picture without a copy.
        SharePixels(Picture(), std::move(work));
        emit PictureReplaced();
        return;
    }
    if (!DropDialogSnapshot(*this, *history_, before)) return UndoLastEdit();
    Picture().AssignImage(kept); // exactly what it was, alpha included
    emit PictureReplaced();
}

// --- undo history ----------------------------------------------------------------------

int TPicDocument::UndoCount() const {
    return history_->Count();
}

void TPicDocument::RollBackTo(int count) {
    while (UndoCount() > std::max(count, 0))
        UndoLastEdit();
}

const std::string& TPicDocument::UndoFolder() const {
    return history_->Folder();
}

// --- saving ----------------------------------------------------------------------------

void TPicDocument::MarkSaved(std::size_t fingerprint) {
    saved_ = true;
    savedFingerprint_ = fingerprint;
}

std::size_t TPicDocument::Fingerprint(const TSceneBitmap& picture) {
    const QImage& image = picture.Image();
    std::size_t h = qHash(image.width()) ^ (qHash(image.height()) << 1);
    for (int y = 0; y < image.height(); ++y)
        h = qHashBits(image.constScanLine(y), std::size_t(image.width()) * 4, h);
    return h;
}

// --- zoom ------------------------------------------------------------------------------

void TPicDocument::SetZoomValue(int value) {
    value = std::clamp(value, kMinZoomValue, kMaxZoomValue);
    if (value == zoomValue_) return;
    zoomValue_ = value;
    emit ZoomChanged(value);
}

} // namespace pixmora
