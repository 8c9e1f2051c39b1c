// The filter commands of pixmora-cli: each runs and equals the library call, holds its
// values to their ranges, and leaves no file behind on failure.
#include "ApplyImage.h"
#include "Cartoon.h"
#include "CliRun.h"
#include "Emboss.h"
#include "ImageIO.h"
#include "MotionBlur.h"
#include "NeighbourBlurs.h"
#include "Noise.h"
#include "PencilSketch.h"
#include "ReversalFilm.h"
#include "Sharpen.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace pixmora;
namespace fs = std::filesystem;

namespace {

using pixmora::test::Cli;

// Channels ramp from 0 to 255 across the width and height, so w and h must each be above 1; the
// fourth channel drops to 120 where x + y is a multiple of 3.
TBitmap32 Photo(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       Color32(x * 255 / (w - 1), y * 255 / (h - 1), (x * y) & 255,
                               (x + y) % 3 ? 255 : 120));
    return b;
}

// Each test gets a fresh temporary directory; photo_ is built during construction, before SetUp
// writes it as in.png, so every command reads the same 24 by 18 picture the expected results start
// from.
class FilterCli : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        in_ = Path("in.png");
        SavePngFile(in_.toStdString(), photo_);
    }
    QString Path(const char* name) const { return dir_.filePath(name); }
    // Returns an empty bitmap when the file is missing or unreadable, so a comparison fails
    // instead of dereferencing nothing.
    TBitmap32 Load(const char* name) const {
        auto b = LoadPngFile(Path(name).toStdString());
        return b ? *b : TBitmap32();
    }

    QTemporaryDir dir_;
    TBitmap32 photo_ = Photo(24, 18);
    QString in_;
};

// Each case pairs a command line with the library call it must match and one out-of-range option
// that must be refused.
TEST_F(FilterCli, EveryCommandGivesTheLibraryResultAndRefusesABadValue) {
    struct Case {
        QStringList run;
        std::function<void(TBitmap32&)> expected;
        QStringList bad;
    };
    const Case cases[] = {
        {{"pencil", "--radius", "4"},
         [](TBitmap32& b) { PencilSketch(b, b, 4); },
         {"--radius", "21"}},
        {{"emboss", "--channel", "3", "--function", "0", "--azimuth", "120", "--depth", "7"},
         [](TBitmap32& b) {
             TgmEmbossFilter f;
             f.Channel = 3;
             f.EmbossFunction = 0;
             f.Azimuth = 120;
             f.Depth = 7;
             f.Execute(b);
         },
         {"--depth", "0"}},
        {{"noise", "--amount", "60", "--seed", "77"},
         [](TBitmap32& b) { AddNoise(b, 60, TRandomSource(77)); },
         {"--amount", "-1"}},
        {{"noise", "--amount", "60", "--seed", "77", "--mono"},
         [](TBitmap32& b) { AddMonoNoise(b, 60, TRandomSource(77)); },
         {"--seed", "x1"}},
        {{"antialias", "--passes", "5"},
         [](TBitmap32& b) { Antialias(b, 5); },
         {"--passes", "401"}},
        {{"split-blur", "--distance", "3"},
         [](TBitmap32& b) { SplitBlur(b, 3); },
         {"--distance", "-2"}},
        {{"motion-blur", "--radius", "6", "--angle", "-30"},
         [](TBitmap32& b) { MotionBlur(b, b, 6, -30); },
         {"--angle", "91"}},
        {{"sharpen", "--kind", "1"}, [](TBitmap32& b) { Sharpen(b, 1); }, {"--kind", "2"}},
        {{"unsharp", "--threshold", "3", "--radius", "2.5", "--amount", "1.5"},
         [](TBitmap32& b) { UnsharpMask(b, 3, 2.5, 1.5); },
         {"--amount", "6"}},
        {{"high-pass", "--radius", "3"},
         [](TBitmap32& b) {
             TgmHighPass h;
             h.SetRadius(3);
             h.Execute(&b);
         },
         {"--radius", "0"}},
        {{"reversal-film"}, [](TBitmap32& b) { TgmRFNDFilter().Execute(b, b); }, {"--radius", "1"}},
        {{"cartoon", "--mask-radius", "4", "--black-fraction", "0.3"},
         [](TBitmap32& b) {
             TCartoonFilter f;
             f.MaskRadius = 4;
             f.BlackFraction = 0.3;
             f.Execute(&b);
         },
         {"--threshold", "1.5"}},
    };
    for (const Case& c : cases) {
        const std::string name = c.run.front().toStdString();
        // c is const, so its list is copied before the input and output paths are appended.
        pixmora::test::CliRun r = Cli(QStringList(c.run) << in_ << "-o" << Path("out.png"));
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        TBitmap32 expected = photo_;
        c.expected(expected);
        // Whole-bitmap equality: every pixel of the CLI output must match the direct call on a
        // copy of photo_.
        EXPECT_TRUE(Load("out.png") == expected) << name;
        // Removing the output keeps a later command that writes nothing from passing on this one's
        // file.
        fs::remove(Path("out.png").toStdString());

        // The bad run keeps only the command name and the bad option, so the refusal comes from
        // that option alone: status 2, a message, and no bad.png.
        pixmora::test::CliRun bad =
            Cli(QStringList{c.run.front()} << c.bad << in_ << "-o" << Path("bad.png"));
        EXPECT_EQ(bad.status, 2) << name << " " << c.bad.join(' ').toStdString();
        EXPECT_FALSE(bad.err.empty()) << name;
        EXPECT_FALSE(fs::exists(Path("bad.png").toStdString())) << name;
    }
}

