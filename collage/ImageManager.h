#pragma once
// The collage window's photo list: one thumbnail per photo in a scrolling panel,
// each photo at most once. Thumbnails carry a delete and a replace box and report
// double-clicks; the window turns these into tool operations.
//
// Adding is quick: the names are checked at once and each photo gets a placeholder
// that already carries its name; the pictures are read by at most two worker
// threads in display order and arrive on the user-interface thread by thumbnail id.

#include "Bitmap32.h"
#include "ImageView.h"
#include "ThumbnailLoader.h"

#include <QFrame>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QScrollArea;

namespace pixmora {

class TImageManager;

class TImageThumbnail : public QFrame {
    Q_OBJECT
public:
    // Raises ECollageError for a null owner. `size` is clamped to 60..120.
    TImageThumbnail(TImageManager* owner, int size, QWidget* parent = nullptr);

    enum TState { tsEmpty = 0, tsLoaded = 1, tsDeleting = 2 };
    int State() const { return state_; }
    const std::string& FileName() const { return fileName_; }
    int ThumbnailSize() const { return size_; }
    bool Selected() const { return selected_; }
    void SetSelected(bool selected);
    int Number() const { return number_; }
    void SetNumber(int number);
    std::uint64_t Id() const { return id_; }
    TImage32* PictureControl() const { return picture_; }
    QLabel* Label() const { return label_; }

    // Reads another photo into this thumbnail, at once. Refused (false) for an empty
    // name, a missing file, the current name or a photo the manager lists already; a
    // picture that cannot be read gives false and changes nothing.
    bool LoadImageFile(const std::string& fileName);

    // The boxes in picture-control coordinates (right and bottom exclusive).
    QRect DeleteBox() const;
    QRect ReplaceBox() const;
    bool DeleteHovered() const { return hoverDelete_; }
    bool ReplaceHovered() const { return hoverReplace_; }

    std::function<void(TImageThumbnail*)> OnSelect, OnDelete, OnReplace, OnDblClick;

    static constexpr int kLabelHeight = 20;
    static constexpr TColor32 kSelectionColor = 0xFF0000FF;

private:
    friend class TImageManager;
    void SetPending(const std::string& fileName, std::uint64_t id);
    void SetPicture(TBitmap32&& picture);
    void MarkDeleting() { state_ = tsDeleting; }
    void FitPicture();
    void PaintBackground(QPainter& p, const QRect& bitmapRect);
    void PaintOverlay(QPainter& p);
    void MouseDown(const TViewMouseEvent& e);
    void MouseMove(const TViewMouseEvent& e);
    void MouseUp(const TViewMouseEvent& e);
    void UpdateHover(QPoint p);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;

    TImageManager* owner_;
    int size_;
    TImage32* picture_;
    QLabel* label_;
    std::string fileName_;
    int state_ = tsEmpty;
    bool selected_ = false;
    int number_ = -1;
    std::uint64_t id_ = 0;
    bool hoverDelete_ = false, hoverReplace_ = false, pressed_ = false;
    TBitmap32 checker_; // the checkerboard behind the picture, at its shown size
};

class TImageManager : public QObject {
    Q_OBJECT
public:
    // Raises ECollageError for a null host. The thumbnails are placed on the scroll
    // area's widget (created when it has none). `decoder` replaces the reader (tests).
    TImageManager(QScrollArea* host, int thumbnailSize, TThumbnailLoader::TDecoder decoder = {});
    // Waits for the pictures being read, then destroys the thumbnails.
    ~TImageManager() override;

    // Appends a thumbnail for each new, existing photo of an accepted type; returns
    // the thumbnail count.
    int AddFiles(const std::vector<std::string>& fileNames);
    void Clear();
    void MoveCurrentUp();
    void MoveCurrentDown();
    int Count() const { return int(thumbnails_.size()); }
    // Fills `out` with the photos' names in display order.
    void Files(std::vector<std::string>& out) const;
    int IndexOfFile(const std::string& fileName) const;
    int CurrentIndex() const { return current_; }
    TImageThumbnail* Thumbnail(int index) const { return thumbnails_.at(std::size_t(index)); }
    int ThumbnailSize() const { return size_; }
    QWidget* Panel() const { return panel_.data(); }

    // Whether a name is one of the accepted picture types (any letter case).
    static bool AcceptedType(const std::string& fileName);
    // Blocks until every photo read so far has arrived (tests, benchmarks).
    void WaitForPictures();

    std::function<void(TImageThumbnail*)> OnDelete, OnReplace, OnUse;

    static constexpr int kMargin = 10, kGap = 10;

private:
    friend class TImageThumbnail;
    void Layout();
    void DeselectAll();
    void Select(TImageThumbnail* t);
    void Delete(TImageThumbnail* t);
    void Drop(int index); // removes and destroys a thumbnail
    void Arrived(std::uint64_t id, std::shared_ptr<TBitmap32> picture);
    void QueueRead(TImageThumbnail* t);
    double PixelRatio() const; // device pixels per logical pixel of the list
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QScrollArea> host_;
    QPointer<QWidget> panel_;
    bool ownPanel_ = false;
    int size_;
    int current_ = -1;
    std::vector<TImageThumbnail*> thumbnails_;
    std::uint64_t nextId_ = 1;
    TThumbnailLoader::TDecoder decoder_;
    std::unique_ptr<TThumbnailLoader> loader_;
};

} // namespace pixmora
