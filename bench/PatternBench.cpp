// Pattern collage speed and memory. Twelve 12-megapixel JPEGs in a 12-shape pattern on
// a 3000 × 2000 canvas (frame 1, rounded, shadow, texture), from file names to the
// written JPEG, by pixmora-cli and by ImageMagick's montage (4 × 3) as child processes
// of the same run (wall time; peak resident memory from wait4); 24 photos in a
// 24-shape pattern; the quality against full-resolution photos; and the interactive
// steps in process: a photo change at two canvas sizes, a picker page and a designer
// move.

#include "AssetPacks.h"
#include "BenchImages.h"
#include "ImageIO.h"
#include "PatternCollage.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>

namespace pixmora::bench {

namespace {

std::string Dir() {
    static const std::string dir = [] {
        const std::string d = BenchDir() + "/pattern";
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// One 12-megapixel photo written once and linked under 24 names: every file is decoded
// in full, the content does not matter to the times.
const std::vector<std::string>& Photos() {
    static const std::vector<std::string> files = [] {
        const std::string first = Dir() + "/photo.jpg";
        if (!std::filesystem::exists(first)) SaveJpegFile(first, MakePhoto());
        std::vector<std::string> names;
        for (int i = 0; i < 24; ++i) {
            names.push_back(Dir() + "/p" + std::to_string(i) + ".jpg");
            std::error_code ec;
            if (!std::filesystem::exists(names.back()))
                std::filesystem::create_hard_link(first, names.back(), ec);
        }
        return names;
    }();
    return files;
}

std::string Joined(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += " " + Photos()[std::size_t(i)];
    return s;
}

// A c × r grid of rectangles with 8-pixel gaps on a 100·c × 100·r design.
std::string GridPattern(int c, int r) {
    const std::string name =
        Dir() + "/grid" + std::to_string(c) + "x" + std::to_string(r) + ".ppdf";
    TPatternPuzzle p;
    p.SetDesignSize(100 * c, 100 * r);
    for (int y = 0; y < r; ++y)
        for (int x = 0; x < c; ++x) {
            auto s = std::make_unique<TRectPuzzleShape>(100 * c, 100 * r);
            s->SetRect({100 * x + 4, 100 * y + 4, 100 * x + 96, 100 * y + 96});
            s->SetFillColor(0xFFFF99C2);
            p.Add(std::move(s));
        }
    p.SaveToFile(name);
    return name;
}

std::string Texture() {
    const std::string name = Dir() + "/texture.png";
    if (!std::filesystem::exists(name)) SavePngFile(name, MakePhoto(128, 128));
    return name;
}

std::string Cli() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "pixmora-cli";
    self[n] = 0;
    return (std::filesystem::path(self).parent_path().parent_path() / "pixmora-cli").string();
}

void Child(benchmark::State& state, const std::string& commandLine) {
    Photos();
    double peak = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string line = "exec " + commandLine + " >/dev/null 2>&1";
            execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError(("failed: " + commandLine).c_str());
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        peak = usage.ru_maxrss / 1024.0;
    }
    state.counters["peak_MB"] = peak;
}

std::string Ours(int photos, const std::string& pattern, const std::string& out) {
    return Cli() + " pattern-collage " + pattern + Joined(photos) +
           " --canvas 3000x2000 --frame 1 --rounded --shadow --texture " + Texture() + " -o " +
           Dir() + "/" + out;
}

void BM_PatternCollageOurs(benchmark::State& state) {
    Child(state, Ours(12, GridPattern(4, 3), "ours12.jpg"));
}
void BM_PatternCollageOurs24(benchmark::State& state) {
    Child(state, Ours(24, GridPattern(6, 4), "ours24.jpg"));
}
// The peer lays the same photos out 4 × 3 in cells of the same size.
void BM_PatternMontagePlain(benchmark::State& state) {
    Child(state, "montage-im6.q16" + Joined(12) + " -tile 4x3 -geometry 730x478+8+8 " + Dir() +
                     "/montage-plain.jpg");
}
void BM_PatternMontageHinted(benchmark::State& state) {
    Child(state, "montage-im6.q16 -define jpeg:size=730x478" + Joined(12) +
                     " -tile 4x3 -geometry 730x478+8+8 " + Dir() + "/montage-hinted.jpg");
}

std::unique_ptr<TBitmap32> FramePiece(const char* kind) {
    std::vector<std::uint8_t> bytes;
    ExtractPackEntry("QRX_FRAMES", "bin", std::string("Frames/Frame1 ") + kind + ".png", bytes);
    return LoadPngMemory(bytes);
}

void Setup(TPatternCollage& c, int w, int h, int photos) {
    c.LoadPattern(GridPattern(4, 3));
    c.SetFramePieces(*FramePiece("TopLeft"), *FramePiece("Top"));
    c.SetCanvasWidth(w);
    c.SetCanvasHeight(h);
    c.SetRoundedCorner(true);
    c.SetShadow(true);
    const TBitmap32 texture = MakePhoto(128, 128);
    c.SetTexture(&texture);
    c.Rebuild();
    c.Pattern().AddImageFiles(
        std::vector<std::string>(Photos().begin(), Photos().begin() + photos));
    c.Rebuild();
}

// The peak signal-to-noise ratio of our collage against the same collage made from
// the photos read whole.
void BM_PatternPsnrAgainstFullResolution(benchmark::State& state) {
    TPatternCollage ours;
    Setup(ours, 3000, 2000, 12);
    TPatternCollage reference;
    Setup(reference, 3000, 2000, 0);
    const auto full = LoadJpegFile(Photos()[0]);
    for (int i = 0; i < reference.Pattern().Count(); ++i)
        reference.Pattern().Shape(i)->SetPhoto(*full);
    reference.Rebuild();
    double psnr = 0;
    for (auto _ : state) {
        const TBitmap32 &a = ours.Canvas(), &b = reference.Canvas();
        double sum = 0;
        for (std::size_t k = 0; k < a.PixelCount(); ++k)
            for (int s = 0; s < 24; s += 8) {
                const double d =
                    double((a.Bits()[k] >> s) & 0xFF) - double((b.Bits()[k] >> s) & 0xFF);
                sum += d * d;
            }
        const double mse = sum / (3.0 * double(a.PixelCount()));
        psnr = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99;
    }
    state.counters["PSNR_dB"] = psnr;
}

// A photo change (a flip) and the rebuild that follows, at two canvas sizes.
void BM_PatternPhotoChange(benchmark::State& state) {
    TPatternCollage c;
    Setup(c, int(state.range(0)), int(state.range(1)), 12);
    for (auto _ : state) {
        c.Pattern().Shape(5)->FlipPhoto(true);
        c.Rebuild();
    }
}

// A picker page: eight pattern files read and drawn at the cell size.
void BM_PatternPickerPage(benchmark::State& state) {
    std::vector<std::vector<std::uint8_t>> files;
    for (int n = 1; n <= 8; ++n) {
        char entry[64];
        std::snprintf(entry, sizeof entry, "Patterns/Pattern%04d.ppdf", 80 + n);
        files.emplace_back();
        ExtractPackEntry("QRX_PATTERNS", "bin", entry, files.back());
    }
    for (auto _ : state) {
        TBitmap32 page(124, 252);
        for (const auto& bytes : files) {
            TPatternPuzzle p;
            p.LoadFromBytes(bytes);
            TBitmap32 cell(60, 60, clWhite32);
            for (int i = 0; i < p.Count(); ++i) {
                p.Shape(i)->SetScale(60.0f / float(p.DesignWidth()),
                                     60.0f / float(p.DesignHeight()));
                p.Shape(i)->Build();
            }
            p.DrawFlat(cell);
            cell.DrawTo(page, 0, 0);
        }
        benchmark::DoNotOptimize(page.Bits());
    }
}

// The designer moving one of 30 shapes on a 2000 × 2000 canvas: move, rebuild that
// shape, draw the canvas again.
void BM_PatternDesignerMove(benchmark::State& state) {
    TPatternPuzzle p;
    p.SetDesignSize(2000, 2000);
    for (int i = 0; i < 30; ++i) {
        auto s = std::make_unique<TEllipsePuzzleShape>(2000, 2000);
        s->SetRect({i % 6 * 330 + 10, i / 6 * 390 + 10, i % 6 * 330 + 320, i / 6 * 390 + 380});
        p.Add(std::move(s));
    }
    p.Select(14);
    TBitmap32 view(2000, 2000);
    int step = 0;
    for (auto _ : state) {
        const int d = (step++ & 1) ? -3 : 3;
        p.MoveSelected(d, d);
        view.Clear(clWhite32);
        p.BuildAtDesignSize();
        p.DrawFlat(view);
    }
}

} // namespace

BENCHMARK(BM_PatternCollageOurs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PatternMontagePlain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PatternMontageHinted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PatternCollageOurs24)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PatternPsnrAgainstFullResolution)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PatternPhotoChange)
    ->Args({1024, 768})
    ->Args({3000, 2000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatternPickerPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatternDesignerMove)->Unit(benchmark::kMillisecond);

} // namespace pixmora::bench
