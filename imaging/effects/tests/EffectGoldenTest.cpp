// Every look of the catalogue on a tiny fixture against its expected picture, kept as text
// in EffectGoldens.txt (one line per look: name, size, then RRGGBB per pixel).
//
// After a deliberate change of a look, rewrite the expectations with
//   PIXMORA_UPDATE_EFFECT_GOLDENS=1 build/test/imaging/effects/effects_tests
// and look at the pictures the failing run wrote (<name>-actual.png, -expected.png,
// -difference.png next to the test executable) before committing.
#include "EffectCatalogue.h"
#include "ImageIO.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

using namespace pixmora;

namespace {

const std::string kGoldenFile =
    std::string(PIXMORA_SOURCE_DIR) + "/imaging/effects/tests/EffectGoldens.txt";

// 16 × 12: a sky-to-ground ramp with a warm patch and a dark corner, so every look has
// shadows, midtones, highlights and colour to act on.
TBitmap32 Fixture() {
    const int w = 16, h = 12;
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool patch = x >= 6 && x < 11 && y >= 5;
            const bool corner = x < 3 && y >= 9;
            b.SetPixel(x, y,
                       corner  ? Color32(18, 14, 30)
                       : patch ? Color32(222, 168, 136)
                               : Color32(40 + 12 * x, 110 + 10 * y, 240 - 16 * y));
        }
    return b;
}

// Random looks draw from this seed, so they have expectations too.
const TRandomSource kSeed(1);

std::string Encode(const TBitmap32& b) {
    std::ostringstream out;
    out << b.Width() << 'x' << b.Height();
    char hex[8];
    for (size_t i = 0; i < b.PixelCount(); ++i) {
        std::snprintf(hex, sizeof hex, " %06X", unsigned(b.Bits()[i] & 0xFFFFFFu));
        out << hex;
    }
    return out.str();
}

bool Decode(const std::string& text, TBitmap32& b) {
    std::istringstream in(text);
    int w = 0, h = 0;
    char x = 0;
    if (!(in >> w >> x >> h) || x != 'x' || w <= 0 || h <= 0) return false;
    b.SetSize(w, h);
    for (size_t i = 0; i < b.PixelCount(); ++i) {
        unsigned v;
        if (!(in >> std::hex >> v)) return false;
        b.Bits()[i] = 0xFF000000u | v;
    }
    return true;
}

std::map<std::string, std::string> ReadGoldens() {
    std::map<std::string, std::string> goldens;
    std::ifstream in(kGoldenFile);
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        if (!line.empty() && line[0] != '#' && tab != std::string::npos)
            goldens[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return goldens;
}

// Actual, expected and a difference picture (channel differences ×8 on black) for a person.
void WriteFailurePictures(const std::string& name, const TBitmap32& actual,
                          const TBitmap32& expected) {
    const std::string base = std::string(PIXMORA_TEST_OUTPUT_DIR) + "/" + name;
    SavePngFile(base + "-actual.png", actual);
    if (expected.Empty()) return;
    SavePngFile(base + "-expected.png", expected);
    if (expected.Width() != actual.Width() || expected.Height() != actual.Height()) return;
    TBitmap32 diff(actual.Width(), actual.Height());
    for (size_t i = 0; i < diff.PixelCount(); ++i) {
        const TColor32 a = actual.Bits()[i], e = expected.Bits()[i];
        auto d = [](int p, int q) { return std::min(255, 8 * std::abs(p - q)); };
        diff.Bits()[i] =
            Color32(d(RedComponent(a), RedComponent(e)), d(GreenComponent(a), GreenComponent(e)),
                    d(BlueComponent(a), BlueComponent(e)));
    }
    SavePngFile(base + "-difference.png", diff);
}

} // namespace

// Only looks with a recipe have an expected picture: a look that is not written yet has
// nothing to lock in, and its expectation is written with its recipe.
TEST(EffectGolden, EveryLookWithARecipeGivesItsExpectedPicture) {
    const TBitmap32 fixture = Fixture();
    if (std::getenv("PIXMORA_UPDATE_EFFECT_GOLDENS")) {
        std::ofstream out(kGoldenFile);
        out << "# Expected pictures of the looks with a recipe on the 16 x 12 fixture of\n"
               "# EffectGoldenTest (random looks with seed 1).\n"
               "# Written by the test with PIXMORA_UPDATE_EFFECT_GOLDENS=1.\n";
        for (const std::string& name : EffectCatalogue())
            if (EffectHasRecipe(name))
                out << name << '\t' << Encode(ApplyEffectByName(fixture, name, kSeed)) << '\n';
        GTEST_SKIP() << "expectations rewritten in " << kGoldenFile;
    }
    auto goldens = ReadGoldens();
    std::string skipped;
    int skippedCount = 0;
    for (const std::string& name : EffectCatalogue()) {
        if (!EffectHasRecipe(name)) {
            skipped += (skippedCount++ ? ", " : "") + name;
            continue;
        }
        SCOPED_TRACE(name);
        const TBitmap32 actual = ApplyEffectByName(fixture, name, kSeed);
        TBitmap32 expected;
        const auto it = goldens.find(name);
        const bool known = it != goldens.end() && Decode(it->second, expected);
        if (it != goldens.end()) goldens.erase(it);
        EXPECT_TRUE(known) << "no expected picture";
        if (known && actual == expected) continue;
        if (known) {
            int differing = 0;
            if (expected.Width() == actual.Width() && expected.Height() == actual.Height())
                for (size_t i = 0; i < actual.PixelCount(); ++i)
                    differing += actual.Bits()[i] != expected.Bits()[i];
            ADD_FAILURE() << differing << " pixels differ (size " << actual.Width() << "x"
                          << actual.Height() << ", expected " << expected.Width() << "x"
                          << expected.Height() << ")";
        }
        WriteFailurePictures(name, actual, expected);
    }
    // What is left names no look with a recipe: misspelt, renamed or never written.
    for (const auto& [name, text] : goldens)
        ADD_FAILURE() << "expected picture of '" << name << "', which is not a look with a recipe";
    if (skippedCount)
        std::printf("[ SKIPPED  ] %d looks without a recipe: %s\n", skippedCount, skipped.c_str());
}
