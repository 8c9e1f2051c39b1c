/*
 * Checks the look catalogue through its public entry points. It covers the name list and its
 * order, and that every look applied to a generated fixture returns an opaque picture of the
 * expected size. It checks that unknown names pass the picture through, and compares several looks
 * pixel by pixel against values worked out here. The random looks must differ between unseeded
 * runs and repeat under one TRandomSource seed. The thumbnail stamp must mark whether a cache
 * folder matches the current table, and, through the WatchCurves hook, every curves preset a
 * recipe asks for must load and change something.
 */
#include "EffectCatalogue.h"
#include "AssetPacks.h"
#include "Curves.h"
#include "RecipeSteps.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

using namespace pixmora;

namespace {
// A small photo-like fixture: a sky-to-ground gradient with a warm patch.
TBitmap32 Fixture(int w = 24, int h = 18) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The patch covers the middle third of the columns (x 9..15 for w = 24) and every row
            // below the top third (y 7..17 for h = 18), so looks see both a smooth ramp and a
            // hard-edged block.
            bool patch = x > w / 3 && x < 2 * w / 3 && y > h / 3;
            // At the default 24 × 18 the ramp stays in range: red reaches 60 + 6·23 = 198, green
            // 120 + 3·17 = 171, and blue falls to 230 − 8·17 = 94.
            b.SetPixel(x, y,
                       patch ? Color32(220, 170, 140)
                             : Color32(60 + 6 * x, 120 + 3 * y, 230 - 8 * y));
        }
    return b;
}
} // namespace

