/*
 * Implements the recipe steps the looks are built from, mostly thin wrappers that configure an
 * imaging tool and run it on the working picture W. Group and MaskedGroup apply a list of blends
 * row by row in parallel. Each blend reads a colour, another image, W's row as it was, its current
 * state, or a grey made from its green. Curve presets are loaded once per process into a locked
 * cache, and an optional watcher sees each preset name first. Gradient steps turn a centre offset,
 * an angle and a length factor into pixel points before drawing.
 */
#include "RecipeSteps.h"

#include "ApplyImage.h"
#include "AssetPacks.h"
#include "Cartoon.h"
#include "ChannelMixer.h"
#include "ColorBalance.h"
#include "ColorSpace.h"
#include "Curves.h"
#include "Emboss.h"
#include "GaussianBlur.h"
#include "Gradient.h"
#include "GradientMasks.h"
#include "Histogram.h"
#include "Levels.h"
#include "Lut.h"
#include "MotionBlur.h"
#include "Noise.h"
#include "ParallelRows.h"
#include "PencilSketch.h"
#include "PixelOps.h"
#include "ReversalFilm.h"
#include "Sharpen.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace pixmora::recipe {

namespace {
// Blends are per pixel, so applying the steps one after another to a whole row gives
// what applying them pixel by pixel gives; the row kernels are vectorised.
void RunGroup(Img& w, const Img* mask, std::initializer_list<GroupBlend> blends) {
    const std::vector<GroupBlend> steps(blends);
    // Any image step or mask whose size differs from W cancels the whole group, leaving W
    // unchanged.
    for (const GroupBlend& s : steps)
        if (s.source == GroupBlend::Image &&
            (s.image->Width() != w.Width() || s.image->Height() != w.Height()))
            return;
    if (mask && (mask->Width() != w.Width() || mask->Height() != w.Height())) return;
    const int width = w.Width();
    ParallelRows(w.Height(), width, [&](int y) {
        // The thread_local buffers are reused across rows on each worker thread. w0 keeps the row
        // as it was before any step, for W0 sources.
        thread_local std::vector<TColor32> w0, src;
        TColor32* row = w.ScanLine(y);
        const TColor32* maskRow = mask ? mask->ScanLine(y) : nullptr;
        w0.assign(row, row + width);
        src.resize(std::size_t(width));
        for (const GroupBlend& s : steps) {
            // from defaults to src, which the Colour and GreyOfGreen cases fill.
            const TColor32* from = src.data();
            switch (s.source) {
            case GroupBlend::Colour:
                std::fill(src.begin(), src.end(), s.colour);
                break;
            case GroupBlend::Image:
                from = s.image->ScanLine(y);
                break;
            case GroupBlend::W0:
                from = w0.data();
                break;
            case GroupBlend::Current:
                from = row;
                break;
            // The grey comes from the row's current green, so it includes the effect of earlier
            // steps in the same group.
            case GroupBlend::GreyOfGreen:
                for (int x = 0; x < width; ++x) {
                    const int g = GreenComponent(row[x]);
                    src[std::size_t(x)] = Color32(g, g, g);
                }
                break;
            }
            // Without a strength function or a mask, the step blends the whole row at its fixed
            // alpha.
            if (!s.strength || !maskRow) {
                BlendRow(from, row, width, s.mode, s.alpha);
                continue;
            }
            // Per-pixel strengths: masks are smooth, so runs of one strength are long.
            for (int x = 0; x < width;) {
                const int alpha = s.strength(maskRow[x]);
                int end = x + 1;
                // Example: mask strengths 10, 10, 10, 40 over four pixels give two BlendRow calls,
                // three pixels at alpha 10 and one at alpha 40.
                while (end < width && s.strength(maskRow[end]) == alpha)
                    ++end;
                BlendRow(from + x, row + x, end - x, s.mode, alpha);
                x = end;
            }
        }
    });
}
} // namespace

void Group(Img& w, std::initializer_list<GroupBlend> blends) {
    RunGroup(w, nullptr, blends);
}

void MaskedGroup(Img& w, const Img& mask, std::initializer_list<GroupBlend> blends) {
    RunGroup(w, &mask, blends);
}

