#pragma once
// The pattern of the pattern collage: shapes drawn on a design canvas, stretched over
// the collage's inner area, each showing a part of its own photo; and the pattern
// file (.ppdf) that stores them. No widgets here: the collage tool and the designer
// add the views.

#include "Bitmap32.h"
#include "ReducedRead.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pixmora {

enum TPuzzleShapeKind : int {
    skRectangle = 1,
    skPolygon = 2,
    skRegularPolygon = 3,
    skClosedCurve = 4,
    skEllipse = 5,
};

// Little-endian writer of the pattern file's 32-bit numbers.
struct TPatternWriter {
    std::vector<std::uint8_t>& bytes;
    void I32(std::int64_t v);
};

// Reads 32-bit numbers; `ok` turns false at the first read past the end.
struct TPatternReader {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
    bool ok = true;
    std::int32_t I32();
    std::size_t Left() const { return bytes.size() - pos; }
};

// The size a JPEG of width × height decodes to at the smallest scale of eighths that
// holds `need` (the whole size when none smaller does).
TPictureSize DecodedJpegSize(int width, int height, TPictureSize need);

class TPuzzleShape {
public:
    TPuzzleShape(int kind, int designWidth, int designHeight);
    virtual ~TPuzzleShape();
    TPuzzleShape(const TPuzzleShape&) = delete;
    TPuzzleShape& operator=(const TPuzzleShape&) = delete;

    // A new shape of that kind (nullptr for kinds outside 1–5).
    static std::unique_ptr<TPuzzleShape> Create(int kind, int designWidth, int designHeight);

    int Kind() const { return kind_; }
    TColor32 FillColor() const { return fillColor_; }
    void SetFillColor(TColor32 c);
    int DesignWidth() const { return designW_; }
    int DesignHeight() const { return designH_; }
    void SetDesignSize(int w, int h);
    float ScaleX() const { return scaleX_; }
    float ScaleY() const { return scaleY_; }

    // Copies fill colour, rounded corner, shadow and scale, and the geometry when `src`
    // is of the same kind; then rescales and rebuilds.
    virtual void Assign(const TPuzzleShape& src);
    // Handle points in target pixels.
    virtual std::vector<TPoint> GetHandles() const = 0;
    // Target size := scale × design size (rounded); geometry follows at the next Build.
    void SetScale(float sx, float sy);
    // Outline, bounds, hit outline and mask. Does nothing more when there is no outline.
    void Build();
    // Design pixels.
    virtual void Move(int dx, int dy) = 0;
    virtual void FlipHorizontal() = 0;
    virtual void FlipVertical() = 0;
    virtual void RotateCW() = 0;
    virtual void RotateCCW() = 0;
    // Moves handle `index` to the design point p; returns the index of the handle now
    // at p (a rectangle side dragged past the opposite one swaps handles).
    virtual int MoveHandle(int index, TPoint p) = 0;
    // Kind, colour, then the kind's data.
    void SaveToStream(std::vector<std::uint8_t>& bytes) const;
    // Reads the kind's data (after kind and colour); false when the record is short or
    // out of range, leaving the geometry unchanged.
    virtual bool LoadFromStream(TPatternReader& r) = 0;
    // Whether the geometry encloses an area (shapes without one are never made).
    virtual bool HasArea() const = 0;

    // --- target geometry (after Build) ---
    const std::vector<TFloatPoint>& Outline() const { return outline_; }
    const std::vector<TFloatPoint>& HitOutline() const { return hitOutline_; }
    // Bounding box of the outline; right and bottom included.
    TRect Bounds() const { return bounds_; }
    // Mask width and height: (right − left + 1) × (bottom − top + 1).
    int MaskWidth() const { return bounds_.Right - bounds_.Left + 1; }
    int MaskHeight() const { return bounds_.Bottom - bounds_.Top + 1; }
    bool Built() const { return !outline_.empty(); }
    // Mask and face cover only the part of the bounds inside the target; this is
    // where that part lies in target pixels (right and bottom exclusive).
    TRect VisibleRect() const { return visible_; }
    const TBitmap32& Mask() const { return mask_; }
    // The rendering of the shape over VisibleRect, alpha from the mask.
    const TBitmap32& Face();
    // Whether Face() would return what it returned last (nothing changed since).
    bool FaceValid() const { return built_ && faceValid_; }
    bool Contains(TFloatPoint p) const;

