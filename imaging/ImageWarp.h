#pragma once
// The image warp: a displacement field D of the picture's size says, for every pixel p,
// where it samples the untouched source (p + s·D(p), nearest pixel, transparent outside).
// A round brush changes D under its square; only that square of the visible picture is
// rendered again. Vectors are 16.16 fixed point.
//
// The engine has no timers and no files: the dialog drives the dabs and keeps the undo
// states (TWarpUndoList).
#include "AdjustParams.h"
#include "Bitmap32.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pixmora {

namespace warpparams {
inline constexpr TAdjustParam kSize{"size", 5, 500, 100};
inline constexpr TAdjustParam kPressure{"pressure", 0, 100, 50};
inline constexpr TAdjustParam kFeather{"feather", 0, 100, 12};
inline constexpr TAdjustParam kPinch{"pinch", -100, 100, 0};
// Softness (zoom), strength (twirl) or leaves (flower).
inline constexpr TAdjustParam kParam{"param", 0, 100, 20};
// Repeat rate of the held brush: a dab every 400 − rate ms, 0 = none.
inline constexpr TAdjustParam kRate{"rate", 0, 399, 350};
// The resample scale in percent.
inline constexpr TAdjustParam kScale{"scale", -300, 300, 100};
inline constexpr std::array<TAdjustParam, 7> kAll{kSize,  kPressure, kFeather, kPinch,
                                                  kParam, kRate,     kScale};
} // namespace warpparams

enum class TWarpTool { Warp = 0, ZoomIn = 1, ZoomOut = 2, TwirlCW = 3, TwirlCCW = 4, Flower = 5 };
inline constexpr int kWarpToolCount = 6;

// The falloff of the warp brush over the unit square [−1, 1]².
class TGenericBrush {
public:
    float Pressure() const { return pressure_; }
    float Pinch() const { return pinch_; }
    float Feather() const { return feather_; }
    void SetPressure(float v); // 0..1
    void SetPinch(float v);    // −1..1
    void SetFeather(float v);  // 0..1
    // 0 from the unit circle outward; a cone 1 − d at Pinch 0 and Feather 0.
    float Weight(float x, float y) const;

private:
    float pressure_ = 1;
    float pinch_ = 0;
    float feather_ = 0;
};

// One vector of a field, 16.16 fixed point pixels.
struct TWarpVector {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const TWarpVector&) const = default;
};

// Field components saturate here (±32 767 pixels).
inline constexpr std::int32_t kWarpLimit = 32767 * 65536;

// The brush field of a tool: S × S cells, row by row. `param` is the gauge 0..100.
std::vector<TWarpVector> MakeWarpBrushField(const TGenericBrush& brush, TWarpTool tool, int param,
                                            int size);

// Cells of a field kept by square tiles of kSize × kSize: the undo state of a stroke
// holds the tiles the stroke changed, as they were before it.
class TWarpTiles {
public:
    static constexpr int kSize = 64;
    // Empty, for a field of width × height.
    void Reset(int width, int height);
    int FieldWidth() const { return width_; }
    int FieldHeight() const { return height_; }
    // Tiles of the field.
    std::int32_t TileCount() const { return std::int32_t(slot_.size()); }
    // Kept tiles.
    int Count() const { return int(index_.size()); }
    std::int32_t Index(int i) const { return index_[std::size_t(i)]; }
    // The cells of tile `index`, clipped to the field.
    TRect Rect(std::int32_t index) const;
    // The kept cells of the i-th kept tile, Rect(Index(i)) row by row.
    const TWarpVector* Cells(int i) const { return cells_.data() + std::size_t(i) * kSize * kSize; }
    // Keeps the cells of every tile that r touches and that is not kept yet.
    void Keep(const std::vector<TWarpVector>& field, const TRect& r);
    // Room for the cells of tile `index` (Rect(index) row by row), or null for an index
    // out of range or kept already.
    TWarpVector* Add(std::int32_t index);
    // Writes the kept cells back into a field of FieldWidth() × FieldHeight().
    void PutBack(std::vector<TWarpVector>& field) const;

private:
    int width_ = 0, height_ = 0, tilesX_ = 0;
    std::vector<std::int32_t> slot_; // per tile: its place among the kept ones, or −1
    std::vector<std::int32_t> index_;
    std::vector<TWarpVector> cells_; // kSize² per kept tile
};

