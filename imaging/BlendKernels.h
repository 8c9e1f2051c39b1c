#pragma once
// Internal to the blend code: row kernels of the whole-image blend forms, in one variant
// per instruction set (the one of simd::Current() is returned). Every kernel gives
// exactly the result of the per-pixel functions.

#include "BlendModes.h"

namespace pixmora::blend {

// Alpha-aware: dst[i] = BlendPixelAlpha(src[i], dst[i], masterAlpha, mode), 1 <= masterAlpha
// <= 255. src may equal dst.
using RowAlphaFn = void (*)(const TColor32* src, TColor32* dst, int n, int masterAlpha);
// Opaque family: dst[i] = BlendPixelOpaque(src[i], dst[i], opacity, mode), 0 <= opacity <= 255.
using RowOpaqueFn = void (*)(const TColor32* src, TColor32* dst, int n, int opacity);

// For a mode in 0..36.
RowAlphaFn RowAlphaKernel(BlendMode mode);
RowOpaqueFn RowOpaqueKernel(BlendMode mode);

} // namespace pixmora::blend