    bool Selected() const { return selected_; }
    void SetSelected(bool s) { selected_ = s; }
    bool RoundedCorner() const { return rounded_; }
    void SetRoundedCorner(bool b);
    bool Shadow() const { return shadow_; }
    void SetShadow(bool b);

    // --- photo ---
    // Reads the photo when the file exists and has an accepted type; false (and the
    // shape unchanged) otherwise.
    bool SetPhotoFile(const std::string& fileName);
    // The two halves of SetPhotoFile: reading (const, so shapes can read on several
    // threads) and taking what was read.
    struct TPhotoRead {
        std::unique_ptr<TBitmap32> picture;
        TPictureSize full;
    };
    TPhotoRead ReadPhotoFile(const std::string& fileName) const;
    bool TakePhoto(const std::string& fileName, TPhotoRead read);
    // Copies a non-empty picture and fits the region; an empty one clears the photo.
    void SetPhoto(const TBitmap32& picture);
    void ClearPhoto();
    bool HasPhoto() const { return photo_ != nullptr; }
    const std::string& FileName() const { return fileName_; }
    // The photo's full size in its pixels (upright, after turns).
    int PhotoWidth() const { return photoW_; }
    int PhotoHeight() const { return photoH_; }
    // The picture kept, reduced to what the shape needs (PhotoWidth() ≥ its width).
    const TBitmap32* Photo() const { return photo_.get(); }
    TRect Region() const { return region_; }
    // Clamped to the photo; accepted when it keeps an area. Marks the region as the
    // user's own, so it is not refitted when the shape's proportions change.
    bool SetRegion(const TRect& r);
    // The largest centred region with the mask's proportions (the whole photo when
    // the shape has no mask yet).
    void FitRegion();
    bool RegionSetByUser() const { return regionByUser_; }
    void FlipPhoto(bool horizontal);
    void RotatePhoto(bool clockwise);
    // Exchanges photos (and what belongs to them) with another shape; both refit.
    void SwapPhoto(TPuzzleShape& other);

    // FitRegion on a photo of pw × ph for a mask of mw × mh.
    static TRect FitRegionFor(int pw, int ph, int mw, int mh);
    // Scaling of a design coordinate onto a target of `size` pixels (64-bit, toward 0).
    static int ScaleCoord(int v, int size, int designSize) {
        return int(std::int64_t(size) * v / designSize);
    }

protected:
    // The outline in target pixels from the geometry and the target size.
    virtual std::vector<TFloatPoint> ComputeOutline() const = 0;
    virtual void SaveData(TPatternWriter& w) const = 0;
    virtual void AssignGeometry(const TPuzzleShape& src) = 0;
    int Sx(int x) const { return ScaleCoord(x, targetW_, designW_); }
    int Sy(int y) const { return ScaleCoord(y, targetH_, designH_); }
    void GeometryChanged() { built_ = false; }
    int targetW_, targetH_;

private:
    void InvalidateFace() { faceValid_ = false; }
    void ReplayPhotoOps();
    void EnsurePhotoResolution();
    // The stored size needed to show `region` over the whole mask.
    TPictureSize NeededPhotoSize(int fullW, int fullH, const TRect& region) const;

    int kind_;
    TColor32 fillColor_ = 0xFFFFFFFF;
    int designW_, designH_;
    float scaleX_ = 1, scaleY_ = 1;
    bool selected_ = false, rounded_ = false, shadow_ = false;

    std::vector<TFloatPoint> outline_, hitOutline_;
    TRect bounds_{};
    TRect visible_{};
    TBitmap32 mask_, face_;
    bool built_ = false, faceValid_ = false;

    std::string fileName_;
    std::unique_ptr<TBitmap32> photo_;
    int photoW_ = 0, photoH_ = 0;
    TRect region_{};
    bool regionByUser_ = false;
    // Turns and flips applied since reading, replayed when the file is read again at
    // a higher resolution: 'R' clockwise, 'L' counter-clockwise, 'H', 'V' flips.
    std::string photoOps_;
};

