#pragma once
#include <string>
#include <vector>

namespace pixmora {

inline constexpr const char* kEditorAppTitle = "Zentrox Pixmora";
inline constexpr const char* kEditorWindowTitle = "Zentrox Pixmora v2.7";
inline constexpr const char* kCollageAppTitle = "Zentrox Photo Collage";

// True when an argument is the collage switch: "-", "/" or "\" followed by
// "DiverUraz" in any letter case.
bool IsCollageSwitch(const std::string& arg);
// Looks at every argument after the program path.
bool HasCollageSwitch(const std::vector<std::string>& args);

// The picture a desktop's "Open with" hands the editor: the first argument after the
// program path that is neither the collage switch nor an option ("-..."); empty when
// there is none. Give it the arguments the windowing framework left (its own options
// and their values taken out).
std::string PictureArgument(const std::vector<std::string>& args);

// The command-line log: "Param Count:" with the number of arguments (args[0], the
// program path, not counted), then every argument from args[0] on, one line each.
void LogStartup(const std::vector<std::string>& args);

// Everything start-up does before the windowing framework starts, in this order:
// "64bit System" when the flag is set, two informational lines, the language file
// (built-in English strings when it cannot be read), the command-line log.
void StartupBeforeWindows(const std::vector<std::string>& args);

// The application title of the mode the command line asks for.
const char* AppTitleFor(const std::vector<std::string>& args);

} // namespace pixmora
