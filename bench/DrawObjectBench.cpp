// The Draw Object window on a 1024 × 768 picture with 200 objects: one move step of
// 20 selected objects with the repaint, the grid's refresh after a handle change, and
// a 500-point polygon shown in the grid. Peers in the same run: the repaint alone.
#include "BenchApp.h"
#include "DrawObjectGrid.h"
#include "DrawObjectLayers.h"
#include "DrawObjectWindow.h"
#include "DrawObjects.h"
#include "ImageView.h"
#include "SceneShapes.h"

#include <QApplication>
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

// One mouse step of a drag of 20 selected objects, then the view repainted.
void BM_DrawObjectMove20Of200(benchmark::State& state) {
    auto d = Window();
    for (int i = 0; i < 20; ++i)
        d->Select(d->Object(i * 10), i > 0);
    TSceneObject* grabbed = d->Object(0);
    TObjectDesigner* designer = d->DesignerOf(grabbed);
    const QPointF from = grabbed->BoundsInParent().center();
    designer->MouseDown(At(*d->Image(), from));
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 8;
        designer->MouseMove(At(*d->Image(), from + QPointF(step, step)));
        d->Image()->repaint();
    }
    designer->MouseUp(At(*d->Image(), from));
}
BENCHMARK(BM_DrawObjectMove20Of200)->Unit(benchmark::kMillisecond);

// The peer: the view's repaint alone.
void BM_DrawObjectRepaint200(benchmark::State& state) {
    auto d = Window();
    for (auto _ : state) {
        d->Image()->update();
        d->Image()->repaint();
    }
}
BENCHMARK(BM_DrawObjectRepaint200)->Unit(benchmark::kMillisecond);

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

// A 500-point polygon selected: the grid built and painted.
void BM_DrawObjectPolygon500InGrid(benchmark::State& state) {
    auto d = Window();
    auto polygon = NewDrawObject(TDrawKind::Polygon, QPointF(100, 100));
    std::vector<QPointF> points;
    for (int i = 0; i < 500; ++i) {
        const double a = i * 2 * M_PI / 500, r = i % 2 ? 200 : 260;
        points.emplace_back(400 + r * std::cos(a), 380 + r * std::sin(a));
    }
    polygon->As<TPolygonObject>()->SetPoints(points);
    TSceneObject* shown = d->AdoptObject(std::move(polygon));
    QTreeView* tree = d->Inspector()->Tree();
    for (auto _ : state) {
        d->ClearSelection();
        d->Select(shown);
        tree->viewport()->repaint();
    }
}
BENCHMARK(BM_DrawObjectPolygon500InGrid)->Unit(benchmark::kMillisecond);

} // namespace