// XOR with 0x00FFFFFF flips the low 24 bits of each pixel and keeps the top byte, so dest differs
// from the source at every pixel.
TEST_F(FilterCli, ApplyImageBlendsAndRefusesMismatchedSizes) {
    const QString dest = Path("dest.png");
    TBitmap32 destImage = Photo(24, 18);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 24; ++x)
            destImage.SetPixel(x, y, destImage.Pixel(x, y) ^ 0x00FFFFFFu);
    SavePngFile(dest.toStdString(), destImage);
    pixmora::test::CliRun r = Cli({"apply-image", in_, dest, "-o", Path("out.png"), "--mode",
                                   "screen", "--source-channel", "2", "--opacity", "180"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The library run mirrors the flags: --mode screen is blend mode 2, --source-channel and
    // --opacity set the matching fields, and expected starts from dest because Execute writes into
    // its second picture.
    TgmApplyImage t;
    t.SetBlendMode(2);
    t.SourceChannel = 2;
    t.Opacity = 180;
    TBitmap32 expected = destImage;
    t.Execute(photo_, expected, 7);
    EXPECT_TRUE(Load("out.png") == expected);

    SavePngFile(Path("small.png").toStdString(), Photo(10, 10));
    pixmora::test::CliRun mismatch =
        Cli({"apply-image", in_, Path("small.png"), "-o", Path("never.png")});
    // Pictures of different sizes are a file failure, status 1, and nothing is written; a missing
    // second picture and an unknown mode are usage errors, status 2.
    EXPECT_EQ(mismatch.status, 1);
    EXPECT_NE(mismatch.err.find("same size"), std::string::npos) << mismatch.err;
    EXPECT_FALSE(fs::exists(Path("never.png").toStdString()));
    EXPECT_EQ(Cli({"apply-image", in_, "-o", Path("never.png")}).status, 2);
    EXPECT_EQ(Cli({"apply-image", in_, dest, "-o", Path("never.png"), "--mode", "sparkle"}).status,
              2);
}

// The same seed must give identical output and a different seed different output, so the noise
// follows --seed alone.
TEST_F(FilterCli, SeedRepeatsAndUnreadableInputFails) {
    ASSERT_EQ(Cli({"noise", in_, "-o", Path("a.png"), "--amount", "90", "--seed", "5"}).status, 0);
    ASSERT_EQ(Cli({"noise", in_, "-o", Path("b.png"), "--amount", "90", "--seed", "5"}).status, 0);
    ASSERT_EQ(Cli({"noise", in_, "-o", Path("c.png"), "--amount", "90", "--seed", "6"}).status, 0);
    EXPECT_TRUE(Load("a.png") == Load("b.png"));
    EXPECT_FALSE(Load("a.png") == Load("c.png"));

    QFile junk(Path("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    // A file that is not a picture gives status 1 for each command tried, and no output file is
    // created.
    for (const char* cmd : {"motion-blur", "cartoon", "emboss"}) {
        EXPECT_EQ(Cli({cmd, Path("junk.png"), "-o", Path("none.png")}).status, 1) << cmd;
        EXPECT_FALSE(fs::exists(Path("none.png").toStdString())) << cmd;
    }
}

} // namespace
