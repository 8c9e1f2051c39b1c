#pragma once
// The paint stage behind the collage canvases: grey around, a checkerboard under the
// canvas (where transparent parts show) and a black line just outside it.
#include "ImageView.h"

namespace pixmora {

TPaintStage CollageBackgroundStage();

} // namespace pixmora
