/*
 * Implements the warp brush: a falloff weight, a per-brush grid of 16.16 fixed-point vectors, and
 * an engine that keeps the source picture, the rendered image and a per-pixel field D saying where
 * each pixel samples from. Each dab composes the brush grid with D through bilinear sampling,
 * writes the result into a scratch grid and copies it into D, then re-renders the touched
 * rectangle. While recording, TWarpTiles saves each touched tile of D before its first change, so
 * Restore can put those tiles back. Load must come first; Dab uses the grid built by the last
 * RebuildBrush, so tool, param and size changes apply only after that call.
 */
#include "ImageWarp.h"

#include "EffectBrush.h"
#include "ParallelRows.h"
#include "PixelKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pixmora {

namespace {

// Clamps a 64-bit sum to ±kWarpLimit so that it fits an int32 field cell.
std::int32_t Saturate(std::int64_t v) {
    return std::int32_t(std::clamp<std::int64_t>(v, -kWarpLimit, kWarpLimit));
}

// rnd(v / 2) with ties to even (`/` alone would truncate toward zero).
std::int64_t HalveTiesEven(std::int64_t v) {
    // Examples: 3 gives q = 1, which is odd, so 2; 5 gives 2; −3 gives q = −2 (the shift floors),
    // which is even, so −2.
    const std::int64_t q = v >> 1; // floor
    return (v & 1) && (q & 1) ? q + 1 : q;
}

// The render kernel reads a field as (x, y) pairs of int32.
static_assert(sizeof(TWarpVector) == 2 * sizeof(std::int32_t));

// The motion a Warp dab may carry: twice the field's reach is already saturating, and
// keeps the 64-bit products far from overflow.
constexpr std::int64_t kMotionLimit = std::int64_t(kWarpLimit) * 2;

} // namespace

// --- brush falloff

