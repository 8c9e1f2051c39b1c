/*
 * Pure geometry and text helpers for the capture overlay. Each one takes points, sizes and
 * rectangles by value and returns new ones, so the overlay keeps all the state and calls these on
 * each pointer move, press or resize. The drag helpers produce the selection. The size-panel,
 * toolbar, handle, move and resize helpers then place or clamp that selection against the screen
 * size. Where a box is clamped to the screen, std::min runs before std::max, so a box larger than
 * the screen ends at 0 rather than at a negative offset.
 */
#include "CaptureLayout.h"

#include "PixelKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pixmora {

QPoint MagnifierPos(QPoint pointer, QSize screen) {
    // Flipping tests the far edge with >=, so a magnifier that would end exactly on the edge also
    // flips. With the pointer at x 1800 on a 1920-wide screen, 1816 + 110 >= 1920, so x becomes
    // 1800 − 110 − 5 = 1685.
    int x = pointer.x() + 16, y = pointer.y() + 16;
    if (x + kPreviewWidth >= screen.width()) x = pointer.x() - kPreviewWidth - 5;
    if (y + kPreviewHeight + kHintHeight >= screen.height()) y = pointer.y() - 105 - 5;
    return {x, y};
}

QRect MagnifierSource(QPoint pointer, QSize screen) {
    // Centres the source on the pointer, then clamps it into the screen: at pointer (10, 10) the
    // start (−17, −8) becomes (0, 0). On a screen smaller than the source the start is 0, because
    // max runs last.
    int x = pointer.x() - kZoomSourceWidth / 2, y = pointer.y() - kZoomSourceHeight / 2;
    x = std::max(0, std::min(x, screen.width() - kZoomSourceWidth));
    y = std::max(0, std::min(y, screen.height() - kZoomSourceHeight));
    return {x, y, kZoomSourceWidth, kZoomSourceHeight};
}

std::string MagnifierHint(QPoint pointer, TColor32 pixel) {
    // The channels are read from bits 16–23, 8–15 and 0–7 and printed in that order; the top byte
    // is not shown.
    return "X:" + std::to_string(pointer.x()) + ",Y:" + std::to_string(pointer.y()) + "\nRGB(" +
           std::to_string((pixel >> 16) & 0xFF) + "," + std::to_string((pixel >> 8) & 0xFF) + "," +
           std::to_string(pixel & 0xFF) + ")";
}

namespace {
// One axis of a drag: start and length between the press and the pointer.
std::pair<int, int> DragSpan(int press, int pointer) {
    // Dragging from 10 to 15 gives start 10 and length 15 − 10 − 1 = 4. Dragging from 15 to 10
    // also gives start 10 and length 4. A pointer one pixel past the press still gives length 1
    // through the max.
    if (pointer > press) return {press, std::max(1, pointer - press - 1)};
    if (pointer < press) return {pointer, std::max(1, press - pointer - 1)};
    return {press, 1};
}
} // namespace

// Each axis goes through DragSpan on its own, so a drag can run leftward on x and downward on y.
QRect DragSelection(QPoint press, QPoint pointer) {
    const auto [x, w] = DragSpan(press.x(), pointer.x());
    const auto [y, h] = DragSpan(press.y(), pointer.y());
    return {x, y, w, h};
}

// The size panel needs both sides above kMinSelection, while IsFullSelection accepts sides equal
// to it. So a 10 × 10 selection passes IsFullSelection but not ShowsSizePanel.
bool ShowsSizePanel(QSize s) {
    return s.width() > kMinSelection && s.height() > kMinSelection;
}

bool IsFullSelection(QSize s) {
    return s.width() >= kMinSelection && s.height() >= kMinSelection;
}

std::optional<QRect> WindowAt(const std::vector<TCaptureWindow>& windows, QPoint point,
                              QSize screen) {
    // Walks the list in order and stops at the first window holding the point, so the order of
    // `windows` decides which of two overlapping windows wins. The containment test treats x +
    // width and y + height as outside.
    for (const TCaptureWindow& w : windows) {
        const QRect& r = w.rect;
        if (point.x() < r.x() || point.y() < r.y() || point.x() >= r.x() + r.width() ||
            point.y() >= r.y() + r.height())
            continue;
        // The hit window is clipped to kWindowInset inside every screen edge: a window at (−5, −5,
        // 100, 100) on a 1920 × 1080 screen becomes (3, 3, 92, 92). If the clipping leaves
        // nothing, the search ends with no result instead of trying windows further down the list.
        const int left = std::max(r.x(), kWindowInset), top = std::max(r.y(), kWindowInset);
        const int right = std::min(r.x() + r.width(), screen.width() - kWindowInset);
        const int bottom = std::min(r.y() + r.height(), screen.height() - kWindowInset);
        if (right <= 0 || right <= left || bottom <= top) return std::nullopt;
        return QRect(left, top, right - left, bottom - top);
    }
    return std::nullopt;
}

QPoint SizePanelPos(const QRect& selection, QSize panel) {
    // With a 20-pixel panel, a selection at y 50 puts the panel at y 30. A selection at y 20 (not
    // greater than 20) puts it at y 21, inside the selection.
    const int y =
        selection.y() > panel.height() ? selection.y() - panel.height() : selection.y() + 1;
    return {selection.x() + 1, y};
}

std::string SizeText(QSize s) {
    return std::to_string(s.width()) + " X " + std::to_string(s.height());
}

