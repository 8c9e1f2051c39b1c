#pragma once
// The one-click looks: the catalogue of names in thumbnail order and the application of
// a look by name.

#include "Bitmap32.h"

#include <string>
#include <vector>

namespace pixmora {

// The 128 names, in the order thumbnails are generated.
const std::vector<std::string>& EffectCatalogue();

// True when the name has a recipe in this build; catalogue names whose recipe is not
// available return the picture unchanged.
bool EffectHasRecipe(const std::string& name);

// Runs the recipe of `name` on a copy of the picture and returns the copy, alpha dropped
// (every pixel opaque) at the copy's possibly changed size. A name not in the catalogue,
// "Original Image" among them, gives the picture unchanged (opaque).
TBitmap32 ApplyEffectByName(const TBitmap32& picture, const std::string& name);

} // namespace pixmora
