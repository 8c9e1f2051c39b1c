/*
 * Runs the warp brush over each input picture along an optional stroke and writes the result. All
 * flags and the stroke are read once, before RunBatch is called. The lambda then builds a fresh
 * engine for each picture, loads the picture and sets the tool, size, parameter and brush gauges.
 * Each stroke point is moved by half the brush size so that it marks the brush centre. Held dabs
 * repeat at the last point, and the optional rescale comes after the whole stroke, as the help
 * text promises.
 */
#include "WarpCommand.h"

#include "BrushCommand.h"
#include "CliSupport.h"
#include "EffectBrush.h"
#include "ImageWarp.h"

#include <array>

namespace pixmora::cli {

const char* const kWarpHelp =
    "usage: pixmora-cli warp warp|zoom-in|zoom-out|twirl-cw|twirl-ccw|flower INPUT... -o OUTPUT "
    "[flags]\n"
    "  --size N       brush diameter 5 to 500 (default 100)\n"
    "  --pressure N   0 to 100 (default 50)\n"
    "  --feather N    0 to 100 (default 12)\n"
    "  --pinch N      -100 to 100 (default 0)\n"
    "  --param N      softness (zoom), strength (twirl) or leaves (flower), 0 to 100 "
    "(default 20)\n"
    "  --scale N      resample scale in percent, -300 to 300 (default 100), applied last\n"
    "  --stroke X,Y,...   press at the first point (the brush's centre), move through the "
    "rest\n"
    "  --hold N       then N more dabs at the last point, as the held brush's timer gives\n";

namespace {

// The position of a name in this array is the tool value: the matching index is cast to TWarpTool
// when the engine's tool is set.
constexpr std::array<const char*, kWarpToolCount> kToolNames{"warp",     "zoom-in",   "zoom-out",
                                                             "twirl-cw", "twirl-ccw", "flower"};

// The flag name, default and range all come from the engine's own parameter record, so the
// command's limits follow the engine's. Each limit is truncated to int.
int Gauge(const Args& a, const TAdjustParam& p) {
    return a.Int(std::string(p.name), int(p.defaultValue), int(p.minimum), int(p.maximum));
}

} // namespace

int WarpCmd(const std::vector<std::string>& words) {
    using namespace warpparams;
    Args a(words, {"size", "pressure", "feather", "pinch", "param", "scale", "stroke", "hold"}, {});
    if (a.Positional().empty())
        UsageError("warp: name a tool (warp, zoom-in, zoom-out, twirl-cw, twirl-ccw, flower)");
    // This is a linear search over all tool names. The first positional word is the tool and every
    // later one is an input. If nothing matches, tool stays -1 and the command stops with a usage
    // error.
    int tool = -1;
    for (int i = 0; i < kWarpToolCount; ++i)
        if (a.Positional()[0] == kToolNames[std::size_t(i)]) tool = i;
    if (tool < 0) UsageError("warp: unknown tool '" + a.Positional()[0] + "'");
    const int size = Gauge(a, kSize), pressure = Gauge(a, kPressure);
    const int feather = Gauge(a, kFeather), pinch = Gauge(a, kPinch), param = Gauge(a, kParam);
    const int scale = Gauge(a, kScale);
    // The hold count is clamped to 0..100000. It is separate from the engine parameters and has no
    // entry in their tables.
    const int hold = a.Int("hold", 0, 0, 100000);
    // The stroke is parsed before RunBatch runs, so a malformed point list fails before any
    // picture is processed. Without --stroke the list is empty.
    const std::vector<TPoint> stroke =
        a.Has("stroke") ? ParsePoints(a.Text("stroke"), "stroke") : std::vector<TPoint>{};
    const std::vector<std::string> inputs(a.Positional().begin() + 1, a.Positional().end());

    return RunBatch(a, inputs, [&](TBitmap32& image) {
        TWarpEngine engine;
        // Both load failures become processing errors with a readable message. std::bad_alloc
        // covers a warp field too large for memory.
        try {
            engine.Load(image);
        } catch (const TBrushTooLarge& e) {
            ProcessingError(e.what());
        } catch (const std::bad_alloc&) {
            ProcessingError("Not enough memory for the warp field of this picture.");
        }
        engine.SetTool(TWarpTool(tool));
        engine.SetBrushSize(size);
        engine.SetParam(param);
        engine.Brush().SetPressure(float(pressure) / 100);
        engine.Brush().SetFeather(float(feather) / 100);
        engine.Brush().SetPinch(float(pinch) / 100);
        engine.RebuildBrush();
        // The size is read back from the engine after SetBrushSize. For example, with size 100,
        // half is 50, and a point at (200,150) reaches the engine as (150,100), which puts
        // (200,150) under the brush centre.
        const int half = engine.BrushSize() / 2;
        // With no stroke, nothing is painted and --hold has no effect; only the rescale below can
        // still change the picture.
        if (!stroke.empty()) {
            engine.BeginStroke(stroke[0].X - half, stroke[0].Y - half);
            for (std::size_t i = 1; i < stroke.size(); ++i)
                engine.Dab(stroke[i].X - half, stroke[i].Y - half);
            for (int i = 0; i < hold; ++i)
                engine.Repeat();
            engine.EndStroke();
        }
        // A scale of 100 skips resampling entirely. A scale of 150 becomes 1.5, and negative
        // percents pass through unchanged.
        if (scale != 100) engine.SetScale(float(scale) / 100);
        // The engine's picture replaces the one RunBatch handed in, and RunBatch goes on to write
        // that.
        image.Assign(engine.Image());
    });
}

} // namespace pixmora::cli
