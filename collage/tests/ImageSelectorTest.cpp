/*
 * Checks the picture grid selector drawn into a TImgView32: the picture size for one cell, folder
 * scans split into pages, drawing, clicks, hover and the handlers it borrows from the view. Going
 * by the asserted pixels, a page is 2 columns by 4 rows of 60-pixel cells with 4-pixel gaps, 124
 * by 252: 60 × 2 + 4 = 124 and 60 × 4 + 4 × 3 = 252. Cell 3 is column 1, row 1, spanning 64 to 123
 * on both axes with its centre at (94, 94). Eight files fill one page and a ninth opens a second.
 */
#include "ImageSelector.h"
#include "CollageError.h"
#include "CollageTestUtil.h"
#include "QtBridge.h"

#include <gtest/gtest.h>

using namespace pixmora;
using namespace pixmora::testutil;

namespace {

// Pictures are scaled into a 60 box keeping their shape, small ones scaled up; a side never drops
// below 1, as in 1000 by 5 giving 60 by 1.
TEST(ImageSelector, CellPictureSizes) {
    struct Case {
        int w, h;
        TPictureSize size;
    } cases[] = {
        {500, 800, {37, 60}}, // 60 / 1.6f is just under 37.5
        {800, 300, {60, 22}}, // 22.5 rounds to even
        {1000, 5, {60, 1}},   {5, 1000, {1, 60}}, {60, 60, {60, 60}}, {30, 30, {60, 60}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TImageSelector::CellPictureSize(c.w, c.h), c.size) << c.w << "x" << c.h;
}

class ImageSelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This size holds the full 124 by 252 grid, and top-left alignment puts view points onto
        // bitmap pixels unshifted.
        view.resize(140, 270);
        view.SetAlign(TViewAlign::TopLeft);
    }
    std::string Folder() const { return dir.path().toStdString(); }
    QTemporaryDir dir;
    TImgView32 view;
};

TEST_F(ImageSelectorTest, ScanPagesAndDrawing) {
    for (int i = 0; i < 8; ++i)
        WritePicture(dir, "b" + std::to_string(i) + (i % 2 ? ".PNG" : ".jpg"), 800, 300,
                     0xFFFF0000);
    // The .gif and the file in a subfolder are left out, so eight files remain.
    WritePicture(dir, "skip.gif", 4, 4);
    WritePicture(dir, "sub/inner.png", 4, 4);
    TImageSelector selector(&view, Folder());
    EXPECT_EQ(selector.Files().size(), 8u);
    EXPECT_TRUE(std::is_sorted(selector.Files().begin(), selector.Files().end()));
    EXPECT_EQ(selector.PageCount(), 1);
    EXPECT_EQ(view.Bitmap().Width(), 124);
    EXPECT_EQ(view.Bitmap().Height(), 252);
    // Cell 3 (column 1, row 1): a 60 × 22 picture centred at (94, 94).
    EXPECT_EQ(view.Bitmap().Pixel(94, 94), 0xFFFF0000u);
    // A 60 by 22 picture in cell 3 is offset (60 − 22) / 2 = 19, spanning y 83 to 104, so (64, 83)
    // and (123, 104) are its corners and (94, 80) is bare face.
    EXPECT_EQ(view.Bitmap().Pixel(64, 83), 0xFFFF0000u);
    EXPECT_EQ(view.Bitmap().Pixel(123, 104), 0xFFFF0000u);
    const TColor32 face = Color32FromQColor(view.palette().color(QPalette::Button));
    EXPECT_EQ(view.Bitmap().Pixel(94, 80), face);
    EXPECT_EQ(view.Bitmap().Pixel(62, 94), face); // the gap between the columns

    WritePicture(dir, "c.bmp", 10, 20);
    // The .bmp makes nine files and a second page, and sorts last at index 8.
    selector.Rescan();
    EXPECT_EQ(selector.PageCount(), 2);
    EXPECT_EQ(QFileInfo(QString::fromStdString(selector.Files()[0])).fileName(), "b0.jpg");
    EXPECT_EQ(QFileInfo(QString::fromStdString(selector.Files()[8])).fileName(), "c.bmp");
    selector.ShowPage(5);
    selector.ShowPage(-1);
    // Pages 5 and -1 are out of range; after both calls the page is 0.
    EXPECT_EQ(selector.PageIndex(), 0);
    selector.ShowPage(1);
    EXPECT_EQ(selector.PageIndex(), 1);
    // Page 2 holds only the ninth file, in cell 0.
    EXPECT_NE(view.Bitmap().Pixel(30, 30), face); // the one picture of page 2
    EXPECT_EQ(view.Bitmap().Pixel(94, 30), face);

    // A missing folder keeps the list.
    dir.remove();
    // With the folder gone the list is kept and the page goes back to 0.
    selector.Rescan();
    EXPECT_EQ(selector.Files().size(), 9u);
    EXPECT_EQ(selector.PageIndex(), 0);
}

