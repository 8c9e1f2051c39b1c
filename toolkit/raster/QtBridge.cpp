/*
 * Connects TBitmap32 with Qt painting. QImages are built that point straight at the bitmap's pixel
 * rows, with Width() * 4 bytes per row. QImage pixels are copied into a bitmap row by row, and
 * colours are converted by their 32-bit ARGB value. Every wrapper goes through the one helper that
 * casts away constness; the const overload hands QImage a const pointer, so Qt treats those pixels
 * as read-only. ToImage and CopyToSurface both start from a wrapped view instead of building their
 * own buffers.
 */
#include "QtBridge.h"
#include "PixelRect.h"

#include <QPainter>

#include <cstring>

namespace pixmora {

namespace {

// QImage takes a non-const pointer even for read-only use.
uchar* Data(const TBitmap32& bitmap) {
    return reinterpret_cast<uchar*>(const_cast<TColor32*>(bitmap.Bits()));
}

} // namespace

QImage WrapImage(TBitmap32& bitmap) {
    if (bitmap.Empty()) return {};
    // The bytes-per-line argument Width() * 4 reads the bitmap's rows as packed back to back.
    return QImage(Data(bitmap), bitmap.Width(), bitmap.Height(), bitmap.Width() * 4,
                  QImage::Format_ARGB32);
}

QImage WrapImageRgb(TBitmap32& bitmap) {
    if (bitmap.Empty()) return {};
    return QImage(Data(bitmap), bitmap.Width(), bitmap.Height(), bitmap.Width() * 4,
                  QImage::Format_RGB32);
}

const QImage WrapImage(const TBitmap32& bitmap) {
    if (bitmap.Empty()) return {};
    return QImage(const_cast<const uchar*>(Data(bitmap)), bitmap.Width(), bitmap.Height(),
                  bitmap.Width() * 4, QImage::Format_ARGB32);
}

void AssignFromImage(TBitmap32& bitmap, const QImage& image) {
    if (image.isNull()) {
        bitmap.SetSize(0, 0);
        return;
    }
    // ARGB32 rather than a premultiplied format gives straight alpha; images without alpha become
    // RGB32, so the copy below deals with one layout only.
    const bool alpha = image.hasAlphaChannel();
    const QImage converted =
        image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    bitmap.BeginUpdate();
    bitmap.SetSize(converted.width(), converted.height());
    for (int y = 0; y < converted.height(); ++y) {
        TColor32* row = bitmap.ScanLine(y);
        // Rows go one at a time because a QImage row may be longer than width * 4 bytes.
        std::memcpy(row, converted.constScanLine(y), std::size_t(converted.width()) * 4);
        // RGB32 promises 0xFF there but images wrapping foreign memory may not keep it.
        if (!alpha) MakeOpaque(std::span<TColor32>(row, std::size_t(converted.width())));
    }
    bitmap.Changed();
    bitmap.EndUpdate();
}

QImage ToImage(const TBitmap32& bitmap) {
    // copy() gives the image its own pixels, so later changes to the bitmap no longer show in it.
    return WrapImage(bitmap).copy();
}

void CopyToSurface(const TBitmap32& bitmap, QPainter& painter, int x, int y) {
    if (bitmap.Empty()) return;
    const QPainter::CompositionMode old = painter.compositionMode();
    // Source mode writes the bitmap's values, alpha included, instead of blending them over the
    // surface; the previous mode is put back so the caller's painter keeps its state.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, WrapImage(bitmap));
    painter.setCompositionMode(old);
}

TColor32 Color32FromQColor(const QColor& color) {
    // The QRgb value is taken as is, with no per-channel conversion.
    return TColor32(color.rgba());
}

QColor QColorFromColor32(TColor32 color) {
    return QColor::fromRgba(color);
}

} // namespace pixmora
