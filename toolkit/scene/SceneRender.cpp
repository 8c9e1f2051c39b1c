// Drawing of objects with their effects and children.
#include "SceneRender.h"

#include "SceneEffects.h"
#include "ScenePaint.h"
#include "SceneRenderCache.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pixmora {

// Hands the renderer the object's cache slot as a writable reference even though the object is
// const, so PaintLayered can create, reuse or replace the cached image while a const scene is
// being painted.
struct TRenderAccess {
    static std::unique_ptr<TRenderCache>& Cache(const TSceneObject& o) { return o.renderCache_; }
};

namespace {

// Converts an effect's softness into a blur radius in local units: softness 0.4 gives radius 6,
// which the callers multiply by the device scale.
constexpr double kSoftnessToRadius = 15;

// Every painter that draws content, including the offscreen ones, gets the same hints, so layered
// and direct drawing look alike.
void SetHints(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// The per-pixel helpers below read raw 32-bit pixels with alpha in the top byte and premultiplied
// colour, so every layer they touch must come from here or use this format.
QImage NewLayer(QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The layer's alpha coloured with `color` (premultiplied), scaled by `opacity`.
QImage Silhouette(const QImage& src, TColor32 color, double opacity, bool invert = false) {
    // Left unfilled because the loop writes every pixel. `src` must be a 32-bit ARGB image.
    QImage out(src.size(), QImage::Format_ARGB32_Premultiplied);
    const int ca = int((color >> 24) & 255);
    // The colour's alpha scaled by opacity: alpha 255 with opacity 0.5 gives k = 128.
    const int k = int(std::lround(std::clamp(opacity, 0.0, 1.0) * ca)); // 0..255
    const int r = int((color >> 16) & 255), g = int((color >> 8) & 255), b = int(color & 255);
    for (int y = 0; y < src.height(); ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(src.constScanLine(y));
        auto* d = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            int a = int(s[x] >> 24);
            // With invert, transparent areas become coloured and opaque ones clear; the inner glow
            // uses this so colour surrounds the shape and the blur carries it inwards.
            if (invert) a = 255 - a;
            // Rounded a·k/255: an opaque pixel with k = 128 gives oa = 128. Each channel is then
            // multiplied by oa, which keeps the result premultiplied, so red 255 becomes
            // (255·128+127)/255 = 128.
            const int oa = (a * k + 127) / 255;
            d[x] = uint32_t(oa) << 24 | uint32_t((r * oa + 127) / 255) << 16 |
                   uint32_t((g * oa + 127) / 255) << 8 | uint32_t((b * oa + 127) / 255);
        }
    }
    return out;
}

// Multiplies every channel of a premultiplied image by `gain` (clamped), making a
// blurred halo denser near its source.
void Boost(QImage& img, double gain) {
    // Gain in 8.8 fixed point: gain 2.6 gives k = 665, so a channel of 100 becomes 100·665>>8 =
    // 259 and is clamped to 255. All four bytes, alpha included, are scaled by the same factor and
    // clamped, so colour stays at or below alpha.
    const int k = int(gain * 256);
    for (int y = 0; y < img.height(); ++y) {
        auto* d = reinterpret_cast<uint32_t*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            uint32_t v = d[x], o = 0;
            for (int c = 0; c < 32; c += 8)
                o |= uint32_t(std::min(255, int(((v >> c) & 255) * k) >> 8)) << c;
            d[x] = o;
        }
    }
}

// Keeps `img` only where `mask` is opaque (premultiplied multiply by mask alpha).
void MaskBy(QImage& img, const QImage& mask) {
    QPainter p(&img);
    // DestinationIn keeps the destination scaled by the source's alpha and discards the source
    // colour.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, mask);
}

// Light and shade along the inner edges: a height field from the blurred alpha, lit
// from the side opposite to `direction`.
QImage BevelOverlay(const QImage& content, double direction, double size) {
    // A white copy of the content's alpha at full opacity; blurring it turns hard edges into
    // slopes whose gradient gives the lighting.
    QImage height = Silhouette(content, 0xFFFFFFFFu, 1.0);
    BlurImage(height, std::max(1.0, size));
    const int w = content.width(), h = content.height();
    QImage out = NewLayer(content.size());
    const double rad = direction * std::numbers::pi / 180;
    // Unit vector towards the light (the shadow falls along `direction`).
    const double lx = -std::cos(rad), ly = -std::sin(rad);
    // Scales the alpha gradient into a light strength of -1..1. Size 4 gives gain 8.8/255 ≈
    // 0.0345, so a slope of about 29 alpha steps per pixel reaches full strength.
    const double gain = std::max(1.0, size) * 2.2 / 255.0;
    // Clamps coordinates to the image, so gradients on the border use the edge pixel instead of
    // reading outside the scan lines.
    auto A = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1), y = std::clamp(y, 0, h - 1);
        return double(reinterpret_cast<const uint32_t*>(height.constScanLine(y))[x] >> 24);
    };
    for (int y = 0; y < h; ++y) {
        auto* d = reinterpret_cast<uint32_t*>(out.scanLine(y));
        const auto* c = reinterpret_cast<const uint32_t*>(content.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Transparent content pixels get no overlay; MaskBy below also fades the partly
            // transparent ones.
            if ((c[x] >> 24) == 0) continue;
            const double gx = (A(x + 1, y) - A(x - 1, y)) / 2, gy = (A(x, y + 1) - A(x, y - 1)) / 2;
            // The surface rises towards the inside: its slope faces -gradient.
            const double s = std::clamp(-(gx * lx + gy * ly) * gain, -1.0, 1.0);
            // Strength is capped at alpha 200, so even full light or shade lets the content show
            // through; s = 0.5 gives alpha 100.
            const int a = int(std::abs(s) * 200);
            if (a == 0) continue;
            // The highlight's grey equals its alpha, which is premultiplied white; the shade is
            // premultiplied black.
            const uint32_t v = s > 0 ? uint32_t(a) : 0u; // white highlight or black shade
            d[x] = uint32_t(a) << 24 | v << 16 | v << 8 | v;
        }
    }
    MaskBy(out, content);
    return out;
}

