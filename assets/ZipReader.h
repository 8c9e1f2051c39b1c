#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct zip;

namespace pixmora {

// Read-only view of a zip archive held in memory: its entries in stored order and
// one entry at a time extracted into memory. The archive bytes must outlive the
// reader.
class ZipReader {
public:
    explicit ZipReader(std::span<const std::uint8_t> archive);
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
    // The entry's bytes; nothing when it cannot be read or fails its checksum.
    std::optional<std::vector<std::uint8_t>> Extract(std::size_t index) const;
    // Index of the entry whose path equals `path`, with '\' and '/' alike and
    // letters compared without regard to case.
    std::optional<std::size_t> Find(std::string_view path) const;

private:
    ::zip* zip_ = nullptr;
};

} // namespace pixmora
