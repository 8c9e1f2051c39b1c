// Rendering of every kind and effect against small expected pictures.
#include "PictureShadow.h"
#include "Scene.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace pixmora {
namespace {

// Compares a picture with a character map: each character names an expected colour.
// '?' marks pixels on antialiased edges whose exact value depends on the rasteriser's
// coverage rounding; they are not compared. Other pixels must match within `tol` per
// channel (straight alpha, so transparent pixels must be fully transparent).
void ExpectPicture(const QImage& img, const std::vector<std::string>& rows,
                   const std::map<char, TColor32>& colours, int tol = 2) {
    ASSERT_EQ(img.height(), int(rows.size()));
    ASSERT_EQ(img.width(), int(rows[0].size()));
    const QImage a = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const char c = rows[std::size_t(y)][std::size_t(x)];
            if (c == '?') continue;
            const TColor32 want = colours.at(c);
            const TColor32 got = reinterpret_cast<const TColor32*>(a.constScanLine(y))[x];
            for (int sh = 0; sh < 32; sh += 8)
                ASSERT_LE(std::abs(int((got >> sh) & 255) - int((want >> sh) & 255)), tol)
                    << "pixel " << x << "," << y << " got " << ColorToText(got) << " want "
                    << ColorToText(want);
        }
}

TColor32 At(const QImage& img, int x, int y) {
    return reinterpret_cast<const TColor32*>(
        img.convertToFormat(QImage::Format_ARGB32).constScanLine(y))[x];
}
int Alpha(const QImage& img, int x, int y) {
    return int(At(img, x, y) >> 24);
}

const std::map<char, TColor32> kColours = {{'.', 0x00000000u}, {'R', 0xFFFF0000u},
                                           {'G', 0xFF00FF00u}, {'B', 0xFF0000FFu},
                                           {'W', 0xFFFFFFFFu}, {'K', 0xFF000000u}};

TEST(SceneRender, EmptySizeGivesAnEmptyBitmap) {
    TRectangleObject r;
    for (auto [w, h] : {std::pair{0.0, 10.0}, {10.0, 0.0}, {0.4, 10.0}, {0.0, 0.0}}) {
        r.SetSize(w, h);
        EXPECT_TRUE(RenderObjectImage(r).isNull());
        EXPECT_TRUE(RenderObjectBitmap(r).IsEmpty());
        EXPECT_TRUE(RenderObjectBitmap32(r).Empty());
    }
}

TEST(SceneRender, RectangleFillAndStrokeOnPixelEdges) {
    TRectangleObject r;
    r.SetSize(6, 5);
    r.SetFillColor(0xFF00FF00u);
    r.SetStrokeColor(0xFFFF0000u);
    r.SetStrokeThickness(1);
    // Position, scale and rotation are ignored by this rendering.
    r.SetBounds(40, 30, 6, 5);
    r.SetScale(3, 2);
    r.SetRotation(33);
    ExpectPicture(RenderObjectImage(r),
                  {"RRRRRR", //
                   "RGGGGR", //
                   "RGGGGR", //
                   "RGGGGR", //
                   "RRRRRR"},
                  kColours);
    r.SetStroke(TSceneBrush::None());
    r.SetFill(TSceneBrush::Solid(0x80FF0000u));
    const QImage half = RenderObjectImage(r);
    EXPECT_EQ(At(half, 0, 0), 0x80FF0000u);
    EXPECT_EQ(At(half, 5, 4), 0x80FF0000u);
}

TEST(SceneRender, NegativeSizeMirrorsInsideTheSameBox) {
    TImageObject img;
    TSceneBitmap b(2, 1);
    b.SetPixel(0, 0, 0xFFFF0000u);
    b.SetPixel(1, 0, 0xFF0000FFu);
    img.SetBitmap(b);
    img.SetWrap(TContentWrap::Original);
    img.SetSize(2, 1);
    ExpectPicture(RenderObjectImage(img), {"RB"}, kColours, 0);
    img.SetSize(-2, 1);
    ExpectPicture(RenderObjectImage(img), {"BR"}, kColours, 0);
}

