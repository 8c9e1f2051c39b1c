// pixmora-cli draw-objects: the kit's drawing of a text file over a picture.
#include "CliRun.h"
#include "DrawObjects.h"
#include "ImageIO.h"
#include "SceneBitmap.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pixmora;

namespace {

// Each pixel differs from its neighbours in at least one channel, and the fourth channel is 0 in
// the eight leftmost columns and 255 elsewhere, so the comparison below covers drawing over both
// kinds of pixel.
TBitmap32 Photo() {
    TBitmap32 b(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            b.SetPixel(x, y,
                       Color32(std::uint8_t(x * 4), std::uint8_t(y * 5), 90, x < 8 ? 0 : 255));
    return b;
}

// ASSERT_TRUE inside a void helper returns only from the helper, so if the file cannot be opened
// nothing is written and the calling test carries on.
void WriteText(const QString& path, const std::string& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
}

} // namespace

TEST(CliDrawObjects, DrawsEveryKindAsTheKitDoes) {
    QTemporaryDir dir;
    const QString in = dir.filePath("in.png"), txt = dir.filePath("objects.txt"),
                  out = dir.filePath("out.png");
    SavePngFile(in.toStdString(), Photo());
    std::vector<std::unique_ptr<TSceneObject>> objects;
    std::vector<const TSceneObject*> list;
    for (int i = 0; i < kDrawKindCount; ++i) {
        // Objects sit four to a row, 16 apart, starting at -4: kind 5 lands at (12, 12), and the
        // first row and column hang past the top and left edges, so clipping is exercised too.
        auto o = NewDrawObject(TDrawKind(i), {double(i % 4) * 16 - 4, double(i / 4) * 16 - 4});
        // Caps each object at 24 by 20; the same objects feed both the text file and the reference
        // rendering, so whatever size the kit keeps is matched on both sides.
        o->SetSize(std::min(24.0, o->Width()), std::min(20.0, o->Height()));
        // Only graphic objects take a bitmap; a 2 by 2 one gives them known pixels to draw.
        if (auto* g = o->As<TGraphicObject>()) g->SetBitmap(TSceneBitmap(2, 2, 0xC0FF0000u));
        // list holds borrowed pointers for CopyObjectsText and RenderObjects, while objects owns
        // them and keeps them alive to the end of the test.
        list.push_back(o.get());
        objects.push_back(std::move(o));
    }
    WriteText(txt, CopyObjectsText(list));
    const auto run = test::Cli({"draw-objects", in, txt, "-o", out, "--time"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The --time report on stderr names the count; this text holds only while kDrawKindCount is
    // 12.
    EXPECT_NE(run.err.find("draw 12 objects"), std::string::npos) << run.err;

    TBitmap32 want = Photo();
    // The reference is the kit's own RenderObjects over a fresh copy of the photo, so any
    // difference means the CLI read the text back differently.
    RenderObjects(list, want);
    const auto loaded = LoadPngFile(out.toStdString());
    ASSERT_TRUE(loaded);
    const TBitmap32& got = *loaded;
    ASSERT_EQ(got.Width(), 64);
    ASSERT_EQ(got.Height(), 48);
    int changed = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(got.Pixel(x, y), want.Pixel(x, y)) << x << "," << y;
            // Counts the pixels that differ from an untouched photo; without the check below, a
            // CLI and a kit that both drew nothing would still agree.
            changed += got.Pixel(x, y) != Photo().Pixel(x, y);
        }
    EXPECT_GT(changed, 500);
}

TEST(CliDrawObjects, BadInputIsRefusedWithAReason) {
    QTemporaryDir dir;
    const QString in = dir.filePath("in.png"), out = dir.filePath("out.png");
    SavePngFile(in.toStdString(), Photo());
    const QString text = dir.filePath("text.txt"), notOurs = dir.filePath("notes.txt");
    // A valid header, but with a Text object inside a Group, which draw-objects refuses by name;
    // notOurs has no header at all.
    WriteText(text, "PixmoraScene 1\nGroup {\n  Text {\n  }\n}\n");
    WriteText(notOurs, "shopping: milk, bread\n");
    struct Case {
        QStringList args;
        int status;
        const char* says;
    } cases[] = {
        {{"draw-objects", in, text, "-o", out}, 1, "'Text', not a drawing object"},
        {{"draw-objects", in, notOurs, "-o", out}, 1, "does not hold drawing objects"},
        {{"draw-objects", in, dir.filePath("none.txt"), "-o", out}, 1, "cannot read"},
        {{"draw-objects", in, "-o", out}, 2, "PICTURE and OBJECTS.txt"},
        {{"draw-objects", in, text}, 2, "-o OUTPUT"},
        {{"draw-objects", in, text, "-o", dir.filePath("out.xyz")}, 2, ""},
    };
    // Status 1 covers files that are read and rejected or cannot be read; status 2 covers missing
    // arguments and an output with an unknown type, for which only the status is checked, since
    // finding an empty string always succeeds.
    for (const Case& c : cases) {
        const auto run = test::Cli(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.join(' ').toStdString() << "\n" << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // No case writes out; the .xyz case aims at a different path, so this check does not cover
        // it.
        EXPECT_FALSE(QFile::exists(out));
    }
}
