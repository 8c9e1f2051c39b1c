#include "ScenePaint.h"

#include "SceneBitmap.h"

#include <QPainter>

#include <cmath>

namespace pixmora {

QColor ToQColor(TColor32 c) {
    return QColor(int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255), int(c >> 24));
}

QBrush MakeQBrush(const TSceneBrush& b, const QRectF& area) {
    switch (b.style) {
    case TBrushStyle::None:
        return Qt::NoBrush;
    case TBrushStyle::Solid:
        return QBrush(ToQColor(b.color));
    case TBrushStyle::Bitmap: {
        if (!b.bitmap || b.bitmap->IsEmpty()) return Qt::NoBrush;
        const QImage& img = b.bitmap->Image();
        QBrush brush(img);
        QTransform t;
        t.translate(area.left(), area.top());
        if (b.wrap == TBitmapWrap::Stretch && area.width() > 0 && area.height() > 0)
            t.scale(area.width() / img.width(), area.height() / img.height());
        brush.setTransform(t);
        return brush;
    }
    }
    return Qt::NoBrush;
}

QPen MakeQPen(const TSceneBrush& b, double thickness, TStrokeDash dash, const QRectF& area,
              Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
    if (b.style == TBrushStyle::None || thickness <= 0) return Qt::NoPen;
    QPen pen(MakeQBrush(b, area), thickness);
    pen.setJoinStyle(join);
    pen.setCapStyle(cap);
    switch (dash) {
    case TStrokeDash::Solid:
        break;
    case TStrokeDash::Dash:
        pen.setDashPattern({3, 1});
        break;
    case TStrokeDash::Dot:
        pen.setDashPattern({1, 1});
        break;
    case TStrokeDash::DashDot:
        pen.setDashPattern({3, 1, 1, 1});
        break;
    case TStrokeDash::DashDotDot:
        pen.setDashPattern({3, 1, 1, 1, 1, 1});
        break;
    }
    if (dash != TStrokeDash::Solid) pen.setCapStyle(Qt::FlatCap);
    return pen;
}

double DevicePixelRatio(const QPainter& p) {
    QPaintDevice* d = p.device();
    return d ? d->devicePixelRatioF() : 1.0;
}

QRect DevicePixelRect(const QPainter& p) {
    QPaintDevice* d = p.device();
    if (!d) return {};
    if (d->devType() == QInternal::Image) {
        auto* img = static_cast<QImage*>(d);
        return QRect(0, 0, img->width(), img->height());
    }
    const double dpr = d->devicePixelRatioF();
    return QRect(0, 0, int(std::ceil(d->width() * dpr)), int(std::ceil(d->height() * dpr)));
}

double DeviceScale(const QPainter& p) {
    const QTransform t = p.deviceTransform();
    double d = std::abs(t.m11() * t.m22() - t.m12() * t.m21());
    return d > 0 ? std::sqrt(d) : 1.0;
}

} // namespace pixmora

#if __has_include("GaussianBlur.h")
#include "Bitmap32.h"
#include "GaussianBlur.h"
#define PIXMORA_HAVE_IMAGING_BLUR 1
#endif

#include <algorithm>
#include <vector>

namespace pixmora {

namespace {
// Three box passes approximate a Gaussian; used only until the imaging blur is there.
[[maybe_unused]] void BoxBlurPremultiplied(QImage& img, double radius) {
    const int w = img.width(), h = img.height();
    const double sigma = std::max(0.5, radius / 3.0);
    const int r = std::max(1, int(std::lround(std::sqrt(sigma * sigma * 4 + 1) / 2)));
    std::vector<uint32_t> line(std::size_t(std::max(w, h)));
    auto pass = [&](uint32_t* base, int n, int stride) {
        for (int k = 0; k < 3; ++k) {
            for (int i = 0; i < n; ++i)
                line[std::size_t(i)] = base[std::ptrdiff_t(i) * stride];
            int sum[4] = {0, 0, 0, 0};
            auto add = [&](int i, int s) {
                if (i < 0 || i >= n) return;
                uint32_t v = line[std::size_t(i)];
                for (int c = 0; c < 4; ++c)
                    sum[c] += s * int((v >> (8 * c)) & 255);
            };
            for (int i = -r; i <= r; ++i)
                add(i, 1);
            const int div = 2 * r + 1;
            for (int i = 0; i < n; ++i) {
                uint32_t out = 0;
                for (int c = 0; c < 4; ++c)
                    out |= uint32_t((sum[c] + div / 2) / div) << (8 * c);
                base[std::ptrdiff_t(i) * stride] = out;
                add(i - r, -1);
                add(i + r + 1, 1);
            }
        }
    };
    const int stride = int(img.bytesPerLine() / 4);
    auto* bits = reinterpret_cast<uint32_t*>(img.bits());
    for (int y = 0; y < h; ++y)
        pass(bits + std::ptrdiff_t(y) * stride, w, 1);
    for (int x = 0; x < w; ++x)
        pass(bits + x, h, stride);
}
} // namespace

void BlurImage(QImage& image, double radius) {
    if (image.isNull() || radius <= 0.05) return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
#ifdef PIXMORA_HAVE_IMAGING_BLUR
    // The imaging blur works on straight alpha (it premultiplies inside).
    TBitmap32 bmp(image.width(), image.height());
    QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(reinterpret_cast<const TColor32*>(straight.constScanLine(y)), image.width(),
                    bmp.ScanLine(y));
    TgmGimpGaussianBlur blur;
    blur.SetRadius(radius);
    blur.Apply(bmp);
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(bmp.ScanLine(y), image.width(),
                    reinterpret_cast<TColor32*>(straight.scanLine(y)));
    image = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
#else
    BoxBlurPremultiplied(image, radius);
#endif
}

} // namespace pixmora
