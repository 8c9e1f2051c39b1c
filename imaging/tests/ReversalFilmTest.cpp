// The table-driven saturation step of the reversal film against the integer HLS round
// trip it replaces.
#include "ReversalFilm.h"

#include "BlurTestImages.h"
#include "ColorSpace.h"
#include "PixelKernels.h"
#include "SimdTestLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pixmora {
namespace {

TColor32 Reference(TColor32 c, int ds) {
    const THLSi x = ColorToHLS(c);
    return HLSToColor(AlphaComponent(c), x.h, x.l, ClampRange(x.s + ds, 1, 255));
}

// One step's tables, read as their layout says, give the round trip: every colour
// (alphas varied along the way) at the shift the film uses, other shifts on every pair of
// largest and smallest channel.
TEST(HlsSaturation, OneStepTablesEqualTheRoundTripForEveryColour) {
    for (int ds : {15, -40, 0, 255}) {
        const pixelkernels::HlsSaturationTable table(ds);
        const auto byTable = [&](TColor32 c) {
            const int r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
            const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
            const std::uint32_t code = table.Hues()[ColorToHLS(c).h];
            const std::uint8_t* pair =
                table.Pairs() +
                (mx * (mx + 1) / 2 + mn) * pixelkernels::HlsSaturationTable::kPairBytes;
            return (c & 0xFF000000u) | TColor32(pair[0]) << ((code >> 8) & 0xFF) |
                   TColor32(pair[1]) << ((code >> 16) & 0xFF) |
                   TColor32(pair[2 + (code & 0xFF)]) << (code >> 24);
        };
        const int step = ds == 15 ? 1 : 17;
        for (int r = 0; r < 256; r += ds == 15 ? 1 : 5)
            for (std::size_t i = 0; i < 65539; ++i) {
                const std::uint32_t gb = std::uint32_t(i * std::size_t(step)) & 0xFFFF;
                const TColor32 c = Color32(r, int(gb >> 8), int(gb & 255), int(i * 7) & 255);
                const TColor32 want = Reference(c, ds);
                if (byTable(c) != want)
                    FAIL() << "ds " << ds << " colour " << std::hex << c << " gives " << byTable(c)
                           << " not " << want;
            }
    }
}

// Both of the film's saturation steps by one table: every colour at each instruction set,
// rows of 65539 pixels so each set's scalar end runs too. Other shifts must fit the
// table's layout as well.
TEST(HlsSaturation, TwiceEqualsTwoRoundTripsForEveryColour) {
    const pixelkernels::HlsSaturationTwiceTable table(15);
    ASSERT_TRUE(table.Exact());
    const std::vector<std::string> sets = test::SimdLevelsToTest();
    std::vector<TColor32> row(65539), out(row.size()), want(row.size());
    for (int r = 0; r < 256; ++r) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            row[i] = Color32(r, int(i >> 8) & 255, int(i & 255), int(i * 7) & 255);
            want[i] = Reference(Reference(row[i], 15), 15);
        }
        for (const std::string& set : sets) {
            simd::SetLevel(set.c_str());
            pixelkernels::SaturateHlsTwiceRow(table, row.data(), out.data(), int(row.size()));
            for (std::size_t i = 0; i < row.size(); ++i)
                if (out[i] != want[i]) {
                    simd::SetLevel("best");
                    FAIL() << set << " colour " << std::hex << row[i] << " gives " << out[i]
                           << " not " << want[i];
                }
        }
    }
    simd::SetLevel("best");
    for (int ds : {-40, 1, 100})
        EXPECT_TRUE(pixelkernels::HlsSaturationTwiceTable(ds).Exact()) << ds;
}

// A large picture made of a few colours, among them colours that share their low bits and
// the same colour with other alphas, gives each pixel what it gives alone.
TEST(ReversalFilm, RepeatedAndLookalikeColoursKeepTheirOwnResult) {
    const TColor32 palette[] = {Color32(10, 200, 90),    Color32(74, 232, 122),
                                Color32(138, 8, 58),     Color32(202, 40, 26),
                                Color32(10, 200, 90, 7), Color32(0, 0, 0, 0),
                                Color32(255, 255, 255),  Color32(128, 128, 128)};
    TColor32 alone[8];
    for (int i = 0; i < 8; ++i) {
        TBitmap32 one(1, 1), out;
        one.SetPixel(0, 0, palette[i]);
        TgmRFNDFilter().Execute(one, out);
        alone[i] = out.Pixel(0, 0);
    }
    // Large enough to be split between threads.
    TBitmap32 image(701, 400), want(701, 400);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const int i = (x * 7 + y * 3 + x / 5) % 8;
            image.SetPixel(x, y, palette[i]);
            want.SetPixel(x, y, alone[i]);
        }
    TBitmap32 out;
    TgmRFNDFilter().Execute(image, out);
    EXPECT_TRUE(out == want);
    TBitmap32 same = image;
    testimg::WithThreads(2, [&] { TgmRFNDFilter().Execute(same, same); });
    EXPECT_TRUE(same == want);
}

} // namespace
} // namespace pixmora
