/*
 * Gives read-only access to a zip archive through libzip. When a constructor fails it leaves zip_
 * null, and every method checks for that: such a reader has zero entries and refuses every read.
 * Extract and Check share ReadEntry, which streams one entry in 64 KiB blocks and counts the
 * checksum result reported on close. Find scans the stored names in order.
 */
#include "ZipReader.h"

#include <zip.h>

#include <cctype>

namespace pixmora {

// With freep set to 0, libzip does not free the caller's bytes, which is why they must outlive the
// reader. If the open fails, the source was not taken over and is freed here.
ZipReader::ZipReader(std::span<const std::uint8_t> archive) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    if (source) {
        zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!zip_) zip_source_free(source);
    }
    zip_error_fini(&error);
}

ZipReader::ZipReader(const std::filesystem::path& file) {
    int error = 0;
    // The libzip error code is dropped; a failed open shows only as a null zip_.
    zip_ = zip_open(file.c_str(), ZIP_RDONLY, &error);
}

ZipReader::~ZipReader() {
    // zip_discard closes the archive without writing anything back, which is all a read-only
    // reader needs.
    if (zip_) zip_discard(zip_);
}

std::size_t ZipReader::Count() const {
    if (!zip_) return 0;
    zip_int64_t n = zip_get_num_entries(zip_, 0);
    // A negative count, which libzip returns on error, is reported as zero entries.
    return n > 0 ? std::size_t(n) : 0;
}

std::string ZipReader::Name(std::size_t index) const {
    // ZIP_FL_ENC_RAW returns the name bytes as stored, without encoding conversion. A missing name
    // becomes an empty string.
    const char* name = zip_ ? zip_get_name(zip_, index, ZIP_FL_ENC_RAW) : nullptr;
    return name ? std::string(name) : std::string();
}

std::uint64_t ZipReader::Size(std::size_t index) const {
    zip_stat_t st;
    // Gives 0 when stat fails or the archive declares no size. Such an entry passes Extract's
    // first limit test and is held only by the streaming limit.
    if (!zip_ || zip_stat_index(zip_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return 0;
    return st.size;
}

namespace {

// Reads the entry to its end in blocks; `take` gets each block and may stop the read
// by returning false. False when the entry cannot be read, fails its checksum or was
// stopped.
template <class Take> bool ReadEntry(::zip* z, std::size_t index, Take take) {
    zip_file_t* file = zip_fopen_index(z, index, 0);
    if (!file) return false;
    // One 64 KiB buffer is reused for every block, so memory stays flat however large the entry
    // is.
    std::vector<std::uint8_t> buffer(65536);
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n < 0) {
            ok = false;
            break;
        }
        // A read of zero bytes marks the end of the entry.
        if (n == 0) break;
        if (!take(buffer.data(), std::size_t(n))) {
            ok = false;
            break;
        }
    }
    // Closing reports a checksum mismatch of a damaged entry.
    if (zip_fclose(file) != 0) ok = false;
    return ok;
}

} // namespace

std::optional<std::vector<std::uint8_t>> ZipReader::Extract(std::size_t index, std::uint64_t limit,
                                                            bool* tooLarge) const {
    // Cleared first, so a true left over from an earlier call is never reported.
    if (tooLarge) *tooLarge = false;
    if (!zip_ || index >= Count()) return std::nullopt;
    // A declared size over the limit is refused before anything is inflated. With a 64 MiB limit,
    // an entry declaring 100 MiB sets tooLarge and reads nothing.
    if (Size(index) > limit) {
        if (tooLarge) *tooLarge = true;
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bool over = false;
    // The declared size is the archive's word; the limit holds for what inflates.
    const bool ok = ReadEntry(zip_, index, [&](const std::uint8_t* data, std::size_t n) {
        // Stops at the block that crosses the limit. With a limit of 100000, the first 65536-byte
        // block is kept and the second would make 131072, so the read stops.
        if (bytes.size() + n > limit) {
            over = true;
            return false;
        }
        bytes.insert(bytes.end(), data, data + n);
        return true;
    });
    // tooLarge is set only for the size case; a damaged entry leaves it false.
    if (over && tooLarge) *tooLarge = true;
    if (!ok) return std::nullopt;
    return bytes;
}

bool ZipReader::Check(std::size_t index) const {
    if (!zip_ || index >= Count()) return false;
    return ReadEntry(zip_, index, [](const std::uint8_t*, std::size_t) { return true; });
}

std::optional<std::size_t> ZipReader::Find(std::string_view path) const {
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            // Backslashes become slashes on both sides before letters are lowered, so
            // "Adjustments\Warm.gcv" finds "adjustments/warm.gcv". Lengths must match, and the
            // first match in stored order wins.
            unsigned char x = a[i] == '\\' ? '/' : a[i];
            unsigned char y = b[i] == '\\' ? '/' : b[i];
            if (std::tolower(x) != std::tolower(y)) return false;
        }
        return true;
    };
    for (std::size_t i = 0, n = Count(); i < n; ++i)
        if (same(Name(i), path)) return i;
    return std::nullopt;
}

} // namespace pixmora
