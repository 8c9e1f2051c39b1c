// The picture selections in an offscreen view, each step with the repaint it asks for:
// a rubber-band move step (clamp, shape, composite, repaint), a key-point drag on a
// closed 2000-point lasso, one drawing move of a 5000-point lasso (only the new segment
// is drawn) and an ants tick (only the border repaints). Each on a 1024 × 768 picture
// at 100 % and on a 12-megapixel one. The peer row repaints the whole view once, the
// floor of anything that changes every pixel on screen.
#include "BenchApp.h"
#include "BenchImages.h"
#include "ImageView.h"
#include "SelectionTools.h"
#include "ViewLayers.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace pixmora;

namespace {

const TBitmap32& Picture(int which) {
    static const TBitmap32 small = bench::MakePhoto(1024, 768);
    static const TBitmap32 large = bench::MakePhoto();
    return which == 0 ? small : large;
}

// A view the size of the selection dialog's work area that shows the whole 1024 × 768
// picture at 100 % (the 12-megapixel one scrolls).
struct View {
    QApplication& app = bench::Application(); // before any widget
    TImgView32 view;
    explicit View(int which) {
        view.resize(1060, 800);
        view.Bitmap().Assign(Picture(which));
        view.show();
        QApplication::processEvents();
    }
};

TViewMouseEvent Mouse(TImage32& v, int x, int y, Qt::MouseButton button = Qt::NoButton) {
    const QPoint c = v.BitmapToControl(QPoint(x, y));
    TViewMouseEvent e;
    e.button = button;
    e.x = c.x();
    e.y = c.y();
    return e;
}

void BM_SelectionFullRepaint(benchmark::State& state) {
    View v(int(state.range(0)));
    for (auto _ : state)
        v.view.repaint();
}

void BM_SelectionRubberBandMove(benchmark::State& state) {
    View v(int(state.range(0)));
    TEllipticalSelection sel(&v.view);
    TRubberbandLayer& band = *sel.RubberBand();
    int step = 0;
    for (auto _ : state) {
        // Back and forth by 3 control pixels, as a drag delivers it.
        const QRectF old = band.Location();
        const int dx = (step / 20) % 2 ? -3 : 3, dy = 2 * ((step / 7) % 2) - 1;
        ++step;
        QRectF moved = old.translated(dx, dy);
        band.onResizing(band, old, moved);
        band.SetLocation(moved);
        v.view.repaint();
    }
}

// A closed lasso of n points on an ellipse, every tenth a key point.
void CloseLasso(TLassoSelection& lasso, TImage32& v, int n) {
    const TBitmap32& pic = v.Bitmap();
    const double cx = pic.Width() / 2.0, cy = pic.Height() / 2.0;
    const double rx = pic.Width() / 3.0, ry = pic.Height() / 3.0;
    const auto at = [&](int i) {
        const double t = 2 * M_PI * i / n;
        return QPoint(int(cx + rx * std::cos(t)), int(cy + ry * std::sin(t)));
    };
    lasso.MouseDown(Mouse(v, at(0).x(), at(0).y(), Qt::LeftButton));
    for (int i = 1; i < n; ++i)
        lasso.MouseMove(Mouse(v, at(i).x(), at(i).y()));
    lasso.MouseUp(Mouse(v, at(0).x() + 1, at(0).y(), Qt::LeftButton));
}

void BM_SelectionLassoKeyDrag(benchmark::State& state) {
    View v(int(state.range(0)));
    TLassoSelection lasso(&v.view);
    CloseLasso(lasso, v.view, 2000);
    if (!lasso.Closed()) {
        state.SkipWithError("the lasso did not close");
        return;
    }
    // Grab a key point a quarter of the way round, then drag it back and forth.
    int key = -1;
    const auto& pts = lasso.Points().ImagePoints();
    for (int i = int(pts.size()) / 4; i < int(pts.size()) && key < 0; ++i)
        if (pts[std::size_t(i)].IsKey) key = i;
    const TLassoPoint grab = pts[std::size_t(key)];
    lasso.MouseDown(Mouse(v.view, grab.X, grab.Y, Qt::LeftButton));
    int step = 0;
    for (auto _ : state) {
        const int d = (step++ % 20) - 10;
        lasso.MouseMove(Mouse(v.view, grab.X + d, grab.Y + d / 2));
        v.view.repaint();
    }
    lasso.MouseUp(Mouse(v.view, grab.X, grab.Y, Qt::LeftButton));
    state.counters["points"] = double(lasso.Points().Count());
}

void BM_SelectionLassoDrawMove(benchmark::State& state) {
    View v(int(state.range(0)));
    TLassoSelection lasso(&v.view);
    // 5000 points drawn as a zigzag, the stroke still in progress.
    const TBitmap32& pic = v.view.Bitmap();
    const auto at = [&](int i) {
        return QPoint(20 + (i * 3) % (pic.Width() - 40), 20 + (i / 300) * 7 % (pic.Height() - 40));
    };
    lasso.MouseDown(Mouse(v.view, at(0).x(), at(0).y(), Qt::LeftButton));
    int i = 1;
    for (; i < 5000; ++i)
        lasso.MouseMove(Mouse(v.view, at(i).x(), at(i).y()));
    QApplication::processEvents();
    for (auto _ : state) {
        const QPoint p = at(i++);
        const QPoint c = v.view.BitmapToControl(p);
        lasso.MouseMove(Mouse(v.view, p.x(), p.y()));
        // The new segment's area is what the view repaints.
        v.view.repaint(QRect(c - QPoint(8, 8), QSize(16, 16)));
    }
    state.counters["points"] = double(lasso.Points().Count());
}

void BM_SelectionAntsTick(benchmark::State& state) {
    View v(int(state.range(0)));
    TEllipticalSelection sel(&v.view);
    sel.AntsTimer().stop();
    for (auto _ : state) {
        sel.AntsTick();
        v.view.repaint(sel.AntsRegion());
    }
}

} // namespace

BENCHMARK(BM_SelectionFullRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionRubberBandMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionLassoKeyDrag)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionLassoDrawMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionAntsTick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
