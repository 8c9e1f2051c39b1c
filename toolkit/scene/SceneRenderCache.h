#pragma once
// The renderer's per-object cache (internal).
#include <QImage>
#include <QRect>
#include <QTransform>

#include <cstdint>

namespace pixmora {

struct TRenderCache {
    std::uint64_t generation = 0;
    QTransform device;
    QRect area;
    QImage image; // premultiplied, device pixels, covers `area`
};

} // namespace pixmora
