// Collage speed and memory. The joint and free collages of twenty 12-megapixel JPEGs
// are made by pixmora-cli and by ImageMagick as child processes of the same run (wall
// time, and peak resident memory from wait4); the interactive steps of the tools run
// in process: a move redraw of twenty photos (against a redraw of all of them), one
// corner-drag step of a 12-megapixel photo and a drop-swap in a twenty-photo strip.

#include "BenchImages.h"
#include "FreePuzzle.h"
#include "ImageIO.h"
#include "JointStrip.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace pixmora::bench {

namespace {

constexpr int kPhotos = 20;

std::string Dir() {
    static const std::string dir = [] {
        const std::string d = BenchDir() + "/collage";
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// The same scene in twenty variants: shifted and with the channels in another order.
TBitmap32 Variant(const TBitmap32& base, int i) {
    TBitmap32 v(base.Width(), base.Height());
    const int shift = i * 173 % base.Width();
    for (int y = 0; y < base.Height(); ++y) {
        const TColor32* from = base.ScanLine(y);
        TColor32* to = v.ScanLine(y);
        for (int x = 0; x < base.Width(); ++x) {
            const TColor32 c = from[(x + shift) % base.Width()];
            const TColor32 r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            switch (i % 3) {
            case 0:
                to[x] = c;
                break;
            case 1:
                to[x] = 0xFF000000u | (g << 16) | (b << 8) | r;
                break;
            default:
                to[x] = 0xFF000000u | (b << 16) | (r << 8) | g;
                break;
            }
        }
    }
    return v;
}

const std::vector<std::string>& PhotoFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> names;
        std::unique_ptr<TBitmap32> base;
        for (int i = 0; i < kPhotos; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/p%02d.jpg", i);
            names.push_back(Dir() + name);
            if (std::filesystem::exists(names.back())) continue;
            if (!base) base = std::make_unique<TBitmap32>(MakePhoto());
            SaveJpegFile(names.back(), Variant(*base, i));
        }
        return names;
    }();
    return files;
}

std::string Joined() {
    std::string s;
    for (const std::string& f : PhotoFiles())
        s += " " + f;
    return s;
}

std::string Cli() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "pixmora-cli";
    self[n] = 0;
    return (std::filesystem::path(self).parent_path().parent_path() / "pixmora-cli").string();
}

struct ChildRun {
    bool ok = false;
    double ms = 0;
    double peakMb = 0;
};

