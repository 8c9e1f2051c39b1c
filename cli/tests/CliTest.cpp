// End-to-end runs of the built pixmora-cli on small files.
#include "../../imaging/tests/MetadataFixtures.h"
#include "BlendModes.h"
#include "CliRun.h"
#include "Curves.h"
#include "ImageIO.h"
#include "Levels.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

using namespace pixmora;
using pixmora::test::Cli;
using pixmora::test::CliRun;
namespace fs = std::filesystem;

namespace {

// Red runs 0..255 across x and green runs 0..255 down y, for example 15*255/15 = 255 at x = 15
// when w = 16. Blue is fixed at 90. Both w and h must exceed 1 because the code divides by w-1 and
// h-1.
TBitmap32 Gradient(int w, int h, int alpha) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, Color32(x * 255 / (w - 1), y * 255 / (h - 1), 90, alpha));
    return b;
}

// Each test starts with two 16 x 12 gradients in a fresh temporary folder: top has alpha 200 and
// bottom is opaque.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        top_ = Path("top.png");
        bottom_ = Path("bottom.png");
        SavePngFile(top_.toStdString(), Gradient(16, 12, 200));
        SavePngFile(bottom_.toStdString(), Gradient(16, 12, 255));
    }
    QString Path(const char* name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    QString top_, bottom_;
};

} // namespace

