// Fuzz target: the SVG path data reader of symbols and shapes.
#include "SvgPath.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QPainterPath path;
    std::string error;
    const bool ok =
        pixmora::ParseSvgPath({reinterpret_cast<const char*>(data), size}, path, &error);
    if (!ok && (error.empty() || !path.isEmpty())) __builtin_trap(); // refusals say why
    if (ok) (void)path.boundingRect();
    return 0;
}
