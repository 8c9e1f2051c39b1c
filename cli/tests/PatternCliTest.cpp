// pixmora-cli pattern-check, pattern-sheet and pattern-collage end to end, the collage
// against the same collage made with the library.
#include "AssetPacks.h"
#include "CliRun.h"
#include "ImageIO.h"
#include "PatternCollage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

using namespace pixmora;
using pixmora::test::Cli;
using pixmora::test::CliRun;

namespace {

// Each test writes the built-in pattern to three.ppdf and two solid photos, red 400 by 300 and
// blue 200 by 300, into a fresh temporary directory.
class PatternCli : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        pattern = Path("three.ppdf");
        ASSERT_TRUE(TPatternPuzzle::BuiltIn()->SaveToFile(pattern.toStdString()));
        // Two shapes' worth of photos; the three-shape pattern keeps one empty.
        red = Path("red.png");
        blue = Path("blue.png");
        SavePngFile(red.toStdString(), TBitmap32(400, 300, 0xFFFF0000u));
        SavePngFile(blue.toStdString(), TBitmap32(200, 300, 0xFF0000FFu));
    }
    QString Path(const char* name) const { return dir.filePath(name); }
    void Write(const QString& path, const std::string& bytes) const {
        // The std::string is streamed at its full length in binary mode, embedded zero bytes
        // included.
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    }
    QTemporaryDir dir;
    QString pattern, red, blue;
};