// Enabled effect children grouped by kind. Within each list the order follows the child order, and
// PaintLayered applies them in that order.
struct EffectSet {
    std::vector<const TShadowEffect*> shadows;
    std::vector<const TGlowEffect*> glows, innerGlows;
    std::vector<const TBevelEffect*> bevels;
    std::vector<const TBlurEffect*> blurs;
    std::vector<const TReflectionEffect*> reflections;
    bool Empty() const {
        return shadows.empty() && glows.empty() && innerGlows.empty() && bevels.empty() &&
               blurs.empty() && reflections.empty();
    }
};

// Looks only at direct children, skips disabled effects and ignores kinds it has no list for. Glow
// and inner glow share TGlowEffect and are told apart only by Kind().
EffectSet CollectEffects(const TSceneObject& obj) {
    EffectSet e;
    for (int i = 0; i < obj.ChildCount(); ++i) {
        const TSceneObject* c = obj.Child(i);
        if (!c->IsEffect() || !static_cast<const TSceneEffect*>(c)->Enabled()) continue;
        switch (c->Kind()) {
        case TSceneKind::ShadowEffect:
            e.shadows.push_back(c->As<TShadowEffect>());
            break;
        case TSceneKind::GlowEffect:
            e.glows.push_back(c->As<TGlowEffect>());
            break;
        case TSceneKind::InnerGlowEffect:
            e.innerGlows.push_back(c->As<TGlowEffect>());
            break;
        case TSceneKind::BevelEffect:
            e.bevels.push_back(c->As<TBevelEffect>());
            break;
        case TSceneKind::BlurEffect:
            e.blurs.push_back(c->As<TBlurEffect>());
            break;
        case TSceneKind::ReflectionEffect:
            e.reflections.push_back(c->As<TReflectionEffect>());
            break;
        default:
            break;
        }
    }
    return e;
}

bool IsBlurShape(const TSceneObject& o) {
    return o.Kind() == TSceneKind::BlurRectangle || o.Kind() == TSceneKind::BlurRoundRect;
}

