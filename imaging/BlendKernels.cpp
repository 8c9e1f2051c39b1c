#include "BlendKernels.h"

#include "BlendFormulas.h"

#include <array>
#include <utility>

namespace pixmora::blend {

namespace {

template <BlendMode Mode> void ScalarRowAlpha(const TColor32* src, TColor32* dst, int n, int m) {
    const Tables& t = GetTables();
    for (int i = 0; i < n; ++i)
        Combine<Mode>(src[i], dst[i], TColor32(m), t);
}

template <BlendMode Mode> void ScalarRowOpaque(const TColor32* src, TColor32* dst, int n, int o) {
    const Tables& t = GetTables();
    for (int i = 0; i < n; ++i)
        dst[i] = OpacityMix(PixelX<Mode>(src[i], dst[i], t), dst[i], o);
}

template <std::size_t... I> constexpr auto MakeAlphaTable(std::index_sequence<I...>) {
    return std::array<RowAlphaFn, sizeof...(I)>{&ScalarRowAlpha<BlendMode(I)>...};
}
template <std::size_t... I> constexpr auto MakeOpaqueTable(std::index_sequence<I...>) {
    return std::array<RowOpaqueFn, sizeof...(I)>{&ScalarRowOpaque<BlendMode(I)>...};
}
constexpr auto kAlpha = MakeAlphaTable(std::make_index_sequence<BlendModeCount>());
constexpr auto kOpaque = MakeOpaqueTable(std::make_index_sequence<BlendModeCount>());

} // namespace

RowAlphaFn RowAlphaKernel(BlendMode mode) {
    return kAlpha[mode];
}
RowOpaqueFn RowOpaqueKernel(BlendMode mode) {
    return kOpaque[mode];
}
const char* KernelInstructionSet() {
    return "scalar";
}

} // namespace pixmora::blend