TEST_F(CliTest, BlendMatchesThePixelFormula) {
    // The expected picture is computed pixel by pixel with the library's blend at alpha 128. The
    // second run writes --alpha=128 to show the joined flag form gives the same value.
    CliRun r = Cli({"blend", "multiply", top_, bottom_, "-o", Path("out.png"), "--alpha", "128"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto out = LoadPngFile(Path("out.png").toStdString());
    ASSERT_TRUE(out);
    TBitmap32 top = Gradient(16, 12, 200), bottom = Gradient(16, 12, 255);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(out->Pixel(x, y),
                      BlendPixelAlpha(top.Pixel(x, y), bottom.Pixel(x, y), 128, bmMultiply));
    // The same mode by number gives the same picture.
    ASSERT_EQ(Cli({"blend", "1", top_, bottom_, "-o", Path("out1.png"), "--alpha=128"}).status, 0);
    EXPECT_EQ(*LoadPngFile(Path("out1.png").toStdString()), *out);
}

// PNG keeps alpha 200 exactly, while JPEG makes it 255. The JPEG is then sent through BMP and back
// to PNG, and the final file must equal the decoded JPEG, so those two conversions lose nothing.
TEST_F(CliTest, ConvertKeepsAlphaInPngAndDropsItInJpeg) {
    ASSERT_EQ(Cli({"convert", top_, "-o", Path("copy.png")}).status, 0);
    EXPECT_EQ(*LoadPngFile(Path("copy.png").toStdString()), Gradient(16, 12, 200));
    ASSERT_EQ(Cli({"convert", top_, "-o", Path("copy.jpg")}).status, 0);
    auto jpeg = LoadJpegFile(Path("copy.jpg").toStdString());
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(AlphaComponent(jpeg->Pixel(3, 3)), 255);
    ASSERT_EQ(Cli({"convert", Path("copy.jpg"), "-o", Path("copy.bmp")}).status, 0);
    ASSERT_EQ(Cli({"convert", Path("copy.bmp"), "-o", Path("back.png")}).status, 0);
    EXPECT_EQ(*LoadPngFile(Path("back.png").toStdString()), *jpeg);
}

TEST_F(CliTest, SeveralInputsGoToAFolderAndTimeIsReported) {
    // With two inputs, -o names a folder, and each result keeps its input's file name inside it.
    // --time reports the decode, process and encode phases on stderr.
    CliRun r = Cli({"invert", top_, bottom_, "-o", Path("outdir"), "-j", "2", "--time"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto inv = LoadPngFile(Path("outdir/bottom.png").toStdString());
    ASSERT_TRUE(inv);
    // Bottom's pixel (0,0) is (0,0,90) with alpha 255; inverting it gives (255,255,165), and alpha
    // stays 255.
    EXPECT_EQ(inv->Pixel(0, 0), Color32(255, 255, 255 - 90));
    EXPECT_TRUE(fs::exists(Path("outdir/top.png").toStdString()));
    for (const char* line : {"decode: ", "process: ", "encode: "})
        EXPECT_NE(r.err.find(line), std::string::npos);
}

// Each row gives the arguments, the expected exit status and a phrase the error message must
// contain. Usage mistakes exit 2 and file problems exit 1.
TEST_F(CliTest, ErrorsNameTheProblemAndLeaveNoOutput) {
    struct Case {
        QStringList args;
        int status;
        const char* says;
    } cases[] = {
        {{"frobnicate"}, 2, "unknown command"},
        {{"blend", "sparkle", "T", "B", "-o", "O.png"}, 2, "unknown blend mode"},
        {{"blur", "IN", "-o", "O.png", "--radius", "abc"}, 2, "not a number"},
        {{"blur", "IN", "-o", "O.png", "--radius", "-3"}, 2, "outside"},
        {{"blur", "IN", "-o", "O.png", "--sharpness", "3"}, 2, "unknown flag"},
        {{"convert", "IN", "-o", "O.xyz"}, 2, "unknown picture type"},
        {{"convert", "IN"}, 2, "no output"},
        {{"convert", "missing.png", "-o", "O.png"}, 1, "no such file"},
        {{"convert", "notapicture.png", "-o", "O.png"}, 1, "cannot read"},
        {{"convert", "IN", "-o", "nofolder/O.png"}, 1, "cannot write"},
        {{"curves", "missing.gcv", "IN", "-o", "O.png"}, 1, "curves file"},
    };
    QFile junk(Path("notapicture.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("definitely not a png");
    junk.close();
    for (Case& c : cases) {
        // "IN" becomes the real top picture. Any other word holding a dot, unless it is -o or a
        // flag, becomes a path in the temporary folder. For example "O.png" is moved there, while
        // "frobnicate" and "--radius" stay as they are.
        for (QString& a : c.args) {
            if (a == "IN")
                a = top_;
            else if (a != "-o" && !a.startsWith("--") && a.contains('.'))
                a = Path(a.toUtf8().constData());
        }
        CliRun r = Cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString() << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Each failure must print exactly one line on stderr.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    }
    // No row may leave output behind. That covers both the final O.png and any ".part" file from a
    // write that failed.
    EXPECT_FALSE(fs::exists(Path("O.png").toStdString()));
    // No temporary left behind by the failed writes either.
    for (const auto& e : fs::directory_iterator(dir_.path().toStdString()))
        EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path();
}

TEST_F(CliTest, EffectsListTheCatalogueAndApplyALook) {
    CliRun list = Cli({"effects"});
    ASSERT_EQ(list.status, 0);
    // rfind with position 0 checks a prefix: the list must begin with these two names in this
    // order.
    EXPECT_EQ(list.out.rfind("Apply Canvas\nApply Image\n", 0), 0u);
    EXPECT_NE(list.out.find("\nSoft Elegance\n"), std::string::npos);
    CliRun r = Cli({"effect", "gotham", bottom_, "-o", Path("gotham.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    auto out = LoadPngFile(Path("gotham.png").toStdString());
    ASSERT_TRUE(out);
    // This effect adds 40 pixels to the 16-pixel width.
    EXPECT_EQ(out->Width(), 16 + 40);
    EXPECT_EQ(Cli({"effect", "Sparkly", bottom_, "-o", Path("x.png")}).status, 2);

    // A seed makes the random looks repeatable.
    auto banded = [&](const char* seed, const char* file) {
        CliRun run =
            Cli({"effect", "H-Random Color Band", bottom_, "-o", Path(file), "--seed", seed});
        EXPECT_EQ(run.status, 0) << run.err;
        return *LoadPngFile(Path(file).toStdString());
    };
    // The same seed must give identical pictures and a different seed a different one. A
    // fractional, non-numeric or negative seed is a usage error with status 2.
    EXPECT_EQ(banded("7", "a.png"), banded("7", "b.png"));
    EXPECT_FALSE(banded("7", "a.png") == banded("8", "c.png"));
    for (const char* seed : {"1.5", "seven", "-3"})
        EXPECT_EQ(Cli({"effect", "Old Photo", bottom_, "-o", Path("d.png"), "--seed", seed}).status,
                  2)
            << seed;
}

namespace {

// Every channel varies, so a channel left out of a table shows.
TBitmap32 Photo() {
    // All three channels vary and stay within 0..255. Blue falls with both x and y, down to
    // 240-135-66 = 39 at (15,11).
    TBitmap32 b(16, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            b.SetPixel(x, y, Color32(20 + 14 * x, 30 + 18 * y, 240 - 9 * x - 6 * y));
    return b;
}

// Each of red, green and blue through its own table of `lut`; alpha kept.
void ExpectEveryChannelMapped(const TBitmap32& in, const TBitmap32& out, const TgmGimpLut& lut) {
    // Each of red, green and blue must pass through its own table, and alpha must stay unchanged.
    // The blueChanged flag requires at least one blue value to move, so a command that leaves blue
    // alone cannot pass with a blue table close to identity.
    ASSERT_EQ(lut.NChannels, 3);
    bool blueChanged = false;
    for (int y = 0; y < in.Height(); ++y)
        for (int x = 0; x < in.Width(); ++x) {
            const TColor32 p = in.Pixel(x, y);
            ASSERT_EQ(out.Pixel(x, y),
                      Color32(lut.Luts[0][RedComponent(p)], lut.Luts[1][GreenComponent(p)],
                              lut.Luts[2][BlueComponent(p)], AlphaComponent(p)))
                << x << "," << y;
            blueChanged |= BlueComponent(out.Pixel(x, y)) != BlueComponent(p);
        }
    EXPECT_TRUE(blueChanged);
}

} // namespace

TEST_F(CliTest, LevelsAndCurvesAdjustRedGreenAndBlue) {
    const TBitmap32 photo = Photo();
    const QString in = Path("photo.png");
    SavePngFile(in.toStdString(), photo);

    // The same four levels settings are then applied to a TgmLevelsTool on the same photo, and its
    // three-channel table becomes the expected mapping.
    CliRun r = Cli({"levels", in, "-o", Path("levels.png"), "--low-input", "30", "--high-input",
                    "200", "--gamma", "1.4", "--low-output", "10"});
    ASSERT_EQ(r.status, 0) << r.err;
    TgmLevelsTool levels(photo);
    levels.SetLowInput(30);
    levels.SetHighInput(200);
    levels.SetGamma(1.4);
    levels.SetLowOutput(10);
    levels.BuildLut(3);
    ExpectEveryChannelMapped(photo, *LoadPngFile(Path("levels.png").toStdString()), levels.Lut());

    // The curves tool is used only to build and save a .gcv file. Its 1 x 1 picture is never
    // looked at. The command reads that file, and the tool's three-channel table is the expected
    // result.
    TgmCurvesTool curves(TBitmap32(1, 1));
    ASSERT_TRUE(curves.SetSmoothPoints(hcValue, {{0, 20}, {100, 160}, {255, 235}}));
    const QString gcv = Path("lift.gcv");
    ASSERT_TRUE(curves.SaveToFile(gcv.toStdString()));
    r = Cli({"curves", gcv, in, "-o", Path("curves.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    curves.BuildLut(3);
    ExpectEveryChannelMapped(photo, *LoadPngFile(Path("curves.png").toStdString()), curves.Lut());
}

// Each listed command must appear in the top-level help and answer its own --help with a usage
// line and status 0. Running with no arguments at all exits 2.
TEST(CliHelp, EveryCommandHasHelp) {
    CliRun all = Cli({"--help"});
    ASSERT_EQ(all.status, 0);
    for (const char* c :
         {"effects", "effect", "convert", "blend", "levels", "curves", "brightness-contrast", "hsl",
          "balance", "invert", "blur", "gradient-map"}) {
        EXPECT_NE(all.out.find(c), std::string::npos) << c;
        CliRun r = Cli({c, "--help"});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("usage: pixmora-cli"), std::string::npos) << c;
    }
    EXPECT_EQ(Cli({}).status, 2);
}

// Orientation 6 turns the stored 4 x 2 picture into an upright 2 x 4 one. The output carries
// MetadataForSave of the input metadata, and --strip leaves no metadata at all. Both JPEG and PNG
// inputs are checked.
TEST_F(CliTest, PhotosComeOutUprightWithTheirMetadataUnlessStripped) {
    const TPhotoMetadata m = testfixtures::FullMetadata(6);
    for (const char* ext : {".jpg", ".png"}) {
        const std::string in = Path("phone").toStdString() + ext;
        const std::string out = Path("out").toStdString() + ext;
        const std::string bare = Path("bare").toStdString() + ext;
        // Stored 4 x 2 with orientation 6: shown 2 x 4.
        if (std::string(ext) == ".jpg")
            SaveJpegFile(in, Gradient(4, 2, 255), &m);
        else
            SavePngFile(in, Gradient(4, 2, 255), &m);
        CliRun r = Cli({"convert", QString::fromStdString(in), "-o", QString::fromStdString(out)});
        ASSERT_EQ(r.status, 0) << r.err;
        auto picture = LoadImageByExtension(out);
        ASSERT_TRUE(picture) << ext;
        EXPECT_EQ(picture->Width(), 2) << ext;
        EXPECT_EQ(picture->Height(), 4) << ext;
        EXPECT_EQ(ReadPhotoMetadataFile(out), MetadataForSave(m)) << ext;
        ASSERT_EQ(Cli({"convert", QString::fromStdString(in), "-o", QString::fromStdString(bare),
                       "--strip"})
                      .status,
                  0);
        EXPECT_TRUE(ReadPhotoMetadataFile(bare).Empty()) << ext;
    }
}
