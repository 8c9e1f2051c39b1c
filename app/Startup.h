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
bool HasCollageSwitch(const std::vector<std::string>& args);

// The start-up log: the fixed informational lines, then the command line.
// args[0] is the program path; "Param Count:" does not count it.
void LogStartup(const std::vector<std::string>& args);

} // namespace pixmora
