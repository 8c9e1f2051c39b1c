#pragma once
// Apply image: one channel (or the composite) of a picture blended onto another in a
// blend mode, into chosen channels of the destination.
#include "AdjustParams.h"
#include "Bitmap32.h"
#include "BlendModes.h"

namespace pixmora {

class TgmApplyImage {
public:
    // 0 composite, 1 red, 2 green, 3 blue, 4 alpha.
    static constexpr TAdjustParam kSourceChannel{"source-channel", 0, 4, 0};
    static constexpr TAdjustParam kBlendMode{"mode", 0, 36, 1};
    static constexpr TAdjustParam kOpacity{"opacity", 0, 255, 255};
    // Flags: 1 red, 2 green, 4 blue, 8 grey.
    static constexpr TAdjustParam kChannels{"channels", 1, 15, 7};
    static constexpr TAdjustParam kParams[] = {kSourceChannel, kBlendMode, kOpacity, kChannels};

    int SourceChannel = int(kSourceChannel.defaultValue);
    bool PreserveTransparency = false;
    bool InvertSource = false;
    int Opacity = int(kOpacity.defaultValue);

    BlendMode Mode() const { return blendMode_; }
    void SetBlendMode(BlendMode mode) { blendMode_ = mode; }

    // Blends source onto dest pixel by pixel. Nothing happens when either image is
    // empty or their sizes differ. Source and dest may be the same image.
    void Execute(const TBitmap32& source, TBitmap32& dest, int channels) const;

private:
    BlendMode blendMode_ = BlendMode(kBlendMode.defaultValue);
};

} // namespace pixmora
