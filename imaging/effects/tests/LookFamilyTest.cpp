// The whole catalogue together (distinct looks, looks made of looks, tiny and odd
// pictures, seeded looks on any thread count) and the distortion mappings.
#include "Distortions.h"
#include "EffectCatalogue.h"
#include "ParallelRows.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace pixmora;
using recipe::TBloatTransformation;
using recipe::TFishEyeTransformation;

namespace {

// A photo-like fixture: a sky-to-ground ramp with a warm patch and a dark corner.
TBitmap32 Photo(int w = 24, int h = 18) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For the default 24 × 18 the patch spans x 9..15, y 7..17 and the dark corner x 0..3,
            // y 14..17. Pictures narrower than 5 columns have neither region, so the tiny fixtures
            // below are ramp only.
            const bool patch = x > w / 3 && x < 2 * w / 3 && y > h / 3;
            const bool corner = x < w / 6 && y > 3 * h / 4;
            b.SetPixel(x, y,
                       corner  ? Color32(20, 16, 34)
                       : patch ? Color32(220, 170, 140)
                               : Color32(60 + 180 * x / w, 120 + 90 * y / h, 230 - 150 * y / h));
        }
    return b;
}

// Every pixel a colour of its own, so a moved pixel tells where it came from.
TBitmap32 Distinct(int w, int h) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, Color32(x, y, 200));
    return b;
}

// One fixed seed for all looks, so a random look gives the same picture on each call through
// Apply.
const TRandomSource kSeed(7);

TBitmap32 Apply(const TBitmap32& picture, const std::string& name) {
    return ApplyEffectByName(picture, name, kSeed);
}

// Applies the named looks left to right, each to the previous result, all with kSeed.
TBitmap32 InTurn(const TBitmap32& picture, std::initializer_list<const char*> names) {
    TBitmap32 b = picture;
    for (const char* name : names)
        b = Apply(b, name);
    return b;
}

} // namespace

TEST(LookFamily, EveryNameHasARecipeAndNoTwoLooksAgree) {
    const TBitmap32 photo = Photo();
    std::map<std::string, TBitmap32> out;
    for (const std::string& name : EffectCatalogue()) {
        EXPECT_TRUE(EffectHasRecipe(name)) << name;
        out[name] = Apply(photo, name);
    }
    // Every catalogue name must have a recipe, and the name VintageFilter4 must report none.
    EXPECT_FALSE(EffectHasRecipe("VintageFilter4")) << "a look without a recipe is not offered";
    EXPECT_EQ(out["Apply Image"], out["Mono Emboss"]);
    EXPECT_FALSE(out["Apply Image"] == photo);
    // The map iterates in sorted key order, and Apply Image sorts before Mono Emboss, so skipping
    // that single ordered pair excuses the one equal pair.
    for (auto a = out.begin(); a != out.end(); ++a)
        for (auto b = std::next(a); b != out.end(); ++b) {
            if (a->first == "Apply Image" && b->first == "Mono Emboss") continue;
            EXPECT_FALSE(a->second == b->second) << a->first << " and " << b->first;
        }
}

TEST(LookFamily, LooksMadeOfLooksEqualThemAppliedInTurn) {
    const TBitmap32 photo = Photo();
    // A composite look must match its parts applied in turn with the same seed, pixel for pixel.
    EXPECT_EQ(
        Apply(photo, "ExtremeVintageFilter3"),
        InTurn(photo, {"Retro Feeling-Burned", "Retro Feeling-Dodged", "Retro Feeling-Burned"}));
    EXPECT_EQ(Apply(photo, "OldSchoolFilter2"),
              InTurn(photo, {"Smart Sepia", "Smart Cold", "Sea Tuneup"}));
}

TEST(LookFamily, EveryLookTakesTinyTranslucentAndOddPictures) {
    TBitmap32 translucent = Photo(9, 7);
    for (size_t i = 0; i < translucent.PixelCount(); ++i)
        translucent.Bits()[i] = (translucent.Bits()[i] & 0xFFFFFF) | TColor32(i * 37 % 256) << 24;
    // Single pixels, single rows and columns, 2 × 2 and a tall 3 × 40 reach the edge cases of
    // every look. Each look must keep the size (gotham adding 40) and return full alpha even from
    // translucent input.
    const std::vector<TBitmap32> pictures = {Photo(1, 1), Photo(1, 6),  Photo(6, 1),
                                             Photo(2, 2), Photo(3, 40), translucent};
    for (const std::string& name : EffectCatalogue())
        for (const TBitmap32& picture : pictures) {
            const TBitmap32 out = Apply(picture, name);
            const int grow = name == "gotham" ? 40 : 0;
            ASSERT_EQ(out.Width(), picture.Width() + grow) << name;
            ASSERT_EQ(out.Height(), picture.Height() + grow) << name;
            for (size_t i = 0; i < out.PixelCount(); ++i)
                ASSERT_EQ(AlphaComponent(out.Bits()[i]), 255) << name;
        }
}

