#pragma once
// The one-click looks: the catalogue of names in thumbnail order and the application of
// a look by name.

#include "Bitmap32.h"
#include "RandomSource.h"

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
// "Original Image" among them, gives the picture unchanged (opaque). Looks with random
// parts draw from `random`: the clock by default, a fixed seed for repeatable results.
TBitmap32 ApplyEffectByName(const TBitmap32& picture, const std::string& name,
                            const TRandomSource& random = TRandomSource::FromClock());

// The thumbnail cache of the looks is a folder of "<name>.png" files with a stamp of the
// look table beside them ("looks.stamp"). The stamp hashes every name, whether it has a
// recipe, and what each recipe makes of a small fixed picture, so a look that gets or
// changes its recipe refreshes the cache.
std::string EffectTableStamp();
// True when `folder` holds the stamp of this build's table; false when it is missing or
// differs, and the thumbnails are to be made again.
bool EffectThumbnailsCurrent(const std::string& folder);
// Writes this build's stamp into `folder` after its thumbnails are made.
bool WriteEffectThumbnailStamp(const std::string& folder);

} // namespace pixmora