TEST(SceneRender, ImageWraps) {
    TImageObject img;
    TSceneBitmap b(2, 1);
    b.SetPixel(0, 0, 0xFFFF0000u);
    b.SetPixel(1, 0, 0xFF0000FFu);
    img.SetBitmap(b);
    img.SetSize(4, 4);
    img.SetWrap(TContentWrap::Original); // own size at the top-left
    ExpectPicture(RenderObjectImage(img), {"RB..", "....", "....", "...."}, kColours, 0);
    img.SetWrap(TContentWrap::Fit); // 4 x 2 centred vertically
    // Inner columns are interpolated by the smooth scaling, so only the rows are
    // checked exactly: the picture covers rows 1-2 and leaves 0 and 3 empty.
    const QImage fit = RenderObjectImage(img);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(Alpha(fit, x, 0), 0);
        EXPECT_EQ(Alpha(fit, x, 1), 255);
        EXPECT_EQ(Alpha(fit, x, 2), 255);
        EXPECT_EQ(Alpha(fit, x, 3), 0);
    }
    EXPECT_EQ(At(fit, 0, 1), 0xFFFF0000u);
    EXPECT_EQ(At(fit, 3, 2), 0xFF0000FFu);
    img.SetWrap(TContentWrap::Stretch);
    const QImage st = RenderObjectImage(img);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(Alpha(st, 0, y), 255);
}

TEST(SceneRender, StrongReductionAveragesThePicture) {
    TImageObject img;
    TSceneBitmap checker(8, 8, 0xFFFFFFFFu);
    for (int y = 0; y < 8; ++y)
        for (int x = (y & 1); x < 8; x += 2)
            checker.SetPixel(x, y, 0xFF000000u);
    img.SetBitmap(checker);
    img.SetWrap(TContentWrap::Stretch);
    img.SetSize(2, 2); // a quarter: every shown pixel averages black and white
    const QImage small = RenderObjectImage(img);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            const TColor32 c = At(small, x, y);
            EXPECT_EQ(c >> 24, 255u);
            EXPECT_NEAR(int(c & 255), 128, 2) << x << "," << y; // not black or white
        }
}

TEST(SceneRender, BackgroundTilesItsBitmap) {
    TBackgroundObject bg;
    auto tile = std::make_shared<TSceneBitmap>(2, 2, 0xFFFFFFFFu);
    tile->SetPixel(0, 0, 0xFF000000u);
    tile->SetPixel(1, 1, 0xFF000000u);
    bg.SetFill(TSceneBrush::Bitmap(tile));
    bg.SetSize(5, 3);
    ExpectPicture(RenderObjectImage(bg), {"KWKWK", "WKWKW", "KWKWK"}, kColours, 0);
}

TEST(SceneRender, EllipseMatchesTheImplicitFormula) {
    TEllipseObject e;
    e.SetSize(20, 12);
    e.SetFillColor(0xFF0000FFu);
    e.SetStroke(TSceneBrush::None());
    const QImage img = RenderObjectImage(e);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            const double dx = (x + 0.5 - 10) / 10, dy = (y + 0.5 - 6) / 6;
            const double d = std::sqrt(dx * dx + dy * dy);
            // Within about a pixel of the outline coverage is fractional.
            if (std::abs(d - 1) < 0.2) continue;
            EXPECT_EQ(Alpha(img, x, y), d < 1 ? 255 : 0) << x << "," << y;
        }
}

TEST(SceneRender, PathIsStretchedOrFittedIntoTheBox) {
    TPathObject p;
    ASSERT_TRUE(p.SetPathData("M0,0 L10,0 L0,10 Z"));
    p.SetStroke(TSceneBrush::None());
    p.SetFillColor(0xFFFF0000u);
    p.SetSize(16, 8);
    const QImage st = RenderObjectImage(p); // the triangle x/16 + y/8 <= 1
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const double v = (x + 0.5) / 16 + (y + 0.5) / 8;
            if (std::abs(v - 1) < 0.15) continue; // antialiased hypotenuse
            EXPECT_EQ(Alpha(st, x, y), v < 1 ? 255 : 0) << x << "," << y;
        }
    p.SetWrap(TContentWrap::Fit); // 8 x 8 centred: columns 0-3 and 12-15 stay empty
    const QImage fit = RenderObjectImage(p);
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(Alpha(fit, 3, y), 0);
        EXPECT_EQ(Alpha(fit, 12, y), 0);
    }
    EXPECT_EQ(Alpha(fit, 4, 0), 255);
    EXPECT_FALSE(p.SetPathData("M 1")); // invalid: nothing drawn
    const QImage none = RenderObjectImage(p);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(Alpha(none, x, 0), 0);
}