TEST(LookFamily, SeededLooksGiveTheSamePixelsOnOneAndTwoThreads) {
    const TBitmap32 photo = Photo(160, 120); // large enough for the parallel paths
    const char* seeded[] = {"Color Sketch",
                            "Old Photo",
                            "Regressive Noise",
                            "DisturbanceFilter",
                            "MeltFilter",
                            "EraseEveryOtherRowFilter",
                            "EraseEveryOtherColumnFilter",
                            "H-Random Color Band"};
    // Runs every seeded look with the given OpenMP thread count and MinParallelPixels set to 0,
    // then restores both settings so later tests see the ones they had before.
    auto run = [&](int threads) {
        const int old = omp_get_max_threads(), oldMin = MinParallelPixels();
        omp_set_num_threads(threads);
        MinParallelPixels() = 0;
        std::vector<TBitmap32> out;
        for (const char* name : seeded)
            out.push_back(Apply(photo, name));
        omp_set_num_threads(old);
        MinParallelPixels() = oldMin;
        return out;
    };
    // Pixels must not depend on how rows are shared between threads, and each look must change
    // under seed 8, which shows the seed actually reaches it.
    const auto one = run(1), two = run(2);
    for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i], two[i]) << seeded[i];
        EXPECT_FALSE(one[i] == ApplyEffectByName(photo, seeded[i], TRandomSource(8)))
            << seeded[i] << " depends on the seed";
    }
}

TEST(LookFamily, FishEyeKeepsItsFixedPointsAndMeetsTheRimSmoothly) {
    // Square: the centre and everything on or outside the inscribed circle stay.
    const TFishEyeTransformation square(40, 40);
    // On the 40 × 40 square the centre maps to itself, and the corners, 2,3 and 20,0 (on the
    // circle of radius 20) lie on or outside the inscribed circle; each must map to itself
    // exactly.
    for (auto [x, y] : {std::pair{20, 20}, {0, 0}, {39, 0}, {0, 39}, {39, 39}, {2, 3}, {20, 0}}) {
        const TFloatPoint p = square.ReverseTransform({double(x), double(y)});
        EXPECT_EQ(p.X, x) << x << "," << y;
        EXPECT_EQ(p.Y, y) << x << "," << y;
    }
    // 4:3: just inside the ellipse the source is almost the pixel itself, so the picture
    // does not tear at the rim; the centre maps to itself without a NaN.
    const TFishEyeTransformation wide(400, 300);
    const TFloatPoint centre = wide.ReverseTransform({200, 150});
    EXPECT_EQ(centre.X, 200);
    EXPECT_EQ(centre.Y, 150);
    // Angles step by 0.3 radians around the ellipse; at 0.999 of the way to the rim the source
    // must lie within 6 pixels of the point, and at 0.99999 within 1.
    for (double angle = 0; angle < 2 * M_PI; angle += 0.3) {
        // asin is steep at 1, so the source closes in on the pixel like a square root.
        for (auto [fraction, within] : {std::pair{0.999, 6.0}, {0.99999, 1.0}}) {
            const double x = 200 + 200 * fraction * std::cos(angle),
                         y = 150 + 150 * fraction * std::sin(angle);
            const TFloatPoint p = wide.ReverseTransform({x, y});
            EXPECT_NEAR(p.X, x, within) << angle;
            EXPECT_NEAR(p.Y, y, within) << angle;
        }
    }
    // Inside, the centre is magnified: a point halfway out samples nearer the centre.
    const TFloatPoint half = wide.ReverseTransform({300, 150});
    EXPECT_LT(half.X, 300);
    EXPECT_GT(half.X, 200);
    // A 1 × 1 mapping must not produce NaN at its centre.
    EXPECT_FALSE(std::isnan(TFishEyeTransformation(1, 1).ReverseTransform({0.5, 0.5}).X));
}

TEST(LookFamily, BloatAndShrinkKeepRowAndColumnZero) {
    const TBitmap32 photo = Distinct(30, 20);
    for (const char* name : {"BloatFilter", "ShrinkFilter"}) {
        const TBitmap32 out = Apply(photo, name);
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(out.Pixel(x, 0), photo.Pixel(x, 0)) << name << " " << x;
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ(out.Pixel(0, y), photo.Pixel(0, y)) << name << " " << y;
        EXPECT_FALSE(out == photo) << name;
    }
    // The mapping's own default strength is 0.3.
    const TFloatPoint p = TBloatTransformation(100, 100).ReverseTransform({25, 50});
    // Strength 0.3 on a width of 100 gives 30, and sin(π/4)·cos(π/4) = 0.5, so 25,50 must map to x
    // = 25 + 15 = 40.
    EXPECT_NEAR(p.X, 25 + 30 * std::sin(M_PI / 4) * std::cos(M_PI / 4), 1e-9);
}

