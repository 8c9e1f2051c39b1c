/*
 * Tests the image view's geometry and painting. They cover how control and bitmap coordinates map
 * at fractional scales, with centring, stretching and scrolling; the order in which the background
 * stage, bitmap, layers and overlay stages paint; and how layers blend and take the mouse. Most
 * tests paint a TImage32 through PaintView via Render and compare the raw pixels that At reads.
 * The mouse tests send QTest events to the widget and check the resulting events and layer
 * locations. The scrolling test uses TImgView32, whose scroll position shifts the mapping.
 */
#include "ImageView.h"

#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace pixmora {
namespace {

// Ends the painter before converting, so the conversion reads finished pixels; the plain ARGB32
// result lets At return unpremultiplied values that compare directly with TColor32 constants.
QImage Render(TImage32& v) {
    QImage img(v.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    v.PaintView(p);
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}
// Reads the pixel as a raw 32-bit word, which for Format_ARGB32 is 0xAARRGGBB.
TColor32 At(const QImage& img, int x, int y) {
    return reinterpret_cast<const TColor32*>(img.constScanLine(y))[x];
}

TEST(ImageView, MappingRoundsDownToBitmapAndToNearestBack) {
    TImage32 v;
    v.resize(100, 80);
    v.Bitmap().SetSize(20, 10);
    v.SetScale(2.5);
    // Centred: (100 - 50) / 2 = 25, (80 - 25) / 2 = 27.5 -> 27.
    EXPECT_EQ(v.BitmapRect(), QRect(25, 27, 50, 25));
    struct {
        QPoint control, bitmap;
    } down[] = {{{25, 27}, {0, 0}},
                {{27, 29}, {0, 0}},
                {{28, 30}, {1, 1}},
                {{24, 26}, {-1, -1}},
                {{74, 51}, {19, 9}}};
    // Each control point's offset from the bitmap rectangle is divided by 2.5 and rounded down.
    // (27, 29) gives 0.8 → 0, (28, 30) gives 1.2 → 1, and (24, 26) gives −0.4 → −1 rather than 0.
    for (auto c : down)
        EXPECT_EQ(v.ControlToBitmap(c.control), c.bitmap) << c.control.x();
    EXPECT_EQ(v.BitmapToControl(QPoint(1, 1)), QPoint(28, 30)); // 27.5, 29.5 round up
    // 3 · 2.5 = 7.5 added to x = 25 gives 32.5, which rounds up to 33.
    EXPECT_EQ(v.BitmapToControl(QPoint(3, 0)), QPoint(33, 27));
    v.SetAlign(TViewAlign::TopLeft);
    EXPECT_EQ(v.BitmapRect(), QRect(0, 0, 50, 25));
    // With the bitmap at the origin, (4, 2) / 2.5 = (1.6, 0.8) rounds down to (1, 0).
    EXPECT_EQ(v.ControlToBitmap(QPoint(4, 2)), QPoint(1, 0));
}

TEST(ImageView, StretchFillsTheViewWithEachAxisScaledOnItsOwn) {
    // The levels dialog's histogram: 256 × 256 shown over a 312 × 60 strip.
    TImage32 v;
    v.resize(312, 60);
    v.SetBitmap(TBitmap32(256, 256, 0xFF000000u));
    for (int y = 0; y < 256; ++y)
        v.Bitmap().SetPixel(255, y, 0xFFFF0000u); // the last column red
    v.SetScale(3);                                // ignored
    v.SetAlign(TViewAlign::Stretch);
    EXPECT_EQ(v.BitmapRect(), QRect(0, 0, 312, 60));
    // Each axis has its own factor, 312 / 256 = 1.21875 and 60 / 256, so 156 / 1.21875 = 128 and
    // 30 · 256 / 60 = 128.
    EXPECT_EQ(v.ControlToBitmap(QPoint(156, 30)), QPoint(128, 128));
    EXPECT_EQ(v.ControlToBitmapF(QPointF(312, 60)), QPointF(256, 256));
    EXPECT_EQ(v.BitmapToControl(QPoint(128, 128)), QPoint(156, 30));
    const QImage shown = Render(v);
    // Column 255 starts at 255 · 1.21875 ≈ 310.8, so control column 311 is red while column 309
    // still shows bitmap column 253.
    EXPECT_EQ(At(shown, 311, 30), 0xFFFF0000u);
    EXPECT_EQ(At(shown, 0, 0), 0xFF000000u);
    EXPECT_EQ(At(shown, 309, 30), 0xFF000000u); // the last bitmap column is 1.2 pixels wide
}

TEST(ImageView, StagesPaintInOrderAroundTheBitmapAndLayers) {
    TImage32 v;
    v.resize(40, 30);
    v.Bitmap().SetSize(10, 10, 0xFF0000FFu);
    // The stage receives the bitmap's control rectangle: (15, 10, 10, 10) for a 10 × 10 bitmap
    // centred in 40 × 30.
    v.SetBackgroundStage([](QPainter& p, const QRect& bmp) {
        p.fillRect(QRect(0, 0, 40, 30), QColor(0xC0C0C0));
        p.fillRect(bmp.adjusted(-1, -1, 1, 1), Qt::black); // frame just outside
    });
    auto* layer = v.AddLayer<TPositionedLayer>();
    // Because it is scaled, location (5, 5, 5, 5) maps to control (20, 15, 5, 5), which covers the
    // bitmap's bottom-right quarter.
    layer->SetScaled(true);
    layer->SetLocation(QRectF(5, 5, 5, 5)); // bitmap coordinates
    layer->onPaint = [](TPositionedLayer& l, QPainter& p) {
        p.fillRect(l.ControlRect(), Qt::green);
    };
    std::vector<QRect> overlayRects;
    // The overlay's pixel at (24, 19) lies inside the green layer, so red there proves that
    // overlays paint after layers; the recorded rectangles show the overlay ran once, with the
    // bitmap rectangle.
    const int id = v.AddOverlayStage([&](QPainter& p, const QRect& bmp) {
        overlayRects.push_back(bmp);
        p.fillRect(QRect(bmp.right(), bmp.bottom(), 1, 1), Qt::red); // over the layer
    });
    QImage img = Render(v);
    EXPECT_EQ(At(img, 0, 0), 0xFFC0C0C0u);
    EXPECT_EQ(At(img, 14, 9), 0xFF000000u);  // frame
    EXPECT_EQ(At(img, 15, 10), 0xFF0000FFu); // bitmap
    EXPECT_EQ(At(img, 21, 16), 0xFF00FF00u); // layer
    EXPECT_EQ(At(img, 24, 19), 0xFFFF0000u); // overlay on top of the layer
    EXPECT_EQ(overlayRects, std::vector<QRect>{QRect(15, 10, 10, 10)});
    // With the overlay removed and the layer hidden, that pixel falls back to the blue bitmap.
    v.RemoveOverlayStage(id);
    layer->SetVisible(false);
    img = Render(v);
    EXPECT_EQ(At(img, 24, 19), 0xFF0000FFu);
}

TEST(ImageView, RubberBandInvertsWhatIsUnderIt) {
    TImage32 v;
    v.resize(20, 20);
    v.SetAlign(TViewAlign::TopLeft);
    v.Bitmap().SetSize(20, 20, 0xFFFFFFFFu);
    v.DrawRubberBand(QRect(12, 12, -10, -10)); // normalised
    EXPECT_EQ(v.RubberBand(), QRect(2, 2, 10, 10));
    // The frame is dotted: count the inverted pixels along its top edge.
    auto inverted = [&](TColor32 under) {
        const QImage img = Render(v);
        int n = 0;
        for (int x = 2; x < 12; ++x)
            n += At(img, x, 2) == (~under | 0xFF000000u);
        EXPECT_EQ(At(img, 6, 6), under); // inside untouched
        return n;
    };
    EXPECT_GE(inverted(0xFFFFFFFFu), 3); // white turns black
    v.Bitmap().Clear(0xFF000000u);
    EXPECT_GE(inverted(0xFF000000u), 3); // and black turns white
    v.ClearRubberBand();
    EXPECT_EQ(inverted(0xFF000000u), 0);
}

TEST(ImageView, BitmapLayerBlendsWithItsMasterAlpha) {
    TImage32 v;
    v.resize(10, 10);
    v.SetAlign(TViewAlign::TopLeft);
    v.Bitmap().SetSize(10, 10, 0xFFFFFFFFu);
    auto* preview = v.AddLayer<TBitmapLayer>();
    preview->Bitmap().SetSize(2, 2, 0xFF000000u);
    preview->SetLocation(QRectF(2, 2, 4, 4)); // stretched
    // Black at alpha 128 over white leaves about 255 · (1 − 128/255) = 127 in each channel; (7, 7)
    // lies outside the 4 × 4 location and stays white.
    preview->SetMasterAlpha(128);
    const QImage img = Render(v);
    EXPECT_NEAR(int(At(img, 3, 3) & 255), 127, 2);
    EXPECT_EQ(At(img, 7, 7), 0xFFFFFFFFu);
    preview->SetMasterAlpha(0);
    EXPECT_EQ(At(Render(v), 3, 3), 0xFFFFFFFFu);
}

TEST(ImageView, MouseEventsCarryControlCoordinatesAndTheLayer) {
    TImage32 v;
    v.resize(100, 100);
    auto* hot = v.AddLayer<TPositionedLayer>();
    hot->SetLocation(QRectF(10, 10, 20, 20));
    // Without this the layer would take no part in hit tests, and the event's layer would stay
    // null.
    hot->SetMouseEvents(true);
    std::vector<TViewMouseEvent> downs;
    v.onMouseDown = [&](const TViewMouseEvent& e) { downs.push_back(e); };
    QTest::mousePress(&v, Qt::LeftButton, Qt::ShiftModifier, QPoint(15, 16));
    QTest::mouseRelease(&v, Qt::LeftButton, {}, QPoint(15, 16));
    QTest::mousePress(&v, Qt::RightButton, {}, QPoint(50, 60));
    QTest::mouseRelease(&v, Qt::RightButton, {}, QPoint(50, 60));
    ASSERT_EQ(downs.size(), 2u);
    // The layer is not scaled, so its location (10, 10, 20, 20) is in control coordinates and
    // contains (15, 16); (50, 60) lies outside it, so the second event carries no layer.
    EXPECT_EQ(downs[0].x, 15);
    EXPECT_EQ(downs[0].y, 16);
    EXPECT_EQ(downs[0].layer, hot);
    EXPECT_TRUE(downs[0].modifiers & Qt::ShiftModifier);
    EXPECT_EQ(downs[1].button, Qt::RightButton);
    EXPECT_EQ(downs[1].layer, nullptr);
}

TEST(ImageView, RubberbandLayerMovesAndSizesWithItsHandles) {
    TImage32 v;
    v.resize(200, 200);
    auto* band = v.AddLayer<TRubberbandLayer>();
    band->SetLocation(QRectF(50, 50, 40, 30));
    int changes = 0;
    band->onUserChange = [&](TRubberbandLayer&) { ++changes; };
    band->onResizing = [](TRubberbandLayer&, const QRectF&, QRectF& r) {
        if (r.left() < 20) r.moveLeft(20); // callers may correct the proposal
    };
    bool viewGotIt = false;
    v.onMouseDown = [&](const TViewMouseEvent&) { viewGotIt = true; };
    // (70, 65) lies inside the location (50, 50, 40, 30) and away from the handles, so the drag
    // moves the location by (10, 10).
    QTest::mousePress(&v, Qt::LeftButton, {}, QPoint(70, 65));
    QTest::mouseMove(&v, QPoint(80, 75));
    QTest::mouseRelease(&v, Qt::LeftButton, {}, QPoint(80, 75));
    EXPECT_EQ(band->Location(), QRectF(60, 60, 40, 30));
    QTest::mousePress(&v, Qt::LeftButton, {}, QPoint(100, 90)); // bottom-right handle
    // The handle sits at the moved location's corner (100, 90); dragging it by (20, 5) grows the
    // size to 60 × 35.
    QTest::mouseMove(&v, QPoint(120, 95));
    QTest::mouseRelease(&v, Qt::LeftButton, {}, QPoint(120, 95));
    EXPECT_EQ(band->Location(), QRectF(60, 60, 60, 35));
    // (90, 77) lies inside the location, which now spans 60..120 × 60..95. Dragging left by 90
    // proposes a left edge of −30, which onResizing moves to 20.
    QTest::mousePress(&v, Qt::LeftButton, {}, QPoint(90, 77));
    QTest::mouseMove(&v, QPoint(0, 77));
    QTest::mouseRelease(&v, Qt::LeftButton, {}, QPoint(0, 77));
    EXPECT_EQ(band->Location().left(), 20);
    // The layer kept the mouse on each press, so the view's handler never ran; each drag made one
    // location change, three in all.
    EXPECT_FALSE(viewGotIt);
    EXPECT_EQ(changes, 3);
}

TEST(ImageView, ScrollBarsAppearForLargeBitmapsAndShiftTheMapping) {
    TImgView32 v;
    v.resize(200, 150);
    v.Bitmap().SetSize(100, 50);
    EXPECT_FALSE(v.HorzScrollBar()->isVisibleTo(&v));
    // 100 × 50 fits inside 200 × 150, so no scroll bar shows and the left edge is (200 − 100) / 2
    // = 50.
    EXPECT_EQ(v.BitmapRect().left(), 50); // centred
    v.Bitmap().SetSize(400, 300);         // the change notification re-lays out
    EXPECT_TRUE(v.HorzScrollBar()->isVisibleTo(&v));
    EXPECT_TRUE(v.VertScrollBar()->isVisibleTo(&v));
    EXPECT_EQ(v.BitmapRect().topLeft(), QPoint(0, 0));
    v.ScrollTo(QPoint(30, 40));
    // Scrolling by (30, 40) shifts the bitmap rectangle the opposite way, so control (0, 0) shows
    // bitmap pixel (30, 40).
    EXPECT_EQ(v.BitmapRect().topLeft(), QPoint(-30, -40));
    EXPECT_EQ(v.ControlToBitmap(QPoint(0, 0)), QPoint(30, 40));
    v.ScrollTo(QPoint(100000, -5)); // clamped
    // The negative y is clamped to 0, and the large x to the scroll bar's maximum.
    EXPECT_EQ(v.ScrollPosition().y(), 0);
    EXPECT_EQ(v.ScrollPosition().x(), v.HorzScrollBar()->maximum());
    // At scale 0.25 the 400 × 300 bitmap shows as 100 × 75, which fits inside 200 × 150.
    v.SetScale(0.25); // fits again
    EXPECT_FALSE(v.HorzScrollBar()->isVisibleTo(&v));
}

} // namespace
} // namespace pixmora
