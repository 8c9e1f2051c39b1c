/*
 * Fetches a missing pack through the download form when the pack source is a network address. For
 * a local source it only prepares the pack in place, after checking that the target is that pack's
 * spot in the data folder.
 */
#include "DownloadPack.h"

#include "DebugLog.h"
#include "PackSource.h"
#include "PixmoraSettings.h"
#include "SysUtils.h"
#include "TfrmDownPhoto.h"

#include <QUrl>

#include <filesystem>

namespace pixmora {

bool DownloadPack(QWidget* owner, const std::string& sourcePath, const std::string& targetFile) {
    std::string source = PackSource();
    if (!IsNetworkPackSource(source)) {
        // Local packs are copied only into their place in the data folder.
        const std::string name = std::filesystem::path(targetFile).filename().string();
        // Whole paths are compared, so a target in another folder with the same file name is
        // refused.
        if (std::filesystem::path(GetDataFolder() + name) != std::filesystem::path(targetFile)) {
            DebugLog("Pack " + name + ": a local pack goes into the data folder only");
            return false;
        }
        return PreparePack(name) == PackState::Ready;
    }
    // Trailing slashes are removed so that a source ending in '/' joined with a sourcePath
    // starting with '/' gives only one slash.
    while (!source.empty() && source.back() == '/')
        source.pop_back();
    TfrmDownPhoto form(owner);
    const QString address = QString::fromStdString(source + sourcePath);
    form.SetSource(address);
    form.SetTarget(targetFile);
    const QUrl url(address, QUrl::StrictMode);
    // An address that does not parse strictly, or has no host, still opens the form, with the
    // problem text set on it.
    if (!url.isValid() || url.host().isEmpty())
        form.ShowProblem("The asset server \"" + QString::fromStdString(source) +
                         "\" is not a usable address. Correct the setting AssetServer in " +
                         QString::fromStdString(SettingsFilePath()) +
                         " (or PIXMORA_ASSET_SERVER).");
    // Accepting the form is not enough: the file on disk must also pass PackFileUsable.
    return form.exec() == QDialog::Accepted && PackFileUsable(targetFile);
}

} // namespace pixmora
