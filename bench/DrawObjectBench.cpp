// The Draw Object window on a 1024 × 768 picture with 200 objects: one move step of
// 20 selected objects with the repaint, the grid's refresh after a handle change, and
// a 500-point polygon shown in the grid. Peers in the same run: the step with the whole
// view repainted, the view's repaint with the objects' drawings kept and made anew,
// and the grid alone showing the polygon.
#include "BenchApp.h"
#include "DrawObjectGrid.h"
#include "DrawObjectLayers.h"
#include "DrawObjectWindow.h"
#include "DrawObjects.h"
#include "ImageView.h"
#include "SceneShapes.h"

#include <QApplication>
#include <QEvent>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

using namespace pixmora;

namespace {

// The window with 200 objects of the kinds it adds, spread over the picture.
std::unique_ptr<TfrmSpecialObj> Window() {
    bench::Application();
    auto d = std::make_unique<TfrmSpecialObj>();
    d->Prompts().openPicture = [](QWidget*, const std::string&) { return std::string(); };
    d->resize(1400, 900);
    TBitmap32 picture(1024, 768);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            picture.SetPixel(x, y, Color32(std::uint8_t(x / 4), std::uint8_t(y / 3), 120));
    d->show();
    d->SetWorkPicture(&picture);
    std::mt19937 random(7);
    // Every kind but the graphic, which would ask for a file.
    for (int i = 0; d->ObjectCount() < 200; ++i) {
        const auto kind = TDrawKind(i % kDrawKindCount);
        if (kind == TDrawKind::Graphic) continue;
        const QPoint at(int(random() % 900), int(random() % 650));
        d->PreparePopup(d->Image()->BitmapToControl(at));
        d->AddObject(kind);
        d->EndPopup();
    }
    d->ClearSelection();
    QApplication::processEvents();
    return d;
}

TViewMouseEvent At(TImage32& view, QPointF picture) {
    TViewMouseEvent e;
    e.button = Qt::LeftButton;
    e.buttons = Qt::LeftButton;
    const QPointF c = view.BitmapToControlF(picture);
    e.x = int(c.x());
    e.y = int(c.y());
    return e;
}

// Counts the paint events of a widget.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Paints what the last changes asked to repaint, as the event loop would next.
void FlushPaints() {
    QCoreApplication::sendPostedEvents();
}

// Selects every tenth object and presses on the first: a drag of 20 of 200 begins.
TObjectDesigner* GrabTwenty(TfrmSpecialObj& d, QPointF& from) {
    for (int i = 0; i < 20; ++i)
        d.Select(d.Object(i * 10), i > 0);
    TObjectDesigner* designer = d.DesignerOf(d.Object(0));
    from = d.Object(0)->BoundsInParent().center();
    designer->MouseDown(At(*d.Image(), from));
    FlushPaints();
    return designer;
}

// One mouse step of a drag of 20 selected objects, then the view painted where the
// step asked for it, as the event loop does after a real mouse move.
void BM_DrawObjectMove20Of200(benchmark::State& state) {
    auto d = Window();
    QPointF from;
    TObjectDesigner* designer = GrabTwenty(*d, from);
    PaintCounter counter;
    d->Image()->installEventFilter(&counter);
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 8;
        const int before = counter.paints;
        designer->MouseMove(At(*d->Image(), from + QPointF(step, step)));
        FlushPaints();
        if (counter.paints == before) {
            state.SkipWithError("the step did not repaint the view");
            break;
        }
    }
    d->Image()->removeEventFilter(&counter);
    designer->MouseUp(At(*d->Image(), from));
}
BENCHMARK(BM_DrawObjectMove20Of200)->Unit(benchmark::kMillisecond);

// The peer: the same step with the whole view repainted.
void BM_DrawObjectMove20Of200Whole(benchmark::State& state) {
    auto d = Window();
    QPointF from;
    TObjectDesigner* designer = GrabTwenty(*d, from);
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 8;
        designer->MouseMove(At(*d->Image(), from + QPointF(step, step)));
        d->Image()->repaint();
    }
    designer->MouseUp(At(*d->Image(), from));
}
BENCHMARK(BM_DrawObjectMove20Of200Whole)->Unit(benchmark::kMillisecond);

// The peers: the view's whole repaint, with the objects' drawings kept, and with
// every object drawn again (what each repaint cost before the drawings were kept).
void BM_DrawObjectRepaint200(benchmark::State& state) {
    auto d = Window();
    for (auto _ : state) {
        d->Image()->update();
        d->Image()->repaint();
    }
}
BENCHMARK(BM_DrawObjectRepaint200)->Unit(benchmark::kMillisecond);

void BM_DrawObjectRepaint200Drawn(benchmark::State& state) {
    auto d = Window();
    for (auto _ : state) {
        for (int i = 0; i < d->ObjectCount(); ++i)
            d->LayerOf(d->Object(i))->ForgetDrawing();
        d->Image()->update();
        d->Image()->repaint();
    }
}
BENCHMARK(BM_DrawObjectRepaint200Drawn)->Unit(benchmark::kMillisecond);

// A handle drag step of the shown object, the grid's values refreshed and repainted.
void BM_DrawObjectGridRefresh(benchmark::State& state) {
    auto d = Window();
    TSceneObject* shown = d->Object(0);
    d->Select(shown);
    QTreeView* tree = d->Inspector()->Tree();
    double w = shown->Width();
    for (auto _ : state) {
        w = w > 200 ? 60 : w + 1;
        shown->SetWidth(w);
        d->RefreshInspector();
        tree->viewport()->repaint();
    }
}
BENCHMARK(BM_DrawObjectGridRefresh)->Unit(benchmark::kMillisecond);

// The 500-point polygon of the grid benchmarks.
std::unique_ptr<TSceneObject> Polygon500() {
    auto polygon = NewDrawObject(TDrawKind::Polygon, QPointF(100, 100));
    std::vector<QPointF> points;
    for (int i = 0; i < 500; ++i) {
        const double a = i * 2 * M_PI / 500, r = i % 2 ? 200 : 260;
        points.emplace_back(400 + r * std::cos(a), 380 + r * std::sin(a));
    }
    polygon->As<TPolygonObject>()->SetPoints(points);
    return polygon;
}

// A 500-point polygon selected: the grid built and painted (the view, whose handles
// changed, paints with it).
void BM_DrawObjectPolygon500InGrid(benchmark::State& state) {
    auto d = Window();
    TSceneObject* shown = d->AdoptObject(Polygon500());
    QTreeView* tree = d->Inspector()->Tree();
    for (auto _ : state) {
        d->ClearSelection();
        d->Select(shown);
        tree->viewport()->repaint();
    }
}
BENCHMARK(BM_DrawObjectPolygon500InGrid)->Unit(benchmark::kMillisecond);

// The peer: the grid alone showing the polygon, built and painted.
void BM_DrawObjectPolygon500GridOnly(benchmark::State& state) {
    auto d = Window();
    TSceneObject* shown = d->AdoptObject(Polygon500());
    FlushPaints();
    TObjInspectorDO* grid = d->Inspector();
    for (auto _ : state) {
        grid->SetObject(nullptr);
        grid->SetObject(shown);
        grid->Tree()->viewport()->repaint();
    }
}
BENCHMARK(BM_DrawObjectPolygon500GridOnly)->Unit(benchmark::kMillisecond);

} // namespace