QRect ToolbarRect(const QRect& selection, QSize screen) {
    // The x clamps run min then max, so on a narrow screen the left margin of 2 wins. A selection
    // (100, 100, 200, 50) gives x = 300 − 430 = −130, raised to 2, and y = 152.
    int x = selection.x() + selection.width() - kToolbarWidth;
    int y = selection.y() + selection.height() + 2;
    x = std::min(x, screen.width() - kToolbarWidth);
    x = std::max(x, 2);
    // A toolbar that would pass the bottom edge moves to the top of the screen, not above the
    // selection.
    if (y + kToolbarHeight > screen.height()) y = 2;
    y = std::max(y, 2);
    return {x, y, kToolbarWidth, kToolbarHeight};
}

QRect HandleRect(const QRect& s, TSelectionSide side) {
    const int half = kHandleSize / 2;
    const int midX = s.x() + s.width() / 2, midY = s.y() + s.height() / 2;
    switch (side) {
    case TSelectionSide::Left:
        return {s.x() - half, midY - half, kHandleSize, kHandleSize};
    case TSelectionSide::Right:
        return {s.x() + s.width() - half, midY - half, kHandleSize, kHandleSize};
    case TSelectionSide::Top:
        return {midX - half, s.y() - half, kHandleSize, kHandleSize};
    case TSelectionSide::Bottom:
        return {midX - half, s.y() + s.height() - half, kHandleSize, kHandleSize};
    }
    // Reached only for a value outside the four enumerators, which gets an empty QRect.
    return {};
}

QRect MoveSelection(const QRect& s, QPoint delta, QSize screen) {
    // A selection wider or taller than the screen is pinned to 0 on that axis, because the max
    // runs last.
    const int x = std::max(0, std::min(s.x() + delta.x(), screen.width() - s.width()));
    const int y = std::max(0, std::min(s.y() + delta.y(), screen.height() - s.height()));
    return {x, y, s.width(), s.height()};
}

QRect ResizeSelection(const QRect& s, TSelectionSide side, QPoint p) {
    // Works in edges (right = x + width) so that only the dragged edge moves and the opposite one
    // stays put.
    int left = s.x(), top = s.y(), right = s.x() + s.width(), bottom = s.y() + s.height();
    switch (side) {
    case TSelectionSide::Left:
        left = p.x();
        break;
    case TSelectionSide::Right:
        right = p.x();
        break;
    case TSelectionSide::Top:
        top = p.y();
        break;
    case TSelectionSide::Bottom:
        bottom = p.y();
        break;
    }
    // A pointer dragged past the opposite edge makes the span negative, and so below
    // kMinSelection; the old selection is kept rather than flipped.
    if (right - left < kMinSelection || bottom - top < kMinSelection) return s;
    return {left, top, right - left, bottom - top};
}

QRect ScreenPartOfDesktop(QSize picture, const QRect& desktop, const QRect& screen) {
    const QRect whole(QPoint(0, 0), picture);
    // An empty desktop or picture, or scale factors that differ by more than 1 %, means the
    // picture is not a scaled copy of the desktop, so the whole picture is taken.
    if (desktop.isEmpty() || picture.isEmpty()) return whole;
    const double sx = double(picture.width()) / desktop.width();
    const double sy = double(picture.height()) / desktop.height();
    if (std::abs(sx - sy) > 0.01 * std::max(sx, sy)) return whole;
    // Both edges rounded on their own, so neighbouring screens share no pixel column.
    const int left = int(std::lround((screen.left() - desktop.left()) * sx));
    const int top = int(std::lround((screen.top() - desktop.top()) * sy));
    const int right = int(std::lround((screen.left() + screen.width() - desktop.left()) * sx));
    const int bottom = int(std::lround((screen.top() + screen.height() - desktop.top()) * sy));
    // Example: a 3840 × 1080 picture of a 1920 × 540 desktop scales by 2, and a screen at (960, 0,
    // 960, 540) maps to (1920, 0, 1920, 1080). The result is cut to the picture, and the whole
    // picture is used when nothing is left.
    const QRect part = QRect(left, top, right - left, bottom - top) & whole;
    return part.isEmpty() ? whole : part;
}

void DimPixels(const TColor32* source, TColor32* dest, std::size_t count) {
    constexpr std::size_t kChunk = 1 << 20; // the row kernels count in int
    // Splits the pixels into chunks of 1 << 20 so each kernel call's count fits an int. 2,500,000
    // pixels run as 1,048,576, 1,048,576 and 402,848, and a count of 0 makes no call.
    for (std::size_t done = 0; done < count; done += kChunk)
        pixelkernels::OverBlackRow(source + done, dest + done, int(std::min(kChunk, count - done)),
                                   kDimAlpha);
}

const char* const kCaptureSaveFilter =
    "Portable Network Graphics (*.png)|*.png|JPEG Image File (*.jpg)|*.jpg";

std::string SuggestedCaptureName(const std::tm& t) {
    // Fields are printed without zero padding. tm_year counts from 1900 and tm_mon from 0, hence
    // the +1900 and +1.
    return "Zentrox" + std::to_string(t.tm_year + 1900) + std::to_string(t.tm_mon + 1) + "-" +
           std::to_string(t.tm_mday) + "-" + std::to_string(t.tm_hour) + "-" +
           std::to_string(t.tm_min) + "-" + std::to_string(t.tm_sec);
}

std::string CaptureSaveName(const std::string& chosen, int filterIndex) {
    // Any filter index other than 2 means PNG.
    const std::string ext = filterIndex == 2 ? ".jpg" : ".png";
    // The extension is the text from the last dot, counted only when that dot comes after the last
    // slash, so "dir.v2/shot" has none and gets ".png". It is lowered before the compare, so
    // "A.PNG" is kept, while "a.jpeg" with filter 2 becomes "a.jpeg.jpg".
    const auto dot = chosen.find_last_of('.');
    const auto slash = chosen.find_last_of('/');
    std::string have;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        have = chosen.substr(dot);
    std::transform(have.begin(), have.end(), have.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return have == ext ? chosen : chosen + ext;
}

} // namespace pixmora