// Draws the object's own content with its effects through an offscreen layer in
// device pixels (also gives shapes a true group opacity), cached until the object,
// its effects or the device transform change.
void PaintLayered(QPainter& p, const TSceneObject& obj, const EffectSet& fx) {
    const QTransform dev = p.deviceTransform();
    const double scale = DeviceScale(p);
    const QRectF box = obj.LocalRect();

    // Local area that the content and the effects can touch.
    double spread = obj.PaintMargin();
    // A blur shape's soft edge reaches a little past its box, hence the extra 3 units.
    if (IsBlurShape(obj)) spread += 3;
    // Each effect widens the area by its reach. A shadow at distance 5 with softness 0.4 needs 5 +
    // 0.4·15·1.5 = 14 units; the largest reach of any effect wins.
    for (auto* s : fx.shadows)
        spread =
            std::max(spread, std::abs(s->Distance()) + s->Softness() * kSoftnessToRadius * 1.5);
    for (auto* g : fx.glows)
        spread = std::max(spread, g->Softness() * kSoftnessToRadius * 1.5 + 2);
    for (auto* b : fx.blurs)
        spread = std::max(spread, b->Softness() * kSoftnessToRadius * 1.2 + 1);
    QRectF local = box.adjusted(-spread, -spread, spread, spread);
    // A reflection adds its own strip starting `Offset` below the box and as tall as Length times
    // the box height.
    for (auto* r : fx.reflections)
        local |= QRectF(box.left(), box.bottom() + r->Offset(), box.width(),
                        box.height() * r->Length() + 1);

    const int pad = 2;
    // Device pixels covered by the local area, rounded outwards and padded 2 px for antialiasing.
    QRect area = dev.mapRect(local).toAlignedRect().adjusted(-pad, -pad, pad, pad);
    const int viewPad = int(std::ceil(spread * scale)) + pad;
    // The area is clipped to the visible device rect, widened by the effects' reach in device
    // pixels, so blurs and shadows at the viewport edge still see content just outside it.
    area &= DevicePixelRect(p).adjusted(-viewPad, -viewPad, viewPad, viewPad);
    // Areas over 80 M pixels (about 320 MB at 4 bytes each) are not drawn at all.
    if (area.isEmpty() || qint64(area.width()) * area.height() > 80ll * 1024 * 1024) return;

    auto& cache = TRenderAccess::Cache(obj);
    // A move by whole device pixels (dragging at 100 %) shifts the cached drawing
    // instead of making it again.
    bool reuse = cache && cache->generation == obj.Generation() &&
                 cache->device.m11() == dev.m11() && cache->device.m12() == dev.m12() &&
                 cache->device.m21() == dev.m21() && cache->device.m22() == dev.m22() &&
                 dev.type() < QTransform::TxProject;
    if (reuse) {
        // A reused image needs a whole-pixel translation change, and the area must equal the old
        // area shifted by it. Dragging by (3, 0) device px while unclipped passes; if viewport
        // clipping changed the area, the image is made again.
        const double sx = dev.dx() - cache->device.dx(), sy = dev.dy() - cache->device.dy();
        const QPoint shift(int(std::lround(sx)), int(std::lround(sy)));
        reuse = std::abs(sx - shift.x()) < 1e-9 && std::abs(sy - shift.y()) < 1e-9 &&
                cache->area.translated(shift) == area;
        // Stores this frame's transform and area, so the next comparison is made against them.
        if (reuse) cache->device = dev, cache->area = area;
    }
    if (!reuse) {
        // Maps local coordinates straight into layer pixels: the device transform, then the
        // layer's top-left moved to (0, 0).
        const QTransform toLayer = dev * QTransform::fromTranslate(-area.left(), -area.top());
        QImage content = NewLayer(area.size());
        {
            // This painter ends at the closing brace, before BlurImage and Silhouette read
            // `content`.
            QPainter lp(&content);
            SetHints(lp);
            lp.setTransform(toLayer);
            obj.Paint(lp);
        }
        // Blur effects blur the content itself, so the shadows, glows and bevels below are made
        // from the blurred content.
        for (auto* b : fx.blurs)
            BlurImage(content, b->Softness() * kSoftnessToRadius * scale);

        // Painting order: reflections, shadows and glows go beneath the content; bevels and inner
        // glows go on top of it.
        QImage out = NewLayer(area.size());
        QPainter op(&out);
        for (auto* r : fx.reflections) {
            QImage refl = NewLayer(area.size());
            QPainter rp(&refl);
            SetHints(rp);
            const double mirrorY = 2 * box.height() + r->Offset();
            // Maps y to mirrorY − y. For a box from 0 to h, the bottom edge lands at h + offset
            // and the top at 2h + offset, so the flipped copy starts `offset` below the box.
            QTransform mirror(1, 0, 0, -1, 0, mirrorY);
            rp.setTransform(mirror * toLayer);
            obj.Paint(rp);
            rp.setTransform(toLayer);
            const double top = box.bottom() + r->Offset();
            // A floor on the length keeps the gradient from having zero length.
            const double len = std::max(1e-3, box.height() * r->Length());
            QLinearGradient g(QPointF(0, top), QPointF(0, top + len));
            g.setColorAt(0, QColor(0, 0, 0, int(std::lround(r->ReflectionOpacity() * 255))));
            g.setColorAt(1, QColor(0, 0, 0, 0));
            // DestinationIn scales the mirrored drawing by the gradient's alpha: ReflectionOpacity
            // at the mirrored edge, fading to nothing after `len`. The fill rect covers the whole
            // layer in local coordinates, so nothing outside the gradient survives unfaded.
            rp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            rp.fillRect(dev.inverted().mapRect(QRectF(area)).united(local), g);
            rp.end();
            op.drawImage(0, 0, refl);
        }
        for (auto* s : fx.shadows) {
            QImage sh = Silhouette(content, s->Color(), s->ShadowOpacity());
            BlurImage(sh, s->Softness() * kSoftnessToRadius * scale);
            // Direction is in degrees with y pointing down, so 0° offsets the shadow to the right
            // and 90° downwards; the distance is multiplied by the scale to get device pixels.
            const double rad = s->Direction() * std::numbers::pi / 180;
            const double d = s->Distance() * scale;
            op.drawImage(QPointF(std::cos(rad) * d, std::sin(rad) * d), sh);
        }
        for (auto* g : fx.glows) {
            // The halo is made at full opacity, blurred with a radius of at least 0.5, then made
            // denser by Boost; the effect's opacity is applied only when the halo is drawn.
            QImage gl = Silhouette(content, g->Color(), 1.0);
            BlurImage(gl, std::max(0.5, g->Softness() * kSoftnessToRadius * scale));
            Boost(gl, 2.6);
            op.setOpacity(g->GlowOpacity());
            op.drawImage(0, 0, gl);
            op.setOpacity(1);
        }
        op.drawImage(0, 0, content);
        for (auto* b : fx.bevels)
            op.drawImage(0, 0, BevelOverlay(content, b->Direction(), b->Size() * scale / 2));
        for (auto* g : fx.innerGlows) {
            // Inverted, blurred and masked by the content, so only colour that spread inwards from
            // the outside remains, near the inner edges.
            QImage ig = Silhouette(content, g->Color(), 1.0, true);
            BlurImage(ig, std::max(0.5, g->Softness() * kSoftnessToRadius * scale));
            Boost(ig, 2.2);
            MaskBy(ig, content);
            op.setOpacity(g->GlowOpacity());
            op.drawImage(0, 0, ig);
            op.setOpacity(1);
        }
        op.end();
        // The cache is created on the first layered draw and then overwritten in place.
        if (!cache) cache = std::make_unique<TRenderCache>();
        cache->generation = obj.Generation();
        cache->device = dev;
        cache->area = area;
        cache->image = std::move(out);
    }
    // Drawn at the area's device position whether the image was reused or just made.
    DrawDevicePixels(p, area.topLeft(), cache->image);
}