void HSL(Img& w, double hue, double saturation, double lightness) {
    ScaleHSL(w, hue, saturation, lightness, TColorModel::HSL);
}

// The tools below keep a copy of the image they are made from, which only their
// histograms read; the recipes take the tables and map W in place instead.
namespace {
// An atomic pointer lets WatchCurves replace the watcher while recipes run on other threads.
// Curves reads it once into a local before calling it.
std::atomic<CurvesWatcher> curvesWatcher{nullptr};
} // namespace

void WatchCurves(CurvesWatcher watcher) {
    curvesWatcher = watcher;
}

namespace {
// The tables of the presets loaded so far. A look may use a dozen presets, some of them
// several times, and the thumbnails run every look: reading and fitting each preset once
// per process saves most of their time on small pictures. A preset that fails to load
// is tried again next time.
bool PresetLut(std::string_view name, TgmGimpLut& lut) {
    static std::mutex mutex;
    static std::map<std::string, TgmGimpLut, std::less<>> loaded;
    {
        const std::lock_guard lock(mutex);
        if (const auto it = loaded.find(name); it != loaded.end()) {
            lut = it->second;
            return true;
        }
    }
    TgmCurvesTool tool{Img()};
    tool.ResetAllChannels();
    tool.BuildLut(3);
    // A failed load returns before anything is cached, so the next call tries again, and Curves
    // leaves W as it was.
    if (!LoadCurvesPreset("Adjustments\\" + std::string(name) + ".gcv", tool)) return false;
    tool.BuildLut(3);
    lut = tool.Lut();
    const std::lock_guard lock(mutex);
    loaded.emplace(std::string(name), lut);
    return true;
}
} // namespace

void Curves(Img& w, std::string_view name) {
    if (const CurvesWatcher watcher = curvesWatcher) watcher(name);
    TgmGimpLut lut;
    if (PresetLut(name, lut)) ApplyLut(lut, w, w, chRGB);
}

void Levels(Img& w, std::initializer_list<LevelsSetting> settings) {
    TgmLevelsTool tool{Img()};
    // All settings go to one tool, each selecting its channel before setting values. A later
    // setting for the same channel overwrites an earlier one, and the table is built once after
    // the loop.
    for (const LevelsSetting& s : settings) {
        tool.SetChannel(s.channel);
        tool.SetLowInput(s.input.low);
        tool.SetHighInput(s.input.high);
        tool.SetGamma(s.gammaValue.value);
        tool.SetLowOutput(s.output.low);
        tool.SetHighOutput(s.output.high);
    }
    tool.BuildLut(3);
    ApplyLut(tool.Lut(), w, w, chRGB);
}

void AutoLevels(Img& w) {
    TgmLevelsTool tool{Img()};
    TgmGimpHistogram histogram;
    histogram.Compute(w);
    // The levels are fitted to W's own histogram, so the result depends on the picture's current
    // tones.
    tool.AutoAdjust(histogram);
    tool.BuildLut(3);
    ApplyLut(tool.Lut(), w, w, chRGB);
}

void Balance(const Img& src, Img& dst, Shift shadows, Shift midtones, Shift highlights,
             bool preserveLuminosity) {
    TgmColorBalance tool(src);
    const Shift ranges[3] = {shadows, midtones, highlights};
    // Transfer ranges 0, 1 and 2 take the shadows, midtones and highlights shifts in that order.
    for (int r = 0; r < 3; ++r) {
        tool.SetTransferRange(r);
        tool.SetCyanRed(ranges[r].cyanRed);
        tool.SetMagentaGreen(ranges[r].magentaGreen);
        tool.SetYellowBlue(ranges[r].yellowBlue);
    }
    tool.SetPreserveLuminosity(preserveLuminosity);
    tool.Execute(dst);
}

void Mixer(Img& w, std::initializer_list<MixerRow> rows) {
    TgmChannelMixer mixer;
    for (const MixerRow& r : rows) {
        mixer.SetOutputChannel(r.output - R); // the mixer counts red as 0
        mixer.SetRedGain(r.red);
        mixer.SetGreenGain(r.green);
        mixer.SetBlueGain(r.blue);
        mixer.SetConstant(r.constant);
    }
    mixer.Execute(w);
}