class TWarpEngine {
public:
    // Copies the picture as the source; the field is zero, s = 1. Throws TBrushTooLarge
    // for a picture over MaxBrushPixels() and std::bad_alloc when the memory runs out
    // (the engine is then empty).
    void Load(const TBitmap32& picture);
    bool Empty() const { return image_.Empty(); }

    const TBitmap32& Image() const { return image_; }
    const TBitmap32& Source() const { return source_; }
    int Width() const { return image_.Width(); }
    int Height() const { return image_.Height(); }
    TWarpVector FieldAt(int x, int y) const { return field_[std::size_t(y) * Width() + x]; }
    const std::vector<TWarpVector>& Field() const { return field_; }
    std::vector<TWarpVector>& Field() { return field_; }

    // --- the brush: a change takes effect at RebuildBrush ---
    TGenericBrush& Brush() { return brush_; }
    const TGenericBrush& Brush() const { return brush_; }
    TWarpTool Tool() const { return tool_; }
    void SetTool(TWarpTool t) { tool_ = t; }
    int Param() const { return param_; }
    void SetParam(int p); // 0..100
    int BrushSize() const { return size_; }
    void SetBrushSize(int s); // 5..500
    void RebuildBrush();
    const std::vector<TWarpVector>& BrushField() const { return brushField_; }
    // The size B was built with (0 before the first build).
    int BrushFieldSize() const { return fieldSize_; }

    // --- strokes; positions are the top-left of the brush square ---
    // Starts a stroke at (bx, by) and dabs there at once. Returns the changed rectangle.
    TRect BeginStroke(int bx, int by);
    // One dab: the field under the square changes and the square is rendered again.
    TRect Dab(int bx, int by);
    // A dab at the last position (the held brush).
    TRect Repeat() { return Dab(lastX_, lastY_); }
    void EndStroke() { pressed_ = false; }
    bool Pressed() const { return pressed_; }

    // --- whole picture ---
    float Scale() const { return scale_; }
    // Sets s and renders the whole picture again.
    void SetScale(float s);
    // Zero field, s = 1, the picture = the source.
    void Reset();
    // The field and scale of an undo state (of the source's size): the picture is
    // always the source rendered through them, so it is rendered again from them.
    void Restore(std::vector<TWarpVector> field, float scale);
    // Puts kept cells back into the field at scale `scale` and renders what changed.
    void Restore(const TWarpTiles& cells, float scale);
    // Renders the rectangle (clipped) again from the source through the field.
    void RenderRect(const TRect& r);

    // --- the record of changed cells (the undo state of the strokes since StartRecord) ---
    // From now on the first change of each tile of D keeps its cells in Record().
    void StartRecord();
    // Stops keeping cells and frees the record.
    void StopRecord();
    bool Recording() const { return recording_; }
    const TWarpTiles& Record() const { return record_; }

private:
    TBitmap32 source_;
    TBitmap32 image_;
    std::vector<TWarpVector> field_;
    float scale_ = 1;
    TGenericBrush brush_;
    TWarpTool tool_ = TWarpTool::Warp;
    int param_ = int(warpparams::kParam.defaultValue);
    int size_ = int(warpparams::kSize.defaultValue);
    int fieldSize_ = 0;
    std::vector<TWarpVector> brushField_;
    std::vector<TWarpVector> scratch_;
    bool pressed_ = false;
    bool recording_ = false;
    TWarpTiles record_;
    int lastX_ = 0, lastY_ = 0;
    std::int64_t mx_ = 0, my_ = 0;
};

} // namespace pixmora
