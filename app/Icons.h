#pragma once
// The editor's icons, drawn by code on a 24 × 24 design grid so they stay sharp at
// any size and device pixel ratio (the icon engine paints each requested size anew
// instead of scaling a bitmap).
#include <QIcon>

class QPainter;
class QRectF;

namespace pixmora {

enum class EditorIcon {
    Save,
    Open,
    Delete,
    Undo,
    AddText,
    AddImage,
    BlurRect,
    BlurRound,
    Rect,
    Ellipse,
    Line,
    Arrow,
    RoundPop,
    RectPop,
    CloudPop,
    StarPop,
    Symbol,
    Merge,
    BringToFront,
    SendToBack,
    NewImage,
    ZoomIn,
    ZoomOut,
    Crop,
    RotateRight,
    RotateLeft,
    FlipHorizontal,
    FlipVertical,
    Copy,
    Paste,
    Duplicate,
    Reset,
    ScreenCapture,
    Collage,
    Exit,
    Resize,
    Frame,
    Shadow,
    Invert,
    Adjust,
    Filter,
    Beautify,
    Help,
    Web,
    Translate,
    Selection,
    DrawObject,
    WarpPush,
    WarpZoomIn,
    WarpZoomOut,
    WarpTwirlCW,
    WarpTwirlCCW,
    WarpFlower,
    Brush,
    Eraser,
};

// The icon, painted for every size, mode (disabled icons are drawn faded) and scale.
QIcon MakeEditorIcon(EditorIcon icon);

// Paints one icon into `rect` (square or not: the 24-unit grid is centred in it).
void PaintEditorIcon(QPainter& painter, EditorIcon icon, const QRectF& rect, bool enabled = true);

} // namespace pixmora
