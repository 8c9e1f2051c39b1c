// pixmora-cli thumbnails and frame-mask end to end, against the library they run.
#include "AssetPacks.h"
#include "CliRun.h"
#include "ImageIO.h"
#include "PatternFrameMask.h"
#include "ThumbnailLoader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pixmora;
using pixmora::test::Cli;
using pixmora::test::CliRun;

namespace {

// Each test gets a fresh temporary folder. Path gives a file name in it as a QString and Std gives
// the same path as std::string.
class CollageBlocksCli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const char* name) const { return dir.filePath(name); }
    std::string Std(const char* name) const { return Path(name).toStdString(); }
    QTemporaryDir dir;
};

// Alpha runs (x+y)%200 + 40, which is 40..239, when alpha is true; otherwise the picture is
// opaque.
TBitmap32 Gradient(int w, int h, bool alpha) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       Color32(std::uint8_t(x * 255 / w), std::uint8_t(y * 255 / h), 90,
                               alpha ? std::uint8_t(40 + (x + y) % 200) : 255));
    return b;
}

TEST_F(CollageBlocksCli, ThumbnailsAreTheLoadersPictures) {
    // At size 50 the longer side becomes 50. So 400 x 300 gives 50 x 38 (37.5 rounded up) and 480
    // x 640 gives 38 x 50. The 30 x 20 picture is smaller than 50 and keeps its size. Every output
    // is a PNG named after its input.
    SavePngFile(Std("wide.png"), Gradient(400, 300, true));
    SaveJpegFile(Std("tall.JPG"), Gradient(480, 640, false));
    SavePngFile(Std("small.png"), Gradient(30, 20, true)); // never enlarged
    CliRun r = Cli({"thumbnails", Path("wide.png"), Path("tall.JPG"), Path("small.png"), "--size",
                    "50", "-o", Path("out"), "--time"});
    ASSERT_EQ(r.status, 0) << r.err;
    // --time reports the photo count and the time per photo on stderr.
    EXPECT_NE(r.err.find("read 3 photos in"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ms per photo"), std::string::npos) << r.err;
    const struct {
        const char *in, *out;
        int w, h;
    } rows[] = {{"wide.png", "out/wide.png", 50, 38},
                {"tall.JPG", "out/tall.png", 38, 50},
                {"small.png", "out/small.png", 30, 20}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.in);
        // The expected picture is what the loader's own decoder makes at size 50, so the command
        // must match the library pixel for pixel.
        const auto expected = TThumbnailLoader::DefaultDecoder(Std(row.in), 50);
        const auto got = LoadPngFile(Std(row.out));
        ASSERT_TRUE(expected && got);
        EXPECT_EQ(got->Width(), row.w);
        EXPECT_EQ(got->Height(), row.h);
        EXPECT_TRUE(*got == *expected);
    }
}

TEST_F(CollageBlocksCli, ThumbnailsErrors) {
    SavePngFile(Std("a.png"), Gradient(40, 40, false));
    QFile bad(Path("bad.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    QFile blocker(Path("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    struct Row {
        QStringList args;
        int status;
        std::string text;
    };
    // Each of these rows fails before any work, so o1/a.png must not exist afterwards. The last
    // row exits 1 because the output folder would sit under a plain file.
    const Row rows[] = {
        {{"thumbnails", "-o", Path("o1")}, 2, "no photos"},
        {{"thumbnails", Path("a.png")}, 2, "-o DIR"},
        {{"thumbnails", Path("a.png"), "--size", "0", "-o", Path("o1")}, 2, "--size"},
        {{"thumbnails", Path("a.png"), "--size", "big", "-o", Path("o1")}, 2, "--size"},
        {{"thumbnails", Path("a.png"), "--colour", "1", "-o", Path("o1")}, 2, "colour"},
        {{"thumbnails", Path("a.png"), "-o", Path("file/o")}, 1, "cannot create"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args.join(' ').toStdString());
        CliRun run = Cli(r.args);
        EXPECT_EQ(run.status, r.status);
        EXPECT_NE(run.err.find(r.text), std::string::npos) << run.err;
    }
    EXPECT_FALSE(QFile::exists(Path("o1/a.png")));

    // A photo that does not read is named and fails the run; the others are written.
    CliRun run =
        Cli({"thumbnails", Path("bad.jpg"), Path("none.png"), Path("a.png"), "-o", Path("o2")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot read " + Std("bad.jpg")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("cannot read " + Std("none.png")), std::string::npos) << run.err;
    EXPECT_TRUE(QFile::exists(Path("o2/a.png")));

    // Two photos that would write the same NAME.png: refused before any work.
    SaveJpegFile(Std("a.jpg"), Gradient(40, 40, false));
    // a.png and a.jpg would both write o3/a.png, so the run is refused with status 2 and nothing
    // is written.
    run = Cli({"thumbnails", Path("a.png"), Path("a.jpg"), "-o", Path("o3")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("a.png"), std::string::npos) << run.err;
    EXPECT_FALSE(QFile::exists(Path("o3/a.png")));
}

TEST_F(CollageBlocksCli, FrameMaskIsTheLibrarysMask) {
    // Reads a piece of frame 2 straight from the asset pack. The library mask built from those
    // pieces is what `--frame 2` must reproduce.
    const auto piece = [](const char* kind) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(ExtractPackEntry("QRX_FRAMES", "bin",
                                     std::string("Frames/Frame2 ") + kind + ".png", bytes));
        return LoadPngMemory(bytes);
    };
    const auto corner = piece("TopLeft"), edge = piece("Top");
    ASSERT_TRUE(corner && edge);
    TPatternFrameMask mask;
    mask.SetPieces(corner.get(), edge.get());
    mask.SetColumns(7);
    mask.SetRows(3);
    mask.MakeMask();
    const TBitmap32& m = mask.Mask();
    const TRect in = mask.InnerRect();

    CliRun r =
        Cli({"frame-mask", "--frame", "2", "--columns", "7", "--rows", "3", "-o", Path("m.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    // The command prints the mask size and inner rectangle as "W x H, inner rectangle (25, 25, R,
    // B)". The right edge lies 25 pixels inside the width.
    const std::string line = std::to_string(m.Width()) + " x " + std::to_string(m.Height()) +
                             ", inner rectangle (25, 25, " + std::to_string(in.Right) + ", " +
                             std::to_string(in.Bottom) + ")";
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    EXPECT_EQ(in.Right, m.Width() - 25);
    const auto got = LoadPngFile(Std("m.png"));
    ASSERT_TRUE(got);
    EXPECT_TRUE(*got == m);

    // One column is taken as two, as the mask itself does.
    r = Cli({"frame-mask", "--frame", "2", "--columns", "1", "--rows", "3", "-o", Path("n.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    mask.SetColumns(2);
    mask.MakeMask();
    EXPECT_NE(r.out.find(std::to_string(mask.Mask().Width()) + " x "), std::string::npos) << r.out;
}

TEST_F(CollageBlocksCli, FrameMaskErrors) {
    struct Row {
        QStringList args;
        int status;
        std::string text;
    };
    // Wrong or missing flags exit 2. A frame with no pieces and a mask too large to make both exit
    // 1, and no row writes x.png.
    const Row rows[] = {
        {{"frame-mask", "--frame", "1"}, 2, "-o FILE"},
        {{"frame-mask", "--frame", "1", "-o", Path("x.txt")}, 2, "unknown picture type"},
        {{"frame-mask", "--frame", "0", "-o", Path("x.png")}, 2, "--frame"},
        {{"frame-mask", "--columns", "two", "-o", Path("x.png")}, 2, "--columns"},
        {{"frame-mask", "--frame", "999", "-o", Path("x.png")}, 1, "has no piece"},
        {{"frame-mask", "--columns", "100000", "--rows", "100000", "-o", Path("x.png")},
         1,
         "The frame would be"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args.join(' ').toStdString());
        CliRun run = Cli(r.args);
        EXPECT_EQ(run.status, r.status);
        EXPECT_NE(run.err.find(r.text), std::string::npos) << run.err;
    }
    EXPECT_FALSE(QFile::exists(Path("x.png")));
    // Both commands must answer --help with their own usage line and status 0.
    for (const char* c : {"thumbnails", "frame-mask"}) {
        CliRun h = Cli({c, "--help"});
        EXPECT_EQ(h.status, 0);
        EXPECT_NE(h.out.find(std::string("usage: pixmora-cli ") + c), std::string::npos);
    }
}

} // namespace