class TRectPuzzleShape : public TPuzzleShape {
public:
    TRectPuzzleShape(int designWidth, int designHeight, int kind = skRectangle)
        : TPuzzleShape(kind, designWidth, designHeight) {}
    // Normalized.
    void SetRect(const TRect& r);
    TRect Rect() const { return rect_; }
    std::vector<TPoint> GetHandles() const override;
    void Move(int dx, int dy) override;
    void FlipHorizontal() override {}
    void FlipVertical() override {}
    void RotateCW() override { Turn(true); }
    void RotateCCW() override { Turn(false); }
    int MoveHandle(int index, TPoint p) override;
    bool LoadFromStream(TPatternReader& r) override;
    bool HasArea() const override { return rect_.Right > rect_.Left && rect_.Bottom > rect_.Top; }

protected:
    std::vector<TFloatPoint> ComputeOutline() const override;
    void SaveData(TPatternWriter& w) const override;
    void AssignGeometry(const TPuzzleShape& src) override;

private:
    void Turn(bool clockwise);
    TRect rect_{}; // right and bottom are corner coordinates
};

class TEllipsePuzzleShape : public TRectPuzzleShape {
public:
    TEllipsePuzzleShape(int designWidth, int designHeight)
        : TRectPuzzleShape(designWidth, designHeight, skEllipse) {}

protected:
    std::vector<TFloatPoint> ComputeOutline() const override;
};

class TPolygonPuzzleShape : public TPuzzleShape {
public:
    TPolygonPuzzleShape(int designWidth, int designHeight)
        : TPuzzleShape(skPolygon, designWidth, designHeight) {}
    void SetPoints(std::vector<TPoint> points);
    const std::vector<TPoint>& Points() const { return points_; }
    std::vector<TPoint> GetHandles() const override;
    void Move(int dx, int dy) override;
    void FlipHorizontal() override;
    void FlipVertical() override;
    void RotateCW() override;
    void RotateCCW() override;
    int MoveHandle(int index, TPoint p) override;
    bool LoadFromStream(TPatternReader& r) override;
    bool HasArea() const override;

protected:
    std::vector<TFloatPoint> ComputeOutline() const override;
    void SaveData(TPatternWriter& w) const override;
    void AssignGeometry(const TPuzzleShape& src) override;

private:
    std::vector<TPoint> points_;
};

class TRegularPolygonPuzzleShape : public TPuzzleShape {
public:
    TRegularPolygonPuzzleShape(int designWidth, int designHeight)
        : TPuzzleShape(skRegularPolygon, designWidth, designHeight) {}
    // Vertices regenerated (none for a count outside 3–100).
    void SetGeometry(TPoint centre, TPoint vertex, int sides);
    TPoint Centre() const { return centre_; }
    TPoint Vertex() const { return vertex_; }
    int Sides() const { return sides_; }
    // Design pixels, rounded, the closing point not repeated.
    const std::vector<TPoint>& Vertices() const { return vertices_; }
    std::vector<TPoint> GetHandles() const override;
    void Move(int dx, int dy) override;
    void FlipHorizontal() override { Flip(true); }
    void FlipVertical() override { Flip(false); }
    void RotateCW() override { Turn(true); }
    void RotateCCW() override { Turn(false); }
    int MoveHandle(int index, TPoint p) override;
    bool LoadFromStream(TPatternReader& r) override;
    bool HasArea() const override { return vertices_.size() >= 3 && centre_ != vertex_; }

protected:
    std::vector<TFloatPoint> ComputeOutline() const override;
    void SaveData(TPatternWriter& w) const override;
    void AssignGeometry(const TPuzzleShape& src) override;

private:
    void Flip(bool horizontal);
    void Turn(bool clockwise);
    TPoint centre_{}, vertex_{};
    int sides_ = 0;
    std::vector<TPoint> vertices_;
};

class TClosedCurvePuzzleShape : public TPuzzleShape {
public:
    TClosedCurvePuzzleShape(int designWidth, int designHeight)
        : TPuzzleShape(skClosedCurve, designWidth, designHeight) {}
    // As the designer makes it: an oval for count 2, else a polygon of straight
    // Bezier segments (3n + 1 control points).
    void SetGeometry(TPoint centre, TPoint vertex, int count);
    static std::vector<TPoint> ControlPointsFor(TPoint centre, TPoint vertex, int count);
    TPoint Centre() const { return centre_; }
    TPoint Vertex() const { return vertex_; }
    int Count() const { return count_; }
    const std::vector<TPoint>& ControlPoints() const { return points_; }
    std::vector<TPoint> GetHandles() const override;
    void Move(int dx, int dy) override;
    void FlipHorizontal() override { Flip(true); }
    void FlipVertical() override { Flip(false); }
    void RotateCW() override { Turn(true); }
    void RotateCCW() override { Turn(false); }
    int MoveHandle(int index, TPoint p) override;
    bool LoadFromStream(TPatternReader& r) override;
    bool HasArea() const override;

protected:
    std::vector<TFloatPoint> ComputeOutline() const override;
    void SaveData(TPatternWriter& w) const override;
    void AssignGeometry(const TPuzzleShape& src) override;

private:
    void Flip(bool horizontal);
    void Turn(bool clockwise);
    TPoint centre_{}, vertex_{};
    int count_ = 0;
    std::vector<TPoint> points_;
};

