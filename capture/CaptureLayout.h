#pragma once
// The arithmetic of the capture overlay, free of widgets so that it can be checked
// without a display: the magnifier, the drag, the window under the pointer, the size
// panel, the toolbar, the side handles, moves and resizes, and the save names.
//
// Everything here is in the overlay's logical pixels; rectangles are QRect with
// x/y/width/height (right edge = x + width).
#include "Color32.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace pixmora {

constexpr int kPreviewWidth = 110, kPreviewHeight = 75; // the magnifier's frame
constexpr int kHintHeight = 30;                         // the text band below it
constexpr int kZoomWidth = 108, kZoomHeight = 73;       // the magnified picture
constexpr int kZoomSourceWidth = 54, kZoomSourceHeight = 36;
constexpr int kMinSelection = 10; // handles and toolbar from 10 × 10 on
constexpr int kWindowInset = 3;   // a picked window stays this far inside the screen
constexpr int kHandleSize = 8;
constexpr int kToolbarWidth = 430, kToolbarHeight = 24;
constexpr int kSizePanelHeight = 20;

// One top-level window: its rectangle on the screen (frame and border included).
struct TCaptureWindow {
    QRect rect;
    quint64 handle = 0;
};

// Top-left of the magnifier for the pointer at `pointer`: below right of it, flipped
// to the left or above where it would reach the screen's right or bottom edge.
QPoint MagnifierPos(QPoint pointer, QSize screen);
// The part of the screen the magnifier shows at twice its size, kept on the screen.
QRect MagnifierSource(QPoint pointer, QSize screen);
// "X:12,Y:34", a line break, "RGB(1,2,3)".
std::string MagnifierHint(QPoint pointer, TColor32 pixel);

// The selection while dragging from `press` to `pointer`. Dragging right and down
// gives X − left − 1 by Y − top − 1; dragging left or up selects between the pointer
// and the press point. Never smaller than 1 × 1.
QRect DragSelection(QPoint press, QPoint pointer);
// The size panel shows while dragging once both sides exceed 10.
bool ShowsSizePanel(QSize selection);
// Handles and toolbar show once both sides reach 10.
bool IsFullSelection(QSize selection);

// The topmost listed window containing `point`, limited to 3 pixels inside the
// screen; nothing when none contains it or what is left is empty.
std::optional<QRect> WindowAt(const std::vector<TCaptureWindow>& windows, QPoint point,
                              QSize screen);

// The size panel: 1 pixel right of the selection's left edge, just above the
// selection when there is room for it, else 1 pixel inside.
QPoint SizePanelPos(const QRect& selection, QSize panel);
// The size text: width " X " height.
std::string SizeText(QSize selection);
// The toolbar: right-aligned with the selection, 2 pixels below it; at least 2 from
// the left and top edges, moved left to fit the width, at the top when it would pass
// the bottom.
QRect ToolbarRect(const QRect& selection, QSize screen);

enum class TSelectionSide { Left, Top, Right, Bottom };
// The 8 × 8 handle centred on the middle of one side.
QRect HandleRect(const QRect& selection, TSelectionSide side);
// The selection moved by `delta`, kept inside the screen.
QRect MoveSelection(const QRect& selection, QPoint delta, QSize screen);
// The selection with one side following `pointer`; unchanged where that would make
// it narrower (or lower) than 10.
QRect ResizeSelection(const QRect& selection, TSelectionSide side, QPoint pointer);

// The part of a whole-desktop picture (the portal's, covering every screen of the
// `desktop` rectangle in device pixels) that shows `screen`, in the picture's pixels.
// A picture whose shape is not the desktop's is taken as the screen alone.
QRect ScreenPartOfDesktop(QSize picture, const QRect& desktop, const QRect& screen);

// The dimmed screen: each colour channel at 30 % over black, round(c × 77 / 255),
// opaque. `count` pixels from `source` to `dest`.
constexpr unsigned kDimAlpha = 77;
void DimPixels(const TColor32* source, TColor32* dest, std::size_t count);

// The save dialog's filter (1 PNG, 2 JPEG) and the suggested name for a moment:
// "Zentrox" year month "-" day "-" hour "-" minute "-" second (3 May 2012 09:07:41
// gives "Zentrox20125-3-9-7-41").
extern const char* const kCaptureSaveFilter;
std::string SuggestedCaptureName(const std::tm& local);
// The name the capture is written to: ".png" (filter 1) or ".jpg" (filter 2) is
// appended unless the chosen name already ends with it (any case).
std::string CaptureSaveName(const std::string& chosen, int filterIndex);

} // namespace pixmora
