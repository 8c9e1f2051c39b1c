#pragma once
// A collage photo's pixels as the tools hold them. A JPEG file is kept as its bytes and
// decoded when a size is needed, reduced by the decoder's DCT scaling when the size
// asked for is at most half the stored one; other pictures are kept decoded. Quarter
// turns and mirrors are an orientation applied to each decode, so turning a photo
// never costs a full-size copy.

#include "Bitmap32.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pixmora {

class TPhotoSource {
public:
    TPhotoSource() = default;
    // A picture held decoded (shared, never changed again). Every picture given out is
    // drawn blended and merged, with the linear resampler.
    explicit TPhotoSource(std::shared_ptr<TBitmap32> picture);
    // The size a new photo is first drawn at, from its stored width and height.
    using TFirstSize = std::function<std::pair<int, int>(int width, int height)>;
    // Reads a photo for the class named `owner`, with ReadPhotoFile's errors; a JPEG is
    // kept as its bytes, after a check that it decodes. The check decodes at the
    // reduced size Picture(firstSize(...)) needs (the smallest scale without firstSize,
    // or when that needs the full size) and keeps that decode for the first Picture
    // call, so the photo is read only once.
    static TPhotoSource FromFile(const std::string& fileName, const char* owner,
                                 const TFirstSize& firstSize = {});

    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    // The size after the orientation.
    int Width() const { return (turns_ & 1) ? height_ : width_; }
    int Height() const { return (turns_ & 1) ? width_ : height_; }
    bool IsEncoded() const { return jpeg_ != nullptr; }

    // The oriented picture at least `width` × `height` (oriented sides) where a DCT
    // reduction to at most half reaches that, else at full size; width or height <= 0
    // asks for the full size. A held picture without orientation is shared, not copied.
    std::shared_ptr<const TBitmap32> Picture(int width = 0, int height = 0) const;
    // Whether the check's decode is still held and Picture(width, height) would use it.
    bool HoldsDecodeFor(int width, int height) const;

    void Turn(bool clockwise);
    void Mirror(int flipDirection); // fdHorizontal or fdVertical

private:
    // The decoded size Picture asks the JPEG decoder for, in stored sides.
    std::pair<int, int> DecodedSize(int width, int height) const;
    std::unique_ptr<TBitmap32> Decode(int width, int height) const;

    std::shared_ptr<const std::vector<std::uint8_t>> jpeg_;
    // The check's decode, until the first Picture call (which takes or drops it).
    mutable std::shared_ptr<TBitmap32> checked_;
    std::shared_ptr<const TBitmap32> picture_;
    int width_ = 0, height_ = 0; // stored size, before the orientation
    // The orientation: mirrored left to right first (when set), then turned clockwise
    // by `turns_` quarters.
    int turns_ = 0;
    bool mirrored_ = false;
};

} // namespace pixmora
