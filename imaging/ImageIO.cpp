#include "ImageIO.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace pixmora {

namespace {

std::string LowerExtension(const std::string& fileName) {
    const auto dot = fileName.find_last_of('.');
    const auto slash = fileName.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = fileName.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

bool FileExists(const std::string& fileName) {
    return !fileName.empty() && QFileInfo(QString::fromStdString(fileName)).isFile();
}

std::unique_ptr<TBitmap32> FromImage(const QImage& source, bool opaque) {
    if (source.isNull() || !ImageSizeAllowed(source.width(), source.height())) return nullptr;
    const QImage image =
        source.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    auto bitmap = std::make_unique<TBitmap32>(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(bitmap->ScanLine(y), image.constScanLine(y), std::size_t(image.width()) * 4);
    return bitmap;
}

QImage ToImage(const TBitmap32& bitmap) {
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < bitmap.Height(); ++y)
        std::memcpy(image.scanLine(y), bitmap.ScanLine(y), std::size_t(bitmap.Width()) * 4);
    return image;
}

std::unique_ptr<TBitmap32> DecodeWithQt(std::span<const std::uint8_t> bytes, const char* format,
                                        bool opaque) {
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (size.isValid() && !ImageSizeAllowed(size.width(), size.height())) return nullptr;
    return FromImage(reader.read(), opaque);
}

std::vector<std::uint8_t> EncodeWithQt(const QImage& image, const char* format, int quality) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image)) throw EImageWriteError("cannot encode the image");
    return {data.begin(), data.end()};
}

void WriteFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    QSaveFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) !=
            qint64(bytes.size()) ||
        !file.commit())
        throw EImageWriteError("cannot write " + fileName + ": " +
                               file.errorString().toStdString());
}

std::vector<std::uint8_t> ReadFile(const std::string& fileName) {
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = file.readAll();
    return {data.begin(), data.end()};
}

} // namespace

std::unique_ptr<TBitmap32> LoadPngMemory(std::span<const std::uint8_t> bytes) {
    return DecodeWithQt(bytes, "png", false);
}

std::unique_ptr<TBitmap32> LoadPngStream(QIODevice& stream) {
    const QByteArray data = stream.readAll();
    return LoadPngMemory(
        {reinterpret_cast<const std::uint8_t*>(data.data()), std::size_t(data.size())});
}

std::unique_ptr<TBitmap32> LoadPngFile(const std::string& fileName) {
    if (!FileExists(fileName)) return nullptr;
    std::string tail = fileName.size() >= 3 ? fileName.substr(fileName.size() - 3) : fileName;
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    if (tail != "PNG") throw EAssertionFailed();
    const auto bytes = ReadFile(fileName);
    return LoadPngMemory(bytes);
}

std::unique_ptr<TBitmap32> LoadJpegMemory(std::span<const std::uint8_t> bytes) {
    return DecodeWithQt(bytes, "jpeg", true);
}

std::unique_ptr<TBitmap32> LoadJpegStream(QIODevice& stream) {
    const QByteArray data = stream.readAll();
    return LoadJpegMemory(
        {reinterpret_cast<const std::uint8_t*>(data.data()), std::size_t(data.size())});
}

std::unique_ptr<TBitmap32> LoadJpegFile(const std::string& fileName) {
    if (!FileExists(fileName)) return nullptr;
    const std::string ext = LowerExtension(fileName);
    if (ext != ".jpg" && ext != ".jpeg") throw EAssertionFailed();
    const auto bytes = ReadFile(fileName);
    return LoadJpegMemory(bytes);
}

std::vector<std::uint8_t> EncodePng(const TBitmap32& bitmap) {
    return EncodeWithQt(ToImage(bitmap), "png", -1);
}

std::vector<std::uint8_t> EncodeJpeg(const TBitmap32& bitmap, int quality) {
    return EncodeWithQt(ToImage(bitmap).convertToFormat(QImage::Format_RGB888), "jpeg", quality);
}

void SavePngFile(const std::string& fileName, const TBitmap32& bitmap) {
    if (fileName.empty()) return;
    if (LowerExtension(fileName) != ".png") throw EAssertionFailed();
    WriteFile(fileName, EncodePng(bitmap));
}

void SaveJpegFile(const std::string& fileName, const TBitmap32& bitmap) {
    if (fileName.empty()) return;
    const std::string ext = LowerExtension(fileName);
    if (ext != ".jpg" && ext != ".jpeg") throw EAssertionFailed();
    WriteFile(fileName, EncodeJpeg(bitmap));
}

} // namespace pixmora
