#include "PictureCodec.h"

#include "ImageIO.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace pixmora {

namespace {

// Quality of SavePictureFile's JPEGs when the options name none.
constexpr int kDefaultJpegQuality = 90;

std::string LowerExtension(const std::string& fileName) {
    std::string ext = QFileInfo(QString::fromStdString(fileName)).suffix().toStdString();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// Qt's format name of the encoder for a lower-case extension, or null.
const char* EncoderFor(const std::string& ext) {
    if (ext == "jpg" || ext == "jpeg") return "jpeg";
    if (ext == "bmp") return "bmp";
    if (ext == "png") return "png";
    if (ext == "tif" || ext == "tiff") return "tiff";
    if (ext == "gif") return "gif";
    return nullptr;
}

int QualityFromOptions(const std::string& options) {
    int quality = kDefaultJpegQuality;
    std::istringstream items(options);
    std::string item;
    while (items >> item) {
        const auto eq = item.find('=');
        if (eq == std::string::npos) continue;
        std::string name = item.substr(0, eq);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (name != "quality") continue;
        bool ok = false;
        const int value = QString::fromStdString(item.substr(eq + 1)).toInt(&ok);
        if (ok && value >= 0 && value <= 100) quality = value;
    }
    return quality;
}

// Decodes whatever the reader holds; refuses oversized pictures before reading them.
bool Decode(QImageReader& reader, QImage& out) {
    // The same limit as the strict readers; Qt's own default would refuse
    // pictures our readers accept.
    static const bool limitSet = [] {
        QImageReader::setAllocationLimit(int(kMaxImageBytes >> 20));
        return true;
    }();
    (void)limitSet;
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true); // EXIF orientation
    const QSize size = reader.size();
    if (size.isValid() && !ImageSizeAllowed(size.width(), size.height())) return false;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return false;
    if (!ImageSizeAllowed(image.width(), image.height())) return false;
    out = std::move(image);
    return true;
}

bool Encode(const TSceneBitmap& bitmap, QIODevice& device, const char* format, int quality) {
    if (bitmap.IsEmpty()) return false;
    QImageWriter writer(&device, format);
    if (quality >= 0) writer.setQuality(quality);
    const QImage& image = bitmap.Image();
    // Formats without alpha (JPEG, 24-bit BMP) get the colour values as stored.
    return writer.write(image);
}

} // namespace

std::string PictureFileTypes() {
    return "*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.gif;*.ico";
}

bool LoadPictureFile(const std::string& fileName, TSceneBitmap& bitmap) {
    const QString name = QString::fromStdString(fileName);
    if (fileName.empty() || !QFileInfo(name).isFile()) return false;
    QImageReader reader(name);
    QImage image;
    if (!Decode(reader, image)) return false;
    bitmap.AssignImage(image);
    return true;
}

bool SavePictureFile(const TSceneBitmap& bitmap, const std::string& fileName,
                     const std::string& options) {
    const std::string ext = LowerExtension(fileName);
    const char* format = EncoderFor(ext);
    if (!format) return false;
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly)) return false;
    const int quality = std::string(format) == "jpeg" ? QualityFromOptions(options) : -1;
    if (!Encode(bitmap, file, format, quality)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool SavePictureStream(const TSceneBitmap& bitmap, QIODevice& stream) {
    bool transparent = false;
    for (int y = 0; y < bitmap.Height() && !transparent && !bitmap.IsEmpty(); ++y) {
        const TColor32* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (AlphaComponent(row[x]) < 255) {
                transparent = true;
                break;
            }
        }
    }
    return transparent ? Encode(bitmap, stream, "png", -1) : Encode(bitmap, stream, "jpeg", 100);
}

bool LoadPictureStream(TSceneBitmap& bitmap, QIODevice& stream) {
    QByteArray bytes = stream.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image;
    if (!Decode(reader, image)) return false;
    bitmap.AssignImage(image);
    return true;
}

} // namespace pixmora
