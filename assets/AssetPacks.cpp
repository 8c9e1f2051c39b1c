/*
 * Reads zip archives stored as program resources, or a zip file on disk, and unpacks their entries
 * into a folder. Every unpack goes through UnpackZip: it keeps the entries whose name contains a
 * filter word and maps each name to a path inside the folder with PackEntryTarget. It then skips
 * entries already on disk or too large and writes the rest atomically. Entries no larger than
 * minimumSize are reported in targets but never written. The same packs also supply single
 * entries, symbol path lists, curve presets and PNG or JPEG pictures.
 */
#include "AssetPacks.h"

#include "DebugLog.h"
#include "ImageIO.h"
#include "Resources.h"
#include "SysUtils.h"
#include "ZipReader.h"

#include <fstream>
#include <system_error>

namespace pixmora {
namespace fs = std::filesystem;

namespace {

// Packs are resources of type "bin".
std::optional<std::span<const std::uint8_t>> Pack(std::string_view resourceName) {
    return FindResource(resourceName, "bin");
}

bool WriteFileAtomically(const fs::path& target, const std::vector<std::uint8_t>& bytes) {
    // A half-written file would count as present forever, so write beside it and
    // rename only a complete file into place.
    fs::path part = target;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(part, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, target, ec);
    // A failed rename removes the partial file so that no leftover .part remains.
    if (ec) fs::remove(part, ec);
    return !ec;
}

} // namespace

bool ExtractPackEntry(std::string_view resourceName, std::string_view resourceType,
                      std::string_view entryPath, std::vector<std::uint8_t>& stream) {
    auto archive = FindResource(resourceName, resourceType);
    if (!archive) return false;
    ZipReader zip(*archive);
    if (!zip.IsOpen()) return false;
    // Cleared only once the archive opened, so a missing resource or unreadable zip leaves the
    // caller's stream as it was, while a missing entry leaves it empty.
    stream.clear();
    auto index = zip.Find(entryPath);
    if (!index) return false;
    auto bytes = zip.Extract(*index);
    if (!bytes) return false;
    stream = std::move(*bytes);
    return true;
}

// Maps a zip entry name to a path under folder, or nullopt when it could leave it. Backslashes
// count as separators; absolute names, drive letters, folder names ending in a separator and any
// ".." part are refused; empty and "." parts are dropped. Example: "a\\.\\b//c.png" gives
// folder/a/b/c.png, while "x/../y" and "./." give nullopt.
std::optional<fs::path> PackEntryTarget(const fs::path& folder, std::string_view entryPath) {
    std::string path(entryPath);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.empty() || path.front() == '/' || path.back() == '/') return std::nullopt;
    if (path.size() >= 2 && path[1] == ':') return std::nullopt; // a drive letter
    fs::path relative;
    std::size_t start = 0;
    // The <= lets the part after the last separator be read; start then becomes size + 1 and ends
    // the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") relative /= part;
        start = end + 1;
    }
    if (relative.empty()) return std::nullopt;
    return folder / relative;
}

namespace {

bool UnpackZip(const ZipReader& zip, const fs::path& folder, std::string_view filterWord,
               std::int64_t minimumSize, std::vector<fs::path>* targets) {
    if (!zip.IsOpen()) {
        DebugLog("Unpack: the pack is not a readable zip archive");
        return false;
    }
    for (std::size_t i = 1, n = zip.Count(); i < n; ++i) {
        std::string name = zip.Name(i);
        // An empty filterWord is found in every name, so it keeps all entries.
        if (name.find(filterWord) == std::string::npos) continue;
        auto target = PackEntryTarget(folder, name);
        if (!target) {
            DebugLog("Unpack: skipped the entry \"" + name + "\", it would land outside " +
                     folder.string());
            continue;
        }
        std::error_code ec;
        // An entry already on disk is reported but never rewritten, so unpacking again skips
        // finished files.
        if (fs::exists(*target, ec)) {
            if (targets) targets->push_back(*target);
            continue;
        }
        bool tooLarge = false;
        auto bytes = zip.Extract(i, kMaxPackEntrySize, &tooLarge);
        if (tooLarge) {
            // No picture of a pack is that large: a damaged or hostile archive.
            DebugLog("Unpack: skipped the entry \"" + name + "\", it unpacks to more than " +
                     std::to_string(kMaxPackEntrySize) + " bytes");
            continue;
        }
        if (!bytes) {
            DebugLog("Unpack: cannot read the entry \"" + name + "\"");
            // A read failure stops the whole unpack, unlike an unsafe or oversize entry, which is
            // only skipped; files already written stay.
            return false;
        }
        if (targets) targets->push_back(*target);
        // Small entries are reported as targets but not written.
        if (std::int64_t(bytes->size()) <= minimumSize) continue;
        fs::create_directories(target->parent_path(), ec);
        if (ec) {
            DebugLog("Unpack: cannot create the folder " + target->parent_path().string());
            return false;
        }
        if (!WriteFileAtomically(*target, *bytes)) {
            DebugLog("Unpack: cannot write " + target->string());
            return false;
        }
    }
    return true;
}

} // namespace