TEST(EffectCatalogue, NamesInThumbnailOrder) {
    const auto& names = EffectCatalogue();
    // The count and the two ends pin the catalogue order, which is the thumbnail order; building a
    // set catches a duplicated name.
    ASSERT_EQ(names.size(), 128u);
    EXPECT_EQ(names.front(), "Apply Canvas");
    EXPECT_EQ(names.back(), "WeddingFilter3");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST(EffectCatalogue, EveryLookRunsAndGivesAnOpaquePictureOfTheRightSize) {
    const TBitmap32 photo = Fixture();
    for (const std::string& name : EffectCatalogue()) {
        TBitmap32 out = ApplyEffectByName(photo, name);
        // Only the look named gotham changes the size, by 40 in each direction, as the framing
        // test below measures.
        const int grow = name == "gotham" ? 40 : 0;
        ASSERT_EQ(out.Width(), photo.Width() + grow) << name;
        ASSERT_EQ(out.Height(), photo.Height() + grow) << name;
        for (size_t i = 0; i < out.PixelCount(); ++i) {
            ASSERT_EQ(AlphaComponent(out.Bits()[i]), 255) << name;
        }
        // Looks without a recipe may hand the photo back unchanged; a look with one must alter at
        // least one pixel of this fixture.
        if (EffectHasRecipe(name)) {
            EXPECT_FALSE(out == photo) << name << " changed nothing";
        }
    }
}

TEST(EffectCatalogue, UnknownNamesAndOriginalImageLeaveThePicture) {
    const TBitmap32 photo = Fixture();
    EXPECT_EQ(ApplyEffectByName(photo, "Original Image"), photo);
    EXPECT_EQ(ApplyEffectByName(photo, "no such look"), photo);
    // Lookup is case-sensitive: a lower-case spelling of a real look counts as unknown.
    EXPECT_EQ(ApplyEffectByName(photo, "soft elegance"), photo) << "names compare exactly";
}

TEST(EffectCatalogue, GothamFramesThePhotoInBlack) {
    // The 100 × 50 photo grows to 140 × 90, a 20-pixel border on every side with the photo at x
    // 20..119, y 20..69; each probed point lies in the border, while 70,45 lies inside the photo.
    TBitmap32 out = ApplyEffectByName(Fixture(100, 50), "gotham");
    ASSERT_EQ(out.Width(), 140);
    ASSERT_EQ(out.Height(), 90);
    for (auto [x, y] : {std::pair{0, 0}, {19, 45}, {139, 89}, {70, 19}, {120, 70}})
        EXPECT_EQ(out.Pixel(x, y), 0xFF000000u) << x << "," << y;
    EXPECT_NE(out.Pixel(70, 45), 0xFF000000u);
}

TEST(EffectCatalogue, RandomColourBandsAreEvenBandsThatDifferEachTime) {
    // On a flat grey picture whose height is a whole number of bands, every band is one
    // colour, starting at the top.
    const TBitmap32 grey(6, 300, 0xFF808080);
    // With 100-row bands on 300 rows, row y must match the first row of its band, y / 100 * 100,
    // so row 250 is compared with row 200.
    const TBitmap32 a = ApplyEffectByName(grey, "H-Random Color Band");
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(a.Pixel(x, y), a.Pixel(0, y / 100 * 100)) << x << "," << y;
    const TBitmap32 v = ApplyEffectByName(TBitmap32(250, 4, 0xFF808080), "V-Random Color Band");
    // 250 = 2 bands and 50 left: the first band starts at 25 - 100, so columns 0..24 form
    // one band, then 25..124 and 125..224.
    for (int x : {0, 24, 25, 124, 125, 224, 225, 249})
        EXPECT_EQ(v.Pixel(x, 3), v.Pixel(x, 0)) << x;
    // Each check compares the two ends of one band, so a band that is split or shifted by a column
    // fails.
    EXPECT_EQ(v.Pixel(0, 0), v.Pixel(24, 0));
    EXPECT_EQ(v.Pixel(25, 0), v.Pixel(124, 0));
    EXPECT_EQ(v.Pixel(125, 0), v.Pixel(224, 0));
    EXPECT_EQ(v.Pixel(225, 0), v.Pixel(249, 0));

    const TBitmap32 photo = Fixture(64, 300);
    // Without a seed, two calls on the same photo must give different bands.
    EXPECT_FALSE(ApplyEffectByName(photo, "H-Random Color Band") ==
                 ApplyEffectByName(photo, "H-Random Color Band"));
    // A seed repeats them.
    for (const char* name : {"H-Random Color Band", "V-Random Color Band"}) {
        // Equal seeds must give equal pictures and different seeds different ones.
        EXPECT_EQ(ApplyEffectByName(photo, name, TRandomSource(5)),
                  ApplyEffectByName(photo, name, TRandomSource(5)))
            << name;
        EXPECT_FALSE(ApplyEffectByName(photo, name, TRandomSource(5)) ==
                     ApplyEffectByName(photo, name, TRandomSource(6)))
            << name;
    }
}

TEST(EffectCatalogue, ColorEmbossIsTheThreeByThreeKernel) {
    const TBitmap32 photo = Fixture();
    const TBitmap32 out = ApplyEffectByName(photo, "Color Emboss");
    // Rows are indexed by j = dy + 1 and columns by i = dx + 1, so the +1 weights fall on the
    // upper-left, upper-right and lower-left neighbours, −2 on the lower-right, and the centre
    // weighs 0.
    const int k[3][3] = {{1, 0, 1}, {0, 0, 0}, {1, 0, -2}};
    for (int y = 0; y < photo.Height(); ++y)
        for (int x = 0; x < photo.Width(); ++x) {
            // The one-pixel frame must come back as the input, because the kernel would reach
            // outside the picture there.
            if (x == 0 || y == 0 || x == photo.Width() - 1 || y == photo.Height() - 1) {
                ASSERT_EQ(out.Pixel(x, y), photo.Pixel(x, y)) << "border " << x << "," << y;
                continue;
            }
            int sum[3] = {};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i) {
                    const TColor32 p = photo.Pixel(x + i - 1, y + j - 1);
                    sum[0] += k[j][i] * RedComponent(p);
                    sum[1] += k[j][i] * GreenComponent(p);
                    sum[2] += k[j][i] * BlueComponent(p);
                }
            // Each channel is clamped to 0..255 on its own with no offset; the weights sum to 1 +
            // 1 + 1 − 2 = 1, so a flat area gives its own value back.
            const TColor32 want = Color32(std::clamp(sum[0], 0, 255), std::clamp(sum[1], 0, 255),
                                          std::clamp(sum[2], 0, 255));
            ASSERT_EQ(out.Pixel(x, y), want) << x << "," << y;
        }
}

TEST(EffectCatalogue, ApplyCanvasAddsThreeQuartersOfTheTextureOffsets) {
    // The first two rows of the texture table begin with these offsets; on flat grey each
    // channel becomes rnd(128 + 0.75·T), halves to even.
    const int rows[2][16] = {
        {0, 5, -3, -13, 13, 10, -11, 6, -11, -14, 29, 43, -18, -40, 24, 4},
        {-10, -5, -24, -47, -9, -7, -39, -3, -17, -32, 24, 41, -25, -66, -12, -17}};
    // At 144 × 130 the first 16 columns of rows 0 and 1 also fit at offset 128,128, which checks
    // that the texture repeats every 128 pixels in both directions.
    const TBitmap32 out = ApplyEffectByName(TBitmap32(144, 130, 0xFF808080), "Apply Canvas");
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 16; ++x) {
            // For example, offset 5 gives 131.75 → 132, and −14 gives 117.5, which nearbyint in
            // the default rounding mode takes to the even 118.
            const int v = int(std::nearbyint(128 + 0.75 * rows[y][x]));
            ASSERT_EQ(out.Pixel(x, y), Color32(v, v, v)) << x << "," << y;
            ASSERT_EQ(out.Pixel(x + 128, y + 128), out.Pixel(x, y)) << "the table repeats";
        }
}