TEST(SceneRender, LinesAndArrows) {
    TLineObject line;
    line.SetSize(12, 12);
    line.SetStrokeColor(0xFF000000u);
    line.SetStrokeThickness(2);
    const QImage d = RenderObjectImage(line);
    for (int i = 1; i < 11; ++i)
        EXPECT_GT(Alpha(d, i, i), 200) << i; // on the diagonal
    EXPECT_EQ(Alpha(d, 11, 0), 0);
    EXPECT_EQ(Alpha(d, 0, 11), 0);
    line.SetLineKind(TLineKind::Horizontal);
    ExpectPicture(RenderObjectImage(line).copy(0, 4, 12, 4),
                  {"............", "?KKKKKKKKKK?", "?KKKKKKKKKK?", "............"}, kColours);

    TArrowObject arrow; // horizontal, head at the right end
    arrow.SetSize(40, 20);
    arrow.SetStrokeColor(0xFFFF0000u);
    arrow.SetStrokeThickness(4);
    arrow.SetEndCapSize(20);
    const QImage a = RenderObjectImage(arrow);
    EXPECT_GT(Alpha(a, 10, 10), 200); // shaft
    EXPECT_EQ(Alpha(a, 10, 3), 0);    // above the shaft
    EXPECT_GT(Alpha(a, 25, 3), 200);  // the head is as high as the cap
    EXPECT_EQ(Alpha(a, 19, 3), 0);    // but starts only cap size before the tip
    EXPECT_GT(Alpha(a, 38, 10), 100); // tip
}

TEST(SceneRender, TextUsesTheFillInsideItsBox) {
    TTextObject t;
    t.SetText("Hello world, wrapped");
    t.SetFontFamily("DejaVu Sans");
    t.SetFontSize(12);
    t.SetFillColor(0xFFFF0000u);
    t.SetSize(60, 50);
    const QImage img = RenderObjectImage(t);
    int ink = 0, rows = 0;
    for (int y = 0; y < 50; ++y) {
        bool row = false;
        for (int x = 0; x < 60; ++x) {
            const TColor32 c = At(img, x, y);
            if ((c >> 24) == 0) continue;
            ++ink, row = true;
            EXPECT_EQ(c & 0xFFFFFFu, 0xFF0000u); // text colour only
        }
        rows += row;
    }
    EXPECT_GT(ink, 40);
    EXPECT_GT(rows, 20); // wrapped onto two or more lines
    t.SetFill(TSceneBrush::None());
    const QImage none = RenderObjectImage(t);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(Alpha(none, x, y), 0);
}

TEST(SceneRender, BlurShapesHaveSoftEdgesAndNoStroke) {
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<TBlurShapeObject> b;
        if (round)
            b = std::make_unique<TBlurRoundRectObject>();
        else
            b = std::make_unique<TBlurRectangleObject>();
        b->SetSize(40, 30);
        EXPECT_EQ(b->Softness(), 0.3);
        EXPECT_EQ(b->BlurRadius(), 0.3 * 15);
        EXPECT_EQ(b->Stroke().style, TBrushStyle::None);
        b->SetStrokeColor(0xFFFF0000u); // a stroke is never drawn
        const QImage img = RenderObjectImage(*b);
        EXPECT_EQ(At(img, 20, 15), 0xFFE0E0E0u);
        // Alpha falls off towards the edge, steadily.
        int prev = 256;
        for (int x = 20; x >= 0; --x) {
            const int a = Alpha(img, x, 15);
            EXPECT_LE(a, prev) << x;
            prev = a;
        }
        EXPECT_LT(Alpha(img, 0, 15), 128);
        // The blur runs on premultiplied pixels, which store the colour of faint pixels
        // coarsely; from a quarter opacity up it is within 3 of the fill.
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 30; ++y) {
                const TColor32 c = At(img, x, y);
                if ((c >> 24) < 64) continue;
                for (int sh = 0; sh < 24; sh += 8)
                    ASSERT_NEAR(int((c >> sh) & 255), 0xE0, 3) << x << "," << y;
            }
    }
}

TEST(SceneRender, SelectionFrameAndButton) {
    TSelectionObject sel;
    sel.SetSize(8, 6);
    sel.SetLine(0xFF0000FFu, 1);
    sel.SetShowHandles(false);
    ExpectPicture(RenderObjectImage(sel),
                  {"BBBBBBBB", "B......B", "B......B", "B......B", "B......B", "BBBBBBBB"},
                  kColours);
    TButtonObject button;
    button.SetSize(60, 20);
    button.SetText("OK");
    const QImage b = RenderObjectImage(button);
    EXPECT_EQ(Alpha(b, 30, 3), 255);          // face
    EXPECT_LT(int(At(b, 30, 0) & 255), 0xC0); // darker frame line on top
}

