#pragma once
// A collage photo's pixels as the tools hold them. A JPEG file is kept as its bytes and
// decoded when a size is needed, reduced by the decoder's DCT scaling when the size
// asked for is at most half the stored one; other pictures are kept decoded. Quarter
// turns and mirrors are an orientation applied to each decode, so turning a photo
// never costs a full-size copy.

#include "Bitmap32.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pixmora {

class TPhotoSource {
public:
    TPhotoSource() = default;
    // A picture held decoded (shared, never changed again). Every picture given out is
    // drawn blended and merged, with the linear resampler.
    explicit TPhotoSource(std::shared_ptr<TBitmap32> picture);
    // Reads a photo for the class named `owner`, with ReadPhotoFile's errors; a JPEG is
    // checked to decode (at the smallest scale) but kept as its bytes.
    static TPhotoSource FromFile(const std::string& fileName, const char* owner);

    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    // The size after the orientation.
    int Width() const { return (turns_ & 1) ? height_ : width_; }
    int Height() const { return (turns_ & 1) ? width_ : height_; }
    bool IsEncoded() const { return jpeg_ != nullptr; }

    // The oriented picture at least `width` × `height` (oriented sides) where a DCT
    // reduction to at most half reaches that, else at full size; width or height <= 0
    // asks for the full size. A held picture without orientation is shared, not copied.
    std::shared_ptr<const TBitmap32> Picture(int width = 0, int height = 0) const;

    void Turn(bool clockwise);
    void Mirror(int flipDirection); // fdHorizontal or fdVertical

private:
    std::shared_ptr<const std::vector<std::uint8_t>> jpeg_;
    std::shared_ptr<const TBitmap32> picture_;
    int width_ = 0, height_ = 0; // stored size, before the orientation
    // The orientation: mirrored left to right first (when set), then turned clockwise
    // by `turns_` quarters.
    int turns_ = 0;
    bool mirrored_ = false;
};

} // namespace pixmora