// One shell command line as a child process ("exec" so the measured process is the
// tool itself).
ChildRun RunChild(const std::string& commandLine) {
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string line = "exec " + commandLine + " >/dev/null 2>&1";
        execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
    run.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.peakMb = usage.ru_maxrss / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void Child(benchmark::State& state, const std::string& commandLine) {
    PhotoFiles();
    ChildRun last;
    for (auto _ : state) {
        last = RunChild(commandLine);
        if (!last.ok) {
            state.SkipWithError(("failed: " + commandLine).c_str());
            return;
        }
        state.SetIterationTime(last.ms / 1000);
    }
    state.counters["peak_MB"] = last.peakMb;
}

void BM_JointOurs(benchmark::State& state) {
    Child(state, Cli() + " joint" + Joined() + " --horizontal --border 10 --height 580 -o " +
                     Dir() + "/joint-ours.png");
}
void BM_JointConvert(benchmark::State& state) {
    // The default policy (256 MiB, 128 megapixels) refuses twenty full-size photos: the
    // peers read them reduced by the JPEG decoder, at the smallest size above the target.
    Child(state, "convert-im6.q16 -define jpeg:size=747x560" + Joined() +
                     " -resize x560 -bordercolor white -border 5 +append -border 5 " + Dir() +
                     "/joint-convert.png");
}
void BM_JointMontage(benchmark::State& state) {
    Child(state, "montage-im6.q16 -define jpeg:size=747x560" + Joined() +
                     " -tile 20x1 -geometry x560+5+5 -background white " + Dir() +
                     "/joint-montage.png");
}

// The peer gets the positions and angles our layout draws for seed 1.
std::string FreePeerLine() {
    TRandomStream random(TRandomSource(1));
    std::string line = "convert-im6.q16 -size 1280x1024 xc:'#87CEFA'";
    for (const std::string& f : PhotoFiles()) {
        const int x = int(random.Below(960)), y = int(random.Below(768));
        const int magnitude = int(random.Below(180));
        const int angle = random.Below(2) ? -magnitude : magnitude;
        line += " \\( " + f +
                " -resize 368x -bordercolor white -border 8 -background none -rotate " +
                std::to_string(angle) + " \\) -geometry +" + std::to_string(x) + "+" +
                std::to_string(y) + " -composite";
    }
    return line + " " + Dir() + "/free-convert.png";
}

void BM_FreeOurs(benchmark::State& state) {
    Child(state, Cli() + " free" + Joined() + " --canvas 1280x1024 --size 384 --seed 1 -o " +
                     Dir() + "/free-ours.png");
}
void BM_FreeConvert(benchmark::State& state) {
    Child(state, FreePeerLine());
}

// --- interactive steps, in process ---

const TBitmap32& BigPhoto() {
    static const TBitmap32 photo = MakePhoto();
    return photo;
}

void BM_FreeMoveRedraw(benchmark::State& state) {
    TFreeCanvas canvas;
    canvas.SetCanvasSize(1280, 1024);
    for (int i = 0; i < kPhotos; ++i) {
        canvas.AddImage(BigPhoto());
        canvas.Image(i)->ScaleToLongerSide(384);
    }
    TRandomStream random(TRandomSource(1));
    canvas.RandomLayout(random);
    canvas.SelectOnly(kPhotos / 2);
    TBitmap32 view;
    canvas.Redraw(view);
    int step = 0;
    for (auto _ : state) {
        const int d = (step++ & 1) ? -3 : 3;
        canvas.MoveSelected(d, d);
        canvas.Redraw(view);
    }
}

// The peer of the move step: every photo drawn again (a new background colour each
// time), as a redraw after any change below all photos is.
void BM_FreeFullRedraw(benchmark::State& state) {
    TFreeCanvas canvas;
    canvas.SetCanvasSize(1280, 1024);
    for (int i = 0; i < kPhotos; ++i) {
        canvas.AddImage(BigPhoto());
        canvas.Image(i)->ScaleToLongerSide(384);
    }
    TRandomStream random(TRandomSource(1));
    canvas.RandomLayout(random);
    TBitmap32 view;
    canvas.Redraw(view);
    int step = 0;
    for (auto _ : state) {
        canvas.SetBackgroundColor((step++ & 1) ? 0xFF87CEFAu : 0xFF87CEFBu);
        canvas.Redraw(view);
    }
}

void BM_FreeCornerDragStep(benchmark::State& state) {
    TFreeCanvas canvas;
    canvas.SetCanvasSize(1280, 1024);
    canvas.AddImage(BigPhoto());
    TPuzzleImage& photo = *canvas.Image(0);
    photo.Move(400, 300);
    TBitmap32 view;
    canvas.Redraw(view);
    const TPoint c{int(photo.Centre().X), int(photo.Centre().Y)};
    int step = 0;
    for (auto _ : state) {
        const int r = 200 + (step++ % 40) * 5;
        photo.DragCorner(2, {c.X + r, c.Y + r / 2});
        canvas.Redraw(view);
    }
}

void BM_JointDropSwap(benchmark::State& state) {
    TJointStrip strip;
    strip.SetArrangement(TJointStrip::arHorizontal);
    for (int i = 0; i < kPhotos; ++i)
        strip.AddImage(BigPhoto());
    strip.SetCanvasHeight(580);
    benchmark::DoNotOptimize(strip.Canvas().Bits()); // photos scaled once, before timing
    int step = 0;
    for (auto _ : state) {
        strip.SwapImages(step % kPhotos, (step + 7) % kPhotos);
        benchmark::DoNotOptimize(strip.Canvas().Bits()); // what the view shows next
        ++step;
    }
}

} // namespace

BENCHMARK(BM_JointOurs)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JointConvert)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JointMontage)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeOurs)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeConvert)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeMoveRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeFullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeCornerDragStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JointDropSwap)->Unit(benchmark::kMillisecond);

} // namespace pixmora::bench
