/*
 * Looks up looks by name in the recipe table, applies one to a copy of a picture, and guards the
 * thumbnail cache with a stamp. The name list and the stamp are each built once, on first call,
 * and kept in function statics. The stamp runs every recipe on a small probe picture with a fixed
 * seed. The check against the stamp file on disk therefore fails whenever any recipe's output
 * changes.
 */
#include "EffectCatalogue.h"

#include "PixelRect.h"
#include "Recipes.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace pixmora {

using namespace recipe;

namespace {

const TLook* FindLook(const std::string& name) {
    // Linear search where the first match wins, so a duplicated name always resolves to its
    // earlier entry.
    for (const TLook& look : Looks())
        if (name == look.name) return &look;
    return nullptr;
}

} // namespace

const std::vector<std::string>& EffectCatalogue() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const TLook& look : Looks())
            list.emplace_back(look.name);
        return list;
    }();
    return names;
}

bool EffectHasRecipe(const std::string& name) {
    const TLook* look = FindLook(name);
    return look && look->HasRecipe();
}

TBitmap32 ApplyEffectByName(const TBitmap32& picture, const std::string& name,
                            const TRandomSource& random) {
    TBitmap32 copy = picture;
    // An unknown name skips Run, so the copy comes back only made opaque.
    if (const TLook* look = FindLook(name)) look->Run(copy, random);
    // The result is a 24-bit picture: alpha is dropped.
    MakeOpaque(copy);
    return copy;
}

namespace {

constexpr const char* kStampFile = "looks.stamp";

// FNV-1a, 64 bits.
void Hash(std::uint64_t& h, const void* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<const unsigned char*>(data)[i];
        // 0x100000001B3 is the 64-bit FNV prime, and the start value set below is the FNV offset
        // basis.
        h *= 0x100000001B3ull;
    }
}

} // namespace

std::string EffectTableStamp() {
    static const std::string stamp = [] {
        // 8 × 6 with every channel varying: small enough to run every recipe in a moment.
        TBitmap32 probe(8, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                probe.SetPixel(x, y, Color32(20 + 30 * x, 40 + 35 * y, 230 - 12 * x - 20 * y));
        // A fixed seed makes looks with random parts give the same probe output on every run, so
        // the stamp moves only when a recipe does.
        const TRandomSource seed(1);
        std::uint64_t h = 0xCBF29CE484222325ull;
        for (const TLook& look : Looks()) {
            // Hashing the terminating zero too keeps name boundaries apart, so "ab" then "c"
            // hashes differently from "a" then "bc".
            Hash(h, look.name, std::char_traits<char>::length(look.name) + 1);
            const char hasRecipe = look.HasRecipe() ? 1 : 0;
            Hash(h, &hasRecipe, 1);
            if (!hasRecipe) continue;
            const TBitmap32 out = ApplyEffectByName(probe, look.name, seed);
            const int size[2] = {out.Width(), out.Height()};
            // Hashing the size first means a recipe that resizes the picture changes the stamp
            // even when its pixel bytes happen to match.
            Hash(h, size, sizeof size);
            Hash(h, out.Bits(), out.PixelCount() * sizeof(TColor32));
        }
        char text[17];
        // Sixteen hex digits plus the terminator fill the 17-byte buffer exactly.
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
        return std::string(text);
    }();
    return stamp;
}

bool EffectThumbnailsCurrent(const std::string& folder) {
    std::ifstream in(folder + "/" + kStampFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file reads as empty text and fails is_open. A present file must hold exactly the
    // stamp followed by one newline.
    return in.is_open() && text == EffectTableStamp() + "\n";
}

bool WriteEffectThumbnailStamp(const std::string& folder) {
    std::ofstream out(folder + "/" + kStampFile, std::ios::trunc);
    out << EffectTableStamp() << '\n';
    out.close();
    // Closing first lets a failed flush show in the stream state returned here.
    return bool(out);
}

} // namespace pixmora
