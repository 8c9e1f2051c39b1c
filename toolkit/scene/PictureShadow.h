#pragma once
// The editor's "add shadow" picture, drawn by the scene renderer without a window.
#include "SceneBitmap.h"

namespace pixmora {

// The distance of the drop shadow: 10 pixels for pictures wider than 600 and taller
// than 300, 5 for smaller ones.
int PictureShadowDistance(int width, int height);
// `picture` with a soft black drop shadow below and to its right: grown by twice the
// distance d on each axis, the picture at (d, d), transparent around.
TSceneBitmap PictureWithShadow(const TSceneBitmap& picture);

} // namespace pixmora