void TGenericBrush::SetPressure(float v) {
    // std::clamp passes NaN through unchanged, so NaN is mapped to 0 explicitly.
    pressure_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

void TGenericBrush::SetPinch(float v) {
    pinch_ = std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

void TGenericBrush::SetFeather(float v) {
    feather_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// x and y are brush coordinates whose unit circle is the brush edge; the `!(d < 1)` test also
// returns 0 for NaN input.
float TGenericBrush::Weight(float x, float y) const {
    const float d = std::sqrt(x * x + y * y);
    if (!(d < 1.0f)) return 0.0f;
    float term;
    if (pinch_ == 1.0f) {
        term = 1.0f;
    } else if (pinch_ == -1.0f) {
        // Full pinch gives weight only to points whose distance rounds to 0 at 1/65536 resolution,
        // which is effectively the centre alone.
        term = std::nearbyint(d * 65536.0f) == 0.0f ? 1.0f : 0.0f;
    } else if (pinch_ == 0.0f) {
        // e = 1: both powers are exact identities, so skip them.
        term = std::fabs(1.0f - d);
    } else {
        // Example: pinch 0.5 gives e = 2, so at d = 0.6 the term is sqrt(1 − 0.36) = 0.8 instead
        // of the linear 0.4. Pinch −0.5 gives e = 0.5, so at d = 0.25 the term is (1 − 0.5)² =
        // 0.25 instead of 0.75.
        const float e = pinch_ > 0.0f ? 1.0f / (1.0f - pinch_) : 1.0f + pinch_;
        term = std::pow(std::fabs(1.0f - std::fabs(std::pow(d, e))), 1.0f / e);
    }
    // The feather ramps the weight to 0 over the outer feather_ part of the radius. For example,
    // feather 0.5 at d = 0.8 gives 0.2 / 0.5 = 0.4.
    const float feather = feather_ <= 0.0f ? 1.0f : std::clamp((1.0f - d) / feather_, 0.0f, 1.0f);
    return std::clamp(pressure_ * feather * term, 0.0f, 1.0f);
}

// --- brush field

std::vector<TWarpVector> MakeWarpBrushField(const TGenericBrush& brush, TWarpTool tool, int param,
                                            int size) {
    // At least 2, so that the divisor s − 1 below is never 0.
    const int s = std::max(size, 2);
    const double p = std::clamp(param, 0, 100) / 100.0;
    // Gives 1 to 17 petals for Flower as p runs from 0 to 1.
    const double leaves = RoundTiesEven(p * 16 + 1);
    // Converts pixels or weights to 16.16 fixed point.
    const auto fixed = [](double v) { return std::int32_t(RoundTiesEven(v * 65536)); };
    std::vector<TWarpVector> field(std::size_t(s) * s);
    for (int row = 0; row < s; ++row) {
        for (int col = 0; col < s; ++col) {
            // A real division: 2*col/(s-1) in integers would give only −1, 0 and 1.
            const double x = 2.0 * col / (s - 1) - 1, y = 2.0 * row / (s - 1) - 1;
            const double w = brush.Weight(float(x), float(y));
            TWarpVector& cell = field[std::size_t(row) * s + col];
            if (tool == TWarpTool::Warp) {
                // Warp cells hold only the weight; Dab multiplies it by the stroke's motion.
                cell = {fixed(w), fixed(w)};
                continue;
            }
            // The centre has no direction to move in; outside the circle nothing moves.
            if ((x == 0 && y == 0) || w == 0) continue;
            double r = std::sqrt(x * x + y * y), theta = std::atan2(y, x);
            switch (tool) {
            case TWarpTool::ZoomIn:
                // Below 0 the point would flip through the centre.
                r = std::max(0.0, r - (1 - (1 - r) * (1 - p)) * 0.1);
                break;
            case TWarpTool::ZoomOut:
                r = r + (1 - (1 - r) * (1 - p)) * 0.1;
                break;
            // y grows downward and D says where a pixel samples from: sampling at a
            // smaller angle turns the picture clockwise.
            case TWarpTool::TwirlCW:
                theta -= p;
                break;
            case TWarpTool::TwirlCCW:
                theta += p;
                break;
            case TWarpTool::Flower:
                // A negative sine sends the point through the centre to the opposite side.
                r = r * std::sin(theta * leaves);
                break;
            case TWarpTool::Warp:
                break;
            }
            // Maps the moved unit coordinate back to grid pixels and subtracts the cell's own
            // position. For example, s = 11, col = 10 and r = 1 under ZoomOut with p = 0 give r =
            // 1.1 and ox = 10·2.1/2 − 10 = 0.5.
            const double ox = (s - 1) * (r * std::cos(theta) + 1) / 2 - col;
            const double oy = (s - 1) * (r * std::sin(theta) + 1) / 2 - row;
            cell = {fixed(w * ox), fixed(w * oy)};
        }
    }
    return field;
}

// --- kept tiles

void TWarpTiles::Reset(int width, int height) {
    // Tile counts round up, so partial tiles at the right and bottom edges count. A slot of −1
    // marks a tile that has not been kept.
    width_ = std::max(width, 0), height_ = std::max(height, 0);
    tilesX_ = (width_ + kSize - 1) / kSize;
    const int tilesY = (height_ + kSize - 1) / kSize;
    slot_.assign(std::size_t(tilesX_) * tilesY, -1);
    index_.clear();
    cells_.clear();
}

TRect TWarpTiles::Rect(std::int32_t index) const {
    if (index < 0 || index >= TileCount()) return {};
    // Edge tiles are cut at the field size, so they may be narrower or shorter than kSize.
    const int left = index % tilesX_ * kSize, top = index / tilesX_ * kSize;
    return {left, top, std::min(left + kSize, width_), std::min(top + kSize, height_)};
}

TWarpVector* TWarpTiles::Add(std::int32_t index) {
    // A tile that is already kept returns nullptr, so the first copy, the oldest state of that
    // tile, is the one held.
    if (index < 0 || index >= TileCount() || slot_[std::size_t(index)] >= 0) return nullptr;
    slot_[std::size_t(index)] = std::int32_t(index_.size());
    index_.push_back(index);
    // The resize may move the storage, so a returned pointer is valid only until the next Add.
    // Rows are packed at the tile's own width.
    cells_.resize(index_.size() * kSize * kSize);
    return cells_.data() + (index_.size() - 1) * kSize * kSize;
}

void TWarpTiles::Keep(const std::vector<TWarpVector>& field, const TRect& r) {
    const TRect clip = IntersectRect(r, {0, 0, width_, height_});
    if (clip.IsEmpty() || field.size() != std::size_t(width_) * height_) return;
    // Visits every tile that the clip touches. The tile is copied whole, even outside the clip.
    for (int ty = clip.Top / kSize; ty <= (clip.Bottom - 1) / kSize; ++ty)
        for (int tx = clip.Left / kSize; tx <= (clip.Right - 1) / kSize; ++tx) {
            const std::int32_t index = ty * tilesX_ + tx;
            TWarpVector* out = Add(index);
            if (!out) continue;
            const TRect t = Rect(index);
            for (int y = t.Top; y < t.Bottom; ++y, out += t.Width())
                std::copy_n(field.begin() + std::ptrdiff_t(std::size_t(y) * width_ + t.Left),
                            t.Width(), out);
        }
}

// Silently ignores a field whose size differs from the recorded one.
void TWarpTiles::PutBack(std::vector<TWarpVector>& field) const {
    if (field.size() != std::size_t(width_) * height_) return;
    for (int i = 0; i < Count(); ++i) {
        const TRect t = Rect(Index(i));
        const TWarpVector* in = Cells(i);
        for (int y = t.Top; y < t.Bottom; ++y, in += t.Width())
            std::copy_n(in, t.Width(),
                        field.begin() + std::ptrdiff_t(std::size_t(y) * width_ + t.Left));
    }
}

// --- engine

void TWarpEngine::Load(const TBitmap32& picture) {
    if (picture.PixelCount() > MaxBrushPixels())
        throw TBrushTooLarge("The picture (" + std::to_string(picture.Width()) + " x " +
                             std::to_string(picture.Height()) +
                             " pixels) is too large for the warp brush.");
    // On any failure, such as an allocation failure, all three buffers are emptied so the engine
    // is Empty, and the exception is rethrown.
    try {
        source_.SetSize(picture.Width(), picture.Height());
        std::memcpy(source_.Bits(), picture.Bits(), picture.PixelCount() * sizeof(TColor32));
        image_.SetSize(picture.Width(), picture.Height());
        std::memcpy(image_.Bits(), picture.Bits(), picture.PixelCount() * sizeof(TColor32));
        field_.assign(picture.PixelCount(), TWarpVector{});
        // Releases capacity left over from a larger earlier picture.
        field_.shrink_to_fit();
    } catch (...) {
        source_.SetSize(0, 0);
        image_.SetSize(0, 0);
        std::vector<TWarpVector>().swap(field_);
        throw;
    }
    source_.SetResampler(rkNearest);
    scale_ = 1;
    pressed_ = false;
    StopRecord();
    RebuildBrush();
}

void TWarpEngine::SetParam(int p) {
    // Only clamps; the brush grid keeps the old parameter until RebuildBrush.
    param_ = std::clamp(p, int(warpparams::kParam.minimum), int(warpparams::kParam.maximum));
}

void TWarpEngine::SetBrushSize(int s) {
    size_ = std::clamp(s, int(warpparams::kSize.minimum), int(warpparams::kSize.maximum));
}

void TWarpEngine::RebuildBrush() {
    brushField_ = MakeWarpBrushField(brush_, tool_, param_, size_);
    // The scratch grid matches the brush grid cell for cell; fieldSize_ is the grid side that Dab
    // relies on.
    scratch_.assign(brushField_.size(), TWarpVector{});
    fieldSize_ = size_;
}

TRect TWarpEngine::BeginStroke(int bx, int by) {
    pressed_ = true;
    // Starting at the current point makes the first Warp dab's motion zero.
    lastX_ = bx, lastY_ = by;
    mx_ = my_ = 0;
    return Dab(bx, by);
}

TRect TWarpEngine::Dab(int bx, int by) {
    if (Empty() || fieldSize_ == 0) return {};
    std::int64_t fx = 65536, fy = 65536;
    if (tool_ == TWarpTool::Warp) {
        // The stroke's step, in 16.16, is averaged with the previous motion. For example, two
        // moves of 4 px left give motions of 2 px and then 3 px.
        const std::int64_t hx = (std::int64_t(lastX_) - bx) * 65536;
        const std::int64_t hy = (std::int64_t(lastY_) - by) * 65536;
        mx_ = std::clamp(HalveTiesEven(hx + mx_), -kMotionLimit, kMotionLimit);
        my_ = std::clamp(HalveTiesEven(hy + my_), -kMotionLimit, kMotionLimit);
        fx = mx_, fy = my_;
    }
    lastX_ = bx, lastY_ = by;
    const int s = fieldSize_, w = Width(), h = Height();
    // The dab square's top-left corner is (bx, by). Its far edges are capped at INT32_MAX so that
    // bx + s cannot overflow.
    const TRect square{bx, by, int(std::min<std::int64_t>(std::int64_t(bx) + s, INT32_MAX)),
                       int(std::min<std::int64_t>(std::int64_t(by) + s, INT32_MAX))};
    const TRect clip = IntersectRect(square, image_.BoundsRect());
    if (clip.IsEmpty()) return {};

    const std::int64_t maxX = std::int64_t(w - 1) << 16, maxY = std::int64_t(h - 1) << 16;
    const auto at = [&](int x, int y) -> const TWarpVector& {
        return field_[std::size_t(y) * w + x];
    };
    for (int y = clip.Top; y < clip.Bottom; ++y) {
        const std::size_t rowCell = std::size_t(y - by) * s;
        for (int x = clip.Left; x < clip.Right; ++x) {
            const std::size_t cell = rowCell + std::size_t(x - bx);
            const TWarpVector b = brushField_[cell];
            // Brush vector times motion factor; the factor is 1.0 (65536) for every tool but Warp.
            const std::int64_t vx = (std::int64_t(b.x) * fx) >> 16;
            const std::int64_t vy = (std::int64_t(b.y) * fy) >> 16;
            // D at p + v, bilinear, clamped to the edges.
            const std::int64_t px = std::clamp((std::int64_t(x) << 16) + vx, std::int64_t(0), maxX);
            const std::int64_t py = std::clamp((std::int64_t(y) << 16) + vy, std::int64_t(0), maxY);
            const int x0 = int(px >> 16), y0 = int(py >> 16);
            const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
            // The low 16 bits are the bilinear weights. For example, a fraction of 0x4000 puts a
            // quarter of the weight on the right or lower neighbour.
            const std::int64_t fx1 = px & 0xFFFF, fy1 = py & 0xFFFF;
            const std::int64_t fx0 = 65536 - fx1, fy0 = 65536 - fy1;
            const TWarpVector &a = at(x0, y0), &bb = at(x1, y0), &c = at(x0, y1), &d = at(x1, y1);
            const std::int64_t topX = (a.x * fx0 + bb.x * fx1 + 32768) >> 16;
            const std::int64_t botX = (c.x * fx0 + d.x * fx1 + 32768) >> 16;
            const std::int64_t topY = (a.y * fx0 + bb.y * fx1 + 32768) >> 16;
            const std::int64_t botY = (c.y * fx0 + d.y * fx1 + 32768) >> 16;
            const std::int64_t ix = (topX * fy0 + botX * fy1 + 32768) >> 16;
            const std::int64_t iy = (topY * fy0 + botY * fy1 + 32768) >> 16;
            // Into the scratch field: later cells must still read the old D.
            scratch_[cell] = {Saturate(ix + vx), Saturate(iy + vy)};
        }
    }
    // Recording must come before the copy below so that the kept tiles hold the field as it was
    // before this dab.
    if (recording_) record_.Keep(field_, clip);
    for (int y = clip.Top; y < clip.Bottom; ++y) {
        const std::size_t rowCell = std::size_t(y - by) * s + std::size_t(clip.Left - bx);
        std::copy_n(scratch_.begin() + std::ptrdiff_t(rowCell), clip.Width(),
                    field_.begin() + std::ptrdiff_t(std::size_t(y) * w + clip.Left));
    }
    RenderRect(clip);
    return clip;
}

void TWarpEngine::RenderRect(const TRect& r) {
    const TRect clip = IntersectRect(r, image_.BoundsRect());
    if (clip.IsEmpty()) return;
    const int w = Width(), h = Height();
    const auto renderRow = [&](int y) {
        // The static_assert above allows each row of the field to be read as int32 pairs.
        const std::int32_t* d = &field_[std::size_t(y) * w + clip.Left].x;
        pixelkernels::WarpNearestRow(source_.Bits(), w, h, d, clip.Left, y, clip.Width(), scale_,
                                     image_.ScanLine(y) + clip.Left);
    };
    // Dabs stay on this thread; a whole picture goes row-parallel.
    if (clip.Width() == w && clip.Height() == h) {
        // Each row writes only its own image row, so the rows can run in parallel.
        ParallelRows(clip.Height(), clip.Width(), [&](int i) { renderRow(clip.Top + i); });
    } else {
        for (int y = clip.Top; y < clip.Bottom; ++y)
            renderRow(y);
    }
}

void TWarpEngine::SetScale(float s) {
    // Non-finite scales fall back to 1; any change re-renders the whole image.
    scale_ = std::isfinite(s) ? s : 1.0f;
    RenderRect(image_.BoundsRect());
}

void TWarpEngine::Reset() {
    // Clears the field and copies the source back into the image; a running recording is left as
    // it is.
    std::fill(field_.begin(), field_.end(), TWarpVector{});
    scale_ = 1;
    if (!Empty())
        std::memcpy(image_.Bits(), source_.Bits(), source_.PixelCount() * sizeof(TColor32));
    pressed_ = false;
}

void TWarpEngine::Restore(const TWarpTiles& cells, float scale) {
    if (cells.FieldWidth() != Width() || cells.FieldHeight() != Height()) return;
    cells.PutBack(field_);
    pressed_ = false;
    // A new scale re-renders everything, so per-tile rendering would be redundant.
    if (scale != scale_) {
        SetScale(scale);
        return;
    }
    for (int i = 0; i < cells.Count(); ++i)
        RenderRect(cells.Rect(cells.Index(i)));
}

void TWarpEngine::StartRecord() {
    record_.Reset(Width(), Height());
    recording_ = true;
}

void TWarpEngine::StopRecord() {
    recording_ = false;
    // Assigning a new object releases the kept tiles' memory.
    record_ = TWarpTiles();
}

void TWarpEngine::Restore(std::vector<TWarpVector> field, float scale) {
    // Takes the field by value and moves it in; a field of the wrong size is ignored. SetScale
    // always re-renders the whole image.
    if (field.size() != field_.size()) return;
    field_ = std::move(field);
    pressed_ = false;
    SetScale(scale);
}

} // namespace pixmora
