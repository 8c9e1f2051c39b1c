#pragma once
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct zip;

namespace pixmora {

// Read-only view of a zip archive held in memory or in a file: its entries in stored
// order and one entry at a time extracted into memory or checked. Archive bytes must
// outlive the reader; a file is read where it lies, never whole into memory.
class ZipReader {
public:
    static constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

    explicit ZipReader(std::span<const std::uint8_t> archive);
    explicit ZipReader(const std::filesystem::path& file);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // False when the bytes are not a readable zip archive.
    bool IsOpen() const { return zip_ != nullptr; }
    std::size_t Count() const;
    // The entry's stored path, as written in the archive (either separator).
    std::string Name(std::size_t index) const;
    // The uncompressed size the archive declares for the entry.
    std::uint64_t Size(std::size_t index) const;
    // The entry's bytes; nothing when it cannot be read, fails its checksum or holds
    // more than `limit` bytes (then `tooLarge`, when given, is set).
    std::optional<std::vector<std::uint8_t>>
    Extract(std::size_t index, std::uint64_t limit = kNoLimit, bool* tooLarge = nullptr) const;
    // Reads the entry through a small buffer and drops the bytes: true when it reads
    // to its end and passes its checksum.
    bool Check(std::size_t index) const;
    // Index of the entry whose path equals `path`, with '\' and '/' alike and
    // letters compared without regard to case.
    std::optional<std::size_t> Find(std::string_view path) const;

private:
    ::zip* zip_ = nullptr;
};

} // namespace pixmora
