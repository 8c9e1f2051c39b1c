// libFuzzer target: the BMP reader of TBitmap32 on arbitrary bytes.
#include "Bitmap32.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pixmora::TBitmap32 bitmap;
    if (bitmap.LoadFromMemory({data, size})) {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < bitmap.PixelCount(); ++i)
            sum += bitmap.Bits()[i];
        (void)sum;
        // What was read must write and read back the same.
        pixmora::TBitmap32 again;
        if (!again.LoadFromMemory(bitmap.SaveToMemory(true)) || !(again == bitmap))
            __builtin_trap();
    }
    return 0;
}
