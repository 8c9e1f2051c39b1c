/*
 * Tests the brush-outline layer and the view's partial repaints and partial renders. They check
 * the outline's corners against its formula, which pixels it paints and where, and which widget
 * regions are repainted after a move or a changed bitmap rectangle. The pixel tests render through
 * RenderArea on a TImage32 that is never shown on screen. The repaint tests show a TImgView32, let
 * pending paints settle, reset a PaintSpy, trigger one change and collect the paint regions that
 * follow. The last test checks that any sub-area renders exactly like the matching crop of the
 * whole view, at several scales and with both resamplers.
 */
#include "ImageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace pixmora {
namespace {

// Collects the regions of the paint events a widget receives.
class PaintSpy : public QObject {
public:
    // Installs itself as an event filter on the widget, so it sees each event before the widget
    // handles it.
    explicit PaintSpy(QWidget* w) { w->installEventFilter(this); }
    QRegion painted;
    int events = 0;
    // Adds the region of every paint event and counts the events; returning false lets the widget
    // still handle and paint normally.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(e)->region();
            ++events;
        }
        return false;
    }
    // Called once the initial paints have settled, so only repaints caused by the step under test
    // are recorded.
    void Reset() {
        painted = QRegion();
        events = 0;
    }
};

// Builds an opaque w × h bitmap whose colour channels vary with x, with y and with both, so
// neighbouring pixels differ and a shifted or misplaced render shows up as a pixel mismatch.
TBitmap32 Pattern(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       0xFF000000u | TColor32((x * 37) & 255) << 16 |
                           TColor32((y * 53) & 255) << 8 | TColor32((x ^ y) & 255));
    return b;
}

TEST(BrushLayer, OutlineCornersFollowTheFormula) {
    // r = 0 gives n = 4 and five corners, all on the centre; an odd radius adds one segment, so r
    // = 5 gives n = 10 and eleven corners.
    for (int r : {0, 1, 2, 5, 10, 50}) {
        const auto corners = TBrushLayer::Outline(30, 40, r);
        const int n = r + r % 2 + 4;
        ASSERT_EQ(int(corners.size()), n + 1) << r;
        EXPECT_EQ(corners.front(), QPoint(30 + r, 40));
        EXPECT_EQ(corners.back(), QPoint(30 + r, 40)) << "closed";
        for (const QPoint& c : corners) {
            const double d = std::hypot(c.x() - 30.0, c.y() - 40.0);
            // Rounding moves each coordinate by at most 0.5, so a corner lies at most about 0.71
            // off the circle, within the 0.75 tolerance.
            EXPECT_LE(std::abs(d - r), 0.75) << r;
        }
    }
    // r = 2: six segments; corner 1 at (1, 1.73) → (1, 2), corner 3 at (−2, 0).
    const auto six = TBrushLayer::Outline(0, 0, 2);
    EXPECT_EQ(six[1], QPoint(1, 2));
    EXPECT_EQ(six[3], QPoint(-2, 0));
    // r = 5: ten segments; corner 1 at (4.045, 2.939), corner 2 at (1.545, 4.755).
    const auto ten = TBrushLayer::Outline(0, 0, 5);
    EXPECT_EQ(ten[1], QPoint(4, 3));
    EXPECT_EQ(ten[2], QPoint(2, 5));
}

TEST(BrushLayer, PaintsAlternatingSegmentsAndHidesAtTheHiddenPlace) {
    TImage32 v;
    v.resize(60, 60);
    v.Bitmap().SetSize(60, 60, 0xFF808080u);
    auto* layer = v.AddLayer<TBrushLayer>();
    const auto render = [&] {
        return v.RenderArea(v.rect()).convertToFormat(QImage::Format_ARGB32);
    };
    // Renders once without the outline, so any pixel that differs later was painted by the layer.
    const QImage plain = render();
    layer->SetRadius(20);
    layer->MoveTo(30, 30);
    const QImage drawn = render();
    // Corner 0 at (50, 30) starts a dark segment; the opposite side has light ones.
    bool dark = false, light = false;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const QRgb c = drawn.pixel(x, y);
            // Only the pixels that the outline changed are checked. Each must lie inside Bounds,
            // and against the grey background's red of 0x80, a darker red marks a dark segment and
            // a lighter red a light one.
            if (c == plain.pixel(x, y)) continue;
            EXPECT_TRUE(TBrushLayer::Bounds(30, 30, 20).contains(x, y));
            dark |= qRed(c) < 0x80;
            light |= qRed(c) > 0x80;
        }
    EXPECT_TRUE(dark && light);
    // Moving to the hidden place must restore the rendering pixel for pixel.
    layer->MoveTo(TBrushLayer::kHidden, TBrushLayer::kHidden);
    EXPECT_FALSE(layer->Shown());
    EXPECT_EQ(render(), plain);
}

