// pixmora-cli softfocus and filllight: the same pixels as the routines called directly.
#include "BackgroundBlur.h"
#include "CliRun.h"
#include "ImageIO.h"
#include "LassoPoints.h"
#include "PixelOps.h"
#include "Selection.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pixmora;

namespace {

// A 60 by 45 picture whose fourth channel runs from 200 to 249 with x.
TBitmap32 Photo() {
    TBitmap32 b(60, 45);
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 60; ++x)
            b.SetPixel(x, y,
                       Color32(std::uint8_t(x * 4), std::uint8_t((x * y) % 256),
                               std::uint8_t(y * 5), std::uint8_t(200 + x % 50)));
    return b;
}

// Drives TBackgroundBlur as softfocus should: type, blur radius, feather, shape and source, then
// Render into out with the focus rectangle's four edges.
TBitmap32 Focused(int type, double radius, double feather, int shape, TRect r) {
    TBackgroundBlur blur;
    blur.SetBlurType(type);
    blur.SetBlurRadius(radius);
    blur.SetFeatherRadius(feather);
    blur.SetFocusShape(shape);
    blur.SetSource(Photo());
    TBitmap32 out;
    blur.Render(out, r.Left, r.Top, r.Right, r.Bottom);
    return out;
}

// dir is declared before in and out, so it exists when their paths are built; the constructor
// writes the input picture.
struct Files {
    QTemporaryDir dir;
    QString in = dir.filePath("in.png"), out = dir.filePath("out.png");
    Files() { SavePngFile(in.toStdString(), Photo()); }
    // Reads back the output of the last CLI run.
    TBitmap32 Result() const { return *LoadPngFile(out.toStdString()); }
};

} // namespace

// Flags map to Focused's arguments: --type gaussian is 2 and --shape rectangle is 0, numbers are
// taken as given, and omitted flags give type 1, radius 5, feather 5 and shape 1.
TEST(CliSoftFocus, GivesTheBackgroundBlurPixels) {
    Files f;
    struct Case {
        QStringList flags;
        int type;
        double radius, feather;
        int shape;
        TRect rect;
    } cases[] = {
        {{}, 1, 5, 5, 1, {20, 15, 40, 30}}, // the middle third, every default
        {{"--type", "gaussian", "--shape", "rectangle", "--radius", "3.5", "--feather", "2.5",
          "--rect", "5,6,50,40"},
         2,
         3.5,
         2.5,
         0,
         {5, 6, 50, 40}},
        {{"--type", "3", "--shape", "1", "--rect", "0,0,30,45", "--time"},
         3,
         5,
         5,
         1,
         {0, 0, 30, 45}},
    };
    // With no --rect the focus is the middle third: 60/3 = 20 to 40 across and 45/3 = 15 to 30
    // down.
    for (const Case& c : cases) {
        const auto run = test::Cli(QStringList{"softfocus", f.in, "-o", f.out} + c.flags);
        ASSERT_EQ(run.status, 0) << c.flags.join(' ').toStdString() << ": " << run.err;
        EXPECT_TRUE(f.Result() == Focused(c.type, c.radius, c.feather, c.shape, c.rect))
            << c.flags.join(' ').toStdString();
    }
}

