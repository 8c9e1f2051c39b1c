/*
 * Reads collage photos with the tool's error texts and resizes pictures. RotateQuarter turns a
 * picture by 90°. BoxReduce averages whole blocks of pixels, weighted by alpha. StretchSmooth uses
 * BoxReduce first for strong reductions, so the bitmap's own resampler only does a last step of at
 * most 2×. Both resizers copy the source's drawing properties onto their output.
 */
#include "CollagePhotos.h"

#include "ImageIO.h"
#include "ParallelRows.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace pixmora {

namespace {

std::string LowerExtension(const std::string& fileName) {
    // Only the last extension counts: "a.png.txt" gives ".txt".
    std::string ext = std::filesystem::path(fileName).extension().string();
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

void CopyDrawProperties(TBitmap32& to, const TBitmap32& from) {
    to.SetDrawMode(from.DrawMode());
    to.SetCombineMode(from.CombineMode());
    to.SetMasterAlpha(from.MasterAlpha());
    to.SetResampler(from.Resampler());
    to.SetOuterColor(from.OuterColor());
}

} // namespace

bool IsAcceptedPhotoFile(const std::string& fileName) {
    const std::string ext = LowerExtension(fileName);
    return ext == ".bmp" || ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

std::unique_ptr<TBitmap32> ReadPhotoFile(const std::string& fileName, const char* owner) {
    const std::string prefix = std::string("[Error] ") + owner + ".Create -- ";
    std::error_code ec;
    // The error_code form of is_regular_file does not throw; a missing path, a folder or an error
    // all give false.
    if (fileName.empty() || !std::filesystem::is_regular_file(fileName, ec))
        throw ECollageError(prefix + "Image file is not exists.");
    if (!IsAcceptedPhotoFile(fileName))
        throw ECollageError(prefix + "Image file is not supported.");
    std::unique_ptr<TBitmap32> image = LoadImageByExtension(fileName);
    // A null or empty bitmap from the loader is reported as unreadable.
    if (!image || image->Empty()) throw ECollageError(prefix + "Image file cannot be read.");
    return image;
}

TBitmap32 RotateQuarter(const TBitmap32& src, bool clockwise) {
    const int w = src.Width(), h = src.Height();
    // Width and height swap: a 4×3 picture becomes 3×4.
    TBitmap32 out(h, w);
    CopyDrawProperties(out, src);
    // Output row y is input column x = y (clockwise: read bottom to top).
    ParallelRows(w, h, [&](int y) {
        TColor32* row = out.ScanLine(y);
        if (clockwise)
            for (int x = 0; x < h; ++x)
                row[x] = src.Pixel(y, h - 1 - x);
        else
            for (int x = 0; x < h; ++x)
                row[x] = src.Pixel(w - 1 - y, x);
    });
    return out;
}

TBitmap32 BoxReduce(const TBitmap32& src, const TRect& srcRect, int fx, int fy) {
    const TRect s = IntersectRect(srcRect, src.BoundsRect());
    fx = std::max(fx, 1);
    fy = std::max(fy, 1);
    // Rounding up keeps a partial last block: 10 pixels with fx = 4 give 3 columns, the last
    // averaging 2 pixels.
    const int w = (s.Width() + fx - 1) / fx, h = (s.Height() + fy - 1) / fy;
    TBitmap32 out(w, h);
    CopyDrawProperties(out, src);
    ParallelRows(h, w * fx * fy, [&](int y) {
        const int y0 = s.Top + y * fy, y1 = std::min(y0 + fy, s.Bottom);
        TColor32* row = out.ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int x0 = s.Left + x * fx, x1 = std::min(x0 + fx, s.Right);
            // 64-bit sums hold the alpha-times-channel totals of large blocks.
            std::uint64_t a = 0, r = 0, g = 0, b = 0;
            for (int yy = y0; yy < y1; ++yy) {
                const TColor32* p = src.ScanLine(yy);
                for (int xx = x0; xx < x1; ++xx) {
                    const TColor32 c = p[xx];
                    const std::uint32_t ca = c >> 24;
                    a += ca;
                    r += ca * ((c >> 16) & 0xFF);
                    g += ca * ((c >> 8) & 0xFF);
                    b += ca * (c & 0xFF);
                }
            }
            // Colours divide by the alpha sum and alpha by the pixel count, so transparent pixels
            // add no colour: (alpha 255, red 200) and (alpha 0, red 0) give red 200 and alpha (255
            // + 1) / 2 = 128.
            const std::uint64_t n = std::uint64_t(x1 - x0) * std::uint64_t(y1 - y0);
            if (a == 0) {
                // A block with no alpha at all becomes transparent black, which also avoids
                // dividing by zero.
                row[x] = 0;
                continue;
            }
            row[x] = Color32(std::uint8_t((r + a / 2) / a), std::uint8_t((g + a / 2) / a),
                             std::uint8_t((b + a / 2) / a), std::uint8_t((a + n / 2) / n));
        }
    });
    return out;
}

void StretchSmooth(TBitmap32& dst, const TRect& dstRect, const TBitmap32& src,
                   const TRect& srcRect) {
    if (dstRect.IsEmpty() || srcRect.IsEmpty()) return;
    // Whole factors that leave at most a 2× reduction for the resampler.
    const int fx = std::max(1, srcRect.Width() / (2 * dstRect.Width()));
    const int fy = std::max(1, srcRect.Height() / (2 * dstRect.Height()));
    if (fx == 1 && fy == 1) {
        // No block step needed: the resampler draws directly.
        src.DrawTo(dst, dstRect, srcRect);
        return;
    }
    // A partial last block stretches by a fraction of a pixel at most.
    BoxReduce(src, srcRect, fx, fy).DrawTo(dst, dstRect);
}

} // namespace pixmora
