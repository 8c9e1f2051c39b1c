// libFuzzer target: the scene text reader must turn any input into an object or a
// clear error, never a crash. Build and run with scripts/fuzz-scene.
#include "SceneObject.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto obj = pixmora::TSceneObject::FromText(text, &error);
    if (obj) {
        // Whatever was accepted must write back and read again to the same text.
        const std::string once = obj->ToText();
        auto again = pixmora::TSceneObject::FromText(once, &error);
        if (!again || again->ToText() != once) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap(); // a refusal always says why
    }
    return 0;
}
