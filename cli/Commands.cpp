#include "CliSupport.h"

#include "BrushCommand.h"

#include "BlendModes.h"
#include "BrightnessContrast.h"
#include "ColorBalance.h"
#include "ColorSpace.h"
#include "Curves.h"
#include "EffectCatalogue.h"
#include "GaussianBlur.h"
#include "Gradient.h"
#include "HueSaturation.h"
#include "Levels.h"
#include "PixelOps.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace pixmora::cli {
namespace {

// "--name" help lines from a tool's declared parameters.
std::string ParamHelp(std::span<const TAdjustParam> params) {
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

double Param(const Args& a, const TAdjustParam& p) {
    return a.Real(std::string(p.name), p.defaultValue, p.minimum, p.maximum);
}
int IntParam(const Args& a, const TAdjustParam& p) {
    return a.Int(std::string(p.name), int(p.defaultValue), int(p.minimum), int(p.maximum));
}

std::string Simplified(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        if (std::isalnum(c)) out.push_back(char(std::tolower(c)));
    return out;
}

// A mode by number (0..36) or by name in any case, blanks and hyphens ignored.
BlendMode ParseBlendMode(const std::string& text) {
    if (!text.empty() && std::all_of(text.begin(), text.end(), ::isdigit)) {
        int n = std::atoi(text.c_str());
        if (text.size() <= 2 && IsBlendMode(n)) return n;
    }
    for (BlendMode m = 0; m < BlendModeCount; ++m)
        if (Simplified(BlendModeName(m)) == Simplified(text)) return m;
    UsageError("unknown blend mode '" + text + "' (see pixmora-cli blend --help)");
}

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

int EffectCmd(const std::vector<std::string>& words) {
    Args a(words, {}, {});
    auto pos = a.Positional();
    if (pos.empty()) UsageError("effect needs a look's NAME and an input picture");
    const std::string name = pos.front();
    pos.erase(pos.begin());
    const auto& names = EffectCatalogue();
    if (std::find(names.begin(), names.end(), name) == names.end())
        UsageError("unknown effect '" + name + "' (pixmora-cli effects lists them)");
    return RunBatch(a, pos, [&](TBitmap32& image) { image = ApplyEffectByName(image, name); });
}

int Convert(const std::vector<std::string>& words) {
    Args a(words, {}, {});
    return RunBatch(a, a.Positional(), [](TBitmap32&) {});
}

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
    CheckWritableType(a.Text("output", "x.png"));
    TBitmap32 top = ReadImage(pos[1]);
    return RunBatch(a, {pos[2]}, [&](TBitmap32& bottom) {
        if (opaque)
            BlendImageOpaque(bottom, top, mode, opacity);
        else
            BlendImage(bottom, top, mode, alpha);
    });
}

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
        tool.Execute(image, 3);
    });
}

int CurvesCmd(const std::vector<std::string>& words) {
    Args a(words, {}, {});
    auto pos = a.Positional();
    if (pos.empty()) UsageError("curves needs FILE.gcv and an input picture");
    const std::string gcv = pos.front();
    pos.erase(pos.begin());
    {
        TgmCurvesTool probe{TBitmap32(1, 1)};
        probe.BuildLut(3);
        if (!probe.LoadFromFile(gcv))
            ProcessingError("cannot read the curves file '" + gcv + "'" +
                            (probe.ErrorMessage().empty() ? "" : ": " + probe.ErrorMessage()));
    }
    return RunBatch(a, pos, [&](TBitmap32& image) {
        TgmCurvesTool tool(image);
        tool.BuildLut(3);
        tool.LoadFromFile(gcv);
        tool.Execute(image, 3);
    });
}

int BrightnessContrastCmd(const std::vector<std::string>& words) {
    Args a(words, ParamNames(TgmBrightnessContrast::kParams), {});
    int b = IntParam(a, TgmBrightnessContrast::kBrightness);
    int c = IntParam(a, TgmBrightnessContrast::kContrast);
    return RunBatch(a, a.Positional(),
                    [&](TBitmap32& image) { TgmBrightnessContrast::Execute(image, image, b, c); });
}

int HslCmd(const std::vector<std::string>& words) {
    Args a(words, ParamNames(TgmHueSaturation::kParams), {});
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
    return RunBatch(a, a.Positional(), [](TBitmap32& image) { InvertChannels(image, csRGB); });
}

int BlurCmd(const std::vector<std::string>& words) {
    Args a(words, {"radius", "horizontal-radius", "vertical-radius", "method"}, {});
    double r = a.Real("radius", 5.0, 0.0, 1000.0);
    double h = a.Real("horizontal-radius", r, 0.0, 1000.0);
    double v = a.Real("vertical-radius", r, 0.0, 1000.0);
    std::string method = a.Text("method", "iir");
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
    std::stringstream list(a.Text("colors", "#000000,#FFFFFF"));
    for (std::string item; std::getline(list, item, ',');)
        colors.push_back(ParseColor(item, "colors"));
    if (colors.size() < 2) UsageError("--colors needs at least two colours");
    bool reversed = a.Has("reversed");
    return RunBatch(a, a.Positional(), [&](TBitmap32& image) {
        TgmGradientItem gradient;
        gradient.RGBGradient().Clear();
        for (size_t i = 0; i < colors.size(); ++i)
            gradient.RGBGradient().AddStop(colors[i] | 0xFF000000u,
                                           double(i) / double(colors.size() - 1));
        gradient.SetGradientLength(256);
        gradient.RefreshColorTable();
        TgmGradientMap map(image);
        map.Execute(&image, &gradient, reversed);
    });
}

constexpr const char* kBatch =
    "  -o OUTPUT   the output picture; with several inputs, a folder\n"
    "  -j N        work on N files at once\n"
    "  --time      print decode, process and encode times to standard error\n"
    "The picture types follow the extensions (.png keeps alpha, .jpg drops it).\n";

} // namespace

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"effects", "list the one-click looks, one per line", "usage: pixmora-cli effects\n",
         EffectsCmd},
        {"effect", "apply a one-click look by name",
         "usage: pixmora-cli effect NAME INPUT... -o OUTPUT\n"
         "NAME is one of the names pixmora-cli effects lists (quote names with blanks).\n",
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
    };
    return commands;
}

std::string CommandHelp(const Command& c) {
    std::string help = c.help;
    std::string name = c.name;
    if (name == "blend") help += BlendModeList();
    if (name == "levels") help += ParamHelp(TgmLevelsTool::kParams);
    if (name == "hsl") help += ParamHelp(TgmHueSaturation::kParams);
    if (name == "balance") help += ParamHelp(TgmColorBalance::kParams);
    if (name == "brightness-contrast") help += ParamHelp(TgmBrightnessContrast::kParams);
    return help + kBatch;
}

} // namespace pixmora::cli
