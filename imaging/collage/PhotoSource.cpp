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

TPhotoSource TPhotoSource::FromFile(const std::string& fileName, const char* owner) {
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
    const QByteArray data = file.readAll();
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(data.begin(), data.end());
    TPhotoSource s;
    // The smallest decode reads every coded block, so a damaged file fails here.
    const auto check = LoadJpegMemoryReduced(*bytes, 1, 1);
    if (!check || check->Empty() || !ReadJpegSize(*bytes, s.width_, s.height_) || s.Empty())
        throw ECollageError(prefix + "Image file cannot be read.");
    s.jpeg_ = std::move(bytes);
    return s;
}

std::shared_ptr<const TBitmap32> TPhotoSource::Picture(int width, int height) const {
    if (Empty()) return std::make_shared<const TBitmap32>();
    if (turns_ & 1) std::swap(width, height); // to stored sides
    std::shared_ptr<const TBitmap32> stored = picture_;
    if (!stored) {
        std::unique_ptr<TBitmap32> decoded;
        if (width > 0 && height > 0 && 2 * std::int64_t(width) <= width_ &&
            2 * std::int64_t(height) <= height_)
            decoded = LoadJpegMemoryReduced(*jpeg_, width, height);
        else
            decoded = LoadJpegMemory(*jpeg_);
        // Read once already: only memory running out makes it fail now.
        if (!decoded) decoded = std::make_unique<TBitmap32>();
        SetDrawing(*decoded);
        stored = std::move(decoded);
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
