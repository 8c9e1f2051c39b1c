/*
 * Builds a zip archive entirely in memory with libzip and returns its bytes. A buffer source is
 * opened as an empty archive, then the folder entry and each file are added with one fixed DOS
 * time stamp. Finally the archive is closed and the finished buffer is read back.
 */
#include "ZipWriter.h"

#include <zip.h>

#include <stdexcept>

namespace assetgen {

namespace {
// 2020-01-01 00:00:00 in MS-DOS form.
constexpr zip_uint16_t kDosTime = 0;
// Packs the year minus 1980 into bits 9 and up, the month into bits 5 to 8 and the day into bits 0
// to 4: (40 << 9) | (1 << 5) | 1.
constexpr zip_uint16_t kDosDate = ((2020 - 1980) << 9) | (1 << 5) | 1;

void Check(bool ok, zip_t* z, const std::string& what) {
    // zip_strerror gives the archive's last error, so the message names the libzip failure behind
    // the failed step.
    if (!ok) throw std::runtime_error(what + ": " + zip_strerror(z));
}
} // namespace

Bytes BuildPack(const std::string& folder,
                const std::vector<std::pair<std::string, Bytes>>& files) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) throw std::runtime_error("zip: cannot create a buffer");
    // Takes an extra reference so the buffer survives zip_close, which releases the sources the
    // archive holds; it is read back and freed at the end.
    zip_source_keep(target);
    zip_t* z = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!z) throw std::runtime_error("zip: cannot open the buffer");

    zip_int64_t dir = zip_dir_add(z, folder.c_str(), ZIP_FL_ENC_UTF_8);
    Check(dir >= 0, z, "zip: folder " + folder);
    Check(zip_file_set_dostime(z, zip_uint64_t(dir), kDosTime, kDosDate, 0) == 0, z, "zip: time");
    for (const auto& [name, bytes] : files) {
        // With freep 0 the archive reads straight from the caller's bytes and never frees them, so
        // files must stay alive until zip_close has written them.
        zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        Check(src != nullptr, z, "zip: source " + name);
        zip_int64_t idx = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        // A source the archive failed to take is still the caller's to free.
        if (idx < 0) zip_source_free(src);
        Check(idx >= 0, z, "zip: add " + name);
        Check(zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_DEFLATE, 9) == 0, z,
              "zip: deflate");
        Check(zip_file_set_dostime(z, zip_uint64_t(idx), kDosTime, kDosDate, 0) == 0, z,
              "zip: time");
    }
    Check(zip_close(z) == 0, z, "zip: close");

    Bytes out;
    zip_stat_t st;
    // After close the buffer holds the whole archive. A failed stat, open or short read leaves out
    // empty and ends in the exception below. The folder entry means a finished archive is never
    // empty.
    if (zip_source_stat(target, &st) == 0 && zip_source_open(target) == 0) {
        out.resize(st.size);
        zip_int64_t n = zip_source_read(target, out.data(), st.size);
        zip_source_close(target);
        if (n < 0 || zip_uint64_t(n) != st.size) out.clear();
    }
    zip_source_free(target);
    if (out.empty()) throw std::runtime_error("zip: cannot read the archive back");
    return out;
}

} // namespace assetgen