void Mono(Img& w, float red, float green, float blue, float constant) {
    TgmChannelMixer mixer;
    mixer.SetOutputChannel(0);
    mixer.SetMonochrome(true);
    mixer.SetRedGain(red);
    mixer.SetGreenGain(green);
    mixer.SetBlueGain(blue);
    mixer.SetConstant(constant);
    mixer.Execute(w);
}

void ChannelGammas(Img& w, double red, double green, double blue) {
    ApplyGamma(w, red, chRed);
    ApplyGamma(w, green, chGreen);
    ApplyGamma(w, blue, chBlue);
}

void Sepia(Img& w, int depth) {
    for (std::size_t i = 0; i < w.PixelCount(); ++i) {
        const TColor32 p = w.Bits()[i];
        // Example: grey 100 with depth 20 gives (140, 120, 100). Red and green are clamped at 255,
        // and blue is always the plain grey.
        const int g = (RedComponent(p) + GreenComponent(p) + BlueComponent(p)) / 3;
        w.Bits()[i] =
            Color32(std::min(g + 2 * depth, 255), std::min(g + depth, 255), g, AlphaComponent(p));
    }
}

void Unsharp(Img& w, int threshold, double radius, double amount) {
    UnsharpMask(w, threshold, radius, amount);
}

void Sharpen(Img& w) {
    pixmora::Sharpen(w, 0);
}

void Noise(Img& w, int amount, const TRandomSource& random) {
    AddMonoNoise(w, amount, random);
}

void MotionBlur(const Img& src, Img& dst, int radius, int angle) {
    pixmora::MotionBlur(src, dst, radius, angle);
}

void Pencil(const Img& src, Img& dst, int radius) {
    PencilSketch(src, dst, radius);
}

void HighPass(Img& c, double radius) {
    TgmHighPass filter;
    filter.SetRadius(radius);
    filter.Execute(&c);
}

void ReversalFilm(Img& w) {
    // Passing Img(w) gives the filter a separate source image while it writes into w.
    TgmRFNDFilter().Execute(Img(w), w);
}

void Cartoon(Img& w) {
    TCartoonFilter().Execute(&w);
}

void BumpMap(Img& w, double azimuth, double elevation, int depth) {
    TgmEmbossFilter emboss;
    emboss.EmbossFunction = 0;
    emboss.Channel = 3;
    emboss.Azimuth = azimuth;
    emboss.Elevation = elevation;
    emboss.Depth = std::int16_t(depth);
    emboss.Execute(w);
}

void Blur(Img& w, double radius) {
    TgmGimpGaussianBlur blur;
    blur.SetRadius(radius);
    blur.Apply(w);
}

void OverlayImage(Img& w, const Img& overlay) {
    if (w.Empty() || overlay.Empty()) return;
    // The overlay is copied so that its draw mode and resampler change without touching the
    // caller's image. DrawTo stretches it over W's bounds with blending.
    Img x = overlay;
    x.SetDrawMode(dmBlend);
    x.SetResampler(rkBilinear);
    x.DrawTo(w, w.BoundsRect());
}

namespace {
TPoint GradientCentre(const Img& c, const Geometry& g) {
    const int w = c.Width(), h = c.Height();
    // Example: width 400 with dx 0.1 puts the centre at x = 200 + 40 = 240.
    return {w / 2 + int(RoundEven(g.dx * w)), h / 2 + int(RoundEven(g.dy * h))};
}

TPoint GradientPoint(const Img& c, const Geometry& g, double degrees) {
    const TPoint m = GradientCentre(c, g);
    // d is k times half the shorter side. For a 400×300 picture with k = 1, d = 150, and angle 0
    // gives the point 150 pixels right of the centre.
    const double d = g.k * std::min(c.Width() / 2.0, c.Height() / 2.0);
    const double phi = degrees * M_PI / 180.0;
    return {m.X + int(RoundEven(d * std::cos(phi))), m.Y + int(RoundEven(d * std::sin(phi)))};
}

void Prepare(TgmGradientItem& item, const Gradient& g) {
    item.ClearStops();
    for (const Stop& s : g.stops)
        item.RGBGradient().AddStop(s.colour, s.location);
    for (const OpacityStop& s : g.opacity)
        item.AlphaGradient().AddStopValue(std::uint32_t(s.opacity), s.location);
    // A mid value of 0 or more sets the midpoint of stop midAt. When that stop index does not
    // exist, the call is skipped.
    if (g.mid >= 0)
        if (TgmGradientStopItem* stop = item.RGBGradient().Items(g.midAt)) stop->SetMidPoint(g.mid);
}
} // namespace