TEST(SceneRender, OpacityAppliesToTheWholeObjectOnce) {
    TRectangleObject r;
    r.SetSize(10, 10);
    r.SetFillColor(0xFF0000FFu);
    r.SetStrokeColor(0xFF0000FFu);
    r.SetStrokeThickness(4);
    r.SetOpacity(0.5);
    const QImage img = RenderObjectImage(r);
    // Stroke over fill would double the alpha without a group layer.
    EXPECT_NEAR(Alpha(img, 1, 1), 128, 1);
    EXPECT_NEAR(Alpha(img, 5, 5), 128, 1);
}

TEST(SceneRender, ChildrenOnRequestAndDesignOnlyDecorations) {
    TRectangleObject parent;
    parent.SetSize(10, 10);
    parent.SetFillColor(0xFF00FF00u);
    parent.SetStroke(TSceneBrush::None());
    parent.SetDesignOutline(0xFFFF0000u, 2); // never in a rendering
    auto* child = parent.Add<TRectangleObject>();
    child->SetBounds(5, 5, 10, 10);
    child->SetFillColor(0xFF0000FFu);
    child->SetStroke(TSceneBrush::None());
    child->SetDesignHide(true); // design-only hiding does not apply to renderings
    EXPECT_EQ(At(RenderObjectImage(parent, true), 7, 7), 0xFF0000FFu);
    EXPECT_EQ(At(RenderObjectImage(parent, true), 0, 0), 0xFF00FF00u);
    EXPECT_EQ(At(RenderObjectImage(parent, false), 7, 7), 0xFF00FF00u);
}

