#include "PhotoSource.h"

#include "CollageError.h"
#include "CollagePhotos.h"
#include "GradientMasks.h"
#include "ImageIO.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace pixmora {

namespace {

void SetDrawing(TBitmap32& b) {
    b.SetResampler(rkLinear);
    b.SetDrawMode(dmBlend);
    b.SetCombineMode(cmMerge);
}

} // namespace

TPhotoSource::TPhotoSource(std::shared_ptr<TBitmap32> picture) {
    if (!picture) return;
    SetDrawing(*picture);
    width_ = picture->Width();
    height_ = picture->Height();
    picture_ = std::move(picture);
}

TPhotoSource TPhotoSource::FromFile(const std::string& fileName, const char* owner,
                                    const TFirstSize& firstSize) {
    std::string ext = std::filesystem::path(fileName).extension().string();
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".jpg" && ext != ".jpeg")
        return TPhotoSource(std::shared_ptr<TBitmap32>(ReadPhotoFile(fileName, owner)));
    const std::string prefix = std::string("[Error] ") + owner + ".Create -- ";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec))
        throw ECollageError(prefix + "Image file is not exists.");
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly)) throw ECollageError(prefix + "Image file cannot be read.");
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::size_t(file.size()));
    if (file.read(reinterpret_cast<char*>(bytes->data()), qint64(bytes->size())) != file.size())
        throw ECollageError(prefix + "Image file cannot be read.");
    TPhotoSource s;
    if (!ReadJpegSize(*bytes, s.width_, s.height_) || s.Empty())
        throw ECollageError(prefix + "Image file cannot be read.");
    s.jpeg_ = std::move(bytes);
    // A decode reads every coded block, so a damaged or cut file fails here. It is
    // made at the size first needed, so that it is the only one, when that size is a
    // reduction; a full-size picture is not held for later, the smallest one is made.
    auto first = firstSize ? firstSize(s.width_, s.height_) : std::pair{1, 1};
    if (s.DecodedSize(first.first, first.second) == std::pair{s.width_, s.height_}) first = {1, 1};
    std::unique_ptr<TBitmap32> check = s.Decode(first.first, first.second);
    if (!check || check->Empty()) throw ECollageError(prefix + "Image file cannot be read.");
    SetDrawing(*check);
    s.checked_ = std::move(check);
    return s;
}

std::pair<int, int> TPhotoSource::DecodedSize(int width, int height) const {
    if (width <= 0 || height <= 0 || 2 * std::int64_t(width) > width_ ||
        2 * std::int64_t(height) > height_)
        return {width_, height_};
    // The decoder's scales M/8, rounded up, the smallest that covers the size asked.
    const auto at = [](int side, int m) { return int((std::int64_t(side) * m + 7) / 8); };
    for (int m = 1; m < 8; ++m)
        if (at(width_, m) >= width && at(height_, m) >= height)
            return {at(width_, m), at(height_, m)};
    return {width_, height_};
}

std::unique_ptr<TBitmap32> TPhotoSource::Decode(int width, int height) const {
    if (width > 0 && height > 0 && 2 * std::int64_t(width) <= width_ &&
        2 * std::int64_t(height) <= height_)
        return LoadJpegMemoryReduced(*jpeg_, width, height);
    return LoadJpegMemory(*jpeg_);
}

bool TPhotoSource::HoldsDecodeFor(int width, int height) const {
    if (!checked_) return false;
    if (turns_ & 1) std::swap(width, height);
    return DecodedSize(width, height) == std::pair{checked_->Width(), checked_->Height()};
}

std::shared_ptr<const TBitmap32> TPhotoSource::Picture(int width, int height) const {
    if (Empty()) return std::make_shared<const TBitmap32>();
    if (turns_ & 1) std::swap(width, height); // to stored sides
    std::shared_ptr<const TBitmap32> stored = picture_;
    if (!stored) {
        // The check's decode serves the first call that needs its size; no later one.
        std::shared_ptr<TBitmap32> checked = std::move(checked_);
        checked_.reset();
        if (checked &&
            DecodedSize(width, height) == std::pair{checked->Width(), checked->Height()}) {
            stored = std::move(checked);
        } else {
            std::unique_ptr<TBitmap32> decoded = Decode(width, height);
            // Read once already: only memory running out makes it fail now.
            if (!decoded) decoded = std::make_unique<TBitmap32>();
            SetDrawing(*decoded);
            stored = std::move(decoded);
        }
    }
    if (turns_ == 0 && !mirrored_) return stored;
    TBitmap32 oriented(*stored);
    if (mirrored_) FlipImage(oriented, fdHorizontal);
    switch (turns_) {
    case 1:
        oriented = RotateQuarter(oriented, true);
        break;
    case 2:
        FlipImage(oriented, fdHorizontal);
        FlipImage(oriented, fdVertical);
        break;
    case 3:
        oriented = RotateQuarter(oriented, false);
        break;
    default:
        break;
    }
    SetDrawing(oriented);
    return std::make_shared<const TBitmap32>(std::move(oriented));
}

void TPhotoSource::Turn(bool clockwise) {
    turns_ = (turns_ + (clockwise ? 1 : 3)) & 3;
}

// A mirror after a turn by t is the mirror first and a turn by −t: mirroring reverses
// the sense of every turn. A vertical mirror is a horizontal one and a half turn.
void TPhotoSource::Mirror(int flipDirection) {
    if (flipDirection == fdVertical)
        turns_ = (-(turns_ + 2)) & 3;
    else if (flipDirection == fdHorizontal)
        turns_ = (-turns_) & 3;
    else
        return;
    mirrored_ = !mirrored_;
}

} // namespace pixmora
