#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace pixmora {

// The picture packs (decorations of the editor, backgrounds of the free collage) come
// from one source: the program's own pack folder unless the user or a distributor
// points `AssetServer` in $XDG_CONFIG_HOME/ZentroxPixmora/pixmora.conf (or, for tests,
// the environment variable PIXMORA_ASSET_SERVER) at a folder or an http(s) server.
// A pack in use always lives in the data folder; these functions bring it there.

// A pack file counts as present from this size on; smaller files are fetched again.
constexpr std::int64_t kPackMinimumSize = 32768;

// The folder of packs shipped with the program: "share/zentrox-pixmora/packs" beside
// the executable's folder or one of its parents (installed tree or build tree).
// Empty when there is none.
std::string LocalPackFolder();

// The configured source: the environment override, else the setting, else the local
// pack folder. A "file://" prefix is taken off; blanks around the value are ignored.
std::string PackSource();

// True when the source is an http or https server (the download form fetches from it).
bool IsNetworkPackSource(const std::string& source);

// True when the file exists, is at least kPackMinimumSize bytes long and reads as a
// zip archive whose entries all pass their checksums.
bool PackFileUsable(const std::filesystem::path& file);

enum class PackState {
    Ready,        // data folder + file name holds a usable pack
    NeedDownload, // the source is a server: the caller shows the download form
    Unavailable,  // no usable pack can be had from the source (logged)
};

// Makes data folder + `fileName` ("Hat.zip", "Backgrounds.zip") usable. A present,
// readable pack is kept. Otherwise, from a local source, the pack is copied under a
// temporary name beside the target, checked, and renamed into place; a damaged or
// missing source pack leaves nothing behind. From a server source nothing is done
// here and NeedDownload is returned.
PackState PreparePack(const std::string& fileName);

// The download form's contract: fetch `sourcePath` (the server path "/photos/..." of
// the pack) into `targetFile`; true only when the file is now there.
using PackDownloader =
    std::function<bool(const std::string& sourcePath, const std::string& targetFile)>;

// PreparePack, then the downloader when the pack must come over the network. True
// when the data folder holds a usable pack afterwards.
bool FetchPack(const std::string& fileName, const PackDownloader& download);

// The free collage's backgrounds: succeeds at once when the data folder's
// "Backgrounds" folder already holds more than three files; otherwise fetches
// "Backgrounds.zip" and unpacks every entry after the folder entry whose path holds
// "Backgrounds" and which is longer than 1024 bytes, never overwriting a file.
bool EnsureBackgroundPack(const PackDownloader& download);

} // namespace pixmora
