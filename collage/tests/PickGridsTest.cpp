/*
 * Runs the colour and image pick grids on plain views. The tests check how cells are laid out in
 * columns and rows from the view width, and what each cell paints. Synthetic clicks and moves
 * drive the selection, hover, tooltip and cursor checks. Hit rectangles must follow the view's
 * alignment and scrolling, and the grids must cope with a null view, with being destroyed before
 * their view, and with their view being destroyed first.
 */
#include "PickGrids.h"
#include "CollageError.h"
#include "CollageTestUtil.h"

#include <gtest/gtest.h>

using namespace pixmora;
using namespace pixmora::testutil;

namespace {

TEST(PickGrids, ColourGridLayout) {
    TImage32 view;
    view.resize(208, 200);
    TColorGrid grid(&view);
    // The colour grid starts with 40 named colours.
    ASSERT_EQ(grid.Count(), 40);
    EXPECT_EQ(grid.Item(0).color, 0xFF000000u);
    EXPECT_EQ(grid.Item(0).name, "Black");
    EXPECT_EQ(grid.Item(13).name, "Blue");
    EXPECT_EQ(grid.Item(28).color, 0xFF00FFFFu);
    EXPECT_EQ(grid.Item(39).name, "White");
    grid.Refresh();
    EXPECT_EQ(grid.Columns(), 8);
    EXPECT_EQ(grid.Rows(), 5);
    EXPECT_EQ(view.Bitmap().Width(), 200);
    // Cells are 18 pixels square at a pitch of 26. Eight columns give 7 × 26 + 18 = 200 wide, and
    // five rows give 4 × 26 + 18 = 122 high.
    EXPECT_EQ(view.Bitmap().Height(), 122);
    // Item 9 (column 1, row 1) fills its cell at (26, 26); the gap stays transparent.
    EXPECT_EQ(view.Bitmap().Pixel(26, 26), grid.Item(9).color);
    EXPECT_EQ(view.Bitmap().Pixel(43, 43), grid.Item(9).color);
    EXPECT_EQ(view.Bitmap().Pixel(44, 30), 0u);
    // AddColor appends and returns the new index, 40. SelectedColor is 0 while nothing is
    // selected.
    EXPECT_EQ(grid.AddColor(0xFF123456, "Mine"), 40);
    EXPECT_EQ(grid.SelectedColor(), 0u);

    EXPECT_EQ(view.minimumSize(), QSize(200, 200));
    view.setMinimumSize(0, 0);
    // Once the minimum size is cleared, a view narrower than a cell still gets one column. With
    // the added colour that makes 41 rows.
    view.resize(20, 200); // narrower than one cell: still one column
    grid.Refresh();       // a hidden view gets its resize event only when shown
    EXPECT_EQ(grid.Columns(), 1);
    EXPECT_EQ(grid.Rows(), 41);
}

TEST(PickGrids, ImageGridLayoutAndPictures) {
    QTemporaryDir dir;
    TImage32 view;
    view.resize(208, 200);
    TImageGrid grid(&view);
    EXPECT_GE(view.minimumWidth(), 200);
    grid.AddFile(WritePicture(dir, "wide.png", 400, 300, 0xFF00FF00));
    for (int i = 1; i < 10; ++i)
        grid.AddFile(WritePicture(dir, "p" + std::to_string(i) + ".JPG", 20, 30));
    // The text file is listed without a picture. The .gif and the missing file are not listed,
    // which leaves 1 + 9 + 1 = 11 items; the .JPG files count despite the upper-case extension.
    grid.AddFile(WriteText(dir, "broken.png")); // listed, but an empty cell
    grid.AddFile(WritePicture(dir, "skip.gif", 4, 4));
    grid.AddFile(dir.filePath("missing.png").toStdString());
    ASSERT_EQ(grid.Count(), 11);
    EXPECT_FALSE(grid.Item(10).picture);
    grid.Refresh();
    EXPECT_EQ(grid.Columns(), 4);
    EXPECT_EQ(grid.Rows(), 3);
    // Cells are 40 pixels square at a pitch of 44. Four columns give 3 × 44 + 40 = 172 wide, and
    // three rows for 11 items give 2 × 44 + 40 = 128 high.
    EXPECT_EQ(view.Bitmap().Width(), 172);
    EXPECT_EQ(view.Bitmap().Height(), 128);
    // A picture is fitted into 38 × 38 keeping its aspect: 400 × 300 gives 38 × 28, since 300 × 38
    // / 400 = 28.5 is cut to 28. A 1000 × 1 picture keeps a height of 1.
    EXPECT_EQ(TImageGrid::CellPictureSize(400, 300), QSize(38, 28));
    EXPECT_EQ(TImageGrid::CellPictureSize(300, 400), QSize(28, 38));
    EXPECT_EQ(TImageGrid::CellPictureSize(1000, 1), QSize(38, 1));
    // 38 × 28 centred in the 40 × 40 cell: columns 1..38, rows 6..33.
    EXPECT_EQ(view.Bitmap().Pixel(1, 6), 0xFF00FF00u);
    EXPECT_EQ(view.Bitmap().Pixel(38, 33), 0xFF00FF00u);
    EXPECT_EQ(view.Bitmap().Pixel(20, 5), 0u);
    // Item 10 sits in column 2, row 2 (10 = 2 × 4 + 2). Its cell centre stays transparent because
    // it has no picture.
    EXPECT_EQ(view.Bitmap().Pixel(2 * 44 + 20, 2 * 44 + 20), 0u); // the unreadable one

    // A second, empty grid on the same view repaints it to a zero-width bitmap with no columns.
    TImageGrid empty(&view);
    empty.Refresh();
    EXPECT_EQ(view.Bitmap().Width(), 0);
    EXPECT_EQ(empty.Columns(), 0);
}

TEST(PickGrids, SelectionEvents) {
    TImage32 view;
    view.resize(208, 200);
    TColorGrid grid(&view);
    grid.Refresh();
    std::vector<int> events;
    grid.OnSelect = [&](TCustomPickGrid*, int index) { events.push_back(index); };
    // Selecting -1 when nothing is selected still fires once with -1.
    grid.SelectItem(-1);
    EXPECT_EQ(events, std::vector<int>{-1});
    grid.SelectItem(3);
    grid.SelectItem(3); // the same: nothing
    // Selecting the same index again fires nothing. An index past the end deselects and reports
    // -1.
    grid.SelectItem(40);
    EXPECT_EQ(events, (std::vector<int>{-1, 3, -1}));
    EXPECT_EQ(grid.SelectedIndex(), -1);

    events.clear();
    const QRect cell9 = grid.CellRect(9);
    // The second click on the already selected cell and the click in the gap beside it fire
    // nothing, so only 9 is reported.
    Click(&view, cell9.center());
    Click(&view, cell9.center());
    Click(&view, {cell9.right() + 3, cell9.top()}); // the gap
    EXPECT_EQ(events, std::vector<int>{9});
    EXPECT_EQ(grid.SelectedColor(), grid.Item(9).color);

    // Hovering shows the item's name as the tooltip and a pointing-hand cursor.
    Move(&view, grid.CellRect(16).center());
    EXPECT_EQ(grid.HoverIndex(), 16);
    EXPECT_EQ(view.toolTip(), "Red");
    EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
}

TEST(PickGrids, HitRectanglesFollowAlignmentAndScrolling) {
    TImgView32 view;
    view.SetAlign(TViewAlign::Center);
    TColorGrid grid(&view);
    view.setMinimumSize(0, 0);
    // The view is 60 high, too short for five rows, so a vertical scroll bar appears.
    view.resize(230, 60);
    grid.Refresh();
    const int w = view.Bitmap().Width();
    ASSERT_TRUE(view.VertScrollBar()->isVisibleTo(&view));
    const int left = view.BitmapRect().left();
    EXPECT_EQ(grid.CellRect(0).topLeft(), QPoint(left, 0));
    EXPECT_GT(left, 0); // centred across the client width
    EXPECT_LE(left + w, 230);
    // 52 is two rows at the 26-pixel pitch, so row 2 moves to the top.
    view.ScrollTo({0, 52});
    EXPECT_EQ(grid.CellRect(2 * grid.Columns()).top(), 0);
    std::vector<int> events;
    grid.OnSelect = [&](TCustomPickGrid*, int index) { events.push_back(index); };
    // The click uses the scrolled rectangle, so the hit test must add the scroll offset back to
    // reach item 2 × Columns().
    Click(&view, grid.CellRect(2 * grid.Columns()).center());
    EXPECT_EQ(events, std::vector<int>{2 * grid.Columns()});
}

TEST(PickGrids, NilViewsAndDetaching) {
    for (bool colour : {false, true})
        try {
            if (colour)
                TColorGrid g(nullptr);
            else
                TImageGrid g(nullptr);
            FAIL();
        } catch (const ECollageError& e) {
            // The message names whichever grid class was constructed.
            EXPECT_EQ(std::string(e.what()), std::string("[Error] ") +
                                                 (colour ? "TColorGrid" : "TImageGrid") +
                                                 ".Create() -- Parameter AImageControl is nil.");
        }
    TImgView32 view;
    int scrolls = 0;
    view.onScroll = [&] { ++scrolls; };
    { TColorGrid grid(&view); }
    view.onScroll();
    EXPECT_EQ(scrolls, 1);
    EXPECT_FALSE(view.onMouseDown);

    auto doomed = std::make_unique<TImage32>();
    TColorGrid orphan(doomed.get());
    // The view is destroyed before the grid. Refresh and SelectItem are then called, and the test
    // expects them to return without crashing.
    doomed.reset();
    orphan.Refresh();
    orphan.SelectItem(2);
}

} // namespace
