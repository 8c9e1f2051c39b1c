// The canvas rules as numbers.
#include "CanvasLayout.h"

#include <gtest/gtest.h>

using pixmora::TCanvasLayout;

// Each axis of the result is the largest of the canvas, the furthest object corner and the
// picture, and then at least 32. In "object below" the corners reach y 300, so 100 × 80 becomes
// 100 × 300. A 20 × 32 canvas becomes 32 × 32.
TEST(CanvasLayout, GrowsToObjectsAndPictureAndNeverBelow32) {
    struct Row {
        const char* name;
        QSizeF canvas;
        std::vector<QPointF> corners;
        QSizeF picture;
        QSizeF expected;
    } rows[] = {
        {"start document, empty", {733, 462}, {}, {0, 0}, {733, 462}},
        {"object past the right edge", {100, 80}, {{500, 40}}, {100, 80}, {500, 80}},
        {"object below", {100, 80}, {{20, 20}, {60, 300}}, {100, 80}, {100, 300}},
        {"picture larger than the canvas", {50, 50}, {}, {640, 480}, {640, 480}},
        {"never shrinks", {800, 600}, {{10, 10}}, {100, 100}, {800, 600}},
        {"32 or less becomes 32", {20, 32}, {}, {0, 0}, {32, 32}},
        {"just over 32 stays", {32.5, 10}, {}, {0, 0}, {32.5, 32}},
    };
    // The row's name is streamed into a failed expectation, so the failing case can be told apart.
    for (const Row& r : rows)
        EXPECT_EQ(TCanvasLayout::GrowToContent(r.canvas, r.corners, r.picture), r.expected)
            << r.name;
}

// The canvas is scaled by the zoom and centred in the background; with the rule on, an axis that
// overflows starts 5 in instead. In "fits", 600 × 400 at 0.8 is 480 × 320, placed at (169, 108.5).
// Without the rule, 2000 at 0.5 gives (818 − 1000) / 2 = −91. A width of −200 counts as 200.
TEST(CanvasLayout, CentresWithOrWithoutTheRuleOfFive) {
    struct Row {
        const char* name;
        QSizeF canvas;
        double zoom;
        QSizeF background;
        bool ruleOfFive;
        QPointF expected;
    } rows[] = {
        {"fits: centred",
         {600, 400},
         0.8,
         {818, 537},
         true,
         {(818 - 480) / 2.0, (537 - 320) / 2.0}},
        {"wider: 5 from the left", {900, 300}, 1.0, {818, 537}, true, {5, (537 - 300) / 2.0}},
        {"higher: 5 from the top", {300, 900}, 1.0, {818, 537}, true, {(818 - 300) / 2.0, 5}},
        {"both: 5, 5", {2000, 3000}, 0.5, {818, 537}, true, {5, 5}},
        {"auto zoom: no rule", {2000, 3000}, 0.5, {818, 537}, false, {-91, (537 - 1500) / 2.0}},
        {"mirrored canvas counts by its size", {-200, 100}, 1.0, {400, 300}, true, {100, 100}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TCanvasLayout::Position(r.canvas, r.zoom, r.background, r.ruleOfFive), r.expected)
            << r.name;
}

// A canvas that fits the background, equal sizes included, keeps the current zoom. Otherwise the
// smaller ratio is rounded down to tenths and raised to at least 5. 850 wide gives 818 / 850 ≈
// 0.96, so 9; 700 × 700 gives 537 / 700 ≈ 0.77, so 7. An empty background keeps the current value.
TEST(CanvasLayout, AutoZoomShowsTheWholeCanvas) {
    struct Row {
        const char* name;
        QSizeF canvas;
        QSizeF background;
        int current;
        int expected;
    } rows[] = {
        {"2000 x 3000: 537 / 3000 raised to the minimum", {2000, 3000}, {818, 537}, 10, 5},
        {"600 x 400 fits: keeps its zoom", {600, 400}, {818, 537}, 8, 8},
        {"850 wide: rounded down to 90 %", {850, 300}, {818, 537}, 10, 9},
        {"1600 x 1000: the width decides", {1600, 1000}, {818, 537}, 10, 5},
        {"741 x 1000 in the default window", {741, 1000}, {818, 537}, 10, 5},
        {"height decides", {700, 700}, {818, 537}, 10, 7},
        {"exactly the background", {818, 537}, {818, 537}, 6, 6},
        {"no background yet", {900, 900}, {0, 0}, 10, 10},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TCanvasLayout::AutoZoomValue(r.canvas, r.background, r.current), r.expected)
            << r.name;
}
