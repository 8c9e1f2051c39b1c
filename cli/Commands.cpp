/*
 * Defines every image command of pixmora-cli and the table that names them. Each command builds
 * Args from its accepted flags and checks its values up front, so usage errors come before any
 * file is read. Inputs read once, such as a blend's TOP or a curves file, are also read before the
 * batch starts. The command then hands RunBatch a lambda that changes one decoded picture in
 * place; reading, writing, -j, --time and metadata all stay inside RunBatch. A tool's kParams list
 * does three jobs: it names the accepted flags, it gives each value's range and default, and
 * CommandHelp uses it to print that tool's flag lines.
 */
#include "CliSupport.h"

#include "BrushCommand.h"
#include "SelectCropCommand.h"
#include "SoftFocusCommands.h"
#include "WarpCommand.h"

#include "ApplyImage.h"
#include "BlendModes.h"
#include "BrightnessContrast.h"
#include "Cartoon.h"
#include "ColorBalance.h"
#include "ColorSpace.h"
#include "Curves.h"
#include "EffectCatalogue.h"
#include "Emboss.h"
#include "GaussianBlur.h"
#include "Gradient.h"
#include "HueSaturation.h"
#include "Levels.h"
#include "MotionBlur.h"
#include "NeighbourBlurs.h"
#include "Noise.h"
#include "PencilSketch.h"
#include "PixelOps.h"
#include "RandomSource.h"
#include "ReversalFilm.h"
#include "Sharpen.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace pixmora::cli {
int ThumbnailsCmd(const std::vector<std::string>& words);
int FrameMaskCmd(const std::vector<std::string>& words);
int JointCmd(const std::vector<std::string>& words);
int FreeCmd(const std::vector<std::string>& words);
int PatternCheckCmd(const std::vector<std::string>& words);
int PatternSheetCmd(const std::vector<std::string>& words);
int PatternCollageCmd(const std::vector<std::string>& words);
extern const char* const kDrawObjectsHelp;
int DrawObjectsCmd(const std::vector<std::string>& words);
namespace {

// "--name" help lines from a tool's declared parameters.
std::string ParamHelp(std::span<const TAdjustParam> params) {
    // Each parameter becomes one padded line. A parameter named radius with range 1 to 100 and
    // default 5 gives "  --radius           1 to 100 (default 5)". snprintf cuts any line longer
    // than the 160-byte buffer.
    std::string text;
    char line[160];
    for (const TAdjustParam& p : params) {
        std::snprintf(line, sizeof line, "  --%-16s %g to %g (default %g)\n",
                      std::string(p.name).c_str(), p.minimum, p.maximum, p.defaultValue);
        text += line;
    }
    return text;
}

std::vector<std::string> ParamNames(std::span<const TAdjustParam> params) {
    std::vector<std::string> names;
    for (const TAdjustParam& p : params)
        names.emplace_back(p.name);
    return names;
}

// Reads the flag named after the parameter, using the parameter's own default and range, so an
// out-of-range value is a usage error naming that flag.
double Param(const Args& a, const TAdjustParam& p) {
    return a.Real(std::string(p.name), p.defaultValue, p.minimum, p.maximum);
}
// The double bounds and default are converted to int by truncation toward zero, so a declared
// default of 2.9 reads as 2.
int IntParam(const Args& a, const TAdjustParam& p) {
    return a.Int(std::string(p.name), int(p.defaultValue), int(p.minimum), int(p.maximum));
}

// Keeps only letters and digits, lowered. "Soft Light", "soft-light" and "SOFTLIGHT" all become
// "softlight", which is how mode names match regardless of case, blanks and hyphens.
std::string Simplified(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        if (std::isalnum(c)) out.push_back(char(std::tolower(c)));
    return out;
}

// A mode by number (0..36) or by name in any case, blanks and hyphens ignored.
BlendMode ParseBlendMode(const std::string& text) {
    // A numeric choice needs all digits, at most two of them, and IsBlendMode must accept the
    // value. "7" can select mode 7, but "007" is too long and falls through to name matching. The
    // name search compares the simplified name of every mode with the simplified text; when
    // nothing matches, the result is a usage error.
    if (!text.empty() && std::all_of(text.begin(), text.end(), ::isdigit)) {
        int n = std::atoi(text.c_str());
        if (text.size() <= 2 && IsBlendMode(n)) return n;
    }
    for (BlendMode m = 0; m < BlendModeCount; ++m)
        if (Simplified(BlendModeName(m)) == Simplified(text)) return m;
    UsageError("unknown blend mode '" + text + "' (see pixmora-cli blend --help)");
}

// Produces one line per mode, each made of its number, right-aligned in two places, and its name.
// The blend help appends these lines after its "MODE is a number or a name:" line.
std::string BlendModeList() {
    std::string list;
    for (BlendMode m = 0; m < BlendModeCount; ++m) {
        char line[64];
        std::snprintf(line, sizeof line, "  %2d %s\n", m, BlendModeName(m));
        list += line;
    }
    return list;
}

int EffectsCmd(const std::vector<std::string>& words) {
    Args a(words, {}, {});
    if (!a.Positional().empty()) UsageError("effects takes no arguments");
    for (const std::string& name : EffectCatalogue())
        std::printf("%s\n", name.c_str());
    return 0;
}

// The first positional word is the look's name and the rest are inputs. The name must appear in
// EffectCatalogue before anything is read.
int EffectCmd(const std::vector<std::string>& words) {
    Args a(words, {"seed"}, {});
    auto pos = a.Positional();
    if (pos.empty()) UsageError("effect needs a look's NAME and an input picture");
    const std::string name = pos.front();
    pos.erase(pos.begin());
    const auto& names = EffectCatalogue();
    if (std::find(names.begin(), names.end(), name) == names.end())
        UsageError("unknown effect '" + name + "' (pixmora-cli effects lists them)");
    // Looks with random parts repeat for a given seed; without one they follow the clock.
    const TRandomSource random = a.Has("seed")
                                     ? TRandomSource(std::uint64_t(a.Int("seed", 0, 0, 2147483647)))
                                     : TRandomSource::FromClock();
    return RunBatch(a, pos,
                    [&](TBitmap32& image) { image = ApplyEffectByName(image, name, random); });
}

// Does nothing to the pixels. Reading and writing by extension in RunBatch is the whole
// conversion.
int Convert(const std::vector<std::string>& words) {
    Args a(words, {}, {});
    return RunBatch(a, a.Positional(), [](TBitmap32&) {});
}

// Takes positional MODE TOP BOTTOM. --alpha belongs to the default, alpha-aware family and
// --opacity to --opaque; mixing them is a usage error. Both values are parsed in any case, and the
// one not used keeps 255.
int Blend(const std::vector<std::string>& words) {
    Args a(words, {"alpha", "opacity"}, {"opaque"});
    const auto& pos = a.Positional();
    if (pos.size() != 3) UsageError("blend needs MODE TOP BOTTOM");
    BlendMode mode = ParseBlendMode(pos[0]);
    bool opaque = a.Has("opaque");
    if (!opaque && a.Has("opacity")) UsageError("--opacity belongs to --opaque; use --alpha");
    if (opaque && a.Has("alpha"))
        UsageError("--alpha belongs to the alpha-aware family; use --opacity");
    int alpha = a.Int("alpha", 255, 0, 255);
    int opacity = a.Int("opacity", 255, 0, 255);
    // Without -o the ".png" fallback passes, so only a given -o with an unwritable extension fails
    // here, and it fails before TOP is read.
    CheckWritableType(a.Text("output", "x.png"));
    // TOP is read once, outside the batch. BOTTOM is the only batch input, so exactly one picture
    // is written, and BOTTOM's pixels are changed in place.
    TBitmap32 top = ReadImage(pos[1]);
    return RunBatch(a, {pos[2]}, [&](TBitmap32& bottom) {
        if (opaque)
            BlendImageOpaque(bottom, top, mode, opacity);
        else
            BlendImage(bottom, top, mode, alpha);
    });
}

// All settings are parsed before the batch, so a bad value stops the command before any picture is
// read.
int LevelsCmd(const std::vector<std::string>& words) {
    Args a(words, ParamNames(TgmLevelsTool::kParams), {"auto"});
    int channel = IntParam(a, TgmLevelsTool::kChannel);
    double gamma = Param(a, TgmLevelsTool::kGamma);
    int lowIn = IntParam(a, TgmLevelsTool::kLowInput),
        highIn = IntParam(a, TgmLevelsTool::kHighInput);
    int lowOut = IntParam(a, TgmLevelsTool::kLowOutput),
        highOut = IntParam(a, TgmLevelsTool::kHighOutput);
    bool autoLevels = a.Has("auto");
    return RunBatch(a, a.Positional(), [&](TBitmap32& image) {
        TgmLevelsTool tool(image);
        // With --auto, the histogram-based adjustment comes first. After that, only the flags
        // actually given override it, which is why the lambda asks Has per flag. Without --auto,
        // every setting is applied, using defaults where flags are absent. The channel is always
        // set.
        if (autoLevels) {
            TgmGimpHistogram histogram;
            histogram.Compute(image);
            tool.AutoAdjust(histogram);
        }
        tool.SetChannel(channel);
        if (!autoLevels || a.Has("gamma")) tool.SetGamma(gamma);
        if (!autoLevels || a.Has("low-input")) tool.SetLowInput(lowIn);
        if (!autoLevels || a.Has("high-input")) tool.SetHighInput(highIn);
        if (!autoLevels || a.Has("low-output")) tool.SetLowOutput(lowOut);
        if (!autoLevels || a.Has("high-output")) tool.SetHighOutput(highOut);
        tool.Execute(image, chRGB);
    });
}

// Takes positional FILE.gcv followed by the inputs.
int CurvesCmd(const std::vector<std::string>& words) {
    Args a(words, {}, {});
    auto pos = a.Positional();
    if (pos.empty()) UsageError("curves needs FILE.gcv and an input picture");
    const std::string gcv = pos.front();
    pos.erase(pos.begin());
    {
        // A throwaway tool on a 1x1 bitmap loads the curves file once, so an unreadable file fails
        // before any picture is read. It builds its table before loading, in the same order as
        // each per-picture tool below.
        TgmCurvesTool probe{TBitmap32(1, 1)};
        probe.BuildLut(3);
        if (!probe.LoadFromFile(gcv))
            ProcessingError("cannot read the curves file '" + gcv + "'" +
                            (probe.ErrorMessage().empty() ? "" : ": " + probe.ErrorMessage()));
    }
    return RunBatch(a, pos, [&](TBitmap32& image) {
        TgmCurvesTool tool(image);
        tool.BuildLut(3);
        // The load result is not checked here because the probe above has already accepted the
        // same file.
        tool.LoadFromFile(gcv);
        tool.Execute(image, chRGB);
    });
}

int BrightnessContrastCmd(const std::vector<std::string>& words) {
    Args a(words, ParamNames(TgmBrightnessContrast::kParams), {});
    // Source and destination are the same bitmap, so the change happens in place.
    int b = IntParam(a, TgmBrightnessContrast::kBrightness);
    int c = IntParam(a, TgmBrightnessContrast::kContrast);
    return RunBatch(a, a.Positional(),
                    [&](TBitmap32& image) { TgmBrightnessContrast::Execute(image, image, b, c); });
}

int HslCmd(const std::vector<std::string>& words) {
    Args a(words, ParamNames(TgmHueSaturation::kParams), {});
    // The integer model parameter is cast straight to the tool's Model type.
    auto model = TgmHueSaturation::Model(IntParam(a, TgmHueSaturation::kModel));
    int h = IntParam(a, TgmHueSaturation::kHue), s = IntParam(a, TgmHueSaturation::kSaturation);
    int l = IntParam(a, TgmHueSaturation::kLightness);
    return RunBatch(a, a.Positional(), [&](TBitmap32& image) {
        TgmHueSaturation::Execute(image, image, model, h, s, l);
    });
}

int BalanceCmd(const std::vector<std::string>& words) {
    Args a(words, ParamNames(TgmColorBalance::kParams), {});
    int range = IntParam(a, TgmColorBalance::kTransferRange);
    int cr = IntParam(a, TgmColorBalance::kCyanRed),
        mg = IntParam(a, TgmColorBalance::kMagentaGreen);
    int yb = IntParam(a, TgmColorBalance::kYellowBlue);
    // The parameter is numeric; any nonzero value turns luminosity preservation on.
    bool preserve = IntParam(a, TgmColorBalance::kPreserveLuminosity) != 0;
    return RunBatch(a, a.Positional(), [&](TBitmap32& image) {
        TgmColorBalance balance(image);
        balance.SetTransferRange(range);
        balance.SetCyanRed(cr);
        balance.SetMagentaGreen(mg);
        balance.SetYellowBlue(yb);
        balance.SetPreserveLuminosity(preserve);
        balance.Execute(image);
    });
}

int InvertCmd(const std::vector<std::string>& words) {
    Args a(words, {}, {});
    return RunBatch(a, a.Positional(), [](TBitmap32& image) { InvertChannels(image, chRGB); });
}

int BlurCmd(const std::vector<std::string>& words) {
    Args a(words, {"radius", "horizontal-radius", "vertical-radius", "method"}, {});
    // Each radius defaults to --radius. With --radius 3 --vertical-radius 8, h is 3 and v is 8,
    // and with neither given both are 5.
    double r = a.Real("radius", 5.0, 0.0, 1000.0);
    double h = a.Real("horizontal-radius", r, 0.0, 1000.0);
    double v = a.Real("vertical-radius", r, 0.0, 1000.0);
    std::string method = a.Text("method", "iir");
    // The method is checked before the batch, so a typo fails before any picture is read.
    if (method != "iir" && method != "rle")
        UsageError("--method: '" + method + "' is not iir or rle");
    return RunBatch(a, a.Positional(), [&](TBitmap32& image) {
        TgmGimpGaussianBlur blur;
        blur.SetHorizontalRadius(h);
        blur.SetVerticalRadius(v);
        blur.SetMethod(method == "rle" ? TgmBlurMethod::RLE : TgmBlurMethod::IIR);
        blur.Apply(image);
    });
}

int GradientMapCmd(const std::vector<std::string>& words) {
    Args a(words, {"colors"}, {"reversed"});
    std::vector<TColor32> colors;
    // Colours are split at commas and each is parsed. An empty item, as in "#000000,,#FFFFFF",
    // reaches ParseColor and is refused, and fewer than two colours is a usage error.
    std::stringstream list(a.Text("colors", "#000000,#FFFFFF"));
    for (std::string item; std::getline(list, item, ',');)
        colors.push_back(ParseColor(item, "colors"));
    if (colors.size() < 2) UsageError("--colors needs at least two colours");
    bool reversed = a.Has("reversed");
    return RunBatch(a, a.Positional(), [&](TBitmap32& image) {
        TgmGradientItem gradient;
        gradient.RGBGradient().Clear();
        // Stops are spread evenly over 0 to 1: three colours sit at 0, 0.5 and 1. OR-ing in
        // 0xFF000000 makes every stop opaque, so the alpha of an #AARRGGBB colour has no effect
        // here.
        for (size_t i = 0; i < colors.size(); ++i)
            gradient.RGBGradient().AddStop(colors[i] | 0xFF000000u,
                                           double(i) / double(colors.size() - 1));
        // The length is set before RefreshColorTable so that the table is built at 256.
        gradient.SetGradientLength(256);
        gradient.RefreshColorTable();
        TgmGradientMap map(image);
        map.Execute(&image, &gradient, reversed);
    });
}

// The random source of --seed N, or one seeded from the clock.
TRandomSource SeedFrom(const Args& a) {
    if (!a.Has("seed")) return TRandomSource::FromClock();
    const std::string text = a.Text("seed");
    // Only plain digits are accepted, and at most 20 of them. A leading "-", which strtoull would
    // otherwise take and wrap, and an empty "--seed=" are both refused.
    if (text.empty() || text.size() > 20 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        UsageError("--seed: '" + text + "' is not a whole number 0 or above");
    // errno is cleared first so that ERANGE can only come from this conversion. A 20-digit value
    // above the largest unsigned long long, such as "99999999999999999999", is reported as too
    // large.
    errno = 0;
    const unsigned long long seed = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE) UsageError("--seed: '" + text + "' is too large");
    return TRandomSource(seed);
}

int PencilCmd(const std::vector<std::string>& words) {
    Args a(words, ParamNames(TPencilSketchParams::kParams), {});
    const int radius = IntParam(a, TPencilSketchParams::kRadius);
    return RunBatch(a, a.Positional(),
                    [&](TBitmap32& image) { PencilSketch(image, image, radius); });
}

int EmbossCmd(const std::vector<std::string>& words) {
    Args a(words, ParamNames(TgmEmbossFilter::kParams), {});
    // One filter object, configured once, is used for every picture of the batch.
    TgmEmbossFilter f;
    f.Channel = IntParam(a, TgmEmbossFilter::kChannel);
    f.EmbossFunction = IntParam(a, TgmEmbossFilter::kFunction);
    f.Azimuth = Param(a, TgmEmbossFilter::kAzimuth);
    f.Elevation = Param(a, TgmEmbossFilter::kElevation);
    // The depth is narrowed to 16 bits to fit the filter's field.
    f.Depth = std::int16_t(IntParam(a, TgmEmbossFilter::kDepth));
    return RunBatch(a, a.Positional(), [&](TBitmap32& image) { f.Execute(image); });
}

int NoiseCmd(const std::vector<std::string>& words) {
    // --seed is not among the tool's parameters, so it is added to the accepted value flags by
    // hand.
    std::vector<std::string> flags = ParamNames(TNoiseParams::kParams);
    flags.push_back("seed");
    Args a(words, flags, {"mono"});
    const int amount = IntParam(a, TNoiseParams::kAmount);
    const bool mono = a.Has("mono");
    const TRandomSource random = SeedFrom(a);
    return RunBatch(a, a.Positional(), [&](TBitmap32& image) {
        // --mono picks the variant that adds the same noise to red, green and blue. Both variants
        // share the one random source from SeedFrom.
        mono ? AddMonoNoise(image, amount, random) : AddNoise(image, amount, random);
    });
}

int AntialiasCmd(const std::vector<std::string>& words) {
    Args a(words, ParamNames(TAntialiasParams::kParams), {});
    const int passes = IntParam(a, TAntialiasParams::kPasses);
    return RunBatch(a, a.Positional(), [&](TBitmap32& image) { Antialias(image, passes); });
}

int SplitBlurCmd(const std::vector<std::string>& words) {
    Args a(words, ParamNames(TSplitBlurParams::kParams), {});
    const int distance = IntParam(a, TSplitBlurParams::kDistance);
    return RunBatch(a, a.Positional(), [&](TBitmap32& image) { SplitBlur(image, distance); });
}

int MotionBlurCmd(const std::vector<std::string>& words) {
    Args a(words, ParamNames(TMotionBlurParams::kParams), {});
    const int radius = IntParam(a, TMotionBlurParams::kRadius);
    const int angle = IntParam(a, TMotionBlurParams::kAngle);
    return RunBatch(a, a.Positional(),
                    [&](TBitmap32& image) { MotionBlur(image, image, radius, angle); });
}

int SharpenCmd(const std::vector<std::string>& words) {
    Args a(words, ParamNames(TSharpenParams::kParams), {});
    const int kind = IntParam(a, TSharpenParams::kKind);
    return RunBatch(a, a.Positional(), [&](TBitmap32& image) { Sharpen(image, kind); });
}

int UnsharpCmd(const std::vector<std::string>& words) {
    Args a(words, ParamNames(TUnsharpMaskParams::kParams), {});
    const int threshold = IntParam(a, TUnsharpMaskParams::kThreshold);
    const double radius = Param(a, TUnsharpMaskParams::kRadius);
    const double amount = Param(a, TUnsharpMaskParams::kAmount);
    return RunBatch(a, a.Positional(),
                    [&](TBitmap32& image) { UnsharpMask(image, threshold, radius, amount); });
}

int HighPassCmd(const std::vector<std::string>& words) {
    Args a(words, ParamNames(TgmHighPass::kParams), {});
    const double radius = Param(a, TgmHighPass::kRadius);
    return RunBatch(a, a.Positional(), [&](TBitmap32& image) {
        TgmHighPass filter;
        filter.SetRadius(radius);
        filter.Execute(&image);
    });
}

int ReversalFilmCmd(const std::vector<std::string>& words) {
    Args a(words, {}, {});
    return RunBatch(a, a.Positional(),
                    [](TBitmap32& image) { TgmRFNDFilter().Execute(image, image); });
}

int ApplyImageCmd(const std::vector<std::string>& words) {
    // The "mode" flag is not parsed as a number. When given, it goes through ParseBlendMode, so it
    // takes a name or a number as blend does. Without it, the parameter's declared default is cast
    // to a mode.
    Args a(words, ParamNames(TgmApplyImage::kParams), {"invert", "preserve-transparency"});
    const auto& pos = a.Positional();
    if (pos.size() != 2) UsageError("apply-image needs SOURCE DEST");
    TgmApplyImage t;
    t.SourceChannel = IntParam(a, TgmApplyImage::kSourceChannel);
    t.SetBlendMode(a.Has("mode") ? ParseBlendMode(a.Text("mode"))
                                 : BlendMode(TgmApplyImage::kBlendMode.defaultValue));
    t.Opacity = IntParam(a, TgmApplyImage::kOpacity);
    t.InvertSource = a.Has("invert");
    t.PreserveTransparency = a.Has("preserve-transparency");
    const int channels = IntParam(a, TgmApplyImage::kChannels);
    // As in blend, an unwritable -o fails before SOURCE is read. SOURCE is then read once, and
    // DEST is the single batch input.
    CheckWritableType(a.Text("output", "x.png"));
    const TBitmap32 source = ReadImage(pos[0]);
    return RunBatch(a, {pos[1]}, [&](TBitmap32& dest) {
        // DEST's size is known only after RunBatch decodes it, so the size match is checked inside
        // the lambda and a mismatch is a processing error, exit status 1.
        if (dest.Width() != source.Width() || dest.Height() != source.Height())
            ProcessingError("apply-image: SOURCE is " + std::to_string(source.Width()) + "x" +
                            std::to_string(source.Height()) + " but DEST is " +
                            std::to_string(dest.Width()) + "x" + std::to_string(dest.Height()) +
                            "; the pictures must be the same size");
        t.Execute(source, dest, channels);
    });
}

int CartoonCmd(const std::vector<std::string>& words) {
    Args a(words, ParamNames(TCartoonFilter::kParams), {});
    // The filter's fields are set once before the batch, and the same object handles every
    // picture.
    TCartoonFilter f;
    f.MaskRadius = Param(a, TCartoonFilter::kMaskRadius);
    f.Threshold = Param(a, TCartoonFilter::kThreshold);
    f.BlackFraction = Param(a, TCartoonFilter::kBlackFraction);
    return RunBatch(a, a.Positional(), [&](TBitmap32& image) { f.Execute(&image); });
}

// The flag lines shared by every batch command. CommandHelp appends them last.
constexpr const char* kBatch =
    "  -o OUTPUT   the output picture; with several inputs, a folder\n"
    "  -j N        work on N files at once\n"
    "  --time      print decode, process and encode times to standard error\n"
    "  --strip     leave out the photo's EXIF, XMP and colour profile\n"
    "The picture types follow the extensions (.png keeps alpha, .jpg drops it).\n"
    "Photos are read upright; JPEG and PNG outputs keep the photo's metadata.\n";

} // namespace

