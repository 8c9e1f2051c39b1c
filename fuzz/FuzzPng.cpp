// libFuzzer target: the strict PNG reader on arbitrary bytes.
#include "ImageIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (auto bitmap = pixmora::LoadPngMemory({data, size})) {
        // Touch every pixel so a short buffer shows up under the sanitizer.
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < bitmap->PixelCount(); ++i)
            sum += bitmap->Bits()[i];
        (void)sum;
    }
    return 0;
}
