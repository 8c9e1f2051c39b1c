// The overlay's arithmetic, checked as tables without a display.
#include "CaptureLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pixmora {
namespace {

// Every table below is worked out for a 1920 × 1080 screen.
const QSize kScreen(1920, 1080);

// The magnifier sits at pointer + (16, 16); it flips left to x − 115 once x + 126 reaches 1920,
// and up to y − 110 once y + 121 reaches 1080. Its 54 × 36 source starts at (x − 27, y − 18) and
// is clamped to 0..1866 and 0..1044.
TEST(CaptureLayout, MagnifierFollowsThePointerAndFlipsAtTheEdges) {
    struct Case {
        QPoint pointer;
        QPoint pos;
        QRect source;
    } cases[] = {
        {{500, 400}, {516, 416}, {473, 382, 54, 36}},
        {{0, 0}, {16, 16}, {0, 0, 54, 36}}, // top-left corner: source clamped
        {{10, 5}, {26, 21}, {0, 0, 54, 36}},
        {{1793, 400}, {1809, 416}, {1766, 382, 54, 36}},   // 1793 + 126 = 1919: still right
        {{1794, 400}, {1679, 416}, {1767, 382, 54, 36}},   // 1794 + 126 = 1920: flips left
        {{500, 958}, {516, 974}, {473, 940, 54, 36}},      // 958 + 121 = 1079: still below
        {{500, 959}, {516, 849}, {473, 941, 54, 36}},      // 959 + 121 = 1080: flips up
        {{1919, 1079}, {1804, 969}, {1866, 1044, 54, 36}}, // bottom-right corner
        {{1900, 1070}, {1785, 960}, {1866, 1044, 54, 36}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointer.x() << "," << c.pointer.y());
        EXPECT_EQ(MagnifierPos(c.pointer, kScreen), c.pos);
        EXPECT_EQ(MagnifierSource(c.pointer, kScreen), c.source);
    }
    // The hint gives the position, then the pixel's red, green and blue; the alpha byte is left
    // out.
    EXPECT_EQ(MagnifierHint({12, 34}, 0xFF010203u), "X:12,Y:34\nRGB(1,2,3)");
}

// The rectangle runs from the press toward the pointer with each side one shorter than the
// distance, and 1 when the distance is zero: (110, 131) gives 9 × 30. 10 × 10 is a full selection
// without the size panel, 11 × 11 gets both, and 9 × 30 gets neither.
TEST(CaptureLayout, DragSizesAndThresholds) {
    const QPoint press(100, 100);
    struct Case {
        QPoint pointer;
        QRect rect;
        bool panel, full;
    } cases[] = {
        {{100, 100}, {100, 100, 1, 1}, false, false},
        {{110, 131}, {100, 100, 9, 30}, false, false}, // 9 × 30: no handles, no toolbar
        {{111, 111}, {100, 100, 10, 10}, false, true}, // 10 × 10: handles, no panel yet
        {{112, 112}, {100, 100, 11, 11}, true, true},
        {{50, 60}, {50, 60, 49, 39}, true, true},   // up-left: between pointer and press
        {{150, 40}, {100, 40, 49, 59}, true, true}, // right and up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pointer.x() << "," << c.pointer.y());
        const QRect r = DragSelection(press, c.pointer);
        EXPECT_EQ(r, c.rect);
        EXPECT_EQ(ShowsSizePanel(r.size()), c.panel);
        EXPECT_EQ(IsFullSelection(r.size()), c.full);
    }
    EXPECT_EQ(SizeText({120, 45}), "120 X 45");
}

// Windows are listed topmost first, and the first one holding the point wins. Its rectangle is
// then cut to the screen shrunk by 3 pixels per side, (3, 3, 1914, 1074). Window 4 spans x
// −500..1, which lies wholly left of x = 3.
TEST(CaptureLayout, WindowUnderThePointerIsTheTopmostLimitedInsideTheScreen) {
    const std::vector<TCaptureWindow> windows = {
        {{200, 200, 300, 100}, 1}, // on top, overlapping the next
        {{100, 100, 600, 400}, 2},
        {{-500, 10, 502, 50}, 4},    // all but two pixels off the left edge
        {{-10, -20, 1960, 1120}, 3}, // larger than the screen
    };
    struct Case {
        QPoint point;
        std::optional<QRect> rect;
    } cases[] = {
        {{250, 250}, QRect(200, 200, 300, 100)},
        {{150, 150}, QRect(100, 100, 600, 400)},
        {{499, 299}, QRect(200, 200, 300, 100)},
        {{500, 300}, QRect(100, 100, 600, 400)}, // just outside the top one
        {{1000, 800}, QRect(3, 3, 1914, 1074)},  // 3 pixels inside every edge
        {{0, 20}, std::nullopt},                 // window 4 ends left of the 3-pixel limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(WindowAt(windows, c.point, kScreen), c.rect);
    }
    // An empty window list gives no mark anywhere.
    EXPECT_EQ(WindowAt({}, {5, 5}, kScreen), std::nullopt);
}

TEST(CaptureLayout, SizePanelToolbarAndHandles) {
    // The panel goes at (left + 1, top − panel height); with top 20 that would be 0, so it moves
    // inside to top + 1.
    EXPECT_EQ(SizePanelPos({100, 100, 50, 50}, {80, 20}), QPoint(101, 80));
    EXPECT_EQ(SizePanelPos({100, 20, 50, 50}, {80, 20}), QPoint(101, 21)); // no room above
    // The 430 × 24 toolbar is right-aligned to the selection at bottom + 2. 600 + 500 − 430 gives
    // 670. It is kept between x = 2 and 1920 − 430 = 1490, and if 1000 + 60 + 2 + 24 passes 1080
    // it goes to y = 2.
    struct Case {
        QRect selection;
        QRect toolbar;
    } cases[] = {
        {{600, 300, 500, 200}, {670, 502, 430, 24}},
        {{10, 300, 100, 100}, {2, 402, 430, 24}},       // pushed right to 2
        {{1700, 300, 300, 100}, {1490, 402, 430, 24}},  // moved left to fit
        {{1500, 1000, 400, 60}, {1470, 2, 430, 24}},    // past the bottom: top 2
        {{1500, 1000, 400, 54}, {1470, 1056, 430, 24}}, // ends exactly at the bottom
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolbarRect(c.selection, kScreen), c.toolbar);

    // Each handle is 8 × 8 and centred on the middle of its side, measured from x + width and y +
    // height: the right one is at 100 + 40 − 4 = 136.
    const QRect s(100, 200, 40, 20);
    EXPECT_EQ(HandleRect(s, TSelectionSide::Left), QRect(96, 206, 8, 8));
    EXPECT_EQ(HandleRect(s, TSelectionSide::Right), QRect(136, 206, 8, 8));
    EXPECT_EQ(HandleRect(s, TSelectionSide::Top), QRect(116, 196, 8, 8));
    EXPECT_EQ(HandleRect(s, TSelectionSide::Bottom), QRect(116, 216, 8, 8));
}

// A move keeps the whole rectangle on screen, so 1920 − 200 = 1720 and 1080 − 100 = 980. A resize
// sets one side to the pointer but returns the selection unchanged when that side would drop below
// 10: left at 291 leaves 9.
TEST(CaptureLayout, MovesStayOnScreenAndResizesKeepTen) {
    const QRect s(100, 100, 200, 100);
    EXPECT_EQ(MoveSelection(s, {30, -20}, kScreen), QRect(130, 80, 200, 100));
    EXPECT_EQ(MoveSelection(s, {-500, -500}, kScreen), QRect(0, 0, 200, 100));
    EXPECT_EQ(MoveSelection(s, {5000, 5000}, kScreen), QRect(1720, 980, 200, 100));

    EXPECT_EQ(ResizeSelection(s, TSelectionSide::Right, {400, 0}), QRect(100, 100, 300, 100));
    EXPECT_EQ(ResizeSelection(s, TSelectionSide::Left, {290, 0}), QRect(290, 100, 10, 100));
    EXPECT_EQ(ResizeSelection(s, TSelectionSide::Left, {291, 0}), s); // would be 9 wide
    EXPECT_EQ(ResizeSelection(s, TSelectionSide::Top, {0, 50}), QRect(100, 50, 200, 150));
    EXPECT_EQ(ResizeSelection(s, TSelectionSide::Bottom, {0, 109}), s);
}

// The part is the screen's offset from the desktop origin, scaled by picture size over desktop
// size: at 200 %, 1920 × 2 = 3840. A picture not shaped like the desktop, or a screen off it,
// gives the whole picture; an empty picture gives an empty rectangle.
TEST(CaptureLayout, ScreenPartOfAWholeDesktopPicture) {
    // Two screens side by side: 1920 x 1080 at (0, 0) and 1280 x 1024 at (1920, 0).
    const QRect desktop(0, 0, 3200, 1080);
    const QRect left(0, 0, 1920, 1080), right(1920, 0, 1280, 1024);
    struct Case {
        QSize picture;
        QRect desktop, screen, part;
    } cases[] = {
        {{3200, 1080}, desktop, left, {0, 0, 1920, 1080}},
        {{3200, 1080}, desktop, right, {1920, 0, 1280, 1024}},
        {{6400, 2160}, desktop, right, {3840, 0, 2560, 2048}}, // device pixels at 200 %
        {{1920, 1080}, left, left, {0, 0, 1920, 1080}},        // one screen
        {{1920, 1080}, desktop, right, {0, 0, 1920, 1080}},    // not the desktop's shape
        {{3200, 1080},
         QRect(-1920, 0, 3200, 1080),
         QRect(-1920, 0, 1920, 1080),
         {0, 0, 1920, 1080}}, // a screen left of the origin
        {{3200, 1080}, desktop, QRect(5000, 0, 10, 10), {0, 0, 3200, 1080}}, // not on it
        {{0, 0}, desktop, left, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenPartOfDesktop(c.picture, c.desktop, c.screen), c.part)
            << c.screen.x() << " " << c.picture.width();
}

// tm_mon counts from zero, so the 4 here appears as 5. Fields are joined by dashes without zero
// padding.
TEST(CaptureLayout, SaveNames) {
    std::tm t{};
    t.tm_year = 2012 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 3;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 41;
    EXPECT_EQ(SuggestedCaptureName(t), "Zentrox20125-3-9-7-41");

    // Filter 1 means .png and filter 2 means .jpg. A name keeps its extension only when it matches
    // the filter, in any case; otherwise the filter's extension is appended, so .jpeg under filter
    // 2 still gets .jpg. Dots in folder names do not count.
    struct Case {
        const char* chosen;
        int filter;
        const char* written;
    } cases[] = {
        {"shot", 1, "shot.png"},           {"a.JPG", 2, "a.JPG"},
        {"a.bmp", 1, "a.bmp.png"},         {"a.jpeg", 2, "a.jpeg.jpg"},
        {"photo.jpg", 1, "photo.jpg.png"}, {"b.PnG", 1, "b.PnG"},
        {"shot", 2, "shot.jpg"},           {"/tmp/x.y/shot", 1, "/tmp/x.y/shot.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptureSaveName(c.chosen, c.filter), c.written);
}

// Each value sits once in the red, green and blue position. The 0x12 alpha checks that the result
// is always opaque. 255 gives 77 and 128 gives round(38.65) = 39.
TEST(CaptureLayout, DimmingIsThirtyPercentOverBlackForEveryValue) {
    // Every channel value in each position, against the plain formula.
    std::vector<TColor32> source, dimmed(256 * 3);
    for (int v = 0; v < 256; ++v) {
        source.push_back(Color32(v, 0, 0, 0x12));
        source.push_back(Color32(0, v, 0));
        source.push_back(Color32(255 - v, 255 - v, v));
    }
    DimPixels(source.data(), dimmed.data(), source.size());
    auto dim = [](int c) { return int(std::lround(c * 77.0 / 255.0)); };
    for (std::size_t i = 0; i < source.size(); ++i) {
        const TColor32 s = source[i];
        EXPECT_EQ(dimmed[i], Color32(dim(RedComponent(s)), dim(GreenComponent(s)),
                                     dim(BlueComponent(s)), 0xFF))
            << i;
    }
}

} // namespace
} // namespace pixmora