TEST(EffectCatalogue, PolkaDotLaysBlackTilesWithRoundHolesFromTheTopLeft) {
    // Flat grey: pixelation and saturation leave it grey, so only the tiles show.
    const TBitmap32 out = ApplyEffectByName(TBitmap32(40, 20, 0xFF808080), "Polka Dot");
    // The probes are taken from tile origins 15 apart. In each tile the corners 0,0 and 14,14 and
    // the point 1,1 must be black, while the centre 7,7 and the three points 6 pixels from it
    // along an axis must show the grey.
    for (int x0 : {0, 15, 30})
        for (auto [dx, dy, hole] : {std::tuple{0, 0, false},
                                    {14, 14, false},
                                    {7, 7, true},
                                    {7, 1, true},
                                    {1, 7, true},
                                    {13, 7, true},
                                    {1, 1, false}}) {
            // With x0 = 30, dx = 14 lands at x = 44, past the 40 columns, so such probes are
            // skipped.
            if (x0 + dx >= 40 || dy >= 20) continue;
            EXPECT_EQ(out.Pixel(x0 + dx, dy), hole ? 0xFF808080u : 0xFF000000u)
                << x0 + dx << "," << dy;
        }
}

TEST(EffectCatalogue, ApplyImageAndMonoEmbossAgree) {
    const TBitmap32 photo = Fixture();
    // These two names give the same picture; LookFamily excuses exactly this pair from its
    // all-looks-differ check.
    EXPECT_EQ(ApplyEffectByName(photo, "Apply Image"), ApplyEffectByName(photo, "Mono Emboss"));
}

TEST(EffectCatalogue, SourcePictureIsNotChanged) {
    const TBitmap32 photo = Fixture();
    TBitmap32 copy = photo;
    // The result is dropped; only the picture passed in is checked afterwards.
    ApplyEffectByName(copy, "Soft Elegance");
    EXPECT_EQ(copy, photo);
}

TEST(EffectCatalogue, ThumbnailStampMarksTheCacheOfThisTable) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // The stamp is 16 characters and the same on every call; a folder counts as current only once
    // its stamp file holds it.
    const std::string stamp = EffectTableStamp();
    EXPECT_EQ(stamp.size(), 16u);
    EXPECT_EQ(EffectTableStamp(), stamp) << "the stamp is stable";
    EXPECT_FALSE(EffectThumbnailsCurrent(folder)) << "a cache without a stamp is rebuilt";
    ASSERT_TRUE(WriteEffectThumbnailStamp(folder));
    EXPECT_TRUE(EffectThumbnailsCurrent(folder));
    // Replacing looks.stamp with a different 16-character value must make the cache stale again.
    std::ofstream(folder + "/looks.stamp") << "0123456789abcdef\n"; // an older table
    EXPECT_FALSE(EffectThumbnailsCurrent(folder));
    // Writing into a folder that does not exist must report failure.
    EXPECT_FALSE(WriteEffectThumbnailStamp(folder + "/missing/folder"));
}

namespace {
// Preset names gathered by the WatchCurves callback during one run; the lambda reaches this set
// without capturing anything.
std::set<std::string> presetsAsked;
} // namespace

// A misspelt preset name would silently do nothing: every preset a recipe asks for must
// load from the pack and change something.
TEST(EffectCatalogue, EveryPresetARecipeAsksForLoadsAndIsNotTheIdentity) {
    presetsAsked.clear();
    // The callback is removed with nullptr after the loop, so later tests do not keep adding to
    // this set.
    recipe::WatchCurves([](std::string_view name) { presetsAsked.emplace(name); });
    for (const std::string& name : EffectCatalogue())
        ApplyEffectByName(Fixture(), name, TRandomSource(1));
    recipe::WatchCurves(nullptr);
    // One known preset must have been asked for, so the loop below cannot pass just because the
    // watcher saw nothing.
    EXPECT_TRUE(presetsAsked.contains("Blossom2b"));
    for (const std::string& preset : presetsAsked) {
        TgmCurvesTool tool{TBitmap32()};
        tool.ResetAllChannels();
        // Presets are looked up in the pack under Adjustments\\<name>.gcv.
        ASSERT_TRUE(LoadCurvesPreset("Adjustments\\" + preset + ".gcv", tool)) << preset;
        tool.BuildLut(3);
        // The preset counts as the identity only if every entry of channels 0 to 2 equals its
        // index; one differing entry makes it count as changing something.
        bool identity = true;
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 256; ++i)
                identity = identity && tool.Lut().Luts[std::size_t(c)][std::size_t(i)] == i;
        EXPECT_FALSE(identity) << preset;
    }
}
