// Screenshots of both tools for a person to look at: the strip with a selection and a
// drag in progress; the free collage with both frame kinds, shadows, a half-transparent
// photo, the handles of a single selection and, in a second shot, a multiple selection.
// Written to $PIXMORA_SHOT_DIR (or next to the test) by scripts/collage-demo.
#include "TFreeImagePuzzleTool.h"
#include "TImageJointTool.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace pixmora {
namespace {

// A small landscape: sky, sun, two hills, in one of a few palettes.
TBitmap32 Landscape(int w, int h, int palette) {
    static const TColor32 skies[][2] = {{0xFF3A7BD5u, 0xFFB8E1FFu},
                                        {0xFFFF7E5Fu, 0xFFFEB47Bu},
                                        {0xFF2C3E50u, 0xFF4CA1AFu},
                                        {0xFF8E2DE2u, 0xFFF5AFD0u},
                                        {0xFF134E5Eu, 0xFF71B280u}};
    const TColor32* sky = skies[palette % 5];
    TBitmap32 b(w, h);
    const auto mix = [](TColor32 a, TColor32 c, double t) {
        const auto ch = [&](int s) {
            return std::uint8_t(((a >> s) & 0xFF) * (1 - t) + ((c >> s) & 0xFF) * t);
        };
        return Color32(ch(16), ch(8), ch(0));
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            TColor32 c = mix(sky[0], sky[1], fy);
            // Distances in pixels, so the sun stays round in any picture shape.
            const double sun = std::hypot((fx - 0.7 + 0.1 * (palette % 3)) * w, (fy - 0.3) * h) / h;
            if (sun < 0.09) c = mix(0xFFFFF3B0u, c, sun / 0.12);
            const double hill1 = 0.65 + 0.1 * std::sin(fx * 5 + palette);
            const double hill2 = 0.78 + 0.06 * std::sin(fx * 9 + 2 * palette);
            if (fy > hill1) c = mix(0xFF2E6B30u, 0xFF1B3F1Du, (fy - hill1) * 2);
            if (fy > hill2) c = mix(0xFF4F8F3Au, 0xFF2B5420u, (fy - hill2) * 3);
            b.SetPixel(x, y, c);
        }
    return b;
}

QString ShotPath(const char* name) {
    const QByteArray dir = qgetenv("PIXMORA_SHOT_DIR");
    return (dir.isEmpty() ? QStringLiteral(PIXMORA_TEST_OUTPUT_DIR) : QString::fromUtf8(dir)) +
           "/" + name;
}

void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers mods = {}) {
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

TEST(CollageDemo, JointStripWithSelectionAndDragPreview) {
    TImgView32 view;
    view.resize(1460, 340);
    view.SetScale(0.5);
    TImageJointTool tool(&view);
    tool.SetArrangement(TJointStrip::arHorizontal);
    auto& strip = const_cast<TJointStrip&>(tool.Strip());
    const int sizes[][2] = {{600, 400}, {400, 500}, {640, 360}, {500, 500}};
    for (int i = 0; i < 4; ++i)
        strip.AddImage(Landscape(sizes[i][0], sizes[i][1], i));
    tool.SetBorderColor(0xFFF4F1EAu);
    tool.SetCanvasHeight(560);
    view.show();
    // Press on the second photo and drag its preview over the third.
    const TRect b = strip.Image(1).Bounds();
    const QPoint from =
        view.BitmapToControl(QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
    Send(&view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Send(&view, QEvent::MouseMove, from + QPoint(120, 30), Qt::NoButton, Qt::LeftButton);
    const QPixmap shot = view.grab();
    ASSERT_TRUE(shot.save(ShotPath("joint-demo.png")));
    Send(&view, QEvent::MouseButtonRelease, from + QPoint(120, 30), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(tool.Selected(), 2);
}

void BuildFree(TFreeImagePuzzleTool& tool) {
    tool.SetCanvasSize(1280, 1024);
    TFreeCanvas& c = tool.Canvas();
    const int sizes[][2] = {{800, 600}, {600, 800}, {900, 600}, {700, 700}, {640, 480}};
    const TPoint places[] = {{80, 90}, {720, 60}, {380, 420}, {60, 560}, {800, 560}};
    const int angles[] = {-8, 12, 3, -15, 7};
    for (int i = 0; i < 5; ++i) {
        c.AddImage(Landscape(sizes[i][0], sizes[i][1], i));
        TPuzzleImage& p = *c.Image(i);
        if (i % 2 == 1) p.SetBorderStyle(bsFixedRatio);
        p.ScaleToLongerSide(420);
        p.Move(places[i].X - p.Origin().X, places[i].Y - p.Origin().Y);
        p.SetAngle(angles[i]);
    }
    c.Image(4)->SetOpacity(128);
}

TEST(CollageDemo, FreeCollageWithFramesShadowsOpacityAndHandles) {
    TImgView32 view;
    view.resize(680, 552);
    view.SetScale(0.5);
    TFreeImagePuzzleTool tool(&view);
    BuildFree(tool);
    tool.Canvas().SelectOnly(2);
    tool.Canvas().UpdateCurrent();
    tool.Redraw();
    view.show();
    ASSERT_TRUE(view.grab().save(ShotPath("free-demo.png")));

    tool.Canvas().SelectOnly(0);
    tool.Canvas().ToggleSelected(3);
    tool.Canvas().UpdateCurrent();
    tool.Redraw();
    ASSERT_TRUE(view.grab().save(ShotPath("free-demo-multi.png")));
    EXPECT_EQ(tool.SelectedCount(), 2);
}

} // namespace
} // namespace pixmora
