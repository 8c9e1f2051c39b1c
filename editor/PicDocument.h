#pragma once
// The editor's document without any widget: the picture, the source picture kept for
// Reset, the undo history, what was saved last and the zoom as a number (the window's
// zoom bar mirrors it). It also carries the contract every dialog uses:
//
// * PrepareEdit() before any destructive change of the picture. With no picture the
//   window's `obtainPicture` hook opens one (no objects) or flattens the objects, and
//   no snapshot is written; otherwise an undo snapshot (exact pixels) is written.
//   False: stop the command silently.
// * UndoLastEdit() puts the newest snapshot back (a dialog's Cancel).
// * OnPreview(&result) copies a preview result unchanged into the picture; a levels
//   window closing passes nullptr (and nothing happens).
// * ReplacePicture(result) makes a picture of any size the document's picture (the
//   canvas follows its size); for same-size changes writing Picture() is enough.
// * RunPreviewDialog / RunWorkImageDialog wrap the two dialog patterns (snapshot,
//   source copy, undo on cancel).
//
// The window listens to the signals: a replaced picture resizes and fits the canvas,
// a previewed one repaints it, a changed history updates the Undo commands.
#include "PhotoMetadata.h"
#include "SceneBitmap.h"

#include <QObject>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pixmora {

class TBitmap32;
class TUndoHistory;

class TPicDocument : public QObject {
    Q_OBJECT
public:
    // A dialog's preview callback: called with every new result.
    using TPreview = std::function<void(const TBitmap32& result)>;
    // Shows a preview dialog over `source`; true when it ends with OK.
    using TPreviewDialog = std::function<bool(const TBitmap32& source, const TPreview& preview)>;
    // Shows a work-image dialog; on OK it leaves its result in `work` and returns true.
    using TWorkImageDialog = std::function<bool(TBitmap32& work)>;

    // `picture` is the bitmap the canvas shows (owned by the caller and outliving the
    // document); without one the document keeps its own. Snapshots go to
    // `undoFolder`, by default a private folder of the process.
    explicit TPicDocument(TSceneBitmap* picture = nullptr, std::string undoFolder = {},
                          QObject* parent = nullptr);
    ~TPicDocument() override;

    // The document picture (RootBitmap). Code that changes its pixels in place calls
    // Changed() on it, which repaints the canvas.
    TSceneBitmap& Picture() { return *picture_; }
    const TSceneBitmap& Picture() const { return *picture_; }
    const TSceneBitmap& SourcePicture() const { return source_; }
    // The picture as opened: Reset returns to it.
    void SetSourcePicture(const TSceneBitmap& picture);
    // The opened photo's EXIF, XMP and colour profile, written back when it is saved as
    // JPEG or PNG; none for a new picture.
    const TPhotoMetadata& PhotoMetadata() const { return metadata_; }
    void SetPhotoMetadata(TPhotoMetadata metadata) { metadata_ = std::move(metadata); }

    // --- the dialog contract ---
    bool PrepareEdit();
    void UndoLastEdit();
    void OnPreview(const TBitmap32* picture);
    void ReplacePicture(const TSceneBitmap& picture);
    void ReplacePicture(const TBitmap32& picture);
    // PrepareEdit; hand `show` a copy of the picture and a preview callback; undo
    // unless `show` returns true (OK).
    void RunPreviewDialog(const TPreviewDialog& show);
    // PrepareEdit; hand `show` a copy of the picture (made opaque when `opaque`). On
    // OK the picture becomes the dialog's work image; otherwise it is exactly what it
    // was before, alpha included.
    void RunWorkImageDialog(const TWorkImageDialog& show, bool opaque = false);

    // --- undo history ---
    int UndoCount() const;
    bool CanUndo() const { return UndoCount() > 0; }
    // Undoes until only `count` snapshots are left: the picture as it was when the
    // history had that length (the command boundary's way back after a failure).
    void RollBackTo(int count);
    // Where the snapshots are written.
    const std::string& UndoFolder() const;

    // --- saving ---
    // True after the first successful save; never cleared.
    bool Saved() const { return saved_; }
    // Remembers the fingerprint of the rendering just saved.
    void MarkSaved(std::size_t fingerprint);
    const std::optional<std::size_t>& SavedFingerprint() const { return savedFingerprint_; }
    // Tells two renderings apart (size and every pixel).
    static std::size_t Fingerprint(const TSceneBitmap& picture);

    // --- zoom: the zoom bar's value 5..10, the zoom is value / 10 ---
    static constexpr int kMinZoomValue = 5;
    static constexpr int kMaxZoomValue = 10;
    int ZoomValue() const { return zoomValue_; }
    double Zoom() const { return zoomValue_ / 10.0; }
    // Kept within 5..10; signals ZoomChanged when the value changes.
    void SetZoomValue(int value);

    // With no picture, PrepareEdit asks this for one (open, or flatten the objects);
    // it returns whether there is a picture now.
    std::function<bool()> obtainPicture;
    // Tells the user that a snapshot could not be written (the edit is then refused).
    std::function<void(const std::string& message)> warning;

signals:
    // The picture was replaced, possibly by one of another size: the canvas takes its
    // size and is fitted again.
    void PictureReplaced();
    // A preview result was copied into the picture.
    void PicturePreviewed();
    // A snapshot was written or taken back.
    void HistoryChanged();
    void ZoomChanged(int value);

private:
    std::unique_ptr<TSceneBitmap> own_;
    TSceneBitmap* picture_;
    TSceneBitmap source_;
    std::unique_ptr<TUndoHistory> history_;
    bool saved_ = false;
    std::optional<std::size_t> savedFingerprint_;
    int zoomValue_ = kMaxZoomValue;
    TPhotoMetadata metadata_;
};

} // namespace pixmora
