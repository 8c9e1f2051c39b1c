#include "Resources.h"

#include <algorithm>
#include <cctype>

// Defined by the generated resource table of the executable. Weak, so that programs
// built without resources (the asset generator) still link.
extern "C" const pixmora::ResourceEntry* PixmoraResourceTable() __attribute__((weak));

namespace pixmora {
namespace {
bool EqualNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}
} // namespace

std::optional<std::span<const std::uint8_t>> FindResource(std::string_view name,
                                                          std::string_view type) {
    if (!PixmoraResourceTable) return std::nullopt;
    for (const ResourceEntry* e = PixmoraResourceTable(); e->name; ++e) {
        if (EqualNoCase(e->name, name) && EqualNoCase(e->type, type))
            return std::span<const std::uint8_t>(e->begin, e->end);
    }
    return std::nullopt;
}

} // namespace pixmora
