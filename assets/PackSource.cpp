/*
 * Decides where the picture packs come from and brings a usable copy into the data folder.
 * PackSource picks the source in a fixed order: the environment variable, then the settings file,
 * then the folder found by LocalPackFolder. IsNetworkPackSource separates servers from folders.
 * PreparePack keeps a data-folder pack that passes PackFileUsable, copies one from a local folder
 * through a temporary file, or answers NeedDownload for a server. FetchPack adds the caller's
 * downloader and checks its result again, and EnsureBackgroundPack adds unpacking on top of
 * FetchPack.
 */
#include "PackSource.h"

#include "AssetPacks.h"
#include "DebugLog.h"
#include "SysUtils.h"
#include "ZipReader.h"

#include <QSettings>
#include <QString>

#include <cctype>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace pixmora {
namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Uses XDG_CONFIG_HOME when it is set, else HOME joined with ".config", and appends the program's
// folder and file name to that base.
std::string SettingsFile() {
    std::string config = GetEnvVar("XDG_CONFIG_HOME");
    if (config.empty()) config = AddPathDelimiter(GetEnvVar("HOME")) + ".config";
    return AddPathDelimiter(config) + "ZentroxPixmora/pixmora.conf";
}

} // namespace

std::string LocalPackFolder() {
    std::error_code ec;
    fs::path dir = fs::path(RemovePathDelimiter(GetExeDir()));
    // Tries the executable's folder and at most two of its parents, and stops early at the root,
    // whose parent_path is itself. For an executable in /opt/p/bin it looks under
    // /opt/p/bin/share, /opt/p/share and /opt/share.
    for (int up = 0; up < 3 && !dir.empty(); ++up) {
        const fs::path packs = dir / "share" / "zentrox-pixmora" / "packs";
        if (fs::is_directory(packs, ec)) return AddPathDelimiter(packs.lexically_normal().string());
        if (dir.parent_path() == dir) break;
        dir = dir.parent_path();
    }
    return {};
}

std::string PackSource() {
    std::string source = Trim(GetEnvVar("PIXMORA_ASSET_SERVER"));
    if (source.empty()) {
        QSettings settings(QString::fromStdString(SettingsFile()), QSettings::IniFormat);
        source = Trim(settings.value("AssetServer").toString().toStdString());
    }
    if (source.rfind("file://", 0) == 0) source.erase(0, 7);
    // When nothing is configured the local folder is used, and that can be empty as well;
    // PreparePack logs that case.
    if (source.empty()) source = LocalPackFolder();
    return source;
}

bool IsNetworkPackSource(const std::string& source) {
    auto starts = [&](const char* scheme) {
        const std::string s(scheme);
        if (source.size() < s.size()) return false;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(source[i])) != s[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

bool PackFileUsable(const fs::path& file) {
    // The cheap size test runs first, so small files are refused without opening them as archives.
    if (GetFileSize64(file.string()) < kPackMinimumSize) return false;
    // The central directory, then every entry through a small buffer against its
    // checksum: a truncated copy or a stray HTML page is refused, and a large pack
    // never has to fit in memory.
    const ZipReader zip(file);
    // An archive with fewer than two entries is refused, as is one that libzip cannot open.
    if (!zip.IsOpen() || zip.Count() < 2) return false;
    for (std::size_t i = 0; i < zip.Count(); ++i)
        if (!zip.Check(i)) return false;
    return true;
}

PackState PreparePack(const std::string& fileName) {
    // A usable pack already in the data folder wins, whatever the source is set to.
    const fs::path target = fs::path(GetDataFolder()) / fileName;
    if (PackFileUsable(target)) return PackState::Ready;
    const std::string source = PackSource();
    // For a server nothing is copied here; FetchPack hands the job to the downloader.
    if (IsNetworkPackSource(source)) return PackState::NeedDownload;
    if (source.empty()) {
        DebugLog("Pack " + fileName + ": the program's pack folder is missing");
        return PackState::Unavailable;
    }
    const fs::path from = fs::path(source) / fileName;
    if (!PackFileUsable(from)) {
        DebugLog("Pack " + fileName + ": " + from.string() + " is missing or damaged");
        return PackState::Unavailable;
    }
    // Written beside the target and renamed when complete, so no half-copied pack is
    // ever taken for a present one.
    fs::path part = target;
    // The process id in the temporary name keeps two running instances from writing the same part
    // file: "Hat.zip" is copied to "Hat.zip.1234.part".
    part += '.';
    part += std::to_string(getpid());
    part += ".part";
    std::error_code ec;
    // On a failed copy the part file is removed, so nothing half-written stays in the data folder.
    if (!fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec) || ec) {
        fs::remove(part, ec);
        DebugLog("Pack " + fileName + ": cannot write " + part.string());
        return PackState::Unavailable;
    }
    // The rename replaces an existing, unusable target file in one step.
    fs::rename(part, target, ec);
    if (ec) {
        fs::remove(part, ec);
        DebugLog("Pack " + fileName + ": cannot move the copy into " + target.string());
        return PackState::Unavailable;
    }
    DebugLog("Pack " + fileName + " copied from " + from.string());
    return PackState::Ready;
}

bool FetchPack(const std::string& fileName, const PackDownloader& download) {
    switch (PreparePack(fileName)) {
    case PackState::Ready:
        return true;
    case PackState::Unavailable:
        return false;
    case PackState::NeedDownload:
        break;
    }
    // The downloader gets the server path "/photos/<fileName>" and the same data-folder file that
    // PreparePack checked.
    const std::string target = GetDataFolder() + fileName;
    // An empty downloader counts as a failed download.
    if (!download || !download("/photos/" + fileName, target)) return false;
    // The downloaded file must also pass PackFileUsable before success is reported.
    return PackFileUsable(target);
}

bool EnsureBackgroundPack(const PackDownloader& download) {
    const std::string data = GetDataFolder();
    // An unpacked folder is enough; the zip is not looked at again.
    if (PackFolderReady(data + "Backgrounds")) return true;
    if (!FetchPack("Backgrounds.zip", download)) return false;
    // Unpacks into the data folder itself. Entries keep their paths, so the files land under
    // data/Backgrounds.
    return UnpackArchiveFile(data + "Backgrounds.zip", data, "Backgrounds", 1024);
}

} // namespace pixmora
