/*
 * Wraps operating-system services behind small free functions that take and return UTF-8 strings:
 * environment lookup and %NAME% expansion, path delimiters, the program's own folder, file sizes,
 * recursive file search, temporary and per-user folders, detached processes, time stamps and
 * unique ticks. Folder results are built with AddPathDelimiter, so callers can append file names
 * directly. GetTempDir, TimeStampText and UniqueTickCount combine in MakeTempFileName, and
 * GetSpecialFolder feeds GetDataFolder. The only mutable shared state is the test override behind
 * GetExeDir and the last value handed out by UniqueTickCount.
 */
#include "SysUtils.h"

#include "DebugLog.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <system_error>

namespace fs = std::filesystem;

namespace pixmora {

bool IsWow64() {
    return false;
}

// Dynamic initialisation of a namespace-scope constant; because IsWow64 returns false and the
// zero-initialised value is also false, code that reads it during another file's static start-up
// sees the same answer.
const bool Is64BitSystem = IsWow64();

namespace {

// Only these four ASCII blanks are stripped; other whitespace such as a form feed or a
// non-breaking space is kept.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A string made only of blanks meets in the middle and gives an empty string.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Upper-casing goes through QString so letters beyond ASCII fold too (an umlaut vowel becomes its
// capital), which byte-wise toupper would not do on UTF-8.
std::string UpperName(const std::string& name) {
    return QString::fromUtf8(name.data(), qsizetype(name.size())).toUpper().toStdString();
}

} // namespace

std::string ExpandEnvPath(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    size_t i = 0;
    // Example with A set and UNSET not set, input "%UNSET%A%": the first pair gives name "UNSET",
    // which is not set, so "%UNSET" is written and i stays on the second "%"; that "%" then opens
    // "%A%", which expands, giving "%UNSETalpha".
    while (i < path.size()) {
        size_t open = path.find('%', i);
        if (open == std::string::npos) {
            out.append(path, i, std::string::npos);
            break;
        }
        out.append(path, i, open - i);
        size_t close = path.find('%', open + 1);
        // An opening "%" with no partner, as in "100% sure", is copied through unchanged together
        // with the rest of the text.
        if (close == std::string::npos) {
            out.append(path, open, std::string::npos);
            break;
        }
        std::string name = path.substr(open + 1, close - open - 1);
        // An empty name (from "%%") never reaches getenv; "%%" becomes "%", then the second "%"
        // has no partner and is copied, so the text comes out as "%%".
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (value) {
            out += value;
            i = close + 1;
        } else {
            // Not a reference: keep the "%" and let the closing one start the next try.
            out += '%';
            out += name;
            i = close;
        }
    }
    // Trimming happens after expansion, so blanks coming from a variable's value at either end are
    // removed too.
    return Trim(out);
}

std::string GetEnvVar(const std::string& name) {
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
}

int GetWindowsVersionCode() {
    int major = 0, minor = 0;
    utsname u{};
    // The release string is read only for its leading "major.minor" numbers, for example "6.1.0-x"
    // gives 6 and 1; when uname fails or the text does not start with digits they stay 0, and the
    // returned code does not depend on them.
    if (uname(&u) == 0) std::sscanf(u.release, "%d.%d", &major, &minor);
    DebugLog("majorVer = " + std::to_string(major));
    DebugLog("minorVer = " + std::to_string(minor));
    return 20;
}

std::string AddPathDelimiter(const std::string& path) {
    // An empty path stays empty rather than becoming "/", so callers can still tell "no path" from
    // the root.
    if (path.empty() || path.back() == '/') return path;
    return path + '/';
}

std::string RemovePathDelimiter(const std::string& path) {
    std::string p = path;
    // The size > 1 limit keeps a lone "/" (or "\") intact, while "/a/b//" drops both trailing
    // slashes.
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\'))
        p.pop_back();
    return p;
}

std::string ToSlashPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string GetWindowsDir(bool withDelimiter) {
    return withDelimiter ? std::string("/usr/") : std::string("/usr");
}

std::string GetExePath() {
    std::error_code ec;
    // /proc/self/exe is a symbolic link to the running binary; any error gives an empty path,
    // which GetExeDir treats as "unknown".
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

namespace {
// A function-local static avoids start-up ordering problems and is the single slot that
// SetExeDirForTests writes and GetExeDir reads.
std::string& ExeDirForTests() {
    static std::string folder;
    return folder;
}
} // namespace

void SetExeDirForTests(const std::string& folder) {
    // The override is stored with its trailing "/" so GetExeDir can return it as is; an empty
    // folder clears it.
    ExeDirForTests() = folder.empty() ? folder : AddPathDelimiter(folder);
}

std::string GetExeDir() {
    if (!ExeDirForTests().empty()) return ExeDirForTests();
    std::string exe = GetExePath();
    std::error_code ec;
    // When the program path cannot be read, the working directory is used instead; if that also
    // fails the path is empty and AddPathDelimiter keeps the result empty.
    fs::path dir = exe.empty() ? fs::current_path(ec) : fs::path(exe).parent_path();
    return AddPathDelimiter(dir.string());
}

std::int64_t GetFileSize64(const std::string& path) {
    struct stat st {};
    // For an empty path stat is not called, so errno would be stale; ENOENT is logged in its
    // place. stat follows symbolic links, so a link reports its target's size.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        DebugLog("GetFileSize:" + std::string(std::strerror(path.empty() ? ENOENT : errno)));
        return -1;
    }
    // A folder gives -1 without a log line, unlike a missing path.
    if (S_ISDIR(st.st_mode)) return -1;
    return std::int64_t(st.st_size);
}

namespace {

// Sort key for one directory entry: the upper-cased name decides the order, and the original name
// breaks ties so that "A.txt" and "a.txt" always come out in the same order ("A.txt" first, as its
// byte is smaller).
struct Entry {
    std::string upper;
    std::string name;
    bool operator<(const Entry& o) const {
        return upper != o.upper ? upper < o.upper : name < o.name;
    }
};

void FindFilesIn(std::vector<std::string>& list, const std::string& folder,
                 const std::string& mask) {
    std::vector<Entry> files, folders;
    std::error_code ec;
    // An error opening or advancing the iterator ends the loop quietly, so a missing or unreadable
    // folder adds nothing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code sec;
        if (it->is_symlink(sec)) {
            // A link to a folder could lead back up the tree; only links to files count.
            if (it->is_regular_file(sec)) {
                // FNM_CASEFOLD makes "*.txt" match "y.TXT"; is_regular_file follows the link, so
                // dangling links and links to folders are dropped here.
                if (fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
                    files.push_back({UpperName(name), name});
            }
            continue;
        }
        if (it->is_directory(sec)) {
            // filename() of a directory entry is never empty, so name[0] exists; folders starting
            // with "." are skipped, while hidden files are still matched against the mask below.
            if (name[0] != '.') folders.push_back({UpperName(name), name});
        } else if (fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) == 0) {
            files.push_back({UpperName(name), name});
        }
    }
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    // All files of this folder are added before any sub-folder is entered, which gives the
    // files-first, depth-first order; folder already ends with "/", so names append directly.
    for (const Entry& f : files)
        list.push_back(folder + f.name);
    for (const Entry& d : folders)
        FindFilesIn(list, folder + d.name + '/', mask);
}

} // namespace