// Draws `obj` (placed at 20, 20) onto a 80 x 80 transparent image.
QImage PaintAt(TSceneObject& obj) {
    QImage img(80, 80, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    obj.SetPosition(20, 20);
    QPainter p(&img);
    PaintObject(p, obj);
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

std::unique_ptr<TRectangleObject> Square(TColor32 fill = 0xFF808080u) {
    auto r = std::make_unique<TRectangleObject>();
    r->SetSize(30, 30);
    r->SetFillColor(fill);
    r->SetStroke(TSceneBrush::None());
    return r;
}

TEST(SceneEffects, ShadowFallsAlongItsDirection) {
    auto r = Square();
    auto* s = r->Add<TShadowEffect>();
    QImage img = PaintAt(*r);
    // Default: 3 units towards 45 degrees, so right of and below the square.
    EXPECT_GT(Alpha(img, 51, 35), 40);
    EXPECT_GT(Alpha(img, 35, 51), 40);
    EXPECT_EQ(At(img, 51, 35) & 0xFFFFFF, 0u); // black
    EXPECT_LT(Alpha(img, 18, 35), Alpha(img, 51, 35));
    EXPECT_EQ(At(img, 35, 35), 0xFF808080u); // the object itself on top
    s->SetEnabled(false);
    img = PaintAt(*r);
    EXPECT_EQ(Alpha(img, 51, 35), 0);
    s->SetEnabled(true);
    s->SetDirection(225); // up-left now
    img = PaintAt(*r);
    EXPECT_GT(Alpha(img, 18, 35), 40);
    EXPECT_EQ(Alpha(img, 56, 35), 0);
}

TEST(SceneEffects, GlowInnerGlowBlurBevelReflection) {
    auto r = Square();
    auto* g = r->Add<TGlowEffect>();
    g->SetColor(0xFFFF0000u);
    QImage img = PaintAt(*r);
    EXPECT_GT(Alpha(img, 52, 35), 60); // halo around all sides
    EXPECT_GT(Alpha(img, 17, 35), 60);
    EXPECT_EQ(At(img, 52, 35) & 0xFFFFFF, 0xFF0000u);
    g->SetEnabled(false);

    auto* ig = r->Add<TInnerGlowEffect>();
    ig->SetColor(0xFFFFFF00u);
    img = PaintAt(*r);
    const TColor32 edge = At(img, 21, 35), centre = At(img, 35, 35);
    EXPECT_GT(int((edge >> 16) & 255), 0x98); // tinted yellow at the edge
    EXPECT_LT(int(edge & 255), 0x80);
    EXPECT_EQ(centre, 0xFF808080u);   // untouched in the middle
    EXPECT_EQ(Alpha(img, 17, 35), 0); // nothing outside
    ig->SetEnabled(false);

    auto* b = r->Add<TBlurEffect>();
    img = PaintAt(*r);
    EXPECT_GT(Alpha(img, 18, 35), 0);   // spread outside the box
    EXPECT_LT(Alpha(img, 20, 35), 255); // edge softened
    EXPECT_EQ(Alpha(img, 35, 35), 255);
    b->SetEnabled(false);

    auto* bv = r->Add<TBevelEffect>();
    img = PaintAt(*r);
    const int lit = int((At(img, 22, 35) >> 16) & 255), shaded = int((At(img, 47, 35) >> 16) & 255);
    EXPECT_GT(lit, 0x90);    // light from the top-left
    EXPECT_LT(shaded, 0x70); // shade at the bottom-right
    EXPECT_EQ(Alpha(img, 17, 35), 0);
    bv->SetEnabled(false);

    auto* rf = r->Add<TReflectionEffect>();
    img = PaintAt(*r);
    // 30 high, length 0.5: 15 rows below the square fading from half opacity.
    EXPECT_NEAR(Alpha(img, 35, 50), 125, 12);
    EXPECT_LT(Alpha(img, 35, 58), Alpha(img, 35, 52));
    EXPECT_EQ(Alpha(img, 35, 67), 0);
    rf->SetEnabled(false);
    img = PaintAt(*r);
    EXPECT_EQ(Alpha(img, 35, 52), 0);
}

TEST(SceneEffects, CachedDrawingFollowsChanges) {
    auto r = Square(0xFF0000FFu);
    r->Add<TShadowEffect>();
    QImage a = PaintAt(*r);
    EXPECT_EQ(At(a, 35, 35), 0xFF0000FFu);
    r->SetFillColor(0xFF00FF00u); // same transform: the cache must not be reused
    QImage b = PaintAt(*r);
    EXPECT_EQ(At(b, 35, 35), 0xFF00FF00u);
    r->Effects()[0]->As<TShadowEffect>()->SetColor(0xFFFF0000u);
    QImage c = PaintAt(*r);
    EXPECT_EQ(At(c, 52, 52) & 0xFFFFFF, 0xFF0000u);
    // Moves by whole pixels reuse the drawing shifted; fractional moves draw it again.
    for (double x : {13.0, 13.5, 20.0}) {
        QImage moved(80, 80, QImage::Format_ARGB32_Premultiplied), fresh = moved;
        moved.fill(Qt::transparent), fresh.fill(Qt::transparent);
        r->SetPosition(x, 20);
        QPainter p1(&moved);
        PaintObject(p1, *r); // after the cached paint at x = 20 or the previous x
        p1.end();
        auto copy = r->Clone(); // no cache
        QPainter p2(&fresh);
        PaintObject(p2, *copy);
        p2.end();
        EXPECT_EQ(moved, fresh) << x;
    }
}

} // namespace
} // namespace pixmora

namespace pixmora {
namespace {

TSceneBitmap Gradient(int w, int h) {
    TSceneBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, 0xFF000000u | TColor32((x * 5) << 16 | (y * 7) << 8 | 0x40));
    return b;
}

TEST(PictureShadow, GrowsByTwiceTheDistance) {
    struct {
        int w, h, ew, eh;
    } cases[] = {
        {800, 400, 820, 420}, {600, 400, 610, 410}, {601, 300, 611, 310}, {601, 301, 621, 321}};
    for (const auto& c : cases) {
        const TSceneBitmap r = PictureWithShadow(TSceneBitmap(c.w, c.h, 0xFF808080u));
        EXPECT_EQ(r.Width(), c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(r.Height(), c.eh) << c.w << "x" << c.h;
    }
}

// The picture sits at (d, d) unchanged, the shadow falls below and to the right of it,
// the far corners stay clear.
TEST(PictureShadow, PictureAtDistanceShadowBelowRight) {
    const TSceneBitmap pic = Gradient(40, 30);
    const TSceneBitmap r = PictureWithShadow(pic);
    ASSERT_EQ(r.Width(), 50);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(r.Pixel(x + 5, y + 5), pic.Pixel(x, y)) << x << "," << y;
    EXPECT_EQ(r.Pixel(1, 1) >> 24, 0u);
    EXPECT_GT(r.Pixel(47, 37) >> 24, 0u);
    EXPECT_EQ(r.Pixel(47, 37) & 0x00FFFFFFu, 0u); // black
    EXPECT_EQ(r.Pixel(49, 0) >> 24, 0u);
}

} // namespace
} // namespace pixmora
