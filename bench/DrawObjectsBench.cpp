// Drawing objects into a 12-megapixel photo (what the Draw Object window does on OK)
// against ImageMagick's -draw of the same primitives and colours, and the floor of
// copying the picture in and out.
#include "BenchImages.h"
#include "DrawObjects.h"
#include "ImageIO.h"
#include "SceneBitmap.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

namespace pixmora {
namespace {

// Builds 48 drawing objects once, each paired with an ImageMagick -draw primitive of the same
// geometry and colours, and times drawing them onto a copy of a generated photo. Two floors sit
// beside it: copying the photo in and out, and convert-im6.q16 reading and writing the picture
// with no draw primitives. Photo, Set and MagickInput are function-local statics, so each is built
// on first use and shared by every later benchmark. The ImageMagick peers read a cached .mpc copy
// of the photo, which MagickInput writes once, and RunMagick launches the tool anew for each
// iteration.
const TBitmap32& Photo() {
    static const TBitmap32 photo = bench::MakePhoto();
    return photo;
}

// 48 objects, four of each kind, 560 x 420 each, spread over the photo. Each object
// also gives its ImageMagick primitive with the same geometry and colours.
struct DrawSet {
    // Owns the objects in the order their primitives were appended to magick.
    std::vector<std::unique_ptr<TSceneObject>> objects;
    // Every primitive is appended after a space, so the string starts with a space whenever it is
    // non-empty.
    std::string magick; // the -draw arguments
};

// Two decimals, comma-separated, as the -draw coordinates are written: (60, 40) gives
// "60.00,40.00".
std::string Pt(QPointF p) {
    char b[64];
    std::snprintf(b, sizeof b, "%.2f,%.2f", p.x(), p.y());
    return b;
}

const DrawSet& Set() {
    static const DrawSet set = [] {
        DrawSet s;
        // The PNG is written once so that the Graphic object and the "image over" primitive read
        // the same pixels.
        const std::string graphic = bench::BenchDir() + "/draw-graphic.png";
        TBitmap32 small = bench::MakePhoto(320, 240);
        SavePngFile(graphic, small);
        const std::string fill = "-fill '#30FF8880' -stroke '#000000' -strokewidth 1";
        for (int i = 0; i < 48; ++i) {
            const auto kind = TDrawKind(i % kDrawKindCount);
            // Six columns 640 apart and eight rows 360 apart: i = 7 is column 1, row 1, at (700,
            // 400), and the last row's box ends at y = 40 + 7 × 360 + 420 = 2980.
            const QPointF at(60 + (i % 6) * 640, 40 + (i / 6) * 360);
            const double w = 560, h = 420;
            auto o = NewDrawObject(kind, at);
            std::string m;
            const QRectF box(at, QSizeF(w, h));
            if (auto* l = o->As<TLineObject>()) {
                SetLineEnds(*l, box.topLeft(), box.bottomRight());
                l->SetStrokeThickness(4);
                m = "-fill none -stroke '#000000' -strokewidth 4 -draw 'line " + Pt(box.topLeft()) +
                    " " + Pt(box.bottomRight()) + "'";
                if (kind == TDrawKind::Arrow) {
                    l->As<TArrowObject>()->SetEndCapSize(40);
                    // The head as a filled triangle at the end.
                    const QPointF e = box.bottomRight(), u = (e - box.topLeft()) / std::hypot(w, h);
                    const QPointF n(-u.y(), u.x()), base = e - u * 40;
                    m += " -fill '#000000' -draw 'polygon " + Pt(e) + " " + Pt(base + n * 20) +
                         " " + Pt(base - n * 20) + "'";
                }
            } else if (auto* p = o->As<TPointsShape>()) {
                std::vector<QPointF> pts;
                // The polygon keeps its four corners inside the box. The other point shapes are
                // curves whose middle control points reach h/2 above and below it.
                if (kind == TDrawKind::Polygon)
                    pts = {at + QPointF(100, 0), at + QPointF(w, 80), at + QPointF(w - 60, h),
                           at + QPointF(0, h - 100)};
                else
                    pts = {at + QPointF(0, h / 2), at + QPointF(w / 3, -h / 2),
                           at + QPointF(2 * w / 3, 1.5 * h), at + QPointF(w, h / 2)};
                p->SetPoints(pts);
                std::string list;
                for (QPointF q : pts)
                    list += " " + Pt(q);
                // The wide bezier is drawn as a 60-wide stroke in the fill colour with no fill,
                // matching SetBandWidth(60).
                if (kind == TDrawKind::WideBezier) {
                    p->As<TWideBezierObject>()->SetBandWidth(60);
                    m = "-fill none -stroke '#30FF8880' -strokewidth 60 -draw 'bezier" + list + "'";
                } else {
                    m = fill + " -draw '" + (kind == TDrawKind::Polygon ? "polygon" : "bezier") +
                        list + "'";
                }
            } else if (kind == TDrawKind::Point) {
                auto* d = o->As<TPointObject>();
                d->SetRadius(40);
                d->SetPoint(box.center());
                m = fill + " -draw 'circle " + Pt(box.center()) + " " +
                    Pt(box.center() + QPointF(40, 0)) + "'";
            } else {
                // The remaining kinds are sized by their bounds rather than by points.
                o->SetBounds(at.x(), at.y(), w, h);
                const QPointF c = box.center();
                switch (kind) {
                case TDrawKind::Rectangle:
                    m = fill + " -draw 'rectangle " + Pt(box.topLeft()) + " " +
                        Pt(box.bottomRight()) + "'";
                    break;
                case TDrawKind::Ellipse:
                    o->As<TEllipseObject>()->SetBalloon(TBalloonPosition::None);
                    // Radii are half the box, 280 by 210, swept through the full 360 degrees.
                    m = fill + " -draw 'ellipse " + Pt(c) + " " + Pt({w / 2, h / 2}) + " 0,360'";
                    break;
                case TDrawKind::Arc:
                    // ImageMagick's angles run clockwise: start 0, sweep 270 counter-clockwise
                    // is 90..360 there.
                    m = fill + " -draw 'ellipse " + Pt(c) + " " + Pt({w / 2, h / 2}) + " 90,360'";
                    break;
                case TDrawKind::Diamond:
                    m = fill + " -draw 'polygon " + Pt({c.x(), box.top()}) + " " +
                        Pt({box.right(), c.y()}) + " " + Pt({c.x(), box.bottom()}) + " " +
                        Pt({box.left(), c.y()}) + "'";
                    break;
                case TDrawKind::Star: {
                    // The outline is offset by at before being written, and every element except
                    // the last becomes a polygon vertex.
                    const QPainterPath star = o->As<TStarObject>()->Outline();
                    m = fill + " -draw 'polygon";
                    for (int k = 0; k + 1 < star.elementCount(); ++k)
                        m += " " + Pt(QPointF(star.elementAt(k)) + at);
                    m += "'";
                    break;
                }
                case TDrawKind::Graphic: {
                    TSceneBitmap b;
                    b.AssignImage(QImage(QString::fromStdString(graphic)));
                    o->As<TGraphicObject>()->SetBitmap(b);
                    m = "-draw 'image over " + Pt(at) + " " + Pt({w, h}) + " \"" + graphic + "\"'";
                    break;
                }
                // A kind with no case adds an empty primitive, leaving only a space in magick.
                default:
                    break;
                }
            }
            s.magick += " " + m;
            s.objects.push_back(std::move(o));
        }
        return s;
    }();
    return set;
}

// Non-owning pointers: Set keeps the objects alive for the rest of the run.
std::vector<const TSceneObject*> List() {
    std::vector<const TSceneObject*> l;
    for (const auto& o : Set().objects)
        l.push_back(o.get());
    return l;
}

// As the window does: the work picture copied into a raster, the objects drawn, the
// result copied out.
void BM_DrawObjects_Render48(benchmark::State& state) {
    const auto list = List();
    TBitmap32 out;
    for (auto _ : state) {
        // Copying inside the loop means each iteration draws onto the untouched photo rather than
        // onto the previous result.
        TBitmap32 work = Photo();
        RenderObjects(list, work);
        out = work;
        benchmark::DoNotOptimize(out.Bits());
    }
    // Items are counted as photo pixels, so throughput compares directly with the copy floor and
    // the peers.
    state.SetItemsProcessed(state.iterations() * std::int64_t(Photo().PixelCount()));
}

// The floor: the two copies alone.
void BM_DrawObjects_CopyInCopyOut(benchmark::State& state) {
    TBitmap32 out;
    for (auto _ : state) {
        TBitmap32 work = Photo();
        out = work;
        benchmark::DoNotOptimize(out.Bits());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(Photo().PixelCount()));
}

bool MagickInput() {
    static const bool ready = [] {
        // Runs once per process, and the result is cached, so a failed write or conversion makes
        // every later ImageMagick peer skip.
        const std::string raw = bench::BenchDir() + "/draw-photo.bgra";
        {
            std::ofstream out(raw, std::ios::binary);
            out.write(reinterpret_cast<const char*>(Photo().Bits()),
                      std::streamsize(Photo().PixelCount() * 4));
            // Checked inside the block, and the file is closed at its end, before convert reads
            // it.
            if (!out) return false;
        }
        return bench::RunTool("convert-im6.q16 -size " + std::to_string(Photo().Width()) + "x" +
                              std::to_string(Photo().Height()) + " -depth 8 bgra:" + raw + " " +
                              bench::BenchDir() + "/draw-photo.mpc >/dev/null 2>&1");
    }();
    return ready;
}

void RunMagick(benchmark::State& state, const std::string& ops) {
    if (!bench::RunTool("command -v convert-im6.q16 >/dev/null 2>&1") || !MagickInput()) {
        state.SkipWithError("convert-im6.q16 is not available");
        return;
    }
    // ops is the primitive string with its leading space, or empty for the copy peer, which then
    // only reads the .mpc and writes it out.
    const std::string cmd = "convert-im6.q16 " + bench::BenchDir() + "/draw-photo.mpc" + ops + " " +
                            bench::BenchDir() + "/draw-out.mpc >/dev/null 2>&1";
    for (auto _ : state)
        if (!bench::RunTool(cmd)) {
            state.SkipWithError(("failed: " + cmd).c_str());
            return;
        }
    state.SetItemsProcessed(state.iterations() * std::int64_t(Photo().PixelCount()));
}

void BM_Peer_MagickDraw48(benchmark::State& state) {
    RunMagick(state, Set().magick);
}
void BM_Peer_MagickDrawCopy(benchmark::State& state) {
    RunMagick(state, "");
}

} // namespace
} // namespace pixmora

// Real time is used because the ImageMagick peers do their work in child processes, whose time the
// benchmark thread's CPU time would not include.
BENCHMARK(pixmora::BM_DrawObjects_Render48)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(pixmora::BM_DrawObjects_CopyInCopyOut)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(pixmora::BM_Peer_MagickDraw48)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(pixmora::BM_Peer_MagickDrawCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