TEST_F(ImageSelectorTest, ClicksSelectOnlyPicturesAndOnlyOnce) {
    for (int i = 0; i < 9; ++i)
        WritePicture(dir, "p" + std::to_string(i) + ".png", 20, 20);
    // The broken file sorts last, at index 9, on page 2.
    WriteText(dir, "z-broken.png"); // an empty cell, still a file of the list
    TImageSelector selector(&view, Folder());
    std::vector<int> picked;
    selector.OnSelect = [&](TImageSelector* s, int index) {
        EXPECT_EQ(s, &selector);
        picked.push_back(index);
    };
    // Picks report the file index; clicking the picked cell again, the gap or a cell past the
    // list's end reports nothing, while the unreadable file at index 9 is still picked.
    Click(&view, {94, 94}); // cell 3
    Click(&view, {94, 94}); // the same again: nothing
    Click(&view, {62, 10}); // the gap
    selector.ShowPage(1);
    Click(&view, {30, 94}); // past the end of the list
    Click(&view, {94, 30}); // the unreadable picture
    EXPECT_EQ(picked, (std::vector<int>{3, 9}));
    EXPECT_EQ(selector.SelectedIndex(), 9);
    selector.ClearSelection();
    EXPECT_EQ(selector.SelectedIndex(), -1);

    Move(&view, {30, 30});
    // On page 2, HoverCell is 0 for the cell holding file 8, so it counts cells on the page, not
    // files; x 130 lies past column 1.
    EXPECT_EQ(selector.HoverCell(), 0);
    EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
    Move(&view, {130, 30});
    EXPECT_EQ(selector.HoverCell(), -1);

    // Index -1, index 10 past the end and the unreadable file 9 give no picture; file 0 comes back
    // 20 wide in blend mode.
    EXPECT_FALSE(selector.LoadPicture(-1));
    EXPECT_FALSE(selector.LoadPicture(10));
    EXPECT_FALSE(selector.LoadPicture(9));
    auto picture = selector.LoadPicture(0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 20);
    EXPECT_EQ(picture->DrawMode(), dmBlend);
}

TEST(ImageSelectorHost, RestoresTheHandlersItReplaced) {
    EXPECT_THROW(TImageSelector(nullptr, "/tmp"), ECollageError);
    TImgView32 view;
    int downs = 0, moves = 0, resizes = 0;
    view.onMouseDown = [&](const TViewMouseEvent&) { ++downs; };
    view.onMouseMove = [&](const TViewMouseEvent&) { ++moves; };
    view.onResize = [&] { ++resizes; };
    // The background stage set before the selector must still be there once it is gone.
    const TPaintStage background = [](QPainter&, const QRect&) {};
    view.SetBackgroundStage(background);
    {
        TImageSelector selector(&view, "/nonexistent/folder");
        EXPECT_EQ(selector.PageCount(), 0);
        Click(&view, {10, 10});
        // While the selector lives, it handles the click itself and the original mouse-down
        // handler is not called.
        EXPECT_EQ(downs, 0);
    }
    view.onMouseDown({});
    view.onMouseMove({});
    view.onResize();
    // After destruction all three original handlers are back and each runs once.
    EXPECT_EQ(downs + moves + resizes, 3);
    EXPECT_TRUE(view.BackgroundStage());

    auto doomed = std::make_unique<TImgView32>();
    TImageSelector orphan(doomed.get(), "/nonexistent/folder");
    // The view is destroyed first; Rescan and ClearSelection must not reach it.
    doomed.reset(); // the view goes first: the selector must not touch it
    orphan.Rescan();
    orphan.ClearSelection();
}

} // namespace
