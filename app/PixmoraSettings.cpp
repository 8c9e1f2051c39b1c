/*
 * Reads and writes the program's one INI settings file, with environment variables that override
 * or bypass what it says. Every accessor opens a new QSettings through PixmoraSettings, so nothing
 * is cached between calls.
 */
#include "PixmoraSettings.h"

#include <QStandardPaths>

namespace pixmora {
namespace {

bool EnvFlag(const char* name) {
    const QByteArray v = qgetenv(name).trimmed();
    // Any non-empty value other than "0", "false" or "no" counts as set, and the words match in
    // any case. For example, "1" or "yes" turn the flag on.
    return !v.isEmpty() && v != "0" && v.toLower() != "false" && v.toLower() != "no";
}

std::string ReadServer(const char* key, const char* fallback) {
    const QString v = PixmoraSettings()->value(key).toString().trimmed();
    // An empty or missing key gives the built-in fallback; trailing slashes are removed only from
    // values read from the file.
    if (v.isEmpty()) return fallback;
    std::string s = v.toStdString();
    while (!s.empty() && s.back() == '/')
        s.pop_back();
    return s;
}

} // namespace

std::string SettingsFilePath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored just like an unset one, and Qt's generic config
    // location is used instead.
    if (base.isEmpty() || !base.startsWith(u'/'))
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return (base + QStringLiteral("/ZentroxPixmora/pixmora.conf")).toStdString();
}

std::unique_ptr<QSettings> PixmoraSettings() {
    return std::make_unique<QSettings>(QString::fromStdString(SettingsFilePath()),
                                       QSettings::IniFormat);
}

bool NetworkDisabled() {
    return EnvFlag("PIXMORA_NO_NETWORK");
}

bool UsageReportEnabled() {
    // DO_NOT_TRACK is checked first, so the file is not read at all when it is set.
    if (EnvFlag("DO_NOT_TRACK")) return false;
    return PixmoraSettings()->value("UsageReport", false).toBool();
}

void SetUsageReportEnabled(bool on) {
    auto settings = PixmoraSettings();
    settings->setValue("UsageReport", on);
    settings->sync();
}

std::string UpdateServer() {
    return ReadServer("UpdateServer", kDefaultUpdateServer);
}

std::string StatisticsServer() {
    return ReadServer("StatisticsServer", kDefaultStatisticsServer);
}

} // namespace pixmora
