/*
 * Blends one channel of a source bitmap, or its composite, onto a destination of the same size,
 * one row at a time in parallel. Each row takes one of three paths. It blends the source straight
 * into the destination, blends an all-opaque source row straight in, or builds a remapped source
 * layer and a copy of the destination in per-thread buffers. That last path blends in the buffers
 * and merges the result back by the channel flags. The destination's Changed runs once, after
 * every row.
 */
#include "ApplyImage.h"

#include "ColorSpace.h"
#include "ParallelRows.h"

#include <algorithm>
#include <vector>

namespace pixmora {

void TgmApplyImage::Execute(const TBitmap32& source, TBitmap32& dest, int channels) const {
    if (source.Empty() || dest.Empty() || source.Width() != dest.Width() ||
        source.Height() != dest.Height())
        return;
    const int opacity = std::clamp(Opacity, 0, 255);
    const int master = source.MasterAlpha();
    const bool alphaChannel = SourceChannel == 4;
    const bool grey = channels & 8;
    // Only a full-colour, non-grey blend with transparency not preserved writes the blended pixel
    // whole; the buffered merge otherwise keeps destination alpha.
    const bool alphaAware = !grey && (channels & 7) == 7 && !PreserveTransparency;
    const int mix = alphaChannel ? opacity : master * opacity / 255;
    // Bits of unselected colour channels stay from the destination: channels 1 (red only) gives
    // 0x0000FFFF, so green and blue are kept.
    const TColor32 keepMask = ((channels & 1) ? 0 : 0x00FF0000u) |
                              ((channels & 2) ? 0 : 0x0000FF00u) |
                              ((channels & 4) ? 0 : 0x000000FFu);
    const int w = source.Width();
    const BlendMode mode = blendMode_;

    // The source pixels enter the blend as they are: the blend writes straight into
    // the destination row, with no layer or result copies.
    const bool plainSource = SourceChannel == 0 && !InvertSource;
    const bool allColours = !grey && (channels & 7) == 7;

    ParallelRows(source.Height(), w, [&](int y) {
        const TColor32* src = source.ScanLine(y);
        TColor32* dst = dest.ScanLine(y);
        if (plainSource && alphaAware) {
            BlendRow(src, dst, w, mode, mix);
            return;
        }
        if (plainSource && allColours &&
            std::all_of(src, src + w, [](TColor32 a) { return (a >> 24) == 255; })) {
            BlendRowOpaque(src, dst, w, mode, mix);
            return;
        }
        // Reused across rows and calls on the same thread, so each row only resizes them.
        thread_local std::vector<TColor32> layer, blended;
        layer.resize(std::size_t(w));
        blended.resize(std::size_t(w));
        // The source pixels as they enter the blend, and whether one weight serves all.
        bool opaqueRow = true;
        for (int x = 0; x < w; ++x) {
            TColor32 a = src[x];
            switch (SourceChannel) {
            case 1:
                // The red byte copied into all three colour bytes, alpha kept: 0x80AB1020 becomes
                // 0x80ABABAB.
                a = (a & 0xFF000000u) | ((a >> 16) & 255) * 0x010101u;
                break;
            case 2:
                a = (a & 0xFF000000u) | ((a >> 8) & 255) * 0x010101u;
                break;
            case 3:
                a = (a & 0xFF000000u) | (a & 255) * 0x010101u;
                break;
            case 4:
                // Alpha copied into all four bytes; it is forced opaque just below.
                a = (a >> 24) * 0x01010101u;
                break;
            default:
                break;
            }
            if (InvertSource) a ^= 0x00FFFFFFu;
            if (alphaChannel) a |= 0xFF000000u;
            opaqueRow = opaqueRow && (a >> 24) == 255;
            layer[std::size_t(x)] = a;
        }
        // The blend works on a copy so the merge can still read the old destination pixel beside
        // the blended one.
        std::copy_n(dst, w, blended.data());
        if (alphaAware) {
            BlendRow(layer.data(), blended.data(), w, mode, mix);
        } else if (alphaChannel || opaqueRow) {
            // Weight Opacity·(255·master div 255) div 255 = the mix for every pixel.
            BlendRowOpaque(layer.data(), blended.data(), w, mode, alphaChannel ? opacity : mix);
        } else {
            for (int x = 0; x < w; ++x) {
                const TColor32 a = layer[std::size_t(x)];
                // Opacity 255, layer alpha 128, master 255 gives 255·128/255 = 128, then
                // 255·128/255 = 128.
                const int weight = opacity * (int(a >> 24) * master / 255) / 255;
                blended[std::size_t(x)] = BlendPixelOpaque(a, dst[x], weight, mode);
            }
        }
        for (int x = 0; x < w; ++x) {
            const TColor32 p = dst[x], b = blended[std::size_t(x)];
            // Grey writes the blended intensity into all three colour bytes and keeps destination
            // alpha.
            if (grey)
                dst[x] = (p & 0xFF000000u) | TColor32(Intensity(b)) * 0x010101u;
            else if (alphaAware)
                dst[x] = b;
            else
                dst[x] = (p & (0xFF000000u | keepMask)) | (b & ~(0xFF000000u | keepMask));
        }
    });
    dest.Changed();
}

} // namespace pixmora
