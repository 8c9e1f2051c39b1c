#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// Operating-system services the whole program shares: paths, environment, temporary
// and per-user folders, processes. Strings are UTF-8; folders returned here end with
// "/" (the delimiter on disk). Nothing here shows anything to the user: failures come
// back as -1, an empty text or false, with a line in the debug log.
namespace pixmora {

// True when a 32-bit build runs on a 64-bit host that redirects its file-system
// access. Linux has no such redirection, so the answer is always false.
bool IsWow64();

// Set once before anything else runs from IsWow64(); start-up logs "64bit System"
// when it is true.
extern const bool Is64BitSystem;

// Expands every %NAME% whose variable is set (names as given, case-sensitive),
// leaves the others as written, and trims blanks at both ends.
std::string ExpandEnvPath(const std::string& path);

// The value of an environment variable; empty when it is not set.
std::string GetEnvVar(const std::string& name);

// Logs "majorVer = " and "minorVer = " with the running kernel's version and returns
// the operating-system code of the usage report: 20, the code for a system that is
// none of the listed Windows versions.
int GetWindowsVersionCode();

// Appends "/" unless the path is empty or already ends with one.
std::string AddPathDelimiter(const std::string& path);
// Removes trailing "/" (and "\") but never reduces the root "/" to nothing.
std::string RemovePathDelimiter(const std::string& path);
// "\" as written in the program's own asset references becomes "/".
std::string ToSlashPath(std::string path);

// The operating system's own folder. Here that is /usr, where the system's programs,
// libraries, fonts and shared data live. With the flag it ends with "/".
std::string GetWindowsDir(bool withDelimiter);

// The folder of the running program file, ending with "/".
std::string GetExeDir();
// Tests that place files "beside the program" (language files, loose presets) point
// GetExeDir at a folder of their own instead of the build folder; empty restores it.
void SetExeDirForTests(const std::string& folder);
// The full path of the running program file (to start another instance of it).
std::string GetExePath();

// Size in bytes; -1 when the path does not exist, is a folder or cannot be reached.
std::int64_t GetFileSize64(const std::string& path);

// Appends the full path of every file under the folder whose name matches the mask
// ("*.png", "a?.txt"; compared without regard to case; "*.*" means every file).
// The files of a folder come first in ascending order of their upper-cased names
// (hidden files included), then each sub-folder not starting with "." in the same
// order, depth first. Symbolic links to folders are not followed. True when the list
// holds at least one entry afterwards.
bool FindFilesRecursive(std::vector<std::string>& list, const std::string& folder,
                        const std::string& mask);

// True when the path names an existing folder; trailing delimiters are ignored.
bool FolderExists(const std::string& path);

// The first of TMP, TEMP, TMPDIR that names an existing folder, else /tmp; absolute,
// ending with "/".
std::string GetTempDir();

// Starts a program as a detached child with no shell in between. The parameters are
// split into arguments the way a shell would split them (quotes group blanks) but
// nothing in them is interpreted. A path wrapped in double quotes loses them; %NAME%
// references in the path are expanded. 0 on success, -1 on failure (logged as
// "CreateProcess Error:" and the reason). The show mode is left to the window manager.
int RunProgram(const std::string& path, const std::string& parameters, int showMode = 1);

// Local date and time as year-month-day-hour-minute-second without leading zeros,
// for example 2012-5-3-9-7-41.
std::string TimeStampText();
std::string TimeStampText(const std::tm& local);

// Milliseconds since the system started. Successive calls in one process never give
// the same value twice, so names made from it never collide.
std::uint64_t UniqueTickCount();

// A shell folder by its Windows number: 0 (and 16) the desktop folder, 28 the
// per-user data home; a few other common numbers map to their XDG user folders.
// Empty for the rest. The folder is not created; the result has no trailing "/".
std::string GetSpecialFolder(int folder);

// GetTempDir + TimeStampText + tick count + extension (".znxtemp" unless given, for
// example ".pictemp" for the editor's undo snapshots).
std::string MakeTempFileName(const std::string& extension = ".znxtemp");

// The per-user data folder ZentroxPixmora under the data home, ending with "/";
// created with all missing parents when it does not exist.
std::string GetDataFolder();

} // namespace pixmora