void LinearGradient(Img& c, const Geometry& geometry, const Gradient& gradient) {
    TgmGradientItem item;
    Prepare(item, gradient);
    // The line runs from the point opposite the angle (θ + 180°) to the point at θ, spanning 2d
    // through the centre; the FromCentre variant below spans only d.
    DrawLinearGradient(&c, GradientPoint(c, geometry, geometry.theta + 180.0),
                       GradientPoint(c, geometry, geometry.theta), gradient.reversed, &item);
}

void LinearGradientFromCentre(Img& c, const Geometry& geometry, const Gradient& gradient) {
    TgmGradientItem item;
    Prepare(item, gradient);
    DrawLinearGradient(&c, GradientCentre(c, geometry), GradientPoint(c, geometry, geometry.theta),
                       gradient.reversed, &item);
}

void RadialGradient(Img& c, const Geometry& geometry, const Gradient& gradient) {
    TgmGradientItem item;
    Prepare(item, gradient);
    DrawRadialGradient(&c, GradientCentre(c, geometry), GradientPoint(c, geometry, geometry.theta),
                       gradient.reversed, &item);
}

void GradientMap(Img& c, std::initializer_list<Stop> stops, bool reversed) {
    TgmGradientItem gradient;
    gradient.ClearStops();
    for (const Stop& s : stops)
        gradient.RGBGradient().AddStop(s.colour, s.location);
    // Two fully opaque alpha stops at both ends keep the mapped colours opaque along the whole
    // gradient.
    gradient.AlphaGradient().AddStopValue(255, 0.0);
    gradient.AlphaGradient().AddStopValue(255, 1.0);
    TgmGradientMap map(c);
    map.Execute(&c, &gradient, reversed);
}

void Vignette(Img& w, TColor32 centre, TColor32 edge, BlendMode mode, double scale) {
    RadialBlend(w, centre, edge, mode, scale);
}

void RingMask(Img& c, const Img& w, int q) {
    const int width = w.Width(), height = w.Height(), m = std::min(width, height);
    Blank(c, w);
    // The ellipse reaches width/q and height/q beyond each side. For 400×300 with q = 4 it spans
    // (−100, −75) to (499, 374), with 0.4·min(w, h) = 120 passed on.
    EllipseGradient(c, {-(width / q), -(height / q)},
                    {width + width / q - 1, height + height / q - 1}, int(RoundEven(0.4 * m)),
                    0xFFFFFFFF, 0xFF6F6F6F);
}

void VignetteRing(Img& w, int q) {
    Img c;
    RingMask(c, w, q);
    // Opaque black is blended normally, with RingShade turning each mask pixel into that pixel's
    // strength.
    MaskedGroup(w, c, {WithColour(bmNormal, 0xFF000000, RingShade)});
}

void DiscScreen(Img& w, int size, TColor32 colour) {
    // The tile starts filled with colour. Each row then makes the span inside the ellipse from (1,
    // 1) to (size − 1, size − 1) transparent, so W shows through a disc in every blended tile.
    Img tile(size, size, colour);
    for (int y = 0; y < size; ++y) {
        long long left, right;
        if (!EllipseRowSpan(1, 1, size - 1, size - 1, y, left, right)) continue;
        // Clamping the span to 0…size − 1 keeps SetPixel inside the tile when the ellipse row
        // reaches past its edge.
        for (long long x = std::max(0LL, left); x <= std::min<long long>(size - 1, right); ++x)
            tile.SetPixel(int(x), y, 0x00000000);
    }
    tile.SetDrawMode(dmBlend);
    TileImage(w, tile);
}

} // namespace pixmora::recipe