TEST(BrushLayer, MovingRepaintsOnlyTheOldAndNewSquares) {
    TImgView32 v;
    v.resize(300, 200);
    v.Bitmap().Assign(Pattern(300, 200));
    auto* layer = v.AddLayer<TBrushLayer>();
    layer->SetRadius(10);
    layer->MoveTo(50, 50);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    PaintSpy spy(&v);
    // Waiting lets pending paint events arrive before the reset; otherwise they would be counted
    // as repaints caused by the move.
    QTest::qWait(20);
    spy.Reset();
    layer->MoveTo(200, 120);
    // The updates posted by the move arrive asynchronously, hence the wait before the spy is read.
    QTest::qWait(50);
    ASSERT_GT(spy.events, 0);
    const QRegion allowed =
        QRegion(TBrushLayer::Bounds(50, 50, 10)) + TBrushLayer::Bounds(200, 120, 10);
    // Every painted pixel must fall inside the old square or the new one; the two centre checks
    // show that both squares were actually repainted.
    EXPECT_TRUE((spy.painted - allowed).isEmpty());
    EXPECT_TRUE(spy.painted.contains(QPoint(200, 120)));
    EXPECT_TRUE(spy.painted.contains(QPoint(50, 50)));
}

TEST(ImageView, ChangedRectangleRepaintsOnlyItsControlPixels) {
    TImgView32 v;
    v.resize(320, 240);
    v.Bitmap().Assign(Pattern(100, 80));
    // At scale 2 the 100 × 80 bitmap shows as 200 × 160 centred in the 320 × 240 widget, so
    // BitmapRect has a nonzero origin.
    v.SetScale(2);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    PaintSpy spy(&v);
    QTest::qWait(20);
    spy.Reset();
    v.Changed(TRect{10, 20, 15, 22});
    QTest::qWait(50);
    ASSERT_GT(spy.events, 0);
    const QRect expected = v.BitmapRectToControl(TRect{10, 20, 15, 22});
    const QRect b = v.BitmapRect();
    // The offsets 19 and 39 are one less than 2·10 and 2·20, the scaled corner of the changed
    // area.
    EXPECT_EQ(expected, QRect(b.left() + 19, b.top() + 39, 12, 6));
    EXPECT_TRUE((spy.painted - QRegion(expected)).isEmpty());
    EXPECT_FALSE(spy.painted.isEmpty());
}

TEST(ImageView, PartsRenderExactlyAsTheWholeView) {
    struct Case {
        double scale;
        TViewResampler resampler;
    };
    // The fractional scales put bitmap pixel edges between control pixels, where a part rendered
    // from a different origin could sample differently from the whole.
    for (const Case c : {Case{1, TViewResampler::Nearest}, Case{2, TViewResampler::Nearest},
                         Case{0.25, TViewResampler::Nearest}, Case{1.75, TViewResampler::Nearest},
                         Case{0.75, TViewResampler::Linear}}) {
        TImgView32 v;
        v.resize(200, 150);
        v.Bitmap().Assign(Pattern(130, 90));
        v.SetScale(c.scale);
        v.SetResampler(c.resampler);
        auto* layer = v.AddLayer<TBrushLayer>();
        layer->SetRadius(12);
        layer->MoveTo(70, 60);
        const QImage whole = v.RenderArea(v.rect());
        // The areas are a single pixel, spans crossing the brush outline centred at (70, 60) with
        // radius 12, and the bottom-right corner reaching the widget's 200 × 150 edge.
        for (const QRect area : {QRect(0, 0, 1, 1), QRect(13, 7, 40, 31), QRect(55, 45, 33, 29),
                                 QRect(120, 100, 80, 50)}) {
            const QImage part = v.RenderArea(area);
            ASSERT_EQ(part, whole.copy(area)) << c.scale << " " << area.x() << "," << area.y();
        }
    }
}

} // namespace
} // namespace pixmora