bool FindFilesRecursive(std::vector<std::string>& list, const std::string& folder,
                        const std::string& mask) {
    // fnmatch's "*.*" would require a dot in the name, so it is widened to "*" to mean every file,
    // as it does for an empty mask.
    std::string m = (mask.empty() || mask == "*.*") ? std::string("*") : mask;
    if (!folder.empty()) FindFilesIn(list, AddPathDelimiter(folder), m);
    // The result reports whether the list is non-empty, so entries that were already in the list
    // before the call also make it true.
    return !list.empty();
}

bool FolderExists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    // is_directory follows symbolic links, so a link to a folder counts as a folder; the error
    // code turns unreadable paths into false instead of an exception.
    return fs::is_directory(RemovePathDelimiter(path), ec);
}

std::string GetTempDir() {
    std::string dir;
    // Variables are tried in this order and the first one naming an existing folder wins; a set
    // but empty or stale variable is skipped.
    for (const char* name : {"TMP", "TEMP", "TMPDIR"}) {
        std::string v = GetEnvVar(name);
        if (!v.empty() && FolderExists(v)) {
            dir = v;
            break;
        }
    }
    if (dir.empty()) dir = "/tmp";
    std::error_code ec;
    fs::path full = fs::absolute(dir, ec);
    // A relative value is resolved against the working directory and normalised; if absolute()
    // fails the text is kept as written.
    if (!ec) dir = full.lexically_normal().string();
    return AddPathDelimiter(dir);
}