// Paints `obj` whose local box the painter's transform already maps to the device.
void PaintHere(QPainter& p, const TSceneObject& obj, const TRenderOptions& o, bool children) {
    p.setOpacity(p.opacity() * obj.Opacity());
    const EffectSet fx = CollectEffects(obj);
    // Layered when the object has effects, is a blur shape, or is a translucent shape, so
    // overlapping fill and stroke blend as one.
    const bool layered = !fx.Empty() || IsBlurShape(obj) || (obj.Opacity() < 1 && obj.IsShape());
    if (layered) {
        // The layer carries the opacity of this object once; its own strokes and
        // fills must not each take it again.
        PaintLayered(p, obj, fx);
    } else {
        obj.Paint(p);
    }
    // The outline is drawn only when its colour has some alpha and its width is positive. A
    // cosmetic pen keeps the width in device pixels, scaled by the pixel ratio.
    if (o.designMode && (obj.DesignOutlineColor() >> 24) != 0 && obj.DesignOutlineWidth() > 0) {
        QPen pen(ToQColor(obj.DesignOutlineColor()),
                 obj.DesignOutlineWidth() * DevicePixelRatio(p));
        pen.setCosmetic(true);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(obj.LocalRect());
    }
    if (!children) return;
    // This clip stays for all the children; PaintObject's restore removes it.
    if (obj.ClipChildren()) p.setClipRect(obj.LocalRect(), Qt::IntersectClip);
    // Children are painted in child order, so later ones lie on top; effect children are skipped
    // inside PaintObject.
    for (int i = 0; i < obj.ChildCount(); ++i)
        PaintObject(p, *obj.Child(i), o);
}

} // namespace