TEST(LookFamily, DisturbanceMovesNoColourBeyondSevenPixels) {
    const TBitmap32 photo = Distinct(40, 30);
    const TBitmap32 out = Apply(photo, "DisturbanceFilter");
    int moved = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const TColor32 c = out.Pixel(x, y);
            if (c == 0xFF000000u) continue; // sampled from outside the picture
            const int sx = RedComponent(c), sy = GreenComponent(c);
            // Red and green hold the source column and row, so neither may lie more than 7 pixels
            // from where the colour landed.
            ASSERT_LE(std::abs(sx - x), 7) << x << "," << y;
            ASSERT_LE(std::abs(sy - y), 7) << x << "," << y;
            moved += sx != x || sy != y;
        }
    // More than half of the 1200 pixels must have moved, that is, over 600.
    EXPECT_GT(moved, 40 * 30 / 2);
}

TEST(LookFamily, MeltRunsDownColumnPairsFromAnUnchangedFirstRow) {
    // Seven columns make three pairs (0–1, 2–3, 4–5) and leave column 6 without a partner.
    const TBitmap32 photo = Distinct(7, 25);
    const TBitmap32 out = Apply(photo, "MeltFilter");
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(out.Pixel(x, 0), photo.Pixel(x, 0)) << x;
    // Each pair melts from row 1 down to its n (at least 1); rows below keep their values.
    for (int x = 0; x < 6; x += 2) {
        // Walks down from row 1 while the pair's two columns agree; the first row where they
        // differ ends the melted run.
        int y = 1;
        while (y < 25 && out.Pixel(x, y) == out.Pixel(x + 1, y))
            ++y;
        EXPECT_GT(y, 1) << x;
        for (; y < 25; ++y) {
            EXPECT_EQ(out.Pixel(x, y), photo.Pixel(x, y)) << x << "," << y;
            EXPECT_EQ(out.Pixel(x + 1, y), photo.Pixel(x + 1, y)) << x << "," << y;
        }
    }
    for (int y = 0; y < 25; ++y)
        EXPECT_EQ(out.Pixel(6, y), photo.Pixel(6, y)) << "the odd last column stays";
    // At 0,1 green weights row 0's value 0 by 192 and row 1's value 1 by 63, and the integer
    // division by 255 gives 0. Blue is (200·192 + 200·63)/255 = 200, so the pixel must be
    // Color32(0, 0, 200).
    EXPECT_EQ(out.Pixel(0, 1), Color32(0, (0 * 192 + 1 * 63) / 255, (200 * 192 + 200 * 63) / 255));
    // With a single column there is no pair, and with a single row there is nothing below row 0,
    // so these pictures come back unchanged.
    for (const TBitmap32& one : {Distinct(1, 1), Distinct(1, 9), Distinct(9, 1)})
        EXPECT_EQ(Apply(one, "MeltFilter"), one);
}

TEST(LookFamily, EraseLooksPaintEvenRowsOrColumnsOneOpaqueColour) {
    const TBitmap32 photo = Distinct(9, 7);
    const TBitmap32 rows = Apply(photo, "EraseEveryOtherRowFilter");
    const TBitmap32 columns = Apply(photo, "EraseEveryOtherColumnFilter");
    // Pixel 0,0 sits on an even row and an even column, so it shows the paint in both pictures.
    const TColor32 paint = rows.Pixel(0, 0);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(rows.Pixel(x, y), y % 2 == 0 ? paint : photo.Pixel(x, y)) << x << "," << y;
            EXPECT_EQ(columns.Pixel(x, y), x % 2 == 0 ? paint : photo.Pixel(x, y)) << x << "," << y;
        }
    for (int c : {RedComponent(paint), GreenComponent(paint), BlueComponent(paint)})
        EXPECT_LT(c, 255);
    const TBitmap32 oneRow = Distinct(5, 1);
    // Without kSeed the paint colour is drawn anew on each call. Row 0 of a single-row picture is
    // even, so it is painted, and two calls must differ.
    const TBitmap32 painted = ApplyEffectByName(oneRow, "EraseEveryOtherRowFilter");
    EXPECT_FALSE(painted == oneRow);
    EXPECT_FALSE(painted == ApplyEffectByName(oneRow, "EraseEveryOtherRowFilter"))
        << "the colour follows the clock";
}
