// pixmora-cli select-crop: the selection model's crop, and one line for bad input.
#include "CliRun.h"
#include "ImageIO.h"
#include "LassoPoints.h"
#include "Selection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using namespace pixmora;

namespace {

// A 40 by 30 gradient with the fourth channel 128 on every pixel, so a crop that alters that
// channel shows up.
TBitmap32 Photo() {
    TBitmap32 b(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            b.SetPixel(x, y, Color32(std::uint8_t(x * 6), std::uint8_t(y * 8), 90, 128));
    return b;
}

class CliSelectCrop : public ::testing::Test {
protected:
    void SetUp() override { SavePngFile(In().toStdString(), Photo()); }
    QString In() const { return dir_.filePath("in.png"); }
    QString Out() const { return dir_.filePath("out.png"); }
    QTemporaryDir dir_;
};

} // namespace

// Each shape's crop must equal the selection model's: DrawShapeMask fills a picture-sized mask,
// and CropShape cuts the photo to the rectangle through it.
TEST_F(CliSelectCrop, ShapesAndLassoGiveTheModelsCrop) {
    struct Case {
        QStringList args;
        TShapeKind kind;
        TRect rect;
    } cases[] = {
        {{"ellipse", "--rect", "5,4,31,22"}, TShapeKind::Ellipse, {5, 4, 31, 22}},
        {{"rectangle", "--rect", "0,0,40,30"}, TShapeKind::Rectangle, {0, 0, 40, 30}},
        {{"roundrect"}, TShapeKind::RoundRect, {13, 10, 26, 20}}, // the middle third
    };
    // Without --rect the rectangle is the middle third: 40/3 = 13 and 80/3 = 26 across, 30/3 = 10
    // and 60/3 = 20 down.
    const TBitmap32 photo = Photo();
    for (const Case& c : cases) {
        const auto run = test::Cli(QStringList{"select-crop"} + c.args +
                                   QStringList{In(), "-o", Out(), "--time"});
        ASSERT_EQ(run.status, 0) << run.err;
        // --time reports a "process: " step on stderr.
        EXPECT_NE(run.err.find("process: "), std::string::npos);
        TBitmap32 mask(40, 30), expected;
        DrawShapeMask(mask, c.kind, c.rect);
        ASSERT_TRUE(CropShape(expected, photo, mask, c.rect));
        const auto got = LoadPngFile(Out().toStdString());
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, expected) << c.args.join(' ').toStdString();
    }
    // The translucent pixels come through unchanged; the corners are transparent.
    const auto run =
        test::Cli({"select-crop", "lasso", "--points", "2,2,30,4,20,25", In(), "-o", Out()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto got = LoadPngFile(Out().toStdString());
    ASSERT_TRUE(got);
    // The lasso's bounding box sets the size: x from 2 to 30 is 29 columns and y from 2 to 25 is
    // 24 rows; (0, 0) is the vertex at (2, 2), and (0, 23) is photo (2, 25), outside the triangle.
    EXPECT_EQ(got->Width(), 29);
    EXPECT_EQ(got->Height(), 24);
    EXPECT_EQ(got->Pixel(0, 0), photo.Pixel(2, 2));
    EXPECT_EQ(got->Pixel(0, 23), 0u);
}

// Status 2 is for arguments that do not parse or do not fit the shape, such as three numbers, zero
// width, a negative value, points for an ellipse, or too few or an odd count of lasso numbers;
// status 1 is for values past the picture, a lasso that selects nothing, and a missing input.
TEST_F(CliSelectCrop, BadInputGivesOneLineAndAFailureStatus) {
    struct Case {
        QStringList args;
        int status;
    } cases[] = {
        {{"select-crop"}, 2},
        {{"select-crop", "star", "IN"}, 2},
        {{"select-crop", "ellipse", "--rect", "1,2,3", "IN"}, 2},
        {{"select-crop", "ellipse", "--rect", "5,5,5,9", "IN"}, 2},
        {{"select-crop", "ellipse", "--rect", "-1,0,5,9", "IN"}, 2},
        {{"select-crop", "ellipse", "--rect", "a,b,c,d", "IN"}, 2},
        {{"select-crop", "ellipse", "--rect", "0,0,41,10", "IN"}, 1}, // wider than the picture
        {{"select-crop", "ellipse", "--points", "1,1,5,5,1,9", "IN"}, 2},
        {{"select-crop", "lasso", "IN"}, 2},
        {{"select-crop", "lasso", "--points", "1,1,5,5", "IN"}, 2},
        {{"select-crop", "lasso", "--points", "1,1,5", "IN"}, 2},
        {{"select-crop", "lasso", "--points", "1,1,50,5,1,9", "IN"}, 1}, // outside
        {{"select-crop", "lasso", "--points", "1,1,9,1,20,1", "IN"}, 1}, // one row: nothing
        {{"select-crop", "ellipse", "missing.png"}, 1},
    };
    // Cases are taken by value so the IN and missing.png placeholders can be replaced with paths
    // in the temporary directory.
    for (Case c : cases) {
        c.args.replaceInStrings("IN", In());
        if (c.args.contains("missing.png"))
            c.args.replaceInStrings("missing.png", dir_.filePath("no.png"));
        const auto run = test::Cli(c.args + QStringList{"-o", Out()});
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(run.status, c.status) << what << ": " << run.err;
        // Every failure must print exactly one line on stderr.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << what << ": " << run.err;
    }
    // No case writes the output, status 1 ones included.
    EXPECT_FALSE(QFile::exists(Out()));
}
