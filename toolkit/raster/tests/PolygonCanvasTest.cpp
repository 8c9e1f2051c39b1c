/*
 * Draws onto small bitmaps and checks chosen pixels. It covers polygon fills with and without
 * antialiasing, both fill rules and pattern fills, point-in-polygon tests, curve flattening, thick
 * and thin lines, the canvas's pen modes, shapes and text, the Qt image bridge and the rectangle
 * helpers.
 */
#include "Bitmap32.h"
#include "Canvas32.h"
#include "Polygons.h"
#include "QtBridge.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pixmora;

TEST(Polygons, AliasedFillCoversPixelCentresInside) {
    TBitmap32 b(8, 8, 0xFF000000u);
    const TFloatPoint square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    // With antialiasing off (last argument), a pixel is filled when its centre (x + 0.5, y + 0.5)
    // lies inside. That gives columns 1..4 and rows 1..3.
    PolygonFS(b, square, 0xFFFF0000u, pfAlternate, false);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 1 && x < 5 && y >= 1 && y < 4;
            ASSERT_EQ(b.Pixel(x, y), inside ? 0xFFFF0000u : 0xFF000000u) << x << "," << y;
        }
}

TEST(Polygons, AntialiasedEdgesAndTranslucentColours) {
    TBitmap32 b(8, 4, 0xFF000000u);
    // The right edge runs through the middle of column 4.
    const TFloatPoint box[] = {{0, 0}, {4.5, 0}, {4.5, 4}, {0, 4}};
    PolygonFS(b, box, 0xFFFFFFFFu);
    EXPECT_EQ(b.Pixel(3, 2), 0xFFFFFFFFu);
    // The default fill is antialiased. Column 4 is half covered, so white over black gives red
    // near 128.
    EXPECT_NEAR(RedComponent(b.Pixel(4, 2)), 128, 3);
    EXPECT_EQ(b.Pixel(5, 2), 0xFF000000u);

    // A translucent colour blends by the destination's combine mode.
    TBitmap32 t(2, 2, 0x00000000u);
    t.SetCombineMode(cmMerge);
    const TFloatPoint all[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    PolygonFS(t, all, 0x80FF0000u);
    // The fill follows the destination's merge mode. A translucent colour over transparent pixels
    // lands unchanged, as RefMerge predicts.
    EXPECT_EQ(t.Pixel(1, 1), 0x80FF0000u);
}

TEST(Polygons, HolesByFillModeAndPattern) {
    const TArrayOfArrayOfFloatPoint ring = {{{0, 0}, {8, 0}, {8, 8}, {0, 8}},
                                            {{2, 2}, {6, 2}, {6, 6}, {2, 6}}};
    TBitmap32 alt(8, 8), wind(8, 8);
    PolyPolygonFS(alt, ring, 0xFFFFFFFFu, pfAlternate, false);
    // Both rings run the same way. Even-odd counts two crossings inside the inner square and
    // leaves a hole; winding counts 2 and fills it.
    PolyPolygonFS(wind, ring, 0xFFFFFFFFu, pfWinding, false); // same direction: no hole
    EXPECT_EQ(alt.Pixel(4, 4), 0u);
    EXPECT_EQ(wind.Pixel(4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(alt.Pixel(1, 1), 0xFFFFFFFFu);

    TBitmap32 pattern(2, 1);
    pattern.SetPixel(0, 0, 0xFF0000FFu);
    pattern.SetPixel(1, 0, 0xFF00FF00u);
    TBitmap32 b(5, 1);
    const TFloatPoint strip[] = {{0, 0}, {5, 0}, {5, 1}, {0, 1}};
    // The tile's origin is x = 1, so pixel x takes pattern entry (x − 1) mod 2. Pixels 0 and 4
    // take entry 1 (green), and pixel 1 takes entry 0 (blue).
    PolygonFS(b, strip, pattern, TPoint{1, 0}, pfAlternate, false);
    EXPECT_EQ(b.Pixel(0, 0), 0xFF00FF00u); // the tile starts at x = 1
    EXPECT_EQ(b.Pixel(1, 0), 0xFF0000FFu);
    EXPECT_EQ(b.Pixel(4, 0), 0xFF00FF00u);
}

TEST(Polygons, PointInPolygon) {
    // A star drawn in one stroke: its centre is outside by even-odd, inside by winding.
    std::vector<TFloatPoint> star;
    for (int i = 0; i < 5; ++i) {
        // Steps of 144° join every second vertex of a pentagon, so the centre is wound twice. The
        // lowest vertices sit at y = 10·sin 234° ≈ −8.09, which puts (0, −9.9) outside. (0, 8)
        // lies in the top spike.
        const double a = M_PI / 2 + i * 4 * M_PI / 5;
        star.push_back({10 * std::cos(a), 10 * std::sin(a)});
    }
    struct Case {
        TFloatPoint p;
        TPolyFillMode mode;
        bool inside;
    } cases[] = {
        {{0, 0}, pfAlternate, false}, {{0, 0}, pfWinding, true},     {{0, 8}, pfAlternate, true},
        {{20, 0}, pfWinding, false},  {{0, -9.9}, pfWinding, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PtInPolygon(c.p, star, c.mode), c.inside) << c.p.X << "," << c.p.Y;
    // An empty polygon contains no point.
    EXPECT_FALSE(PtInPolygon({0, 0}, std::vector<TFloatPoint>{}));
}

TEST(Polygons, FlatteningStaysCloseToTheCurve) {
    const auto ellipse = FlattenEllipse(50, 40, 30, 20);
    ASSERT_GE(ellipse.size(), 8u);
    // The first point is the centre plus the x radius: 50 + 30 = 80.
    EXPECT_DOUBLE_EQ(ellipse[0].X, 80);
    for (std::size_t i = 0; i < ellipse.size(); ++i) {
        // Every point and every chord midpoint lies near the ellipse.
        const TFloatPoint a = ellipse[i], b = ellipse[(i + 1) % ellipse.size()];
        const TFloatPoint mid{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
        const double r = std::hypot((mid.X - 50) / 30, (mid.Y - 40) / 20);
        // r > 0.985 keeps each chord's midpoint within about 0.3 pixel of the curve along the
        // 20-pixel radius.
        EXPECT_GT(r, 1 - 0.3 / 20);
    }
    // The fifth argument fixes the number of points.
    EXPECT_EQ(FlattenEllipse(0, 0, 5, 5, 12).size(), 12u);

    // The apex of this cubic at t = 1/2 is (P0 + 3·P1 + 3·P2 + P3) / 8 = (15, 22.5), the point
    // checked below.
    const auto curve = FlattenBezier({0, 0}, {0, 30}, {30, 30}, {30, 0}, 0.1);
    EXPECT_EQ(curve.front(), (TFloatPoint{0, 0}));
    EXPECT_EQ(curve.back(), (TFloatPoint{30, 0}));
    EXPECT_GT(curve.size(), 10u);
    // The curve's apex at t = 1/2 is (15, 22.5); the polyline passes close to it.
    double best = 1e9;
    for (const auto& p : curve)
        best = std::min(best, std::hypot(p.X - 15, p.Y - 22.5));
    EXPECT_LT(best, 0.5);
}

TEST(Polygons, ThickLineWithEdgeColour) {
    TBitmap32 b(20, 11, 0xFF000000u);
    const TFloatPoint line[] = {{2, 5.5}, {18, 5.5}};
    // A width of 7 centred on y = 5.5 spans y 2..9, so rows 2 and 8 lie in its border.
    ThickPolylineFS(b, line, 7, 0xFFFF0000u, 0xFF0000FFu, false, jsRound, esButt);
    EXPECT_EQ(b.Pixel(10, 5), 0xFFFF0000u); // middle: fill
    // The stroke spans y 2..9; its border rows carry the edge colour.
    EXPECT_GT(BlueComponent(b.Pixel(10, 2)), 100);
    EXPECT_GT(BlueComponent(b.Pixel(10, 8)), 100);
    EXPECT_EQ(b.Pixel(10, 0), 0xFF000000u);

    TBitmap32 thin(10, 3);
    // A thin line along y = 1.5 covers row 1 only.
    LineFS(thin, {0, 1.5}, {10, 1.5}, 0xFF00FF00u);
    EXPECT_EQ(thin.Pixel(5, 1), 0xFF00FF00u);
    EXPECT_EQ(thin.Pixel(5, 0), 0u);
}

TEST(Canvas32, WritesColourOnlyAndNotXorUndoes) {
    TBitmap32 b(12, 10, 0x40102030u);
    b.SetPixel(3, 3, 0x00102030u);
    const TBitmap32 before = b;
    TCanvas32 c(b);
    // Not-xor applied twice with the same pen restores each pixel, so repeating every shape below
    // must give back the original.
    c.Pen.Mode = pmNotXor;
    c.Pen.Color = clBlack32;
    c.Brush.Style = bsClear;
    c.Rectangle(1, 1, 9, 8);
    c.Ellipse(0, 0, 12, 10);
    c.MoveTo(0, 0);
    c.LineTo(11, 9);
    c.LineTo(0, 9);
    EXPECT_NE(b, before);
    // The colour 0x102030 becomes 0xEFDFCF, and the pixel's alpha 0x40 stays as it was.
    EXPECT_EQ(b.Pixel(8, 4), 0x40EFDFCFu); // black not-xor inverts the colour
    c.Rectangle(1, 1, 9, 8);
    c.Ellipse(0, 0, 12, 10);
    c.MoveTo(0, 0);
    c.LineTo(11, 9);
    c.LineTo(0, 9);
    EXPECT_EQ(b, before);

    c.Pen.Mode = pmCopy;
    c.Pen.Color = 0x00FF0000u; // the pen's alpha plays no part
    c.Brush.Style = bsSolid;
    c.Brush.Color = 0xFF00FF00u;
    c.Rectangle(2, 2, 6, 6);
    // The border keeps each pixel's own alpha, 0x40, even though the pen's alpha is 0.
    EXPECT_EQ(b.Pixel(2, 2), 0x40FF0000u);
    EXPECT_EQ(b.Pixel(5, 5), 0x40FF0000u);
    EXPECT_EQ(b.Pixel(3, 3), 0x0000FF00u); // the inside: brush colour, the pixel's own alpha
    // Rectangle's right and bottom are exclusive, so (6, 6) is untouched.
    EXPECT_EQ(b.Pixel(6, 6), 0x40102030u);

    TCanvas32 text(b);
    text.Brush.Style = bsClear;
    text.Font.Color = 0xFFFFFFFFu;
    text.Font.Size = 14;
    const TBitmap32 plain = b;
    text.TextOut(0, 0, "Wi");
    EXPECT_GT(text.TextWidth("Wi"), 0);
    int changed = 0;
    for (std::size_t i = 0; i < b.PixelCount(); ++i) {
        changed += b.Bits()[i] != plain.Bits()[i];
        // Text changes colour only; no alpha byte may differ.
        ASSERT_EQ(AlphaComponent(b.Bits()[i]), AlphaComponent(plain.Bits()[i]));
    }
    EXPECT_GT(changed, 5);
}

TEST(QtBridge, WrapSharesPixelsAndSystemBitmapsBecomeOpaque) {
    TBitmap32 b(3, 2, 0x80123456u);
    QImage wrapped = WrapImage(b);
    // The QImage points at the bitmap's own pixels, so the write below shows up in b.
    EXPECT_EQ(wrapped.constBits(), reinterpret_cast<const uchar*>(b.Bits()));
    EXPECT_EQ(wrapped.pixel(2, 1), 0x80123456u);
    wrapped.setPixel(0, 0, 0xFF000001u);
    EXPECT_EQ(b.Pixel(0, 0), 0xFF000001u);

    QImage rgb(2, 2, QImage::Format_RGB888);
    rgb.fill(QColor(10, 20, 30));
    TBitmap32 from;
    AssignFromImage(from, rgb);
    // A format without alpha reads in opaque: 10, 20 and 30 become 0x0A, 0x14 and 0x1E.
    EXPECT_EQ(from.Pixel(1, 1), 0xFF0A141Eu);
    EXPECT_EQ(ToImage(b).pixel(1, 1), 0x80123456u);
    EXPECT_EQ(Color32FromQColor(QColorFromColor32(0x7F010203u)), 0x7F010203u);
}

TEST(Geometry, PointInRectangleAndIntersection) {
    const TRect r{1, 2, 4, 6};
    // Right and bottom are exclusive, so (4, 2) and (1, 6) fall outside.
    EXPECT_TRUE(PtInRect(r, {1, 2}));
    EXPECT_FALSE(PtInRect(r, {4, 2}));
    EXPECT_FALSE(PtInRect(r, {1, 6}));
    EXPECT_EQ(IntersectRect(r, {3, 0, 10, 3}), (TRect{3, 2, 4, 3}));
    EXPECT_TRUE(IntersectRect(r, {5, 5, 9, 9}).IsEmpty());
}
