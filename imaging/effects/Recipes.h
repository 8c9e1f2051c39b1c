#pragma once
// The table of looks: every name of the catalogue, in thumbnail order, with its recipe
// or none yet. The recipes themselves are private to Recipes.cpp.
#include "RandomSource.h"
#include "RecipeSteps.h"

#include <span>

namespace pixmora::recipe {

struct TLook {
    using Plain = void (*)(Img& w);
    // Looks that draw random values take them from the source they are given.
    using Seeded = void (*)(Img& w, const TRandomSource& random);

    constexpr TLook(const char* name) : name(name) {}
    constexpr TLook(const char* name, Plain recipe) : name(name), plain(recipe) {}
    constexpr TLook(const char* name, Seeded recipe) : name(name), seeded(recipe) {}

    bool HasRecipe() const { return plain || seeded; }
    void Run(Img& w, const TRandomSource& random) const {
        if (plain) plain(w);
        if (seeded) seeded(w, random);
    }

    const char* name;
    Plain plain = nullptr;
    Seeded seeded = nullptr;
};

std::span<const TLook> Looks();

} // namespace pixmora::recipe
