#pragma once
// Pieces shared by the collage tools: their error type, the photo types they accept,
// reading a photo with the tool's own error texts, quarter turns, and a resize that
// stays smooth for strong reductions.

#include "Bitmap32.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace pixmora {

// An error of a collage tool; the text is what the user is shown.
class ECollageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ".bmp", ".jpg", ".jpeg" or ".png", in any letter case.
bool IsAcceptedPhotoFile(const std::string& fileName);

// Reads a photo for the class named `owner` ("TJointImage", "TPuzzleImage"). A missing
// file, another type or a file that decodes to nothing raise ECollageError with the
// texts "[Error] <owner>.Create -- Image file is not exists." / "... is not supported." /
// "... cannot be read.".
std::unique_ptr<TBitmap32> ReadPhotoFile(const std::string& fileName, const char* owner);

// The image turned by a quarter: clockwise or counter-clockwise (the new width is the
// old height). Drawing properties are kept.
TBitmap32 RotateQuarter(const TBitmap32& src, bool clockwise);

// Draws src's `srcRect` stretched onto `dstRect` of dst with src's draw mode, combine
// mode, master alpha and resampler. Where the picture is reduced by more than half,
// it is first averaged over whole blocks of pixels (alpha-weighted), so fine detail
// turns to grey instead of moiré; the last step of at most 2× is the resampler's.
void StretchSmooth(TBitmap32& dst, const TRect& dstRect, const TBitmap32& src,
                   const TRect& srcRect);
inline void StretchSmooth(TBitmap32& dst, const TRect& dstRect, const TBitmap32& src) {
    StretchSmooth(dst, dstRect, src, src.BoundsRect());
}

// Box average of src's `srcRect` by whole factors fx × fy (the last blocks may be
// partial), colours weighted by alpha. Drawing properties are copied from src.
TBitmap32 BoxReduce(const TBitmap32& src, const TRect& srcRect, int fx, int fy);

} // namespace pixmora
