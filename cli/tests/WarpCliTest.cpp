// pixmora-cli warp: the same pixels as the warp engine driven directly.
#include "CliRun.h"
#include "ImageIO.h"
#include "ImageWarp.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pixmora;

namespace {

// A 48 by 36 picture with the fourth channel 230 everywhere.
TBitmap32 Photo() {
    TBitmap32 b(48, 36);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 48; ++x)
            b.SetPixel(x, y,
                       Color32(std::uint8_t(x * 5), std::uint8_t((x * y) % 256),
                               std::uint8_t(y * 7), 230));
    return b;
}

} // namespace

// Each tool runs the same stroke with its own hold count and scale; percentages on the command
// line become fractions for the engine, so --pressure 80, --feather 20 and --pinch -30 are 0.8,
// 0.2 and -0.3, and --scale -150 is -1.5.
TEST(CliWarp, StrokesAndHoldGiveTheEnginePixels) {
    QTemporaryDir dir;
    const QString in = dir.filePath("in.png"), out = dir.filePath("out.png");
    SavePngFile(in.toStdString(), Photo());
    struct Case {
        const char* tool;
        TWarpTool kind;
        int hold;
        int scale;
    } cases[] = {{"warp", TWarpTool::Warp, 0, 100},
                 {"twirl-cw", TWarpTool::TwirlCW, 3, 100},
                 {"zoom-out", TWarpTool::ZoomOut, 2, -150},
                 {"flower", TWarpTool::Flower, 1, 100}};
    for (const Case& c : cases) {
        const auto run = test::Cli({"warp",
                                    c.tool,
                                    in,
                                    "-o",
                                    out,
                                    "--size",
                                    "30",
                                    "--pressure",
                                    "80",
                                    "--feather",
                                    "20",
                                    "--pinch",
                                    "-30",
                                    "--param",
                                    "55",
                                    "--scale",
                                    QString::number(c.scale),
                                    "--stroke",
                                    "20,18,26,20,30,21",
                                    "--hold",
                                    QString::number(c.hold)});
        ASSERT_EQ(run.status, 0) << c.tool << ": " << run.err;

        TWarpEngine e;
        e.Load(*LoadPngFile(in.toStdString()));
        e.SetTool(c.kind);
        e.SetBrushSize(30);
        e.SetParam(55);
        e.Brush().SetPressure(0.8f), e.Brush().SetFeather(0.2f), e.Brush().SetPinch(-0.3f);
        e.RebuildBrush();
        // The engine gets each stroke point minus 15, half the --size of 30: 20,18 becomes 5,3,
        // 26,20 becomes 11,5, and 30,21 becomes 15,6.
        e.BeginStroke(5, 3);
        e.Dab(11, 5);
        e.Dab(15, 6);
        // --hold N is N calls to Repeat after the last dab.
        for (int i = 0; i < c.hold; ++i)
            e.Repeat();
        // Scale is set after the stroke and the holds, and the result is then read from Image().
        e.SetScale(float(c.scale) / 100);
        const TBitmap32 got = *LoadPngFile(out.toStdString());
        ASSERT_EQ(got.Width(), 48);
        // The raw bits must match the engine's image and must differ from its unwarped source, so
        // each tool moved pixels.
        EXPECT_TRUE(std::equal(got.Bits(), got.Bits() + got.PixelCount(), e.Image().Bits()))
            << c.tool;
        EXPECT_FALSE(std::equal(got.Bits(), got.Bits() + got.PixelCount(), e.Source().Bits()))
            << c.tool;
    }
}

// An unknown tool, a size above 500, a stroke with an odd count of numbers and a negative hold are
// each usage errors: status 2 with a message.
TEST(CliWarp, BadInputIsAUsageError) {
    QTemporaryDir dir;
    const QString in = dir.filePath("in.png"), out = dir.filePath("out.png");
    SavePngFile(in.toStdString(), Photo());
    const QStringList bad[] = {{"warp", "spin", in, "-o", out},
                               {"warp", "warp", in, "-o", out, "--size", "501"},
                               {"warp", "warp", in, "-o", out, "--stroke", "1,2,3"},
                               {"warp", "warp", in, "-o", out, "--hold", "-1"}};
    for (const QStringList& args : bad) {
        const auto run = test::Cli(args);
        EXPECT_EQ(run.status, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(run.err.empty());
    }
}