// Hidden objects, effect objects and, in design mode, DesignHide objects are not drawn.
// save/restore keeps this object's transform, opacity and clip from leaking to its siblings.
void PaintObject(QPainter& p, const TSceneObject& obj, const TRenderOptions& options) {
    if (!obj.Visible() || obj.IsEffect()) return;
    if (options.designMode && obj.DesignHide()) return;
    p.save();
    SetHints(p);
    p.setTransform(obj.LocalTransform(), true);
    PaintHere(p, obj, options, true);
    p.restore();
}

QImage RenderObjectImage(const TSceneObject& obj, bool withChildren) {
    // Size is the rounded magnitude, so a width of −10.4 gives 10 columns.
    const int w = int(std::lround(std::abs(obj.Width())));
    const int h = int(std::lround(std::abs(obj.Height())));
    if (w < 1 || h < 1) return {};
    QImage img = NewLayer(QSize(w, h));
    if (img.isNull()) return {};
    {
        QPainter p(&img);
        SetHints(p);
        // A negative width or height mirrors the drawing: translating by |w| and then scaling by
        // −1 maps x in 0..|w| to |w|..0.
        if (obj.Width() < 0 || obj.Height() < 0) {
            p.translate(obj.Width() < 0 ? std::abs(obj.Width()) : 0,
                        obj.Height() < 0 ? std::abs(obj.Height()) : 0);
            p.scale(obj.Width() < 0 ? -1 : 1, obj.Height() < 0 ? -1 : 1);
        }
        PaintHere(p, obj, TRenderOptions{}, withChildren);
    }
    // Drawing happened in premultiplied form; the result is converted to straight alpha.
    return img.convertToFormat(QImage::Format_ARGB32);
}

TBitmap32 RenderObjectBitmap32(const TSceneObject& obj, bool withChildren) {
    const QImage img = RenderObjectImage(obj, withChildren);
    TBitmap32 out;
    if (img.isNull()) return out;
    out.SetSize(img.width(), img.height());
    // Copies row by row because QImage rows may be padded; each ARGB32 pixel is taken as one
    // TColor32.
    for (int y = 0; y < img.height(); ++y)
        std::copy_n(reinterpret_cast<const TColor32*>(img.constScanLine(y)), img.width(),
                    out.ScanLine(y));
    return out;
}

TSceneBitmap RenderObjectBitmap(const TSceneObject& obj, bool withChildren) {
    TSceneBitmap out;
    const QImage img = RenderObjectImage(obj, withChildren);
    // A null image leaves the bitmap as default constructed.
    if (!img.isNull()) out.AssignImage(img);
    return out;
}

} // namespace pixmora
