#include "EffectCatalogue.h"

#include <gtest/gtest.h>

#include <set>

using namespace pixmora;

namespace {
// A small photo-like fixture: a sky-to-ground gradient with a warm patch.
TBitmap32 Fixture(int w = 24, int h = 18) {
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool patch = x > w / 3 && x < 2 * w / 3 && y > h / 3;
            b.SetPixel(x, y,
                       patch ? Color32(220, 170, 140)
                             : Color32(60 + 6 * x, 120 + 3 * y, 230 - 8 * y));
        }
    return b;
}
} // namespace

TEST(EffectCatalogue, NamesInThumbnailOrder) {
    const auto& names = EffectCatalogue();
    ASSERT_EQ(names.size(), 128u);
    EXPECT_EQ(names.front(), "Apply Canvas");
    EXPECT_EQ(names.back(), "WeddingFilter3");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST(EffectCatalogue, EveryLookRunsAndGivesAnOpaquePictureOfTheRightSize) {
    const TBitmap32 photo = Fixture();
    for (const std::string& name : EffectCatalogue()) {
        TBitmap32 out = ApplyEffectByName(photo, name);
        const int grow = name == "gotham" ? 40 : 0;
        ASSERT_EQ(out.Width(), photo.Width() + grow) << name;
        ASSERT_EQ(out.Height(), photo.Height() + grow) << name;
        for (size_t i = 0; i < out.PixelCount(); ++i) {
            ASSERT_EQ(AlphaComponent(out.Bits()[i]), 255) << name;
        }
        if (EffectHasRecipe(name)) {
            EXPECT_FALSE(out == photo) << name << " changed nothing";
        }
    }
}

TEST(EffectCatalogue, UnknownNamesAndOriginalImageLeaveThePicture) {
    const TBitmap32 photo = Fixture();
    EXPECT_EQ(ApplyEffectByName(photo, "Original Image"), photo);
    EXPECT_EQ(ApplyEffectByName(photo, "no such look"), photo);
    EXPECT_EQ(ApplyEffectByName(photo, "soft elegance"), photo) << "names compare exactly";
}

TEST(EffectCatalogue, GothamFramesThePhotoInBlack) {
    TBitmap32 out = ApplyEffectByName(Fixture(100, 50), "gotham");
    ASSERT_EQ(out.Width(), 140);
    ASSERT_EQ(out.Height(), 90);
    for (auto [x, y] : {std::pair{0, 0}, {19, 45}, {139, 89}, {70, 19}, {120, 70}})
        EXPECT_EQ(out.Pixel(x, y), 0xFF000000u) << x << "," << y;
    EXPECT_NE(out.Pixel(70, 45), 0xFF000000u);
}

TEST(EffectCatalogue, RandomColourBandsDifferEachTime) {
    const TBitmap32 photo = Fixture(64, 300);
    EXPECT_FALSE(ApplyEffectByName(photo, "H-Random Color Band") ==
                 ApplyEffectByName(photo, "H-Random Color Band"));
}

TEST(EffectCatalogue, SourcePictureIsNotChanged) {
    const TBitmap32 photo = Fixture();
    TBitmap32 copy = photo;
    ApplyEffectByName(copy, "Soft Elegance");
    EXPECT_EQ(copy, photo);
}
