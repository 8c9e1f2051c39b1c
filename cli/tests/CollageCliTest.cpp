// pixmora-cli joint and free end to end.
#include "CliRun.h"
#include "ImageIO.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pixmora;
using pixmora::test::Cli;
using pixmora::test::CliRun;

namespace {

class CollageCli : public ::testing::Test {
protected:
    // Each test starts with an opaque red 400 x 300 picture (a) and an opaque blue 300 x 300
    // picture (b) in a fresh folder.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        a = Path("a.png");
        b = Path("b.png");
        SavePngFile(a.toStdString(), TBitmap32(400, 300, 0xFFFF0000u));
        SavePngFile(b.toStdString(), TBitmap32(300, 300, 0xFF0000FFu));
    }
    QString Path(const char* name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    QString a, b;
};

TEST_F(CollageCli, JointJoinsAndPrintsTheSize) {
    // The size is printed on stdout and must match the file. At (5,5) the pixel is white and at
    // (20,20) it is a's red. The second run asks for width 1460 with a black colour and a border
    // of 10, and the printed size becomes 1477 x 640.
    CliRun r = Cli({"joint", a, b, "--horizontal", "-o", Path("j.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("730 x 320"), std::string::npos);
    auto out = LoadPngFile(Path("j.png").toStdString());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->Width(), 730);
    EXPECT_EQ(out->Pixel(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(out->Pixel(20, 20), 0xFFFF0000u);
    r = Cli({"joint", a, b, "--horizontal", "--width", "1460", "--color", "#000000", "--border",
             "10", "-o", Path("k.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("1477 x 640"), std::string::npos);
}

TEST_F(CollageCli, FreeIsRepeatableWithASeed) {
    // Three pictures (a is used twice) on a 320 x 240 canvas with seed 5. Two runs with the same
    // arguments must be identical, and adding --frame instant must change the result.
    const QStringList common = {"free",    a,        b,     a,        "--canvas",
                                "320x240", "--size", "100", "--seed", "5"};
    CliRun r1 = Cli(common + QStringList{"-o", Path("f1.png")});
    CliRun r2 = Cli(common + QStringList{"-o", Path("f2.png"), "--frame", "instant"});
    CliRun r3 = Cli(common + QStringList{"-o", Path("f3.png")});
    ASSERT_EQ(r1.status, 0) << r1.err;
    ASSERT_EQ(r2.status, 0) << r2.err;
    auto f1 = LoadPngFile(Path("f1.png").toStdString()),
         f2 = LoadPngFile(Path("f2.png").toStdString());
    auto f3 = LoadPngFile(Path("f3.png").toStdString());
    ASSERT_TRUE(f1 && f2 && f3);
    EXPECT_EQ(f1->Width(), 320);
    EXPECT_TRUE(*f1 == *f3);
    EXPECT_FALSE(*f1 == *f2);
    // The size printed for the output is "50 x 10000", not the requested 10 x 20000.
    r1 = Cli({"free", a, "--canvas", "10x20000", "--background", "#102030", "--no-shadow",
              "--frame", "none", "-o", Path("g.png")});
    ASSERT_EQ(r1.status, 0) << r1.err;
    EXPECT_NE(r1.out.find("50 x 10000"), std::string::npos);
}

TEST_F(CollageCli, ErrorsAndHelp) {
    struct Row {
        QStringList args;
        int status;
        std::string text;
    };
    // A missing input passes the library's own error text through and exits 1. The other rows are
    // usage errors with status 2: a missing output or input, width and height together, a border
    // or width out of range, an unknown frame, a malformed canvas and an unknown file type.
    const Row rows[] = {
        {{"joint", Path("none.png"), "-o", Path("x.png")},
         1,
         "[Error] TJointImage.Create -- Image file is not exists."},
        {{"free", a, Path("none.png"), "-o", Path("x.png")},
         1,
         "[Error] TPuzzleImage.Create -- Image file is not exists."},
        {{"joint", a}, 2, "no output"},
        {{"joint", "-o", Path("x.png")}, 2, "no input"},
        {{"joint", a, "--width", "5", "--height", "5", "-o", Path("x.png")}, 2, "not both"},
        {{"joint", a, "--border", "500", "-o", Path("x.png")}, 2, "outside"},
        {{"joint", a, "--width", "0", "-o", Path("x.png")}, 2, "outside"},
        {{"free", a, "--frame", "fancy", "-o", Path("x.png")}, 2, "fancy"},
        {{"free", a, "--canvas", "big", "-o", Path("x.png")}, 2, "WIDTHxHEIGHT"},
        {{"free", a, "-o", Path("x.txt")}, 2, "unknown picture type"},
    };
    for (const Row& r : rows) {
        CliRun run = Cli(r.args);
        SCOPED_TRACE(r.args.join(' ').toStdString());
        EXPECT_EQ(run.status, r.status);
        EXPECT_NE(run.err.find(r.text), std::string::npos) << run.err;
    }
    // No failing row may write x.png.
    EXPECT_FALSE(QFile::exists(Path("x.png")));
    // Both commands must answer --help with their own usage line and status 0.
    for (const char* c : {"joint", "free"}) {
        CliRun h = Cli({c, "--help"});
        EXPECT_EQ(h.status, 0);
        EXPECT_NE(h.out.find(std::string("usage: pixmora-cli ") + c), std::string::npos);
    }
}

} // namespace
