/*
 * Joins photos into one canvas, either side by side at a shared height or stacked at a shared
 * width, with a border of one colour between them and around them. TJointImage keeps a photo's
 * source and a lazily scaled copy at its display size. TJointStrip keeps the photo list, the
 * common size and the selection. Every change to it runs the same chain: FitLimits shrinks sizes
 * to the canvas limits, PlaceAll sets bounds, Rebuild sets the canvas size, and Show fires onShow.
 * Pixels are only drawn when Canvas() is next called.
 */
#include "JointStrip.h"

#include "CollagePhotos.h"
#include "ParallelRows.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

namespace pixmora {

namespace {

// Round half to even, as every size of the joint is rounded.
std::int64_t RoundEven(double v) {
    // nearbyint follows the current rounding mode, which by default is to nearest with ties to
    // even, so 2.5 gives 2 and 3.5 gives 4.
    return std::int64_t(std::nearbyint(v));
}

int ClampInt(std::int64_t v) {
    // Keeps derived sizes within ±2^30 so that converting them to int cannot overflow, even for
    // extreme aspects.
    return int(std::clamp<std::int64_t>(v, -(std::int64_t(1) << 30), std::int64_t(1) << 30));
}

float AspectOf(int width, int height) {
    // The aspect is height over width, and a zero or negative width gives 1. For example, 800×600
    // gives 0.75.
    return width > 0 ? float(double(height) / double(width)) : 1.0f;
}

std::int64_t HeightAt(float aspect, std::int64_t w) {
    // With aspect 0.75 and w = 101: 75.75 rounds to 76.
    return RoundEven(double(w) * double(aspect));
}

std::int64_t WidthAt(float aspect, std::int64_t h) {
    // With aspect 0.75 and h = 300: 400.
    return RoundEven(double(h) / double(aspect));
}

bool FileExists(const std::string& name) {
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing, so an unreadable
    // path simply counts as absent.
    return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

} // namespace

// --- TJointImage ---

TJointImage::TJointImage(const TBitmap32* image) {
    // The bitmap is copied into shared ownership, so the caller's bitmap may be freed afterwards.
    if (!image) throw ECollageError("TPositionedImage.Create() -- Parameter AImage is nil.");
    TakeSource(TPhotoSource(std::make_shared<TBitmap32>(*image)));
}

TJointImage::TJointImage(const std::string& fileName, const TPhotoSource::TFirstSize& firstSize) {
    TakeSource(TPhotoSource::FromFile(fileName, "TJointImage", firstSize));
    fileName_ = fileName;
}

void TJointImage::TakeSource(TPhotoSource source) {
    // Resets the display size to the source's natural size, puts the bounds at the origin and
    // drops the scaled copy. Callers that must keep the display size or bounds save them first and
    // restore them afterwards.
    source_ = std::move(source);
    width_ = source_.Width();
    height_ = source_.Height();
    aspect_ = AspectOf(width_, height_);
    bounds_ = {0, 0, width_, height_};
    scaledValid_ = false;
}

std::int64_t TJointImage::HeightForWidth(std::int64_t w) const {
    return HeightAt(aspect_, w);
}

std::int64_t TJointImage::WidthForHeight(std::int64_t h) const {
    return WidthAt(aspect_, h);
}

void TJointImage::SetWidth(int w) {
    // Non-positive widths are ignored, so a failed size calculation leaves the photo as it was.
    if (w <= 0) return;
    width_ = w;
    // The height comes from the aspect. With aspect 0.75 and w = 101 the height is 76. The scaled
    // copy is then redrawn on next use.
    height_ = ClampInt(HeightForWidth(w));
    scaledValid_ = false;
}

void TJointImage::SetHeight(int h) {
    if (h <= 0) return;
    height_ = h;
    width_ = ClampInt(WidthForHeight(h));
    scaledValid_ = false;
}

const TBitmap32& TJointImage::Scaled() const {
    // Redrawn only after a size or source change. The members are mutable so that the const getter
    // can cache.
    if (!scaledValid_) {
        scaled_.SetSize(width_, height_);
        scaled_.SetDrawMode(dmBlend);
        scaled_.SetCombineMode(cmMerge);
        scaled_.SetResampler(rkLinear);
        const auto picture = source_.Picture(width_, height_);
        // If the source hands back a picture already at the display size, its pixels are copied
        // directly; otherwise it is stretched smoothly onto the display size.
        if (width_ == picture->Width() && height_ == picture->Height())
            std::copy(picture->Bits(), picture->Bits() + picture->PixelCount(), scaled_.Bits());
        else
            StretchSmooth(scaled_, scaled_.BoundsRect(), *picture);
        scaledValid_ = true;
    }
    return scaled_;
}

void TJointImage::RotateCW() {
    TPhotoSource turned = source_;
    turned.Turn(true);
    // TakeSource would reset the display size to the turned source's size, so the old size is
    // kept. Width and height now disagree with the new aspect until the caller sizes the photo, as
    // RotateSelected does.
    const int w = width_, h = height_;
    TakeSource(std::move(turned));
    width_ = w; // the display size stays until the tool sets it
    height_ = h;
}

void TJointImage::RotateCCW() {
    TPhotoSource turned = source_;
    turned.Turn(false);
    const int w = width_, h = height_;
    TakeSource(std::move(turned));
    width_ = w;
    height_ = h;
}

void TJointImage::Reload(const std::string& fileName) {
    // Quietly does nothing for a missing file or one of an unaccepted type, leaving the old source
    // in place.
    if (!FileExists(fileName) || !IsAcceptedPhotoFile(fileName)) return;
    // Display size and bounds are kept across the reload. The caller (SizeUsed) then resizes the
    // photo to the new aspect.
    const int w = width_, h = height_;
    const TRect b = bounds_;
    TakeSource(TPhotoSource::FromFile(fileName, "TJointImage"));
    width_ = w;
    height_ = h;
    bounds_ = b;
    fileName_ = fileName;
}

// --- TJointStrip ---

TJointStrip::TJointStrip() {
    canvas_.SetDrawMode(dmBlend);
}

std::unique_ptr<TJointImage> TJointStrip::NewPhoto(const std::string& fileName) {
    // The first photo is read at its natural size, because it is the photo that sets the common
    // size.
    if (photos_.empty()) return std::make_unique<TJointImage>(fileName);
    // The size AppendPhoto gives it: the file is then decoded once, at that size.
    const bool horizontal = arrangement_ == arHorizontal;
    const int common = horizontal ? commonHeight_ : commonWidth_;
    // Maps the file's natural size to the size AppendPhoto will give it. Horizontal with common
    // height 300 and an 800×600 file: aspect 0.75, width 400, so the result is (400, 300). A
    // non-positive common size leaves the natural size.
    return std::make_unique<TJointImage>(fileName, [horizontal, common](int w, int h) {
        if (common <= 0) return std::pair{w, h};
        const float aspect = AspectOf(w, h);
        if (horizontal) return std::pair{ClampInt(WidthAt(aspect, common)), common};
        return std::pair{common, ClampInt(HeightAt(aspect, common))};
    });
}

void TJointStrip::SizeToCommon(TJointImage& photo) const {
    // Only the axis that is shared is set; the other side follows the photo's own aspect.
    if (arrangement_ == arHorizontal)
        photo.SetHeight(commonHeight_);
    else
        photo.SetWidth(commonWidth_);
}

void TJointStrip::AppendPhoto(std::unique_ptr<TJointImage> photo) {
    // The first photo defines the common width and height that every later photo is fitted to.
    if (photos_.empty()) {
        commonWidth_ = photo->Width();
        commonHeight_ = photo->Height();
    }
    SizeToCommon(*photo);
    // The file's decode at this size is held: scaled now, it is let go at once, so a
    // long list does not hold all of them until the canvas is composed.
    if (photo->HoldsDecode()) photo->Scaled();
    photos_.push_back(std::move(photo));
}

void TJointStrip::AddImageFile(const std::string& fileName) {
    AppendPhoto(NewPhoto(fileName));
    // The new photo becomes the selection before relayout, so onImagesChange listeners see it
    // selected.
    selected_ = ImageCount() - 1;
    Relayout();
    Fire(onImagesChange);
}

void TJointStrip::AddImage(const TBitmap32& image) {
    AppendPhoto(std::make_unique<TJointImage>(&image));
    selected_ = ImageCount() - 1;
    Relayout();
    Fire(onImagesChange);
}

void TJointStrip::AddImageFiles(const std::vector<std::string>& fileNames) {
    const int before = ImageCount();
    std::exception_ptr failure;
    for (const std::string& name : fileNames) {
        try {
            AppendPhoto(NewPhoto(name));
        } catch (...) {
            failure = std::current_exception();
            break;
        }
    }
    // The photos read before a failing file stay and are shown like a full list.
    if (ImageCount() > before) {
        selected_ = ImageCount() - 1;
        Relayout();
        Fire(onImagesChange);
    }
    if (failure) std::rethrow_exception(failure);
}

// The selected photo after a use or replace: at its own size when alone, else at the
// common size.
void TJointStrip::SizeUsed(TJointImage& photo) {
    // A single photo defines the common size itself, so it returns to its natural size on the
    // shared axis.
    const bool alone = ImageCount() == 1;
    if (arrangement_ == arHorizontal)
        photo.SetHeight(alone ? photo.SourceHeight() : commonHeight_);
    else
        photo.SetWidth(alone ? photo.SourceWidth() : commonWidth_);
    if (alone) {
        commonWidth_ = photo.Width();
        commonHeight_ = photo.Height();
    }
}

void TJointStrip::UseImageFile(const std::string& fileName) {
    // A missing file is ignored, even when the strip is empty.
    if (!FileExists(fileName)) return;
    if (photos_.empty()) {
        AddImageFile(fileName);
        return;
    }
    // With photos present but no valid selection, nothing happens.
    if (selected_ < 0 || selected_ >= ImageCount()) return;
    // A different file is added as a new photo and selected, so the sizing below applies to it.
    // The same file is re-read in place.
    if (photos_[std::size_t(selected_)]->FileName() != fileName)
        AddImageFile(fileName); // the new photo becomes the selection
    else
        photos_[std::size_t(selected_)]->Reload(fileName);
    // Sizes after the add or reload, then lays out again. AddImageFile has already laid out once
    // with the common size.
    SizeUsed(*photos_[std::size_t(selected_)]);
    Relayout();
}

void TJointStrip::ReplaceImageFile(const std::string& oldName, const std::string& newName) {
    if (!FileExists(newName) || oldName == newName || photos_.empty()) return;
    bool any = false;
    // Every photo from oldName is re-read, not just the first one found. Image counts do not
    // change, so onImagesChange is not fired.
    for (auto& photo : photos_)
        if (photo->FileName() == oldName) {
            photo->Reload(newName);
            SizeUsed(*photo);
            any = true;
        }
    if (!any) return;
    Relayout();
}

void TJointStrip::NaturalSizeWhenSingle() {
    // Only when exactly one photo remains does it return to its source width and become the common
    // size and the selection.
    if (ImageCount() != 1) return;
    TJointImage& photo = *photos_.front();
    photo.SetWidth(photo.SourceWidth());
    commonWidth_ = photo.Width();
    commonHeight_ = photo.Height();
    selected_ = 0;
}

void TJointStrip::RemoveImageFile(const std::string& fileName) {
    bool any = false;
    // Walks backwards so that erasing does not shift the photos still to be visited.
    for (int i = ImageCount() - 1; i >= 0; --i) {
        if (photos_[std::size_t(i)]->FileName() != fileName) continue;
        photos_.erase(photos_.begin() + i);
        // The selection follows its photo down when a photo at or before it is removed. Selected 2
        // and removing index 1 gives 1. Removing the selected index 0 gives -1.
        if (i <= selected_) selected_ = std::max(-1, selected_ - 1);
        any = true;
    }
    if (!any) return;
    NaturalSizeWhenSingle();
    Relayout();
    Fire(onImagesChange);
}

void TJointStrip::DeleteSelected() {
    if (selected_ < 0 || selected_ >= ImageCount()) return;
    photos_.erase(photos_.begin() + selected_);
    // The selection moves to the previous photo. Deleting index 0 leaves -1, unless one photo
    // remains, which NaturalSizeWhenSingle then selects.
    --selected_;
    NaturalSizeWhenSingle();
    Relayout();
    Fire(onImagesChange);
}

void TJointStrip::ClearImages() {
    if (photos_.empty()) return;
    selected_ = -1;
    photos_.clear();
    // With no photos nothing needs sizing or placing. Rebuild just sets the canvas size to 0×0.
    Rebuild();
    Show();
    Fire(onImagesChange);
}

void TJointStrip::RotateSelected(bool clockwise) {
    if (selected_ < 0 || selected_ >= ImageCount()) return;
    TJointImage& turned = *photos_[std::size_t(selected_)];
    if (clockwise)
        turned.RotateCW();
    else
        turned.RotateCCW();
    // The turned photo's natural size on the shared axis becomes the common size for every photo.
    // Horizontally, a photo turned from 800×600 to 600×800 sets all heights to 800.
    const int native = arrangement_ == arHorizontal ? turned.SourceHeight() : turned.SourceWidth();
    for (auto& photo : photos_)
        if (arrangement_ == arHorizontal)
            photo->SetHeight(native);
        else
            photo->SetWidth(native);
    // The common sizes are read back from the first photo, as they are after every resize of all
    // photos.
    commonWidth_ = photos_.front()->Width();
    commonHeight_ = photos_.front()->Height();
    Relayout();
}

void TJointStrip::SwapImages(int i, int j) {
    if (i < 0 || j < 0 || i >= ImageCount() || j >= ImageCount() || i == j) return;
    std::swap(photos_[std::size_t(i)], photos_[std::size_t(j)]);
    // Sizes are unchanged, so the limits still hold. Only positions and the canvas need redoing.
    PlaceAll();
    Rebuild();
    Show();
}

void TJointStrip::SetArrangement(int arrangement) {
    // Any value other than arHorizontal is taken as vertical.
    arrangement = arrangement == arHorizontal ? arHorizontal : arVertical;
    if (arrangement == arrangement_) return;
    arrangement_ = arrangement;
    if (photos_.empty()) return;
    // Each photo is fitted to the stored common size of the new axis. Both common sides are kept
    // in step, so the other one is ready.
    for (auto& photo : photos_)
        SizeToCommon(*photo);
    Relayout();
}

void TJointStrip::SetBorderColor(TColor32 color) {
    if (color == borderColor_) return;
    borderColor_ = color;
    if (photos_.empty()) return;
    // Colour does not affect layout, so only the pixels are recomposed.
    composed_ = false;
    Show();
}

void TJointStrip::Relayout() {
    // The order matters. Sizes must be final before PlaceAll chains the bounds, and Rebuild
    // derives the canvas size from those sizes.
    FitLimits();
    PlaceAll();
    Rebuild();
    Show();
}

void TJointStrip::SetBorderWidth(int width) {
    // Clamped to 0..100 before the comparison, so an out-of-range repeat of the current clamped
    // value is a no-op.
    width = std::clamp(width, 0, 100);
    if (width == borderWidth_) return;
    borderWidth_ = width;
    if (photos_.empty()) return;
    Relayout();
}

void TJointStrip::SetCanvasWidth(int width) {
    if (photos_.empty() || width == CanvasWidth()) return;
    width = std::clamp(width, 1, kMaxImageSide);
    const int b2 = 2 * borderWidth_;
    if (arrangement_ == arHorizontal) {
        // Horizontally the canvas keeps its ratio. From 1000×500 with a border of 10, asking for
        // 800 gives 400, minus 20, so every photo gets height 380. A result of 0 or less is
        // ignored by SetHeight. FitLimits may still lower it.
        const float ratio = float(double(CanvasHeight()) / double(CanvasWidth()));
        const int h = int(RoundEven(double(width) * double(ratio))) - b2;
        for (auto& photo : photos_)
            photo->SetHeight(h);
    } else {
        // Vertically the photo width is the canvas width less both side borders.
        for (auto& photo : photos_)
            photo->SetWidth(width - b2);
    }
    commonWidth_ = photos_.front()->Width();
    commonHeight_ = photos_.front()->Height();
    Relayout();
}

void TJointStrip::SetCanvasHeight(int height) {
    if (photos_.empty() || height == CanvasHeight()) return;
    height = std::clamp(height, 1, kMaxImageSide);
    const int b2 = 2 * borderWidth_;
    if (arrangement_ == arHorizontal) {
        for (auto& photo : photos_)
            photo->SetHeight(height - b2);
    } else {
        const float ratio = float(double(CanvasHeight()) / double(CanvasWidth()));
        // The width is derived in 64 bits from the canvas ratio and capped at kMaxImageSide before
        // it is narrowed to int.
        const std::int64_t w = RoundEven(double(height) / double(ratio)) - b2;
        for (auto& photo : photos_)
            photo->SetWidth(int(std::min<std::int64_t>(w, kMaxImageSide)));
    }
    commonWidth_ = photos_.front()->Width();
    commonHeight_ = photos_.front()->Height();
    Relayout();
}

int TJointStrip::ImageAt(TPoint p) const {
    // Photos are tested in list order and the first hit wins, so -1 means the point is on the
    // border or outside.
    for (int i = 0; i < ImageCount(); ++i)
        if (PtInRect(photos_[std::size_t(i)]->Bounds(), p)) return i;
    return -1;
}

// Lowers the common size until the canvas fits the limits; the photos are sized
// before any pixels are drawn, so no oversized bitmap is ever made.
void TJointStrip::FitLimits() {
    if (photos_.empty()) return;
    const std::int64_t n = ImageCount(), b = borderWidth_;
    const bool horizontal = arrangement_ == arHorizontal;
    const auto fits = [&](std::int64_t w, std::int64_t h) {
        return w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxCanvasPixels;
    };
    // The canvas with every photo at the common size c.
    const auto fitsAt = [&](std::int64_t c) {
        // Along the strip: n photos need n + 1 borders, the ones between them plus both ends.
        // Across it: one border each side.
        std::int64_t along = (n + 1) * b;
        for (const auto& photo : photos_)
            along += horizontal ? photo->WidthForHeight(c) : photo->HeightForWidth(c);
        return horizontal ? fits(along, 2 * b + c) : fits(2 * b + c, along);
    };
    // First the canvas as currently sized, using the largest cross size and not less than the
    // common one. If that already fits, sizes stay untouched.
    std::int64_t along = (n + 1) * b, across = 0;
    for (const auto& photo : photos_) {
        along += horizontal ? photo->Width() : photo->Height();
        across = std::max<std::int64_t>(across, horizontal ? photo->Height() : photo->Width());
    }
    across = std::max<std::int64_t>(across, horizontal ? commonHeight_ : commonWidth_);
    if (horizontal ? fits(along, 2 * b + across) : fits(2 * b + across, along)) return;
    // Binary search for the largest common size c that fits. The upper-biased midpoint keeps lo <
    // hi making progress: lo = 1, hi = 2 tests 2. If no size fits, lo ends at 1.
    std::int64_t lo = 1, hi = std::min<std::int64_t>(across, kMaxImageSide);
    while (lo < hi) {
        const std::int64_t mid = (lo + hi + 1) / 2;
        if (fitsAt(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    // All photos take the found size, including any that were smaller, so they stay equal on the
    // shared axis.
    for (auto& photo : photos_)
        if (horizontal)
            photo->SetHeight(int(lo));
        else
            photo->SetWidth(int(lo));
    commonWidth_ = photos_.front()->Width();
    commonHeight_ = photos_.front()->Height();
}

void TJointStrip::PlaceAll() {
    const int b = borderWidth_;
    for (std::size_t i = 0; i < photos_.size(); ++i) {
        TJointImage& photo = *photos_[i];
        // The first photo sits one border in from the corner. Each next one starts a border past
        // the previous photo's far edge. With border 10 and widths 300 and 200, the lefts are 10
        // and 320.
        int left = b, top = b;
        if (i > 0) {
            const TRect& prev = photos_[i - 1]->Bounds();
            if (arrangement_ == arHorizontal)
                left = prev.Right + b;
            else
                top = prev.Bottom + b;
        }
        photo.SetBounds({left, top, left + photo.Width(), top + photo.Height()});
    }
}

void TJointStrip::Rebuild() {
    canvasWidth_ = canvasHeight_ = 0;
    if (!photos_.empty()) {
        const int n = ImageCount(), b = borderWidth_;
        int sum = 0;
        for (const auto& photo : photos_)
            sum += arrangement_ == arHorizontal ? photo->Width() : photo->Height();
        if (arrangement_ == arHorizontal) {
            canvasWidth_ = (n + 1) * b + sum;
            canvasHeight_ = 2 * b + commonHeight_;
        } else {
            canvasWidth_ = commonWidth_ + 2 * b;
            canvasHeight_ = (n + 1) * b + sum;
        }
    }
    // Only marks the pixels stale. They are drawn by the next Canvas() call, after onCanvasChange
    // has fired.
    composed_ = false;
    Fire(onCanvasChange);
}

// The border colour everywhere, each photo's rectangle cleared first so that its
// transparent parts stay transparent.
const TBitmap32& TJointStrip::Canvas() const {
    if (!composed_) Compose();
    return canvas_;
}

void TJointStrip::Compose() const {
    // Set first so that an empty canvas also counts as composed and is not retried on every call.
    composed_ = true;
    canvas_.SetSize(canvasWidth_, canvasHeight_);
    if (canvas_.Empty()) return;
    // Photos are decoded and scaled side by side; each touches only its own copy.
    const std::int64_t share = std::int64_t(canvasWidth_) * canvasHeight_ / ImageCount();
    ParallelRows(ImageCount(), int(std::min<std::int64_t>(share, 1 << 30)),
                 [&](int i) { photos_[std::size_t(i)]->Scaled(); });
    canvas_.Clear(borderColor_);
    for (const auto& photo : photos_) {
        const TRect& r = photo->Bounds();
        // Clears the border colour under the photo, so its transparent pixels blend onto
        // transparency instead of onto the border.
        canvas_.FillRectS(r, clTransparent32);
        photo->Scaled().DrawTo(canvas_, r.Left, r.Top);
    }
}

void TJointStrip::Show() {
    // Fires only the event. Drawing is left to whoever reads Canvas().
    Fire(onShow);
}

} // namespace pixmora