const std::vector<Command>& Commands() {
    // A function-local static, built on first call and returned by reference afterwards. Each
    // entry pairs a name and summary with its help text and entry point. A command that needs
    // parameter lines or should skip kBatch also needs an entry in CommandHelp.
    static const std::vector<Command> commands = {
        {"effects", "list the one-click looks, one per line", "usage: pixmora-cli effects\n",
         EffectsCmd},
        {"effect", "apply a one-click look by name",
         "usage: pixmora-cli effect NAME INPUT... -o OUTPUT\n"
         "NAME is one of the names pixmora-cli effects lists (quote names with blanks).\n"
         "  --seed N           repeatable random parts (0 to 2147483647; default: the clock)\n",
         EffectCmd},
        {"convert", "read and write a picture by extension",
         "usage: pixmora-cli convert INPUT... -o OUTPUT\n", Convert},
        {"blend", "blend TOP onto BOTTOM in a blend mode",
         "usage: pixmora-cli blend MODE TOP BOTTOM -o OUTPUT [--alpha M | --opaque --opacity O]\n"
         "  --alpha M     master alpha 0 to 255 (default 255), alpha-aware family\n"
         "  --opaque      the opaque family: colour channels only, BOTTOM keeps its alpha\n"
         "  --opacity O   0 to 255 (default 255) with --opaque\n"
         "MODE is a number or a name:\n",
         Blend},
        {"levels", "input range, gamma and output range of a channel",
         "usage: pixmora-cli levels INPUT... -o OUTPUT [flags]\n"
         "  --auto             automatic levels first\n"
         "channel: 0 value, 1 red, 2 green, 3 blue, 4 alpha\n",
         LevelsCmd},
        {"curves", "apply a curves file (.gcv)",
         "usage: pixmora-cli curves FILE.gcv INPUT... -o OUTPUT\n", CurvesCmd},
        {"brightness-contrast", "brightness and contrast",
         "usage: pixmora-cli brightness-contrast INPUT... -o OUTPUT [flags]\n",
         BrightnessContrastCmd},
        {"hsl", "hue, saturation and lightness (or value)",
         "usage: pixmora-cli hsl INPUT... -o OUTPUT [flags]\n"
         "model: 0 hue/lightness/saturation, 1 hue/saturation/value (--lightness is the value)\n",
         HslCmd},
        {"balance", "colour balance of shadows, midtones or highlights",
         "usage: pixmora-cli balance INPUT... -o OUTPUT [flags]\n"
         "range: 0 shadows, 1 midtones, 2 highlights\n",
         BalanceCmd},
        {"invert", "invert the colour channels", "usage: pixmora-cli invert INPUT... -o OUTPUT\n",
         InvertCmd},
        {"blur", "Gaussian blur",
         "usage: pixmora-cli blur INPUT... -o OUTPUT [flags]\n"
         "  --radius R              both radii, 0 to 1000 (default 5)\n"
         "  --horizontal-radius R   --vertical-radius R\n"
         "  --method iir|rle        (default iir)\n",
         BlurCmd},
        {"gradient-map", "recolour by grey level along a gradient",
         "usage: pixmora-cli gradient-map INPUT... -o OUTPUT [--colors C1,C2,...] [--reversed]\n"
         "  --colors    colours #RRGGBB from dark to light (default #000000,#FFFFFF)\n"
         "  --reversed  light to dark\n",
         GradientMapCmd},
        {"brush", "paint a retouch brush along strokes", kBrushHelp, BrushCmd},
        {"warp", "push, zoom, twirl or flower the picture along strokes", kWarpHelp, WarpCmd},
        {"select-crop", "cut to an ellipse, rectangle, rounded rectangle or lasso", kSelectCropHelp,
         SelectCropCmd},
        {"pencil", "pencil sketch", "usage: pixmora-cli pencil INPUT... -o OUTPUT [flags]\n",
         PencilCmd},
        {"emboss", "emboss or bump map",
         "usage: pixmora-cli emboss INPUT... -o OUTPUT [flags]\n"
         "channel: 0 red, 1 green, 2 blue, 3 grey; function: 0 bump map, 1 emboss\n",
         EmbossCmd},
        {"noise", "add uniform noise",
         "usage: pixmora-cli noise INPUT... -o OUTPUT [flags]\n"
         "  --mono             the same noise in red, green and blue\n"
         "  --seed N           repeatable noise (default: from the clock)\n",
         NoiseCmd},
        {"antialias", "repeated four-neighbour smoothing",
         "usage: pixmora-cli antialias INPUT... -o OUTPUT [flags]\n", AntialiasCmd},
        {"split-blur", "average of four diagonal neighbours at a distance",
         "usage: pixmora-cli split-blur INPUT... -o OUTPUT [flags]\n", SplitBlurCmd},
        {"motion-blur", "blur along a line at an angle",
         "usage: pixmora-cli motion-blur INPUT... -o OUTPUT [flags]\n"
         "angle: 0 horizontal, 90 and -90 vertical, positive angles rising to the right\n",
         MotionBlurCmd},
        {"softfocus", "sharp inside a shape, blurred around it", kSoftFocusHelp, SoftFocusCmd},
        {"filllight", "brighten the picture with a glow", kFillLightHelp, FillLightCmd},
        {"sharpen", "sharpen with a 3x3 kernel",
         "usage: pixmora-cli sharpen INPUT... -o OUTPUT [flags]\n"
         "kind: 0 soft (28 centre, /16), 1 strong (6 centre, /2)\n",
         SharpenCmd},
        {"unsharp", "unsharp mask", "usage: pixmora-cli unsharp INPUT... -o OUTPUT [flags]\n",
         UnsharpCmd},
        {"high-pass", "grey relief of the fine detail",
         "usage: pixmora-cli high-pass INPUT... -o OUTPUT [flags]\n", HighPassCmd},
        {"reversal-film", "cross-processed slide film look",
         "usage: pixmora-cli reversal-film INPUT... -o OUTPUT\n", ReversalFilmCmd},
        {"apply-image", "blend a channel of SOURCE onto DEST",
         "usage: pixmora-cli apply-image SOURCE DEST -o OUTPUT [flags]\n"
         "  --invert                  invert the source colours first\n"
         "  --preserve-transparency   never change the alpha of DEST\n"
         "source-channel: 0 composite, 1 red, 2 green, 3 blue, 4 alpha\n"
         "mode: a blend mode number or name (see pixmora-cli blend --help)\n"
         "channels: flags 1 red, 2 green, 4 blue, 8 grey\n",
         ApplyImageCmd},
        {"cartoon", "ink lines where the picture is darker than its surroundings",
         "usage: pixmora-cli cartoon INPUT... -o OUTPUT [flags]\n", CartoonCmd},
        {"thumbnails", "thumbnails as the collage's photo list reads them",
         "usage: pixmora-cli thumbnails PHOTO... --size N -o DIR [--time]\n"
         "  --size N   the square the pictures fit in, 1 to 4096 (default 100)\n"
         "  -o DIR     where NAME.png goes for each photo\n"
         "  --time     print the reading time, two threads\n",
         ThumbnailsCmd},
        {"frame-mask", "the pattern collage's frame from a frame of the pack",
         "usage: pixmora-cli frame-mask --frame N --columns C --rows R -o FILE\n"
         "  --frame N    frame number, from 1 (default 1)\n"
         "  --columns C  edge pieces along the top, at least 2 (default 10)\n"
         "  --rows R     edge pieces down the sides, at least 2 (default 10)\n"
         "Prints the size and the inner rectangle.\n",
         FrameMaskCmd},
        {"joint", "join photos side by side or one above the other",
         "usage: pixmora-cli joint PHOTO... -o OUTPUT [flags]\n"
         "  --horizontal   side by side at one height (default: one above the other)\n"
         "  --border N     border between and around the photos, 0 to 100 (default 10)\n"
         "  --color C      border colour #RRGGBB or #AARRGGBB (default white)\n"
         "  --width W      canvas width, or --height H: the photos are scaled to fit\n"
         "  --time         print the times to standard error\n"
         "Sizes are limited to 30000 pixels a side and 100 megapixels; the size made is printed.\n",
         JointCmd},
        {"free", "scatter photos on a canvas, framed, turned and shadowed",
         "usage: pixmora-cli free PHOTO... -o OUTPUT [flags]\n"
         "  --canvas WxH               canvas size, sides 50 to 10000 (default 1280x1024)\n"
         "  --background COLOR|FILE    colour #RRGGBB or a picture that covers the canvas\n"
         "  --size N                   longer side of every photo (default: fitted)\n"
         "  --frame none|standard|instant   (default standard)\n"
         "  --no-shadow                no drop shadows\n"
         "  --seed N                   the same layout for the same number\n"
         "  --time                     print the times to standard error\n",
         FreeCmd},
        {"pattern-check", "check pattern files (.ppdf) and count their shapes",
         "usage: pixmora-cli pattern-check FILE...\n"
         "Prints the design size and the shapes of each kind, or why a file is refused\n"
         "(exit status 1 when any is).\n",
         PatternCheckCmd},
        {"pattern-sheet", "every pattern of the pack on one sheet",
         "usage: pixmora-cli pattern-sheet -o FILE [--rounded] [--shadow] [--cell N] [--columns "
         "N]\n"
         "  --rounded, --shadow  render the cells as the collage does, with these switches\n"
         "                       (default: the flat outlines in their colours)\n"
         "  --cell N             cell size, 40 to 1000 (default 160)\n"
         "  --columns N          cells a row (default 12); patterns in pack order\n",
         PatternSheetCmd},
        {"pattern-collage", "photos in the shapes of a pattern, inside a frame",
         "usage: pixmora-cli pattern-collage PATTERN PHOTO... -o OUTPUT [flags]\n"
         "  PATTERN              a .ppdf file or the number of a pattern of the pack\n"
         "  --canvas WxH         requested canvas size (default 1024x768); the frame rounds\n"
         "                       it up to whole pieces, at most 5000 pixels a side\n"
         "  --frame N            frame of the pack, from 1 (default 1)\n"
         "  --texture FILE       tiled background picture, or --color C (default white)\n"
         "  --rounded            rounded corners\n"
         "  --shadow             a soft shadow along the inner edge of each shape\n"
         "  --time               print the times and the peak memory to standard error\n",
         PatternCollageCmd},
        {"draw-objects",
         "draw lines, shapes, stars, arcs and pictures from a text file over a picture",
         kDrawObjectsHelp, DrawObjectsCmd},
    };
    return commands;
}

