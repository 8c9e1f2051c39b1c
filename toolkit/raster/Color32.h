#pragma once
#include <cstdint>

namespace pixmora {

// 0xAARRGGBB with straight alpha: the same bytes as QImage::Format_ARGB32 on a
// little-endian machine, so images and QImages share buffers without conversion.
using TColor32 = std::uint32_t;

constexpr TColor32 Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 0xFF) {
    return (TColor32(a) << 24) | (TColor32(r) << 16) | (TColor32(g) << 8) | TColor32(b);
}
constexpr std::uint8_t AlphaComponent(TColor32 c) {
    return std::uint8_t(c >> 24);
}
constexpr std::uint8_t RedComponent(TColor32 c) {
    return std::uint8_t(c >> 16);
}
constexpr std::uint8_t GreenComponent(TColor32 c) {
    return std::uint8_t(c >> 8);
}
constexpr std::uint8_t BlueComponent(TColor32 c) {
    return std::uint8_t(c);
}
constexpr TColor32 SetAlpha(TColor32 c, std::uint8_t a) {
    return (c & 0x00FFFFFFu) | (TColor32(a) << 24);
}

constexpr TColor32 clBlack32 = 0xFF000000u;
constexpr TColor32 clWhite32 = 0xFFFFFFFFu;
constexpr TColor32 clTransparent32 = 0x00000000u;

} // namespace pixmora
