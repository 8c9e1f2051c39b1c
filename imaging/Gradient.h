#pragma once
// Multi-stop gradients: colour stops and opacity stops with midpoints, turned into a
// table of N colours; drawn linearly or radially over a whole image, or used as a
// gradient map that recolours an image by its grey levels.
#include "Bitmap32.h"
#include "Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pixmora {

// Stop values are system colours 0x00BBGGRR. Two markers stand for the gradient's own
// colours; other values with the top bit set name a system colour by their low byte.
constexpr std::uint32_t kGradientForeground = 0x20000000u;
constexpr std::uint32_t kGradientBackground = 0xFF000001u;

class TgmGradientItem;
class TgmGradientStopCollection;

class TgmGradientStopItem {
public:
    explicit TgmGradientStopItem(TgmGradientStopCollection* owner) : owner_(owner) {}

    std::uint32_t Value() const { return value_; }
    // In an opacity list only the low byte counts: the stored value is the grey
    // (value and 0xFF)·0x010101.
    void SetValue(std::uint32_t value);
    double LocationScale() const { return location_; }
    void SetLocationScale(double location);
    // The fraction of the way to the next stop where the two colours mix half and half.
    double MidPoint() const { return midPoint_; }
    void SetMidPoint(double midPoint);

private:
    TgmGradientStopCollection* owner_;
    std::uint32_t value_ = 0xFFFFFF;
    double location_ = 0.0;
    double midPoint_ = 0.5;
};

class TgmGradientStopCollection {
public:
    TgmGradientStopCollection(TgmGradientItem* owner, bool opacity)
        : owner_(owner), opacity_(opacity) {}
    TgmGradientStopCollection(const TgmGradientStopCollection&) = delete;
    TgmGradientStopCollection& operator=(const TgmGradientStopCollection&) = delete;

    bool IsOpacityList() const { return opacity_; }
    int Count() const { return int(stops_.size()); }
    // The stop at `index`, or nullptr outside the list.
    TgmGradientStopItem* Items(int index) const;

    // Adds a stop at `location` whose value is the colour's red, green and blue as
    // 0x00BBGGRR (alpha dropped; in an opacity list the red channel is the opacity),
    // then sorts the list by location (stops at the same location keep their order).
    TgmGradientStopItem* AddStop(TColor32 color, double location);
    // Adds a stop with a raw value (markers and system colours included).
    TgmGradientStopItem* AddStopValue(std::uint32_t value, double location);
    void Clear();

    // The table of the owning gradient's GradientLength entries.
    std::vector<TColor32> BuildColorTable() const;

    // Called by the stops after they change.
    void Changed();

private:
    TgmGradientItem* owner_;
    bool opacity_;
    std::vector<std::unique_ptr<TgmGradientStopItem>> stops_;
};

class TgmGradientItem {
public:
    // Colour stops foreground → background, opacity 255 at both ends.
    TgmGradientItem();
    TgmGradientItem(const TgmGradientItem&) = delete;
    TgmGradientItem& operator=(const TgmGradientItem&) = delete;

    TgmGradientStopCollection& RGBGradient() { return rgb_; }
    const TgmGradientStopCollection& RGBGradient() const { return rgb_; }
    TgmGradientStopCollection& AlphaGradient() { return alpha_; }
    const TgmGradientStopCollection& AlphaGradient() const { return alpha_; }

    // System colours (0x00BBGGRR) that the two markers stand for.
    std::uint32_t ForegroundColor() const { return foreground_; }
    void SetForegroundColor(std::uint32_t c) { foreground_ = c; }
    std::uint32_t BackgroundColor() const { return background_; }
    void SetBackgroundColor(std::uint32_t c) { background_ = c; }

    int GradientLength() const { return length_; }
    // Values not above 0 are ignored.
    void SetGradientLength(int n) {
        if (n > 0) length_ = n;
    }

    const std::vector<TColor32>& ColorTable() const { return table_; }
    // With GradientLength > 0: the colour table from the colour stops, its alpha bytes
    // from the opacity stops.
    void RefreshColorTable();

    // Empties both lists.
    void ClearStops();

    TColor32 FirstColor() const;
    TColor32 LastColor() const;

    // The opaque TColor32 of a stop value: markers and system colours resolved.
    TColor32 ResolveColor(std::uint32_t value) const;

    void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }
    void Changed() {
        if (onChange_) onChange_();
    }

private:
    TgmGradientStopCollection rgb_;
    TgmGradientStopCollection alpha_;
    std::uint32_t foreground_ = 0x000000;
    std::uint32_t background_ = 0xFFFFFF;
    int length_ = 0;
    std::vector<TColor32> table_;
    std::function<void()> onChange_;
};

// The opaque colour of system colour `index` (the classic desktop defaults).
TColor32 SystemColor32(int index);

// Fills the whole image with the gradient running from p1 to p2 (from p2 to p1 when
// reversed): lines of equal colour perpendicular to p1 → p2, one table entry per pixel
// of distance along a row (or a column when p1 and p2 share a column), the end colours
// beyond the ends. Pixels are written as they are (no blending). The gradient's length
// and colour table are set for the drawing. Nothing happens for a missing image or
// gradient, for p1 = p2, or for a diagonal so steep that its table would exceed
// 16,777,216 entries.
void DrawLinearGradient(TBitmap32* image, TPoint p1, TPoint p2, bool reversed,
                        TgmGradientItem* gradient);

// Fills the whole image with circles around `centre`: the image is cleared to the rim
// colour, then circles of radius e down to 1 are filled and outlined with table entry
// r − 1, so entry 0 lies at the centre and entry e − 1 at the rim and beyond. Circle r
// covers the pixels nearer than r to the centre pixel; its outline is the ring that
// circle r − 1 leaves out. Opaque colours are written, translucent ones blended onto
// what lies below by the image's combine mode. e is |Δ| + 1 for a radius point in the
// centre's row or column, otherwise rnd(√((cx − px + 1)² + (cy − py + 1)²)); nothing
// happens when it is 0, when the points coincide or the image or gradient is missing.
void DrawRadialGradient(TBitmap32* image, TPoint centre, TPoint radiusPoint, bool reversed,
                        TgmGradientItem* gradient);

// Recolours an image by the grey level of a copy taken at creation.
class TgmGradientMap {
public:
    explicit TgmGradientMap(const TBitmap32& source) : source_(source) {}

    // Nothing happens for a missing gradient, an empty destination or one whose size
    // differs from the copy. Otherwise each pixel keeps its alpha and takes the colour
    // of table entry g = (R + G + B) div 3 of the copy's pixel (entry 255 − g when
    // reversed) of a 256-entry table.
    void Execute(TBitmap32* destination, TgmGradientItem* gradient, bool reversed) const;

private:
    TBitmap32 source_;
};

} // namespace pixmora
