// pixmora-cli brush: the same pixels as the brushes driven directly.
#include "CliRun.h"
#include "EffectBrush.h"
#include "ImageIO.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace pixmora;

namespace {

// Returns the process exit status, which is -1 if the program did not exit normally. It fills in
// stderr only when a string is supplied.
int RunCli(const QStringList& args, std::string* err = nullptr) {
    const auto run = pixmora::test::Cli(args);
    if (err) *err = run.err;
    return run.status;
}

// Builds a 48 x 36 picture where every channel varies and alpha is 200. Green is (x*y)%256, so for
// example at (47,35) it wraps 1645 down to 109.
TBitmap32 Photo() {
    TBitmap32 b(48, 36);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 48; ++x)
            b.SetPixel(x, y,
                       Color32(std::uint8_t(x * 5), std::uint8_t((x * y) % 256),
                               std::uint8_t(y * 7), 200));
    return b;
}

// Replays a stroke as the mouse would: press at the first point, move through the rest, then
// release. The list must not be empty, because its first element is read without a check.
void Stroke(TEffectBrush& b, std::initializer_list<TPoint> points) {
    const TPoint* p = points.begin();
    b.MouseDown(p->X, p->Y);
    for (++p; p != points.end(); ++p)
        b.MouseMove(p->X, p->Y);
    b.MouseUp();
}

TEST(CliBrush, StrokesGiveTheBrushPixels) {
    QTemporaryDir dir;
    const QString in = dir.filePath("in.png");
    SavePngFile(in.toStdString(), Photo());
    // size and feather are the values the command is expected to use for each kind. Flags set them
    // where given; otherwise the kind's defaults apply, for example 30 and 10 for focus.
    struct Case {
        const char* kind;
        QStringList flags;
        std::function<std::unique_ptr<TEffectBrush>(TBitmap32*)> make;
        int size, feather;
    } cases[] = {
        {"focus", {}, [](TBitmap32* t) { return std::make_unique<TBlurEffectBrush>(t); }, 30, 10},
        {"mosaic",
         {"--size", "12", "--feather", "0"},
         [](TBitmap32* t) { return std::make_unique<TMosaicEffectBrush>(t); },
         12,
         0},
        {"scrawl",
         {"--color", "#FF8000"},
         [](TBitmap32* t) {
             auto b = std::make_unique<TScrawlEffectBrush>(t);
             // This is #FF8000 from the --color flag with full alpha added, which is the form the
             // command is expected to pass to the brush.
             b->SetColor(0xFFFF8000u);
             return b;
         },
         10,
         4},
        {"polish",
         {"--pressure", "12"},
         [](TBitmap32* t) { return std::make_unique<TSkinPolishEffectBrush>(t, 12); },
         10,
         4},
        {"whiten",
         {"--color", "#766452"},
         [](TBitmap32* t) { return std::make_unique<TSkinWhiteningEffectBrush>(t, 0xFF766452u); },
         20,
         4},
    };
    for (const Case& c : cases) {
        const QString out = dir.filePath(QString("%1.png").arg(c.kind));
        std::string err;
        // The command receives a paint stroke and then an erase stroke. The same points are
        // replayed below in the same order, so both pictures see identical brush input.
        ASSERT_EQ(RunCli(QStringList{"brush", c.kind, in, "-o", out, "--stroke", "5,5,30,20,40,30",
                                     "--erase", "20,10,25,25"} +
                             c.flags,
                         &err),
                  0)
            << err;
        // The expected picture is made opaque before painting because the command's output is
        // compared against it. The photo's alpha of 200 makes a missing alpha step show up in the
        // comparison.
        TBitmap32 expected = Photo();
        for (std::size_t i = 0; i < expected.PixelCount(); ++i)
            expected.Bits()[i] |= 0xFF000000u;
        auto brush = c.make(&expected);
        brush->SetBrushSize(c.size);
        brush->SetFeather(c.feather);
        Stroke(*brush, {{5, 5}, {30, 20}, {40, 30}});
        // The erase stroke runs after the paint stroke, matching the order of --stroke and --erase
        // on the command line.
        brush->SetBrushMode(kBrushErase);
        Stroke(*brush, {{20, 10}, {25, 25}});
        auto got = LoadPngFile(out.toStdString());
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, expected) << c.kind;
    }
}

TEST(CliBrush, BadStrokesAndBrushesAreUsageErrors) {
    QTemporaryDir dir;
    const QString in = dir.filePath("in.png");
    SavePngFile(in.toStdString(), Photo());
    const QString out = dir.filePath("o.png");
    std::string err;
    // Every bad input here is a usage error with status 2. "1,2,3" has an odd count of numbers, so
    // it cannot form x,y pairs. "1,x" is not a number, and a size of 101 is outside the brush size
    // range.
    EXPECT_EQ(RunCli({"brush", "sparkle", in, "-o", out}, &err), 2);
    EXPECT_NE(err.find("unknown brush"), std::string::npos);
    EXPECT_EQ(RunCli({"brush", "focus", in, "-o", out, "--stroke", "1,2,3"}, &err), 2);
    EXPECT_NE(err.find("pairs"), std::string::npos);
    EXPECT_EQ(RunCli({"brush", "focus", in, "-o", out, "--stroke", "1,x"}, &err), 2);
    EXPECT_EQ(RunCli({"brush", "focus", in, "-o", out, "--size", "101"}, &err), 2);
    // A stroke far outside the picture is fine.
    EXPECT_EQ(RunCli({"brush", "mosaic", in, "-o", out, "--stroke", "-30000,-30000,30000,5"}, &err),
              0)
        << err;
}

} // namespace
