#pragma once
#include <string>

class QWidget;

namespace pixmora {

// Brings a missing pack to `targetFile` for a window: `sourcePath` is the pack's path on
// the asset server ("/photos/Hat.zip"). From a server source the download form asks
// the user and fetches "<server without final '/'><sourcePath>"; from a local source
// (the program's own pack folder) the pack is copied without a form. True only when
// the target is now a usable pack.
bool DownloadPack(QWidget* owner, const std::string& sourcePath, const std::string& targetFile);

} // namespace pixmora
