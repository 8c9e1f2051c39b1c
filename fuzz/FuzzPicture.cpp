// Fuzz target: the editor's picture open path on arbitrary bytes, whatever their type
// (BMP through our reader; PNG, JPEG, TIFF, GIF, ICO through Qt's readers).
#include "PictureCodec.h"

#include <QBuffer>
#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    pixmora::TSceneBitmap bitmap;
    if (pixmora::LoadPictureStream(bitmap, stream)) {
        // Touch every pixel so a short buffer shows up under the sanitizer.
        std::uint32_t sum = 0;
        for (int y = 0; y < bitmap.Height(); ++y) {
            const auto* row = bitmap.ScanLine(y);
            for (int x = 0; x < bitmap.Width(); ++x)
                sum += row[x];
        }
        (void)sum;
    }
    return 0;
}
