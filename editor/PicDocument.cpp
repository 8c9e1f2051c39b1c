#include "PicDocument.h"

#include "Bitmap32.h"
#include "UndoHistory.h"

#include <QGuiApplication>
#include <QHash>

#include <algorithm>

namespace pixmora {

namespace {

// The hourglass for the duration of a long step, also when it throws.
struct TBusyCursor {
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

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
    if (!PrepareEdit()) return;
    TBitmap32 source;
    Picture().AssignTo(source);
    const bool ok = show(source, [this](const TBitmap32& result) { OnPreview(&result); });
    if (!ok) UndoLastEdit();
}

void TPicDocument::RunWorkImageDialog(const TWorkImageDialog& show, bool opaque) {
    if (!PrepareEdit()) return;
    TBitmap32 work;
    Picture().AssignTo(work);
    if (opaque)
        for (std::size_t i = 0; i < work.PixelCount(); ++i)
            work.Bits()[i] |= 0xFF000000u;
    if (show(work))
        ReplacePicture(work);
    else
        UndoLastEdit(); // the snapshot holds the picture exactly, alpha included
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