// Assembles the full help of one command. Non-batch commands get their text unchanged. Batch
// commands get their extra lines added: the mode list for blend, or the tool's parameter lines
// from ParamHelp. kBatch always comes last. A new batch command with declared parameters prints
// them only if it gets a line here.
std::string CommandHelp(const Command& c) {
    std::string help = c.help;
    std::string name = c.name;
    // Not batch commands: no batch flags in their help.
    if (name == "thumbnails" || name == "frame-mask" || name == "joint" || name == "free")
        return help;
    if (name == "pattern-check" || name == "pattern-sheet" || name == "pattern-collage")
        return help;
    if (name == "draw-objects") return help;
    if (name == "blend") help += BlendModeList();
    if (name == "levels") help += ParamHelp(TgmLevelsTool::kParams);
    if (name == "hsl") help += ParamHelp(TgmHueSaturation::kParams);
    if (name == "balance") help += ParamHelp(TgmColorBalance::kParams);
    if (name == "brightness-contrast") help += ParamHelp(TgmBrightnessContrast::kParams);
    if (name == "pencil") help += ParamHelp(TPencilSketchParams::kParams);
    if (name == "emboss") help += ParamHelp(TgmEmbossFilter::kParams);
    if (name == "noise") help += ParamHelp(TNoiseParams::kParams);
    if (name == "antialias") help += ParamHelp(TAntialiasParams::kParams);
    if (name == "split-blur") help += ParamHelp(TSplitBlurParams::kParams);
    if (name == "motion-blur") help += ParamHelp(TMotionBlurParams::kParams);
    if (name == "sharpen") help += ParamHelp(TSharpenParams::kParams);
    if (name == "unsharp") help += ParamHelp(TUnsharpMaskParams::kParams);
    if (name == "high-pass") help += ParamHelp(TgmHighPass::kParams);
    if (name == "apply-image") help += ParamHelp(TgmApplyImage::kParams);
    if (name == "cartoon") help += ParamHelp(TCartoonFilter::kParams);
    return help + kBatch;
}

} // namespace pixmora::cli
