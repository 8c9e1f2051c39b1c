#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace pixmora {

struct ResourceEntry {
    const char* name;
    const char* type;
    const unsigned char* begin;
    const unsigned char* end;
};

// The bytes of the resource compiled into the executable under the given name and
// type, compared without regard to case; nothing when there is no such resource.
std::optional<std::span<const std::uint8_t>> FindResource(std::string_view name,
                                                          std::string_view type);

} // namespace pixmora
