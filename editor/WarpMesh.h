#pragma once
// The warp brush as a grid: lines every 8 pixels, each point drawn where a dab moves
// the picture under it (Warp: a push of an eighth of the brush to the right) and
// coloured by the brush weight there, on black with a white frame.
#include "ImageWarp.h"

#include <QImage>

namespace pixmora {

QImage WarpMeshImage(const TGenericBrush& brush, TWarpTool tool, int param, int size, int side);

} // namespace pixmora