TEST(CliSoftFocus, TimePrintsTheSteps) {
    Files f;
    const auto run = test::Cli({"softfocus", f.in, "-o", f.out, "--time"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The timing may go to either stream, so both are searched for a milliseconds figure.
    EXPECT_NE((run.out + run.err).find("ms"), std::string::npos);
}

TEST(CliFillLight, GivesTheGlowPixels) {
    Files f;
    // Intensity 0 must leave the photo untouched, so LightenGlow is not called for it; 1 and 100
    // are the ends of the accepted range.
    for (int intensity : {0, 1, 60, 100}) {
        const auto run =
            test::Cli({"filllight", f.in, "-o", f.out, "--intensity", QString::number(intensity)});
        ASSERT_EQ(run.status, 0) << run.err;
        TBitmap32 want = Photo();
        if (intensity > 0) LightenGlow(want, intensity);
        EXPECT_TRUE(f.Result() == want) << intensity;
    }
}

// glow is the whole photo lightened at 70; inside combines photo and glow through a mask with
// CommitSelection, which is what filllight with --select must produce.
TEST(CliFillLight, OnlyInsideTheSelection) {
    Files f;
    const TBitmap32 photo = Photo();
    TBitmap32 glow = photo;
    LightenGlow(glow, 70);
    const auto inside = [&](const TBitmap32& mask) {
        TBitmap32 want;
        CommitSelection(want, photo, glow, mask);
        return want;
    };
    // One 60 by 45 mask is redrawn for each shape; the ellipse without --rect uses the middle
    // third, 20,15 to 40,30.
    TBitmap32 mask(60, 45);
    struct Case {
        QStringList flags;
        TShapeKind kind;
        TRect rect;
    } shapes[] = {
        {{"--select", "ellipse"}, TShapeKind::Ellipse, {20, 15, 40, 30}},
        {{"--select", "rectangle", "--rect", "5,5,50,30"}, TShapeKind::Rectangle, {5, 5, 50, 30}},
        {{"--select", "roundrect", "--rect", "0,0,60,45"}, TShapeKind::RoundRect, {0, 0, 60, 45}},
    };
    for (const Case& c : shapes) {
        const auto run =
            test::Cli(QStringList{"filllight", f.in, "-o", f.out, "--intensity", "70"} + c.flags);
        ASSERT_EQ(run.status, 0) << run.err;
        DrawShapeMask(mask, c.kind, c.rect);
        EXPECT_TRUE(f.Result() == inside(mask)) << c.flags.join(' ').toStdString();
    }
    // A bow tie: the outline crosses itself and both loops are inside.
    const auto run = test::Cli({"filllight", f.in, "-o", f.out, "--intensity", "70", "--select",
                                "lasso", "--points", "5,5,50,40,50,5,5,40"});
    ASSERT_EQ(run.status, 0) << run.err;
    TLassoPoints lasso;
    for (const TPoint p : {TPoint{5, 5}, {50, 40}, {50, 5}, {5, 40}})
        lasso.Append(p, true);
    // The lasso is rebuilt from the same four points, each appended with true, and drawn into the
    // mask the CLI result is compared through.
    lasso.DrawMask(mask);
    EXPECT_TRUE(f.Result() == inside(mask));
    // The result must differ from the whole-picture glow, so the selection limits the change.
    EXPECT_FALSE(f.Result() == glow);
}

// Status 1 is for unreadable inputs and rectangles or points past the picture, such as 61 > 60, -1
// or 70; status 2 is for bad words or numbers, reversed rectangles, a missing --intensity, --rect
// without --select, and lassos with no points, two points or all points equal.
TEST(CliSoftFocus, BadInputGivesOneLineAndAnError) {
    Files f;
    const QString missing = f.dir.filePath("missing.png"), junk = f.dir.filePath("junk.png");
    {
        QFile j(junk);
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.write("not a picture");
    }
    const struct {
        QStringList args;
        int status;
    } bad[] = {
        {{"softfocus", missing, "-o", f.out}, 1},
        {{"softfocus", junk, "-o", f.out}, 1},
        {{"softfocus", f.in, "-o", f.out, "--shape", "star"}, 2},
        {{"softfocus", f.in, "-o", f.out, "--shape", "3"}, 2},
        {{"softfocus", f.in, "-o", f.out, "--type", "0"}, 2},
        {{"softfocus", f.in, "-o", f.out, "--radius", "0.5"}, 2},
        {{"softfocus", f.in, "-o", f.out, "--feather", "abc"}, 2},
        {{"softfocus", f.in, "-o", f.out, "--rect", "1,2,3"}, 2},
        {{"softfocus", f.in, "-o", f.out, "--rect", "1,2,3,4,5,6"}, 2},
        {{"softfocus", f.in, "-o", f.out, "--rect", "30,10,20,40"}, 2},
        {{"softfocus", f.in, "-o", f.out, "--rect", "10,10,61,40"}, 1},
        {{"softfocus", f.in, "-o", f.out, "--rect", "-1,10,20,40"}, 1},
        {{"filllight", f.in, "-o", f.out}, 2},
        {{"filllight", f.in, "-o", f.out, "--intensity", "101"}, 2},
        {{"filllight", junk, "-o", f.out, "--intensity", "50"}, 1},
        {{"filllight", f.in, "-o", f.out, "--intensity", "50", "--select", "star"}, 2},
        {{"filllight", f.in, "-o", f.out, "--intensity", "50", "--rect", "1,1,9,9"}, 2},
        {{"filllight", f.in, "-o", f.out, "--intensity", "50", "--select", "lasso"}, 2},
        {{"filllight", f.in, "-o", f.out, "--intensity", "5", "--select", "lasso", "--points",
          "1,1,9,9"},
         2},
        {{"filllight", f.in, "-o", f.out, "--intensity", "5", "--select", "lasso", "--points",
          "3,3,3,3,3,3"},
         2},
        {{"filllight", f.in, "-o", f.out, "--intensity", "5", "--select", "lasso", "--points",
          "1,1,9,9,70,3"},
         1},
        {{"filllight", f.in, "-o", f.out, "--intensity", "5", "--select", "ellipse", "--rect",
          "9,9,4,20"},
         2},
    };
    for (const auto& c : bad) {
        const auto run = test::Cli(c.args);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(run.status, c.status) << what;
        // Each failure must print exactly one line on stderr.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << what << ": " << run.err;
    }
    // No bad run leaves an output behind.
    EXPECT_FALSE(QFile::exists(f.out));
}