bool UnpackArchive(std::span<const std::uint8_t> archive, const fs::path& folder,
                   std::string_view filterWord, std::int64_t minimumSize,
                   std::vector<fs::path>* targets) {
    return UnpackZip(ZipReader(archive), folder, filterWord, minimumSize, targets);
}

bool UnpackArchiveFile(const fs::path& archive, const fs::path& folder, std::string_view filterWord,
                       std::int64_t minimumSize, std::vector<fs::path>* targets) {
    return UnpackZip(ZipReader(archive), folder, filterWord, minimumSize, targets);
}

bool UnpackPack(std::string_view resourceName, std::string_view filterWord,
                std::int64_t minimumSize, std::vector<fs::path>* targets) {
    auto archive = Pack(resourceName);
    if (!archive) {
        DebugLog("Unpack: no pack resource " + std::string(resourceName));
        return false;
    }
    return UnpackArchive(*archive, fs::path(GetDataFolder()), filterWord, minimumSize, targets);
}

bool PackFolderReady(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    int files = 0;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Counts regular files in all subfolders and answers true at the fourth; three files or
        // fewer, or an error while iterating, give false.
        if (it->is_regular_file(ec) && ++files > 3) return true;
    }
    return false;
}

void ReadSymbolLists(const std::function<void(const std::string& pathData)>& addPath) {
    auto archive = Pack("QRX_Symbol");
    if (!archive) return;
    ZipReader zip(*archive);
    for (std::size_t i = 1, n = zip.Count(); i < n; ++i) {
        if (zip.Name(i).find("Symbol") == std::string::npos) continue;
        auto bytes = zip.Extract(i);
        // Entries of 32 bytes or fewer are skipped.
        if (!bytes || bytes->size() <= 32) continue;
        std::string line;
        auto flush = [&] {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // One trailing CR is dropped so CR LF lines work, and lines of only spaces or tabs are
            // not passed on.
            if (line.find_first_not_of(" \t") != std::string::npos) addPath(line);
            line.clear();
        };
        for (std::uint8_t b : *bytes) {
            if (b == '\n')
                flush();
            else
                line.push_back(char(b));
        }
        // Passes on a last line that has no newline after it.
        flush();
    }
}

std::vector<std::string> ReadSymbolLists() {
    std::vector<std::string> paths;
    ReadSymbolLists([&](const std::string& p) { paths.push_back(p); });
    return paths;
}

bool LoadCurvesPreset(std::string_view entryPath, TgmCurvesTool& tool) {
    std::vector<std::uint8_t> stream;
    // A missing entry or one the tool cannot load falls back to the same relative path under the
    // program folder.
    if (ExtractPackEntry("QRX_Adjustments", "BIN", entryPath, stream) &&
        tool.LoadFromMemory(stream))
        return true;
    std::string path(entryPath);
    for (char& c : path)
        if (c == '\\') c = '/';
    return tool.LoadFromFile(AddPathDelimiter(GetExeDir()) + path);
}

std::unique_ptr<TBitmap32> LoadPngResource(std::string_view resourceName) {
    auto bytes = FindResource(resourceName, "png");
    return bytes ? LoadPngMemory(*bytes) : nullptr;
}

std::unique_ptr<TBitmap32> LoadJpegResource(std::string_view resourceName) {
    auto bytes = FindResource(resourceName, "jpg");
    return bytes ? LoadJpegMemory(*bytes) : nullptr;
}

} // namespace pixmora