int RunProgram(const std::string& path, const std::string& parameters, int /*showMode*/) {
    std::string program = Trim(path);
    // Only a leading quote is handled: the text after it up to the next quote is kept, and
    // everything from that quote on is dropped, so "\"/bin/x\" y" becomes "/bin/x".
    if (!program.empty() && program.front() == '"') {
        program.erase(0, 1);
        size_t close = program.find('"');
        if (close != std::string::npos) program.erase(close);
    }
    if (program.rfind("\\??\\", 0) == 0) program.erase(0, 4);
    // Expansion runs after quote removal, so "\"%BIN%/touch\"" expands; ExpandEnvPath also trims
    // the blanks that were inside the quotes.
    program = ExpandEnvPath(program);
    if (program.empty()) {
        DebugLog("CreateProcess Error:no program given");
        return -1;
    }
    // splitCommand groups quoted blanks into one argument and passes characters such as $ ( ;
    // through literally, because no shell runs the program.
    QStringList args = QProcess::splitCommand(QString::fromStdString(parameters));
    QProcess process;
    process.setProgram(QString::fromStdString(program));
    process.setArguments(args);
    // The child reads from the null device instead of sharing this process's standard input.
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        DebugLog("CreateProcess Error:" + process.errorString().toStdString());
        return -1;
    }
    // Success only means the program started; its exit status is never waited for.
    return 0;
}

std::string TimeStampText(const std::tm& t) {
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted; no field is zero-padded, so
    // the text length varies.
    return std::to_string(t.tm_year + 1900) + '-' + std::to_string(t.tm_mon + 1) + '-' +
           std::to_string(t.tm_mday) + '-' + std::to_string(t.tm_hour) + '-' +
           std::to_string(t.tm_min) + '-' + std::to_string(t.tm_sec);
}

std::string TimeStampText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a caller-owned struct, unlike localtime, which returns shared storage.
    localtime_r(&now, &local);
    return TimeStampText(local);
}

std::uint64_t UniqueTickCount() {
    static std::atomic<std::uint64_t> last{0};
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    // CLOCK_BOOTTIME keeps counting during suspend, so values from one boot do not go backwards
    // across a sleep.
    std::uint64_t now = std::uint64_t(ts.tv_sec) * 1000 + std::uint64_t(ts.tv_nsec) / 1000000;
    std::uint64_t prev = last.load();
    std::uint64_t next;
    // compare_exchange_weak reloads prev on failure and the loop retries. Example: two calls
    // within the same millisecond, now = 5000 and last = 5000, give max(5000, 5001) = 5001, and
    // the next call gives 5002, so concurrent callers still get distinct, rising values.
    do {
        next = std::max(now, prev + 1);
    } while (!last.compare_exchange_weak(prev, next));
    return next;
}

std::string GetSpecialFolder(int folder) {
    QStandardPaths::StandardLocation where;
    switch (folder) {
    case 0:  // desktop
    case 16: // desktop directory
    case 25: // common desktop
        where = QStandardPaths::DesktopLocation;
        break;
    case 5: // personal documents
        where = QStandardPaths::DocumentsLocation;
        break;
    case 13: // music
        where = QStandardPaths::MusicLocation;
        break;
    case 14: // video
        where = QStandardPaths::MoviesLocation;
        break;
    case 39: // pictures
        where = QStandardPaths::PicturesLocation;
        break;
    case 20: // fonts
        where = QStandardPaths::FontsLocation;
        break;
    case 26: // roaming application data: per-user settings
        where = QStandardPaths::GenericConfigLocation;
        break;
    case 28: // local application data
        where = QStandardPaths::GenericDataLocation;
        break;
    case 32: // internet cache
        where = QStandardPaths::GenericCacheLocation;
        break;
    default:
        return {};
    }
    // An unknown location comes back empty from Qt and stays empty; a trailing "/" is removed, as
    // the header promises.
    return RemovePathDelimiter(QStandardPaths::writableLocation(where).toStdString());
}

std::string MakeTempFileName(const std::string& extension) {
    // The pieces are joined with no separator, so the tick count's digits follow the seconds field
    // directly; the name's uniqueness rests on UniqueTickCount.
    return GetTempDir() + TimeStampText() + std::to_string(UniqueTickCount()) + extension;
}

std::string GetDataFolder() {
    std::string home = GetSpecialFolder(28);
    // Without a data home the temporary folder stands in, so the result is never relative.
    if (home.empty()) home = GetTempDir();
    std::string dir = AddPathDelimiter(home) + "ZentroxPixmora/";
    if (!FolderExists(dir)) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        // A failure to create the folder is only logged; the path is returned anyway and later
        // writes into it fail on their own.
        if (ec) DebugLog("GetDataFolder:" + ec.message());
    }
    return dir;
}

} // namespace pixmora
