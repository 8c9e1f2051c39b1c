// Soft focus and fill light on a 12-megapixel photo: SetSource + Render of the background
// blur for each type (middle-third ellipse, radius 5, feather 5), Render alone (with the
// mask kept from the last call, and with a new mask each call), the fill-light glow,
// ImageMagick chains doing the same jobs as peers (with its copy-only run for what
// reading and writing cost it), and the memory floors: two reads and one write
// (Render's work where the mask is 0) and an in-place read-write pass. The dialog rows
// time a release in the shown dialogs, repaint included: the soft focus drag and the
// fill-light gauge with a rounded-rectangle selection, on 1024 × 768 and on 12 MP.
#include "BackgroundBlur.h"
#include "BenchApp.h"
#include "BenchImages.h"
#include "ImageView.h"
#include "PixelOps.h"
#include "TfrmLighten.h"
#include "TfrmSoftfocus.h"

#include <QApplication>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>

using namespace pixmora;

namespace {

constexpr int kWidth = bench::kPhotoWidth;
constexpr int kHeight = bench::kPhotoHeight;
const TRect kMiddleThird{kWidth / 3, kHeight / 3, 2 * kWidth / 3, 2 * kHeight / 3};

const TBitmap32& Photo() {
    static const TBitmap32 image = bench::MakePhoto(kWidth, kHeight, false);
    return image;
}

void Items(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

TBackgroundBlur MakeBlur(int type) {
    TBackgroundBlur blur;
    blur.SetBlurType(type);
    blur.SetBlurRadius(5);
    blur.SetFeatherRadius(5);
    blur.SetFocusShape(fsEllipse);
    return blur;
}

void BM_SoftFocus_SetSourceRender(benchmark::State& state) {
    TBackgroundBlur blur = MakeBlur(int(state.range(0)));
    TBitmap32 dest(kWidth, kHeight);
    for (auto _ : state) {
        blur.SetSource(Photo());
        blur.Render(dest, kMiddleThird.Left, kMiddleThird.Top, kMiddleThird.Right,
                    kMiddleThird.Bottom);
        benchmark::DoNotOptimize(dest.Bits());
    }
    Items(state);
}

// One shape again and again: after the first call Render reuses its mask, so this is the
// mix alone.
void BM_SoftFocus_Render(benchmark::State& state) {
    TBackgroundBlur blur = MakeBlur(int(state.range(0)));
    blur.SetSource(Photo());
    TBitmap32 dest(kWidth, kHeight);
    for (auto _ : state) {
        blur.Render(dest, kMiddleThird.Left, kMiddleThird.Top, kMiddleThird.Right,
                    kMiddleThird.Bottom);
        benchmark::DoNotOptimize(dest.Bits());
    }
    Items(state);
}

// Render with the shape one pixel to the side every other call: the mask is drawn and
// feathered anew each time (BM_SoftFocus_Render repeats one shape, whose mask is kept).
void BM_SoftFocus_RenderNewShape(benchmark::State& state) {
    TBackgroundBlur blur = MakeBlur(int(state.range(0)));
    blur.SetSource(Photo());
    TBitmap32 dest(kWidth, kHeight);
    int shift = 0;
    for (auto _ : state) {
        blur.Render(dest, kMiddleThird.Left + shift, kMiddleThird.Top, kMiddleThird.Right + shift,
                    kMiddleThird.Bottom);
        shift ^= 1;
        benchmark::DoNotOptimize(dest.Bits());
    }
    Items(state);
}

// The glow applied again and again to one picture: the cost does not depend on the
// values, and no copy is timed with it.
void BM_FillLight_LightenGlow(benchmark::State& state) {
    TBitmap32 image = Photo();
    for (auto _ : state) {
        LightenGlow(image, int(state.range(0)));
        benchmark::DoNotOptimize(image.Bits());
    }
    Items(state);
}

// dest := the colour of one picture under the alpha of another.
void BM_SoftFocus_TwoReadsOneWriteFloor(benchmark::State& state) {
    const TBitmap32& a = Photo();
    TBitmap32 b = Photo(), dest(kWidth, kHeight);
    const std::size_t n = a.PixelCount();
    for (auto _ : state) {
        const TColor32* s = a.Bits();
        const TColor32* t = b.Bits();
        TColor32* d = dest.Bits();
#pragma omp parallel for schedule(static)
        for (std::size_t i = 0; i < n; ++i)
            d[i] = (t[i] & 0x00FFFFFFu) | (s[i] & 0xFF000000u);
        benchmark::DoNotOptimize(dest.Bits());
    }
    Items(state);
}

// Every pixel read and written back in place (colours inverted).
void BM_FillLight_ReadWriteFloor(benchmark::State& state) {
    TBitmap32 image = Photo();
    const std::size_t n = image.PixelCount();
    for (auto _ : state) {
        TColor32* p = image.Bits();
#pragma omp parallel for schedule(static)
        for (std::size_t i = 0; i < n; ++i)
            p[i] ^= 0x00FFFFFFu;
        benchmark::DoNotOptimize(image.Bits());
    }
    Items(state);
}

// ---- The dialogs: one release each, with the repaint it asks for ----------------------

const TBitmap32& DialogPicture(int which) {
    static const TBitmap32 small = bench::MakePhoto(1024, 768);
    return which == 0 ? small : Photo();
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, held, {});
    QCoreApplication::sendEvent(w, &e);
}

// A drag over the middle third, released: Render into the view and its repaint.
void BM_SoftFocus_DialogRelease(benchmark::State& state) {
    bench::Application();
    TfrmSoftfocus d;
    d.resize(1100, 840);
    d.LoadImage(DialogPicture(int(state.range(0))));
    d.show();
    QApplication::processEvents();
    TImgView32* v = d.View();
    const int w = v->Bitmap().Width(), h = v->Bitmap().Height();
    const QPoint a = v->BitmapToControl({w / 3, h / 3}),
                 b = v->BitmapToControl({2 * w / 3, 2 * h / 3});
    for (auto _ : state) {
        state.PauseTiming();
        Mouse(v, QEvent::MouseButtonPress, a);
        Mouse(v, QEvent::MouseMove, b);
        QApplication::processEvents();
        state.ResumeTiming();
        Mouse(v, QEvent::MouseButtonRelease, b);
        v->repaint();
    }
}

// The gauge released at 60 % (59 every other time) with a rounded rectangle selected:
// a fresh processed copy, the glow, the composite and the repaint.
void BM_FillLight_DialogRelease(benchmark::State& state) {
    bench::Application();
    TfrmLighten d;
    d.resize(1100, 840);
    d.LoadImage(DialogPicture(int(state.range(0))));
    d.show();
    d.findChild<QRadioButton*>("rdbtnRoundRect")->click();
    QApplication::processEvents();
    QSlider* g = d.findChild<QSlider*>("ggbrFillLightIntensity");
    int p = 60;
    for (auto _ : state) {
        state.PauseTiming();
        g->setSliderDown(true);
        g->setValue(p);
        p = 119 - p;
        state.ResumeTiming();
        g->setSliderDown(false);
        d.View()->repaint();
    }
}

// ---- Peers ---------------------------------------------------------------------------

const std::string kMagick = "convert-im6.q16";

bool PeerInput() {
    static const bool ready = [] {
        const std::string dir = bench::BenchDir();
        const std::string raw = dir + "/softfocus-photo.bgra";
        {
            std::ofstream out(raw, std::ios::binary);
            out.write(reinterpret_cast<const char*>(Photo().Bits()),
                      std::streamsize(Photo().PixelCount() * 4));
            if (!out) return false;
        }
        return bench::RunTool(kMagick + " -size " + std::to_string(kWidth) + "x" +
                              std::to_string(kHeight) + " -depth 8 bgra:" + raw + " " + dir +
                              "/softfocus-photo.mpc >/dev/null 2>&1");
    }();
    return ready;
}

// Skipped, not failed, where ImageMagick 6 is not installed.
void Peer(benchmark::State& state, const std::string& operations) {
    if (!bench::RunTool("command -v " + kMagick + " >/dev/null 2>&1") || !PeerInput()) {
        state.SkipWithError((kMagick + " is not available").c_str());
        return;
    }
    const std::string photo = bench::BenchDir() + "/softfocus-photo.mpc";
    std::string line = kMagick + " " + photo + " " + operations + " null: >/dev/null 2>&1";
    for (std::size_t at; (at = line.find("PHOTO")) != std::string::npos;)
        line.replace(at, 5, photo);
    for (auto _ : state)
        if (!bench::RunTool(line)) {
            state.SkipWithError(("failed: " + line).c_str());
            return;
        }
    Items(state);
}

// The blurred photo, the sharp photo, and a feathered ellipse of the middle third as the
// composite's mask.
std::string MaskedBlur(const std::string& blur, const std::string& feather) {
    return blur + " PHOTO \\( -size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
           " xc:black -fill white -draw \"ellipse " + std::to_string(kWidth / 2) + "," +
           std::to_string(kHeight / 2) + " " + std::to_string(kWidth / 6) + "," +
           std::to_string(kHeight / 6) + " 0,360\" " + feather + " \\) -composite";
}

void BM_Peer_MagickCopy(benchmark::State& s) {
    Peer(s, "");
}
void BM_Peer_MagickBlurComposite(benchmark::State& s) {
    Peer(s, MaskedBlur("-blur 0x5", "-blur 0x5"));
}
void BM_Peer_MagickMotionComposite(benchmark::State& s) {
    Peer(s, MaskedBlur("-motion-blur 0x5+0", ""));
}
void BM_Peer_MagickGlowChain(benchmark::State& s) {
    Peer(s,
         "\\( +clone -evaluate Add 31.4% -level 26.9%,72.9% \\) -define compose:args=50 "
         "-compose Blend -composite \\( +clone -fill white -colorize 100% \\) -compose SoftLight "
         "-composite");
}

} // namespace

#define SOFTFOCUS_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()

SOFTFOCUS_BENCH(BM_SoftFocus_SetSourceRender)->Arg(1)->Arg(2)->Arg(3);
SOFTFOCUS_BENCH(BM_SoftFocus_Render)->Arg(1)->Arg(2)->Arg(3);
SOFTFOCUS_BENCH(BM_SoftFocus_RenderNewShape)->Arg(1)->Arg(2)->Arg(3);
SOFTFOCUS_BENCH(BM_SoftFocus_TwoReadsOneWriteFloor);
SOFTFOCUS_BENCH(BM_FillLight_LightenGlow)->Arg(60);
SOFTFOCUS_BENCH(BM_FillLight_ReadWriteFloor);
SOFTFOCUS_BENCH(BM_SoftFocus_DialogRelease)->Arg(0)->Arg(1);
SOFTFOCUS_BENCH(BM_FillLight_DialogRelease)->Arg(0)->Arg(1);
SOFTFOCUS_BENCH(BM_Peer_MagickCopy);
SOFTFOCUS_BENCH(BM_Peer_MagickBlurComposite);
SOFTFOCUS_BENCH(BM_Peer_MagickMotionComposite);
SOFTFOCUS_BENCH(BM_Peer_MagickGlowChain);
