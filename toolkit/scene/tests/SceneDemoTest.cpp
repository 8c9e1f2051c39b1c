// Builds a scene with one object of every kind and every effect and writes what the
// widget shows to scene-demo.png next to the test binary, for a person to judge the
// look (scripts/scene-demo also makes a 200 % version).
#include "Scene.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <cmath>

namespace pixmora {
namespace {

// Makes a 16x16 tile in the first colour, then repaints its top-left and bottom-right 8x8 quarters
// in the second, so tiling it as the root fill gives a checkerboard of 8-pixel squares.
TSceneBitmap Checker() {
    TSceneBitmap b(16, 16, 0xFFF4F5F7u);
    // One pass sets a pixel in the top-left quarter and its twin, shifted by 8 on both axes, in
    // the bottom-right quarter, so the 64 passes fill both quarters.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            b.SetPixel(x, y, 0xFFE6E8EBu), b.SetPixel(x + 8, y + 8, 0xFFE6E8EBu);
    return b;
}

// Draws a landscape into an ARGB32 image, then hands the pixels to a TSceneBitmap. The vertical
// gradient's stops at 0.65 and 0.66 give an almost hard line between the upper and lower pairs of
// colours, and a round sun is drawn over it.
TSceneBitmap Photo(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0x3A7BD5));
    sky.setColorAt(0.65, QColor(0xA8D8F0));
    sky.setColorAt(0.66, QColor(0x6AA84F));
    sky.setColorAt(1, QColor(0x38761D));
    // fillRect covers the whole image, which matters because a QImage built this way starts with
    // undefined pixels.
    p.fillRect(img.rect(), sky);
    // The sun is centred 82% across and 20% down, with a radius of 12% of the height; for the
    // 940x560 canvas photo that is centre (770.8, 112) and radius 67.2.
    QRadialGradient sun(w * 0.82, h * 0.2, h * 0.12);
    sun.setColorAt(0, QColor(0xFFF6B0));
    // The outer stop has alpha 0, so the disc fades into the gradient instead of ending in a hard
    // edge.
    sun.setColorAt(1, QColor(255, 220, 90, 0));
    p.setBrush(sun);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w * 0.82, h * 0.2), h * 0.12, h * 0.12);
    // Painting is ended here so all drawing is finished before AssignImage reads the image.
    p.end();
    TSceneBitmap b;
    b.AssignImage(img);
    return b;
}

// Adds an 8-point, 200x20 caption to parent at (x, y) and returns it; hit testing is off, so the
// caption is left out of hit tests.
TTextObject* Label(TSceneObject* parent, double x, double y, const char* text) {
    auto* t = parent->Add<TTextObject>();
    t->SetBounds(x, y, 200, 20);
    t->SetText(text);
    t->SetFontFamily("DejaVu Sans");
    t->SetFontSize(8);
    t->SetFillColor(0xFF1B1F24u);
    t->SetHitTest(false);
    return t;
}

// A 200x120 box whose 20-unit corners are cubic curves, plus a tail whose tip reaches (40,150), so
// the data spans 200x150.
constexpr const char* kBubble =
    "M20,0 L180,0 C191,0 200,9 200,20 L200,100 C200,111 191,120 180,120 L70,120 L40,150 "
    "L45,120 L20,120 C9,120 0,111 0,100 L0,20 C0,9 9,0 20,0 Z";
// A five-pointed star drawn as ten straight segments, spanning about 2..98 across and 0..91 down.
constexpr const char* kStar =
    "M50,0 L61,35 L98,35 L68,57 L79,91 L50,70 L21,91 L32,57 L2,35 L39,35 Z";

