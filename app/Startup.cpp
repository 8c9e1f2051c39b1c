/*
 * Reads the command line before any window exists. It recognizes the collage switch in any letter
 * case after one of three leading marks, takes the first plain argument as the picture and picks
 * the application title from the switch. StartupBeforeWindows logs system facts, loads the
 * language and then logs every argument.
 */
#include "Startup.h"

#include "DebugLog.h"
#include "LanguageFile.h"
#include "SysUtils.h"

#include <QtGlobal>

#include <algorithm>
#include <cctype>

namespace pixmora {

bool IsCollageSwitch(const std::string& arg) {
    static const std::string kWord = "diveruraz";
    // The switch is exactly one mark character plus the word, so any argument of another length is
    // rejected before comparing.
    if (arg.size() != kWord.size() + 1) return false;
    if (arg[0] != '-' && arg[0] != '/' && arg[0] != '\\') return false;
    return std::equal(kWord.begin(), kWord.end(), arg.begin() + 1,
                      [](char w, char a) { return w == std::tolower((unsigned char)a); });
}

bool HasCollageSwitch(const std::vector<std::string>& args) {
    // Skips args[0], the program path; the min keeps begin() + 1 from passing end() when the
    // vector is empty.
    return std::any_of(args.begin() + std::min<size_t>(1, args.size()), args.end(),
                       IsCollageSwitch);
}

std::string PictureArgument(const std::vector<std::string>& args) {
    for (std::size_t i = 1; i < args.size(); ++i)
        if (!args[i].empty() && args[i][0] != '-' && !IsCollageSwitch(args[i])) return args[i];
    return {};
}

void LogStartup(const std::vector<std::string>& args) {
    DebugLog("Param Count:" + std::to_string(args.empty() ? 0 : args.size() - 1));
    for (const std::string& a : args)
        DebugLog(a);
}

void StartupBeforeWindows(const std::vector<std::string>& args) {
    if (Is64BitSystem) DebugLog("64bit System");
    DebugLog("Zentrox Pixmora 2.7 starting");
    DebugLog(std::string("Qt ") + qVersion() + ", program folder " + GetExeDir());
    LoadLanguage(""); // a failure is logged there; the English strings stay
    LogStartup(args);
}

const char* AppTitleFor(const std::vector<std::string>& args) {
    return HasCollageSwitch(args) ? kCollageAppTitle : kEditorAppTitle;
}

} // namespace pixmora