// Why a pattern file was refused (empty when it was read).
struct TPatternLoadResult {
    bool ok = false;
    std::string error;
};

class TPatternPuzzle {
public:
    static constexpr std::int64_t kMaxFileSize = 16 * 1024 * 1024;
    static constexpr int kMaxDesignSize = 5000;

    TPatternPuzzle();
    // The pattern used until a file is loaded: 400 × 400 with three rectangles.
    static std::unique_ptr<TPatternPuzzle> BuiltIn();

    int DesignWidth() const { return designW_; }
    int DesignHeight() const { return designH_; }
    // Ignored unless both > 0; the shapes follow.
    void SetDesignSize(int w, int h);

    int Count() const { return int(shapes_.size()); }
    TPuzzleShape* Shape(int i) const { return shapes_.at(std::size_t(i)).get(); }
    // Appends (scale 1, built, with the pattern's rounded corner and shadow).
    TPuzzleShape* Add(std::unique_ptr<TPuzzleShape> shape);

    // Every shape scaled to a target of w × h and built (outline and mask, no face).
    // Ignored unless both ≥ 1.
    void Layout(int w, int h);
    // Target := w × h cleared to 0, every shape scaled, built and its face merged in.
    // Ignored unless both ≥ 1. Only the part where faces changed since the last call
    // is drawn again; returns that part (empty when nothing changed).
    TRect Render(int w, int h);
    const TBitmap32& Target() const { return target_; }
    // Each shape's outline (at its current scale) filled with its colour.
    void DrawFlat(TBitmap32& bitmap) const;
    // Sets every shape to scale 1 and builds it (design pixels = target pixels).
    void BuildAtDesignSize();
    // Topmost shape whose hit outline holds the point (target pixels), −1 for none.
    int HitTest(TPoint p) const;

    void Select(int i);
    void DeselectAll();
    int SelectedIndex() const { return selected_; }
    TPuzzleShape* SelectedShape() const { return selected_ >= 0 ? Shape(selected_) : nullptr; }
    int SelectedCount() const;
    int EmptyCount() const;
    void MoveSelected(int dx, int dy);
    void SetSelectedFill(TColor32 c);
    void DeleteSelected();
    void Clear();
    void DuplicateSelected();

    bool SetPhotoFile(int i, const std::string& fileName);
    // The files, in order, go to the shapes without photo, in shape order; a file that
    // cannot be read leaves the shape to the next file. Returns how many were placed.
    int AddImageFiles(const std::vector<std::string>& files);
    void ReplaceImageFile(const std::string& oldName, const std::string& newName);
    void RemoveImageFile(const std::string& fileName);
    void ClearPhotos();

    bool RoundedCorner() const { return rounded_; }
    bool Shadow() const { return shadow_; }
    void SetRoundedCorner(bool b);
    void SetShadow(bool b);

    // Header and shapes; nothing at all for a pattern without shapes.
    std::vector<std::uint8_t> SaveToBytes() const;
    // All or nothing: a refused stream leaves the pattern as it was.
    TPatternLoadResult LoadFromBytes(std::span<const std::uint8_t> bytes);
    TPatternLoadResult LoadFromFile(const std::string& fileName);
    bool SaveToFile(const std::string& fileName) const;

    // Checks a pattern file without building anything; counts the shapes per kind
    // (index 1–5) when it is acceptable.
    static TPatternLoadResult Check(std::span<const std::uint8_t> bytes, int perKind[6] = nullptr);

private:
    std::vector<std::unique_ptr<TPuzzleShape>> shapes_;
    int designW_ = 400, designH_ = 400;
    TBitmap32 target_;
    // The shapes, in order, that the target was last drawn from.
    std::vector<const TPuzzleShape*> drawn_;
    std::vector<TRect> drawnRects_;
    int selected_ = -1;
    bool rounded_ = false, shadow_ = false;
};

} // namespace pixmora
