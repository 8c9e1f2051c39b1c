#pragma once
// Picture packs made on the fly for tests: a folder entry, a few small PNG pictures and
// the archive comment padding the whole to an exact size (up to 65535 bytes of padding).
#include <QBuffer>
#include <QColor>
#include <QImage>

#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pixmora::test {

inline std::vector<std::uint8_t> MakePicturePack(const std::string& folder, int pictures,
                                                 std::size_t size = 40000) {
    std::vector<QByteArray> pngs;
    for (int i = 0; i < pictures; ++i) {
        QImage image(24, 24, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv((i * 67) % 360, 200, 220));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        pngs.push_back(buffer.data());
    }
    auto build = [&](std::size_t commentLength) {
        zip_error_t err;
        zip_error_init(&err);
        zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &err);
        zip_source_keep(target);
        zip_t* z = zip_open_from_source(target, ZIP_TRUNCATE, &err);
        zip_dir_add(z, (folder + "/").c_str(), ZIP_FL_ENC_UTF_8);
        for (std::size_t i = 0; i < pngs.size(); ++i) {
            zip_source_t* src = zip_source_buffer(z, pngs[i].constData(), pngs[i].size(), 0);
            const std::string name = folder + "/" + folder + std::to_string(i + 1) + ".png";
            zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        }
        const std::string comment(commentLength, 'c');
        zip_set_archive_comment(z, comment.c_str(), zip_uint16_t(comment.size()));
        zip_close(z);
        zip_stat_t st;
        zip_source_stat(target, &st);
        std::vector<std::uint8_t> out(st.size);
        zip_source_open(target);
        zip_source_read(target, out.data(), st.size);
        zip_source_close(target);
        zip_source_free(target);
        return out;
    };
    const std::size_t bare = build(0).size();
    return size > bare ? build(size - bare) : build(0);
}

inline std::string AsString(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace pixmora::test
