#include "Bitmap32.h"

#include <algorithm>

namespace pixmora {

void TBitmap32::SetSize(int width, int height, TColor32 fill) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == 0 || height == 0) width = height = 0;
    width_ = width;
    height_ = height;
    pixels_.assign(std::size_t(width) * std::size_t(height), fill);
    Changed();
}

void TBitmap32::Clear(TColor32 c) {
    std::fill(pixels_.begin(), pixels_.end(), c);
    Changed();
}

void TBitmap32::EndUpdate() {
    if (change_.updateCount > 0 && --change_.updateCount == 0 && change_.pending) {
        change_.pending = false;
        if (change_.handler) change_.handler(*this);
    }
}

void TBitmap32::Changed() {
    if (change_.updateCount > 0) {
        change_.pending = true;
        return;
    }
    if (change_.handler) change_.handler(*this);
}

} // namespace pixmora
