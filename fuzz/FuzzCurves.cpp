// Fuzz target: the curves file (.gcv) reader, then what the curves dialog does with a
// loaded file: recompute each channel, build the tables and apply them.
#include "Curves.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pixmora;
    const TBitmap32 picture(4, 3, 0xFF336699u);
    TgmCurvesTool tool(picture);
    tool.BuildLut(3);
    if (!tool.LoadFromMemory({data, size})) return 0;
    TBitmap32 out;
    tool.Execute(out, chRGB);
    for (int channel = 0; channel < TgmCurves::kChannels; ++channel) {
        tool.SetChannel(channel);
        tool.Curves().CalculateCurve(channel);
    }
    tool.Execute(out, chRGB);
    return 0;
}
