#pragma once
// Zip archives made on the fly for tests and benchmarks: the one builder every pack,
// picture pack and damaged archive of the tests comes from.
#include <QBuffer>
#include <QColor>
#include <QImage>

#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pixmora::test {

// One archive entry; a name ending in '/' is a folder entry. Names are stored as
// given (no encoding flag), so odd names ("..", '\', absolute) stay what they are.
struct TestZipEntry {
    std::string name;
    std::string data;
    bool store = false; // stored instead of deflated
};

// The archive, with a comment of `commentLength` bytes (at most 65535) at its end.
inline std::vector<std::uint8_t> MakeZip(const std::vector<TestZipEntry>& entries,
                                         std::size_t commentLength = 0) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_source_keep(target);
    zip_t* z = zip_open_from_source(target, ZIP_TRUNCATE, &err);
    for (const TestZipEntry& e : entries) {
        if (!e.name.empty() && e.name.back() == '/') {
            zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_RAW);
            continue;
        }
        zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
        const zip_int64_t index = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_RAW);
        if (index >= 0 && e.store)
            zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (commentLength > 0) {
        const std::string comment(commentLength, 'c');
        zip_set_archive_comment(z, comment.c_str(), zip_uint16_t(comment.size()));
    }
    zip_close(z);
    zip_stat_t st;
    zip_source_stat(target, &st);
    std::vector<std::uint8_t> out(st.size);
    zip_source_open(target);
    zip_source_read(target, out.data(), st.size);
    zip_source_close(target);
    zip_source_free(target);
    return out;
}

// Exactly `size` bytes, the comment padding the archive (by at most 65535 bytes); the
// bare archive when it is larger than that already.
inline std::vector<std::uint8_t> MakeZipOfSize(const std::vector<TestZipEntry>& entries,
                                               std::size_t size) {
    const std::size_t bare = MakeZip(entries).size();
    return size > bare ? MakeZip(entries, size - bare) : MakeZip(entries);
}

// Bytes that do not compress, the same for the same seed.
inline std::string Noise(std::size_t n, std::uint32_t seed = 1) {
    std::string bytes(n, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (char& c : bytes)
        c = char((x = x * 1664525u + 1013904223u) >> 24);
    return bytes;
}

// A PNG picture of one colour, encoded.
inline std::string PngBytes(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data().toStdString();
}

// A picture pack: the folder entry and `pictures` small PNG pictures
// "<folder>/<folder><n>.png", padded to `size` bytes.
inline std::vector<std::uint8_t> MakePicturePack(const std::string& folder, int pictures,
                                                 std::size_t size = 40000) {
    std::vector<TestZipEntry> entries{{folder + "/", {}}};
    for (int i = 0; i < pictures; ++i)
        entries.push_back({folder + "/" + folder + std::to_string(i + 1) + ".png",
                           PngBytes(24, 24, QColor::fromHsv((i * 67) % 360, 200, 220))});
    return MakeZipOfSize(entries, size);
}

inline std::string AsString(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace pixmora::test
