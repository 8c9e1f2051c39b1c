#pragma once
// The program's one settings file, $XDG_CONFIG_HOME/ZentroxPixmora/pixmora.conf (an
// INI file; ~/.config when XDG_CONFIG_HOME is not set). Every module keeps its few
// settings there under its own keys; environment variables override them so that
// tests, screenshots and privacy-minded users need not edit the file.
#include <QSettings>

#include <memory>
#include <string>

namespace pixmora {

// The path of the settings file (its folder is not created here).
std::string SettingsFilePath();

// The settings file, opened fresh: safe to use from any thread, one object per use.
std::unique_ptr<QSettings> PixmoraSettings();

// PIXMORA_NO_NETWORK=1: nothing of the program goes on the network by itself.
bool NetworkDisabled();

// The anonymous usage report: off unless the user turned it on (key "UsageReport");
// DO_NOT_TRACK=1 keeps it off whatever the file says.
bool UsageReportEnabled();
void SetUsageReportEnabled(bool on);

// Base addresses (scheme and host, no path) of the update information and of the
// statistics service (keys "UpdateServer", "StatisticsServer"); HTTPS by default.
std::string UpdateServer();
std::string StatisticsServer();

inline constexpr const char* kDefaultUpdateServer = "https://www.zentrox.example";
inline constexpr const char* kDefaultStatisticsServer = "https://stat.zentrox.example";

} // namespace pixmora
