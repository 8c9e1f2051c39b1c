#pragma once
#include "Bitmap32.h"
#include "Curves.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pixmora {

// The program's artwork and presets travel inside the executable as resources:
// zip packs (type "bin"), single pictures and text lists. These functions are the
// only way the program reads them. Resource names and types are compared without
// regard to case; entry paths accept '\' and '/' alike.

// Opens the zip pack held in the resource, empties `stream` and fills it with the
// named entry. False when the resource, the archive or the entry is missing or
// unreadable; the stream then holds whatever was read before the failure.
bool ExtractPackEntry(std::string_view resourceName, std::string_view resourceType,
                      std::string_view entryPath, std::vector<std::uint8_t>& stream);

// Writes the entries of a pack into the data folder, keeping their paths: every entry
// after the first (the pack's folder entry) whose path contains `filterWord`
// (case-sensitive). An existing target file is never overwritten; an entry is
// written only when it is larger than `minimumSize` bytes. Entries whose path would
// leave the folder (absolute paths, "..") are skipped and logged. `targets`, when
// given, receives the target path of every matching entry in pack order, written
// now or not. False when the pack cannot be opened or a file cannot be written.
bool UnpackPack(std::string_view resourceName, std::string_view filterWord,
                std::int64_t minimumSize, std::vector<std::filesystem::path>* targets = nullptr);

// The same for archive bytes and any target folder (tests), and for an archive file
// read where it lies (downloaded packs). Entries that unpack to more than
// kMaxPackEntrySize bytes are skipped and logged, as are those that would leave the
// folder; neither is listed in `targets`.
constexpr std::uint64_t kMaxPackEntrySize = 64ull << 20;
bool UnpackArchive(std::span<const std::uint8_t> archive, const std::filesystem::path& folder,
                   std::string_view filterWord, std::int64_t minimumSize,
                   std::vector<std::filesystem::path>* targets = nullptr);
bool UnpackArchiveFile(const std::filesystem::path& archive, const std::filesystem::path& folder,
                       std::string_view filterWord, std::int64_t minimumSize,
                       std::vector<std::filesystem::path>* targets = nullptr);

// Where an archive entry lands inside `folder`, or nothing when its path is empty,
// names a folder, is absolute or climbs out with "..".
std::optional<std::filesystem::path> PackEntryTarget(const std::filesystem::path& folder,
                                                     std::string_view entryPath);

// True when the folder exists and holds more than three files, counted through its
// subfolders: a pack that was unpacked before.
bool PackFolderReady(const std::filesystem::path& folder);

// The vector outlines of the symbol pack, in pack order: every non-empty line of every
// symbol file is one path in path-data syntax. `addPath` is called once per outline so
// a list can grow (and the interface stay responsive) while the pack is read.
void ReadSymbolLists(const std::function<void(const std::string& pathData)>& addPath);
std::vector<std::string> ReadSymbolLists();

// Loads a curves preset ("Adjustments\\<Name>.gcv") into the tool: from the curves pack
// QRX_ADJUSTMENTS, and when that fails from the same path under the program folder.
// The result is that of the last loader tried; a tool whose presets cannot be found
// keeps its curves.
bool LoadCurvesPreset(std::string_view entryPath, TgmCurvesTool& tool);

// Decode the program's own picture resources of type "png" and "jpg" with the strict
// readers; nothing when the resource is missing or cannot be decoded.
std::unique_ptr<TBitmap32> LoadPngResource(std::string_view resourceName);
std::unique_ptr<TBitmap32> LoadJpegResource(std::string_view resourceName);

} // namespace pixmora
