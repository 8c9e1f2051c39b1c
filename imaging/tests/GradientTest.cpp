#include "Gradient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pixmora;

namespace {

struct Stop {
    TColor32 color;
    double location;
    double midPoint = 0.5;
};

struct TableCase {
    const char* name;
    std::vector<Stop> colours;
    std::vector<Stop> opacities; // empty: keep the default 255 → 255
    int length;
    std::vector<TColor32> table;
};

void SetStops(TgmGradientStopCollection& list, const std::vector<Stop>& stops) {
    list.Clear();
    for (const Stop& s : stops)
        list.AddStop(s.color, s.location)->SetMidPoint(s.midPoint);
}

} // namespace

class GradientTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(GradientTable, IsBuiltStopByStop) {
    const TableCase& c = GetParam();
    TgmGradientItem g;
    if (!c.colours.empty()) SetStops(g.RGBGradient(), c.colours);
    if (!c.opacities.empty()) SetStops(g.AlphaGradient(), c.opacities);
    g.SetGradientLength(c.length);
    g.RefreshColorTable();
    EXPECT_EQ(g.ColorTable(), c.table);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GradientTable,
    ::testing::Values(
        // Default stops, N = 3: ramp 1 writes black and 64, ramp 2 overwrites entry 1
        // with the mid grey 128 and writes 192.
        TableCase{"DefaultThree", {}, {}, 3, {0xFF000000u, 0xFF808080u, 0xFFC0C0C0u}},
        // The first stop at 0.25 fills the start, the last at 0.75 fills the end.
        TableCase{"InnerStops",
                  {{0xFF000000u, 0.25}, {0xFFFFFFFFu, 0.75}},
                  {},
                  8,
                  {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF808080u, 0xFFAAAAAAu, 0xFFFFFFFFu,
                   0xFFFFFFFFu, 0xFFFFFFFFu}},
        // Two stops at 0.5: the green one is skipped, but red still ramps toward it.
        TableCase{"SharedLocation",
                  {{0xFFFF0000u, 0.0}, {0xFF00FF00u, 0.5}, {0xFF0000FFu, 0.5}, {0xFFFFFFFFu, 1.0}},
                  {},
                  4,
                  {0xFF808000u, 0xFF40C000u, 0xFF8080FFu, 0xFFC0C0FFu}},
        // A midpoint of 0.2 puts the half mix at entry rnd(10·0.2) − 1.
        TableCase{"MidPoint",
                  {{0xFF000000u, 0.0, 0.2}, {0xFFFFFFFFu, 1.0}},
                  {},
                  10,
                  {0xFF000000u, 0xFF808080u, 0xFF8E8E8Eu, 0xFF9C9C9Cu, 0xFFAAAAAAu, 0xFFB8B8B8u,
                   0xFFC7C7C7u, 0xFFD5D5D5u, 0xFFE3E3E3u, 0xFFF1F1F1u}},
        // Opacity stops 255 → 0 give the alpha bytes by the same rules.
        TableCase{"Opacity",
                  {},
                  {{0xFFFF0000u, 0.0}, {0xFF000000u, 1.0}},
                  3,
                  {0xFF000000u, 0x80808080u, 0x40C0C0C0u}},
        TableCase{"OneStop",
                  {{0xFF123456u, 0.5}},
                  {},
                  4,
                  {0xFF123456u, 0xFF123456u, 0xFF123456u, 0xFF123456u}},
        // A single opacity stop at 0 fills the whole table from its own position.
        TableCase{"SingleOpacityStop",
                  {{0xFF123456u, 0.0}, {0xFF123456u, 1.0}},
                  {{0xFF800000u, 0.0}},
                  2,
                  {0x80123456u, 0x80123456u}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Gradient, StopsAndDefaults) {
    TgmGradientItem g;
    int changes = 0;
    g.SetOnChange([&] { ++changes; });
    ASSERT_EQ(g.RGBGradient().Count(), 2);
    EXPECT_EQ(g.RGBGradient().Items(0)->Value(), kGradientForeground);
    EXPECT_EQ(g.RGBGradient().Items(1)->Value(), kGradientBackground);
    EXPECT_EQ(g.AlphaGradient().Items(1)->Value(), 0xFFFFFFu);
    EXPECT_EQ(g.RGBGradient().Items(2), nullptr);
    EXPECT_EQ(g.RGBGradient().Items(-1), nullptr);
    // Before any table: the resolved first and last colour stops.
    EXPECT_EQ(g.FirstColor(), clBlack32);
    EXPECT_EQ(g.LastColor(), clWhite32);

    g.SetGradientLength(0);
    g.SetGradientLength(-4);
    EXPECT_EQ(g.GradientLength(), 0);
    g.RefreshColorTable(); // nothing while N = 0
    EXPECT_TRUE(g.ColorTable().empty());

    // AddStop keeps the list ordered and stores the colour as 0x00BBGGRR.
    changes = 0;
    g.RGBGradient().AddStop(0x80112233u, 0.5);
    EXPECT_GT(changes, 0);
    EXPECT_EQ(g.RGBGradient().Items(1)->Value(), 0x332211u);
    EXPECT_EQ(g.RGBGradient().Items(2)->Value(), kGradientBackground);
    changes = 0;
    g.RGBGradient().Items(1)->SetMidPoint(0.3);
    EXPECT_EQ(changes, 1);
    // In the opacity list only the low byte counts.
    g.AlphaGradient().Items(0)->SetValue(0x123480);
    EXPECT_EQ(g.AlphaGradient().Items(0)->Value(), 0x808080u);

    // Markers follow the gradient's colours; system colours come by index.
    g.SetForegroundColor(0x0000FF); // red as 0x00BBGGRR
    EXPECT_EQ(g.ResolveColor(kGradientForeground), 0xFFFF0000u);
    EXPECT_EQ(g.ResolveColor(0xFF000005u), SystemColor32(5));
    EXPECT_EQ(g.ResolveColor(0x00FF8000u), 0xFF0080FFu);

    g.SetGradientLength(5);
    g.RefreshColorTable();
    EXPECT_EQ(g.FirstColor(), g.ColorTable().front());
    EXPECT_EQ(g.LastColor(), g.ColorTable().back());

    // Without stops the table stays all zero.
    g.ClearStops();
    g.RefreshColorTable();
    EXPECT_EQ(g.ColorTable(), std::vector<TColor32>(5, 0u));
}

TEST(GradientMap, RecoloursByGreyLevelAndKeepsAlpha) {
    TBitmap32 src(3, 1);
    src.SetPixel(0, 0, 0xFF000000u);
    src.SetPixel(1, 0, 0xFFFFFFFFu);
    src.SetPixel(2, 0, 0xFF306090u); // (48 + 96 + 144) / 3 = 96
    const TgmGradientMap map(src);

    TgmGradientItem g;
    g.ClearStops();
    g.RGBGradient().AddStop(0xFF0A5954u, 0.0);
    g.RGBGradient().AddStop(0xFFFBF4A3u, 1.0);
    g.AlphaGradient().AddStop(0xFFFF0000u, 0.0);
    g.AlphaGradient().AddStop(0xFFFF0000u, 1.0);

    TBitmap32 dst(3, 1, 0x40000000u);
    map.Execute(&dst, &g, false);
    ASSERT_EQ(g.GradientLength(), 256);
    const std::vector<TColor32>& t = g.ColorTable();
    EXPECT_EQ(dst.Pixel(0, 0), 0x40000000u | (t[0] & 0xFFFFFF));
    EXPECT_EQ(dst.Pixel(1, 0), 0x40000000u | (t[255] & 0xFFFFFF));
    EXPECT_EQ(dst.Pixel(2, 0), 0x40000000u | (t[96] & 0xFFFFFF));
    EXPECT_EQ(t[0], 0xFF0A5954u);

    TBitmap32 rev(3, 1, 0xFF000000u);
    map.Execute(&rev, &g, true);
    EXPECT_EQ(rev.Pixel(0, 0), 0xFF000000u | (t[255] & 0xFFFFFF));
    EXPECT_EQ(rev.Pixel(2, 0), 0xFF000000u | (t[255 - 96] & 0xFFFFFF));

    // Missing gradient, missing or mismatched destination: nothing happens.
    TBitmap32 other(2, 2, 0x11223344u);
    const TBitmap32 before = other;
    map.Execute(&other, &g, false);
    map.Execute(&other, nullptr, false);
    map.Execute(nullptr, &g, false);
    EXPECT_TRUE(other == before);
}
