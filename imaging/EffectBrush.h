#pragma once
// Retouch brushes: a soft round stamp raises (paint) or lowers (erase) a grey mask, and
// the picture under the stamp follows the mask as a mix of two images.
//
// A brush is created on the caller's image (the one a view shows) and writes into it
// without owning it. It copies that image as its source, prepares an effect image once,
// and from then on every stamp touches only its own square of pixels. Stamps do not
// signal the image's change: they return the rectangle they changed, and the caller
// repaints just that.
//
// The mask is kept as one byte per pixel: the stamps are white or black, so the grey
// mask's three channels are always equal.
#include "AdjustParams.h"
#include "Bitmap32.h"
#include "GaussianFilter.h"

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace pixmora {

namespace brushparams {
inline constexpr TAdjustParam kBrushSize{"size", 1, 100, 50};
inline constexpr TAdjustParam kFeather{"feather", 0, 100, 10};
// The Gaussian radius of the skin polish; the dialog starts at 7.
inline constexpr TAdjustParam kPressure{"pressure", 1, 100, 7};
inline constexpr std::array<TAdjustParam, 3> kAll{kBrushSize, kFeather, kPressure};
} // namespace brushparams

// Paint modes of the paint dialog and the command line.
enum class TPaintMode { Focus = 1, Desaturation = 2, Mosaic = 3, Scrawl = 4 };

// Brush modes.
constexpr int kBrushNone = 0;
constexpr int kBrushPaint = 1;
constexpr int kBrushErase = 2;

// The brush's images would not fit: the message says why, the caller's picture is kept.
struct TBrushTooLarge : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Pictures with more pixels than this are refused by the brushes (a brush keeps a copy,
// an effect image and a mask beside the picture). Tests lower it.
std::uint64_t& MaxBrushPixels();

// Sets only the alpha of every pixel, keeping its colour: 255 inside radius − f/2, 0
// from radius + f/2 outward, falling linearly in between (single precision, rounded
// half to even). f = 0 gives a hard edge.
void SoftDisc(TBitmap32& bitmap, float feather, float radius, float cy, float cx);

// The mix of the brushes, row by row: out = (m·fg + (255 − m)·bg) div 255 for red,
// green and blue, out alpha = fg alpha. `bg` may be `out`.
void BrushMixRow(const TColor32* fg, const TColor32* bg, const std::uint8_t* mask, TColor32* out,
                 int n);

class TEffectBrush {
public:
    // Copies *target as the source and paints into *target from then on. Throws
    // std::invalid_argument for no image or an empty one, TBrushTooLarge for a picture
    // over MaxBrushPixels().
    explicit TEffectBrush(TBitmap32* target);
    virtual ~TEffectBrush();
    TEffectBrush(const TEffectBrush&) = delete;
    TEffectBrush& operator=(const TEffectBrush&) = delete;

    int BrushSize() const { return brushSize_; }
    int Feather() const { return feather_; }
    int BrushMode() const { return brushMode_; }
    bool SwapLayers() const { return swapLayers_; }
    bool Drawing() const { return drawing_; }

    // Limited to 1..100; a change rebuilds the stamp.
    virtual void SetBrushSize(int n);
    // 0 none, 1 paint, 2 erase (others count as 0); a change rebuilds the stamp.
    virtual void SetBrushMode(int m);
    // The stamp: 2·BrushSize square, empty for mode 0, white (paint) or black (erase)
    // with the soft disc of diameter BrushSize.
    virtual void BuildStamp();
    // One stamp centred at (x, y); returns the changed rectangle, clipped to the image.
    virtual TRect Stamp(int x, int y);
    // A stroke in image coordinates; down and move return the changed rectangle.
    virtual TRect MouseDown(int x, int y);
    virtual TRect MouseMove(int x, int y);
    virtual void MouseUp();

    // Limited to 0..100; a change rebuilds the stamp. Feathers wider than the brush
    // act as BrushSize (a wider falloff would pass the stamp square).
    void SetFeather(int n);
    // Walks from (x0, y0) to (x1, y1) stamping whenever the distance from the last
    // stamp reaches `spacing`. Only the part of the line where a stamp can reach the
    // image is walked. Returns the changed rectangle.
    TRect DrawLine(int x0, int y0, int spacing, int x1, int y1);

    const TBitmap32& Source() const { return source_; }
    const TBitmap32& EffectImage() const { return effect_; }
    const TBitmap32& StampBitmap() const { return stamp_; }
    const TBitmap32& Target() const { return *target_; }
    // The mask's grey level at a pixel (0 black … 255 white).
    std::uint8_t MaskValue(int x, int y) const {
        return mask_[std::size_t(y) * std::size_t(source_.Width()) + std::size_t(x)];
    }
    // The stamp's alpha plane (the soft disc), row by row; empty in mode 0.
    const std::vector<std::uint8_t>& StampAlpha() const { return stampAlpha_; }

protected:
    // Blends the stamp onto the mask centred at (x, y); the clipped rectangle, or an
    // empty one when nothing of the stamp lies inside the image.
    TRect StampMask(int x, int y);
    // Stamp square of a centre, before clipping.
    TRect StampRect(int x, int y) const;
    void ClearMask();
    // Recomputes target pixels of `r` from the mask: fg over bg.
    void MixRect(const TRect& r, const TBitmap32& fg, const TBitmap32& bg);
    // Fills stamp_ with `color` and its disc; fills stampAlpha_.
    void BuildStampWith(TColor32 color);
    // Copies the effect image into the target (brushes that start showing it).
    void ShowEffect();
    std::uint8_t* MaskRow(int y) { return mask_.data() + std::size_t(y) * source_.Width(); }

    TBitmap32 source_;
    TBitmap32 effect_;
    TBitmap32* target_;
    TBitmap32 stamp_;
    std::vector<std::uint8_t> stampAlpha_;
    std::uint8_t stampShade_ = 255; // the stamp's grey: 255 white, 0 black
    std::vector<std::uint8_t> mask_;
    int brushSize_ = int(brushparams::kBrushSize.defaultValue);
    int feather_ = int(brushparams::kFeather.defaultValue);
    int brushMode_ = kBrushPaint;
    bool swapLayers_ = false;
    bool drawing_ = false;
    TPoint lastPoint_;
    TPoint lastStampPoint_;
    double distance_ = 0;
};

// Soft-focus paint: starts blurred, painting brings the sharp photo back.
class TBlurEffectBrush : public TEffectBrush {
public:
    explicit TBlurEffectBrush(TBitmap32* target);
    static constexpr int kBlurRadius = 5;
    static constexpr int kBlurIterations = 3;
};

// Colour paint: starts grey, painting brings the colour back.
class TDesaturationEffectBrush : public TEffectBrush {
public:
    explicit TDesaturationEffectBrush(TBitmap32* target);
};

// Mosaic paint: paints 6-pixel cells.
class TMosaicEffectBrush : public TEffectBrush {
public:
    explicit TMosaicEffectBrush(TBitmap32* target);
    static constexpr int kCellSize = 6;
};

// Scrawl paint: paints the brush colour; the eraser paints the photo back.
class TScrawlEffectBrush : public TEffectBrush {
public:
    explicit TScrawlEffectBrush(TBitmap32* target);
    TColor32 Color() const { return color_; }
    void SetColor(TColor32 c);
    TRect Stamp(int x, int y) override;

private:
    TColor32 color_ = clBlack32;
};

// The skin brushes mix the effect image into the visible picture step by step: every
// stamp moves the pixels under its square toward the effect (paint) or the source
// (erase) by the accumulated mask. Their stamp is white in every mode, and switching
// between brush and eraser starts a new accumulation.
class TSkinEffectBrush : public TEffectBrush {
public:
    using TEffectBrush::TEffectBrush;
    void SetBrushMode(int m) override;
    void BuildStamp() override;
    TRect Stamp(int x, int y) override;
};

// Skin polish: paints a Gaussian blur of the picture; the pressure is its radius.
class TSkinPolishEffectBrush : public TSkinEffectBrush {
public:
    TSkinPolishEffectBrush(TBitmap32* target, int pressure);
    int Pressure() const { return pressure_; }
    // Limited to 1..100; a change blurs the current picture anew and clears the mask.
    void SetPressure(int n);

private:
    int pressure_;
    TgmGaussianFilter filter_;
};

// Skin whitening: paints the Soft Light of a colour over the picture.
class TSkinWhiteningEffectBrush : public TSkinEffectBrush {
public:
    TSkinWhiteningEffectBrush(TBitmap32* target, TColor32 color);
    TColor32 WhitenColor() const { return color_; }
    // A change tints the current picture anew; the mask is kept.
    void SetWhitenColor(TColor32 c);

private:
    TColor32 color_;
};

} // namespace pixmora