TEST_F(PatternCli, CheckCountsShapesAndRefusesDamagedFiles) {
    CliRun r = Cli({"pattern-check", pattern});
    ASSERT_EQ(r.status, 0) << r.err;
    // pattern-check reports size, shape count and shape kinds for each file on stdout.
    EXPECT_NE(r.out.find("400 x 400, 3 shapes: 3 rectangles"), std::string::npos) << r.out;

    // A bad magic and a missing file are refused one by one; the good file is still
    // reported, and the run fails.
    const QString bad = Path("bad.ppdf");
    Write(bad, "PPDF" + std::string(16, '\0'));
    r = Cli({"pattern-check", bad, pattern, Path("none.ppdf")});
    EXPECT_EQ(r.status, 1);
    // The per-file lines stay on stdout even when the run fails, so the refusals are searched
    // there.
    EXPECT_NE(r.out.find(bad.toStdString() + ": refused"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("none.ppdf: refused"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("3 shapes"), std::string::npos) << r.out;
}

TEST_F(PatternCli, SheetDrawsAllPackPatterns) {
    CliRun flat = Cli({"pattern-sheet", "-o", Path("flat.png"), "--cell", "40"});
    ASSERT_EQ(flat.status, 0) << flat.err;
    // The sheet covers every pack pattern; at --cell 40 the tool reports 96 patterns on a 636 by
    // 428 picture, and the saved file must have that size.
    EXPECT_NE(flat.out.find("96 patterns, 636 x 428"), std::string::npos) << flat.out;
    CliRun faces =
        Cli({"pattern-sheet", "-o", Path("faces.png"), "--cell", "40", "--rounded", "--shadow"});
    ASSERT_EQ(faces.status, 0) << faces.err;
    auto a = LoadPngFile(Path("flat.png").toStdString());
    auto b = LoadPngFile(Path("faces.png").toStdString());
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->Width(), 636);
    ASSERT_EQ(a->Height(), 428);
    // --rounded and --shadow must change the drawing, or the two sheets would be identical.
    EXPECT_FALSE(*a == *b);
    // A pattern that cannot be read would show as a red cell.
    for (std::size_t k = 0; k < a->PixelCount(); ++k)
        ASSERT_NE(a->Bits()[k], 0xFFFF0000u) << "pixel " << k;
}

TEST_F(PatternCli, CollageMatchesTheLibrary) {
    CliRun r = Cli({"pattern-collage", pattern, red, blue, "--canvas", "1024x768", "--frame", "1",
                    "--rounded", "--shadow", "--color", "#336699", "-o", Path("c.png"), "--time"});
    ASSERT_EQ(r.status, 0) << r.err;
    // With --frame 1 the reported picture is 1052 by 782, 28 wider and 14 taller than --canvas;
    // only two of the three shapes get photos because two are given.
    EXPECT_NE(r.out.find("1052 x 782, 2 of 3 shapes with photos"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("peak memory"), std::string::npos) << r.err;

    // Rebuilds the same collage with the library in the CLI's order: pattern, Frame1 corner and
    // edge pieces from the QRX_FRAMES pack, canvas size, #336699 as opaque 0xFF336699, rounded
    // corners, shadow, a Rebuild, then the photos and a second Rebuild.
    TPatternCollage c;
    ASSERT_TRUE(c.LoadPattern(pattern.toStdString()).ok);
    std::vector<std::uint8_t> corner, edge;
    ASSERT_TRUE(ExtractPackEntry("QRX_FRAMES", "bin", "Frames/Frame1 TopLeft.png", corner));
    ASSERT_TRUE(ExtractPackEntry("QRX_FRAMES", "bin", "Frames/Frame1 Top.png", edge));
    c.SetFramePieces(*LoadPngMemory(corner), *LoadPngMemory(edge));
    ASSERT_TRUE(c.SetCanvasWidth(1024));
    ASSERT_TRUE(c.SetCanvasHeight(768));
    c.SetBackColor(0xFF336699u);
    c.SetRoundedCorner(true);
    c.SetShadow(true);
    c.Rebuild();
    // AddImageFiles returns how many photos were placed, and both must be taken.
    ASSERT_EQ(c.Pattern().AddImageFiles({red.toStdString(), blue.toStdString()}), 2);
    c.Rebuild();
    auto out = LoadPngFile(Path("c.png").toStdString());
    ASSERT_TRUE(out);
    // The CLI output must equal the library canvas pixel for pixel.
    EXPECT_TRUE(*out == c.Canvas());

    // A pattern of the pack by number; a photo that cannot be read is passed over.
    r = Cli({"pattern-collage", "1", Path("none.jpg"), red, "--canvas", "600x400", "-o",
             Path("d.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The skipped photo is counted on stderr and the run still returns 0, with one shape filled.
    EXPECT_NE(r.err.find("1 photos not used"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find(" 1 of "), std::string::npos) << r.out;
}

TEST_F(PatternCli, CollageErrors) {
    const QString bad = Path("bad.ppdf");
    Write(bad, "FDPP");
    struct Row {
        QStringList args;
        int status;
        std::string text;
    };
    // Status 2 marks bad or missing arguments, including a number outside the pack, which gets the
    // same message as a word; status 1 marks named files that cannot be used, and the message
    // names the file.
    const Row rows[] = {
        {{"pattern-collage", "-o", Path("x.png")}, 2, "no pattern"},
        {{"pattern-collage", pattern, red}, 2, "no output"},
        {{"pattern-collage", pattern, "--texture", red, "--color", "#000000", "-o", Path("x.png")},
         2,
         "not both"},
        {{"pattern-collage", pattern, "--canvas", "12by3", "-o", Path("x.png")}, 2, "WIDTHxHEIGHT"},
        {{"pattern-collage", pattern, "--canvas", "6000x100", "-o", Path("x.png")},
         2,
         "larger than 5000"},
        {{"pattern-collage", "abc", "-o", Path("x.png")}, 2, "neither a file nor"},
        {{"pattern-collage", "9999", "-o", Path("x.png")}, 2, "neither a file nor"},
        {{"pattern-collage", pattern, "--frame", "0", "-o", Path("x.png")}, 2, "frame"},
        {{"pattern-collage", bad, red, "-o", Path("x.png")}, 1, "bad.ppdf"},
        {{"pattern-collage", pattern, "--texture", Path("none.png"), "-o", Path("x.png")},
         1,
         "none.png"},
        {{"pattern-collage", pattern, "-o", Path("x.txt")}, 2, "unknown picture type"},
        {{"pattern-sheet"}, 2, "no output"},
        {{"pattern-check"}, 2, "no pattern file"},
    };
    for (const Row& r : rows) {
        CliRun run = Cli(r.args);
        SCOPED_TRACE(r.args.join(' ').toStdString());
        EXPECT_EQ(run.status, r.status);
        EXPECT_NE(run.err.find(r.text), std::string::npos) << run.err;
    }
    // No case may leave x.png behind, whether it failed on its arguments or on a file.
    EXPECT_FALSE(QFile::exists(Path("x.png")));
    for (const char* c : {"pattern-check", "pattern-sheet", "pattern-collage"}) {
        // For each of the three commands, --help prints usage to stdout and exits 0.
        CliRun h = Cli({c, "--help"});
        EXPECT_EQ(h.status, 0);
        EXPECT_NE(h.out.find(std::string("usage: pixmora-cli ") + c), std::string::npos);
    }
}

} // namespace
