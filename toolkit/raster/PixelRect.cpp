#include "PixelRect.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pixmora {

TSceneBitmap CutRect(const TSceneBitmap& picture, const TRect& rect) {
    TSceneBitmap cut(rect.Width(), rect.Height(), clTransparent32);
    if (cut.IsEmpty()) return cut;
    // Only the part of each row that lies inside the picture is copied.
    const int from = std::max(0, -rect.Left);
    const int to = std::min(cut.Width(), picture.Width() - rect.Left);
    const int top = std::max(0, -rect.Top);
    const int bottom = std::min(cut.Height(), picture.Height() - rect.Top);
    for (int i = top; i < bottom && from < to; ++i)
        std::memcpy(cut.ScanLine(i) + from, picture.ScanLine(i + rect.Top) + rect.Left + from,
                    std::size_t(to - from) * sizeof(TColor32));
    return cut;
}

void SharePixels(TSceneBitmap& picture, std::shared_ptr<const TBitmap32> pixels) {
    if (!pixels || pixels->Empty()) {
        picture.AssignImage(QImage());
        return;
    }
    const int w = pixels->Width(), h = pixels->Height();
    const auto* bits = reinterpret_cast<const uchar*>(pixels->Bits());
    // The image holds its own reference; Qt releases it with the image's last copy.
    auto* keep = new std::shared_ptr<const TBitmap32>(std::move(pixels));
    picture.AssignImage(QImage(
        bits, w, h, qsizetype(w) * 4, QImage::Format_ARGB32,
        [](void* info) { delete static_cast<std::shared_ptr<const TBitmap32>*>(info); }, keep));
}

void MakeOpaque(std::span<TColor32> pixels) {
    // A plain loop the compiler turns into vector ORs.
    for (TColor32& p : pixels)
        p |= 0xFF000000u;
}

void MakeOpaque(TBitmap32& bitmap) {
    MakeOpaque(std::span<TColor32>(bitmap.Bits(), bitmap.PixelCount()));
    bitmap.Changed();
}

} // namespace pixmora