// The root gets the checker fill. One image object, the canvas, holds almost every other object in
// four columns at canvas x 30, 260, 490 and 720, each with a caption below it. The two buttons are
// root children outside the canvas.
void BuildDemo(TScene& scene) {
    auto* root = scene.Root()->As<TBackgroundObject>();
    root->SetFill(TSceneBrush::Bitmap(std::make_shared<TSceneBitmap>(Checker())));

    auto* canvas = root->Add<TImageObject>();
    canvas->SetBitmap(Photo(940, 560));
    canvas->SetWrap(TContentWrap::Original);
    canvas->SetBounds(30, 20, 940, 560);
    // This 2-pixel red outline runs down the canvas's left edge at x 30, which is where the test
    // samples, at (30, 300).
    canvas->SetDesignOutline(0xFFFF0000u, 2);
    canvas->SetRotatable(false);
    auto* panel = canvas->Add<TRectangleObject>(); // keeps labels readable over the photo
    panel->SetBounds(10, 10, 920, 540);
    panel->SetFillColor(0xB0FFFFFFu);
    panel->SetStroke(TSceneBrush::None());
    panel->SetCornerRadius(10);
    panel->SetHitTest(false);

    auto* text = canvas->Add<TTextObject>();
    text->SetBounds(30, 30, 200, 80);
    text->SetText("New Text - Double click here to change");
    text->SetFontSize(11);
    text->SetFontStyle(fsBold);
    text->SetFillColor(0xFFFF0000u);
    text->Add<TShadowEffect>();
    Label(canvas, 30, 115, "Text + shadow");

    auto* rect = canvas->Add<TRectangleObject>();
    rect->SetBounds(260, 30, 200, 80);
    // A zero alpha byte makes the fill transparent, so only the red stroke and its glow show.
    rect->SetFillColor(0x00FFFFFFu);
    rect->SetStrokeColor(0xFFFF0000u);
    rect->SetStrokeThickness(5);
    auto* glow = rect->Add<TGlowEffect>();
    glow->SetColor(0xFFFF0000u);
    // rect->Parent() is the canvas, so this caption goes to the same parent as the other captions.
    Label(rect->Parent(), 260, 115, "Rectangle + glow");

    auto* ell = canvas->Add<TEllipseObject>();
    ell->SetBounds(490, 30, 200, 70);
    ell->SetFillColor(0xFF2E86DEu);
    ell->SetStrokeColor(0xFF1B4F8Au);
    ell->SetStrokeThickness(3);
    ell->Add<TInnerGlowEffect>();
    Label(canvas, 490, 115, "Ellipse + inner glow");

    auto* bevel = canvas->Add<TRectangleObject>();
    bevel->SetBounds(720, 30, 180, 80);
    bevel->SetFillColor(0xFF8E44ADu);
    bevel->SetStroke(TSceneBrush::None());
    bevel->SetCornerRadius(12);
    bevel->Add<TBevelEffect>();
    Label(canvas, 720, 115, "Rounded rectangle + bevel");

    auto* line = canvas->Add<TLineObject>();
    line->SetBounds(30, 160, 200, 40);
    line->SetStrokeColor(0xFFFF0000u);
    line->SetStrokeThickness(3);
    line->SetStrokeDash(TStrokeDash::DashDot);
    Label(canvas, 30, 215, "Line, dash-dot");

    auto* arrow = canvas->Add<TArrowObject>();
    arrow->SetBounds(260, 165, 200, 20);
    arrow->SetStrokeColor(0xFFFF0000u);
    arrow->SetStrokeThickness(8);
    arrow->SetRotation(30);
    arrow->SetEndCapSize(20);
    Label(canvas, 260, 215, "Arrow, turned 30");

    auto* bubble = canvas->Add<TPathObject>();
    bubble->SetPathData(kBubble);
    bubble->SetBounds(490, 150, 200, 140);
    bubble->SetFillColor(0xFFFFFFFFu);
    bubble->SetStrokeColor(0xC8545454u);
    bubble->SetStrokeThickness(2);
    bubble->Add<TShadowEffect>();
    Label(canvas, 490, 295, "Path (speech bubble) + shadow");

    auto* blurRect = canvas->Add<TBlurRectangleObject>();
    blurRect->SetBounds(720, 150, 180, 80);
    Label(canvas, 720, 235, "Blur rectangle");

    auto* blurRound = canvas->Add<TBlurRoundRectObject>();
    blurRound->SetBounds(30, 260, 200, 80);
    blurRound->SetFillColor(0xFF2C3E50u);
    Label(canvas, 30, 345, "Blur rounded rectangle");

    auto* pic = canvas->Add<TImageObject>();
    pic->SetBitmap(Photo(160, 90));
    pic->SetBounds(270, 250, 160, 90);
    pic->Add<TReflectionEffect>();
    Label(canvas, 270, 345 + 45, "Image + reflection");

    auto* star = canvas->Add<TPathObject>();
    star->SetPathData(kStar);
    // The box is a square 120x120 while the path data is about 96x91, so the Fit wrap is shown on
    // data whose proportions differ from its box.
    star->SetWrap(TContentWrap::Fit);
    star->SetBounds(740, 260, 120, 120);
    star->SetFillColor(0xFFFFC107u);
    star->SetStrokeColor(0xFFB8860Bu);
    star->SetStrokeThickness(2);
    star->SetRotation(-12);
    Label(canvas, 720, 390, "Path, fitted and turned");

    auto* blurred = canvas->Add<TTextObject>();
    blurred->SetBounds(30, 400, 200, 60);
    blurred->SetText("Blurred");
    blurred->SetFontSize(24);
    blurred->SetFontStyle(fsBold);
    blurred->SetFillColor(0xFF16A085u);
    blurred->Add<TBlurEffect>();
    Label(canvas, 30, 465, "Text + blur");

    // One ellipse carries all six effect kinds at once; its blur softness is set low, to 0.05.
    auto* all = canvas->Add<TEllipseObject>();
    all->SetBounds(490, 400, 140, 90);
    all->SetFillColor(0xFFE67E22u);
    all->SetStroke(TSceneBrush::None());
    all->Add<TShadowEffect>();
    all->Add<TBevelEffect>();
    auto* g2 = all->Add<TGlowEffect>();
    g2->SetColor(0xFFFF0000u);
    all->Add<TInnerGlowEffect>();
    all->Add<TReflectionEffect>();
    auto* b2 = all->Add<TBlurEffect>();
    b2->SetSoftness(0.05);
    // This caption sits to the right of the ellipse, which spans x 490..630, instead of below it.
    Label(canvas, 640, 430, "Ellipse with all six effects");

    auto* sel = canvas->Add<TSelectionObject>();
    sel->SetBounds(260, 420, 160, 70);
    Label(canvas, 260, 495, "Selection rectangle");

    // These are in root coordinates: the canvas ends at y 580, so buttons at y 594..618 lie below
    // it and inside the 630-high widget.
    auto* button = root->Add<TButtonObject>();
    button->SetBounds(830, 594, 130, 24);
    button->SetText("Crop");
    auto* cancel = root->Add<TButtonObject>();
    cancel->SetBounds(690, 594, 130, 24);
    cancel->SetText("Cancel");

    // This runs after the tree is complete, so the selected bubble is already in the scene.
    scene.SetDesignMode(true);
    scene.SetSelected(bubble);
}

TEST(SceneDemo, WritesAScreenshotOfEveryKindAndEffect) {
    TScene scene;
    // The 1000x630 size fits the canvas (30 + 940 + 30 across) and the buttons, whose bottom edge
    // is at y 618.
    scene.resize(1000, 630);
    BuildDemo(scene);
    scene.show();
    const QPixmap shot = scene.grab();
    const QString path = QStringLiteral(PIXMORA_TEST_OUTPUT_DIR "/scene-demo.png");
    // The output directory comes from the PIXMORA_TEST_OUTPUT_DIR macro string; the test stops if
    // the file cannot be written.
    ASSERT_TRUE(shot.save(path));
    // The grab shows the scene, not an empty widget: the red canvas outline is there.
    const QImage img = shot.toImage();
    // On a high-DPI screen the grab holds more pixels than the logical size, so the logical point
    // (30, 300) is scaled by the ratio; at a ratio of 2.0 the sample is pixel (60, 600).
    const double dpr = shot.devicePixelRatio();
    EXPECT_EQ(img.pixelColor(int(30 * dpr), int(300 * dpr)).red(), 255);
}

} // namespace
} // namespace pixmora
