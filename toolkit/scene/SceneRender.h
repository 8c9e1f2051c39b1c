#pragma once
// Drawing objects outside a widget: into a new bitmap, or onto any QPainter.
#include "Bitmap32.h"
#include "SceneBitmap.h"
#include "SceneObject.h"

#include <QImage>

namespace pixmora {

struct TRenderOptions {
    bool withChildren = true; // draw the visual children (effects always apply)
    bool designMode = false;  // hide DesignHide objects, draw design outlines
};

// Draws `obj` into a new image of its own |width| × |height| (rounded): position,
// scale and rotation are ignored, opacity, mirroring and effects apply. A width or
// height below 1 gives an empty image. Format_ARGB32 (straight alpha), so the bytes
// match TBitmap32.
QImage RenderObjectImage(const TSceneObject& obj, bool withChildren = true);
TBitmap32 RenderObjectBitmap32(const TSceneObject& obj, bool withChildren = true);
TSceneBitmap RenderObjectBitmap(const TSceneObject& obj, bool withChildren = true);

// Draws `obj` with its full transform (position, scale, rotation) onto `p`, whose
// current transform maps the object's parent coordinates to the device.
void PaintObject(QPainter& p, const TSceneObject& obj, const TRenderOptions& options = {});

} // namespace pixmora
