// Repaint time of the vector scene: 200 objects over a 12-megapixel picture, drawn
// into a 1080 x 707 view (the editor's canvas at its initial window size).
#include "BenchApp.h"
#include "Scene.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <random>

namespace pixmora {
namespace {

// Fixture builds the scene once per benchmark: a background root the size of the view, a 4000 x
// 3000 image child scaled by the zoom, and 200 objects on that image; Paint draws the whole tree
// into view.
struct Fixture {
    std::unique_ptr<TBackgroundObject> root;
    TImageObject* canvas = nullptr;
    std::vector<TSceneObject*> objects;
    QImage view{1080, 707, QImage::Format_ARGB32_Premultiplied};

    explicit Fixture(double zoom) {
        bench::Application();
        root = std::make_unique<TBackgroundObject>();
        root->SetBounds(0, 0, 1080, 707);
        TSceneBitmap tile(16, 16, 0xFFF0F0F0u);
        root->SetFill(TSceneBrush::Bitmap(std::make_shared<TSceneBitmap>(tile)));
        canvas = root->Add<TImageObject>();
        TSceneBitmap photo(4000, 3000);
        // The picture is a gradient: red rises with x, green with y, and blue is the low byte of x
        // ^ y. For example, x = 2000 gives a red of 2000 * 255 / 4000 = 127.
        for (int y = 0; y < 3000; ++y) {
            TColor32* row = photo.ScanLine(y);
            for (int x = 0; x < 4000; ++x)
                row[x] = 0xFF000000u | TColor32((x * 255 / 4000) << 16) |
                         TColor32((y * 255 / 3000) << 8) | TColor32((x ^ y) & 255);
        }
        canvas->SetBitmap(photo);
        canvas->SetWrap(TContentWrap::Original);
        canvas->SetBounds(5, 5, 4000, 3000);
        canvas->SetScale(zoom);
        // The fixed seed gives every run and every zoom the same sequence of random draws.
        std::mt19937 rng(7);
        auto rnd = [&](int n) { return double(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
        // These spans keep each 200 x 80 object inside the visible part of the image. At zoom 0.5
        // the spans are 1070 / 0.5 - 220 = 1920 and 700 / 0.5 - 160 = 1240; at zoom 1 they are 850
        // and 540. rnd needs n of at least 1, which holds for both registered zooms.
        const double spanX = 1070 / zoom - 220, spanY = 700 / zoom - 160;
        for (int i = 0; i < 200; ++i) {
            TSceneObject* o = nullptr;
            // The eight kinds cycle in order, so each kind gets 25 of the 200 objects.
            switch (i % 8) {
            case 0: {
                auto* t = canvas->Add<TTextObject>();
                t->SetText("New Text - Double click here to change");
                t->SetFontStyle(fsBold);
                t->SetFillColor(0xFFFF0000u);
                o = t;
                break;
            }
            case 1:
                o = canvas->Add<TRectangleObject>();
                break;
            case 2:
                o = canvas->Add<TEllipseObject>();
                break;
            case 3:
                o = canvas->Add<TLineObject>();
                break;
            case 4: {
                auto* a = canvas->Add<TArrowObject>();
                a->SetRotation(30);
                o = a;
                break;
            }
            case 5: {
                auto* p = canvas->Add<TPathObject>();
                p->SetPathData(
                    "M20,0 L180,0 C191,0 200,9 200,20 L200,100 C200,111 191,120 180,120 "
                    "L70,120 L40,150 L45,120 L20,120 C9,120 0,111 0,100 L0,20 C0,9 9,0 20,0 Z");
                o = p;
                break;
            }
            case 6:
                o = canvas->Add<TBlurRectangleObject>();
                break;
            default:
                o = canvas->Add<TBlurRoundRectObject>();
                break;
            }
            o->SetBounds(rnd(int(spanX)), rnd(int(spanY)), 200, 80);
            // Text objects are skipped here even where As returns a shape, so they keep only the
            // red fill set above.
            if (auto* s = o->As<TSceneShape>(); s && o->Kind() != TSceneKind::Text) {
                s->SetStrokeColor(0xFFFF0000u);
                s->SetStrokeThickness(3);
            }
            if (i % 4 == 0) o->Add<TShadowEffect>(); // a quarter carry a shadow
            objects.push_back(o);
        }
    }
    void Paint() {
        QPainter p(&view);
        PaintObject(p, *root, TRenderOptions{true, true});
    }
};

// Nothing changed since the last paint: what every expose or cursor blink costs.
void BM_SceneRepaint(benchmark::State& state) {
    Fixture f(state.range(0) / 100.0);
    // One paint before the loop means only repaints of an unchanged scene are timed.
    f.Paint();
    for (auto _ : state)
        f.Paint();
    state.SetLabel("zoom " + std::to_string(state.range(0)) + "%");
}
BENCHMARK(BM_SceneRepaint)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// One object dragged a pixel per frame, as in design mode.
void BM_SceneDragFrame(benchmark::State& state) {
    Fixture f(state.range(0) / 100.0);
    f.Paint();
    // Index 4 falls in case 4, so this object is the arrow rotated by 30. Because 4 % 4 == 0, it
    // also carries the shadow.
    TSceneObject* moving = f.objects[4]; // has a shadow
    int step = 0;
    for (auto _ : state) {
        // At zoom 50, one screen pixel is 2 image units. The alternating sign moves the object
        // back and forth between two positions, so it never drifts out of the view.
        const double onePixel = 100.0 / double(state.range(0)); // one screen pixel in units
        moving->SetPosition(moving->X() + ((step++ & 1) ? -onePixel : onePixel), moving->Y());
        f.Paint();
    }
    state.SetLabel("zoom " + std::to_string(state.range(0)) + "%");
}
BENCHMARK(BM_SceneDragFrame)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// First paint after a zoom change: every cached drawing is made again.
void BM_SceneZoomRepaint(benchmark::State& state) {
    Fixture f(0.5);
    int step = 0;
    for (auto _ : state) {
        // Because the scale alternates, each iteration's scale differs from the one before it, and
        // every paint therefore follows a zoom change.
        f.canvas->SetScale((step++ & 1) ? 0.5 : 0.6);
        f.Paint();
    }
}
BENCHMARK(BM_SceneZoomRepaint)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pixmora
