/*
 * Checks the SysUtils functions against real folders, environment variables and processes. Most
 * tests build their files in a QTemporaryDir and set variables through EnvGuard for the test's
 * duration, and failures are checked through the captured debug log. Helpers give whole-string
 * regular-expression matching, file writing with parent folders, and polling for files that a
 * detached child process creates after RunProgram has returned.
 */
#include "SysUtils.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace pixmora;
using pixmora::test::EnvGuard;
using pixmora::test::LogCapture;
namespace fs = std::filesystem;

namespace {

// std::regex trips a false warning of g++ 12 under the sanitizers; Qt's engine does not.
bool Matches(const std::string& text, const QString& pattern) {
    // anchoredPattern makes the expression match the whole text, not just part of it.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern))
        .match(QString::fromStdString(text))
        .hasMatch();
}

std::string TempPath(const QTemporaryDir& dir) {
    return dir.path().toStdString() + "/";
}

void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

bool WaitForFile(const std::string& path) {
    // Polls for up to 500 × 10 ms = 5 s, since RunProgram returns as soon as the child starts and
    // the child's file appears later.
    for (int i = 0; i < 500 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path);
}

} // namespace

TEST(SysUtils, NoFileSystemRedirectionOnLinux) {
    EXPECT_FALSE(IsWow64());
    EXPECT_FALSE(Is64BitSystem);
}

TEST(SysUtils, ExpandEnvPath) {
    EnvGuard a("PIXMORA_T_A", "alpha");
    EnvGuard b("PIXMORA_T_UNSET", nullptr);
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"%PIXMORA_T_A%/bin", "alpha/bin"},
        {"  %PIXMORA_T_A%\t", "alpha"},
        {"%PIXMORA_T_UNSET%/x", "%PIXMORA_T_UNSET%/x"},
        {"%PIXMORA_T_UNSET%PIXMORA_T_A%", "%PIXMORA_T_UNSETalpha"},
        {"100% sure", "100% sure"},
        {"%%", "%%"},
        {"$PIXMORA_T_A", "$PIXMORA_T_A"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandEnvPath(c.in), c.out) << c.in;
}

TEST(SysUtils, GetEnvVarAnyLength) {
    std::string longValue(5000, 'v');
    EnvGuard a("PIXMORA_T_LONG", longValue.c_str());
    EnvGuard b("PIXMORA_T_UNSET", nullptr);
    EXPECT_EQ(GetEnvVar("PIXMORA_T_LONG"), longValue);
    EXPECT_EQ(GetEnvVar("PIXMORA_T_UNSET"), "");
    EXPECT_EQ(GetEnvVar(""), "");
}

TEST(SysUtils, WindowsVersionCodeLogsAndIsTwenty) {
    LogCapture log;
    EXPECT_EQ(GetWindowsVersionCode(), 20);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(Matches(log.lines[0], "majorVer = \\d+"));
    EXPECT_TRUE(Matches(log.lines[1], "minorVer = \\d+"));
}

TEST(SysUtils, PathDelimiters) {
    EXPECT_EQ(AddPathDelimiter(""), "");
    EXPECT_EQ(AddPathDelimiter("/a/b"), "/a/b/");
    EXPECT_EQ(AddPathDelimiter("/a/b/"), "/a/b/");
    EXPECT_EQ(RemovePathDelimiter("/a/b//"), "/a/b");
    EXPECT_EQ(RemovePathDelimiter("/"), "/");
    EXPECT_EQ(ToSlashPath("Adjustments\\SoftElegance.gcv"), "Adjustments/SoftElegance.gcv");
    EXPECT_EQ(GetWindowsDir(true), "/usr/");
    EXPECT_EQ(GetWindowsDir(false), "/usr");
}

TEST(SysUtils, ExeDirIsTheFolderOfThisProgram) {
    std::string dir = GetExeDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    // Assumes the test binary is named appcore_tests and that no folder override is active.
    EXPECT_EQ(GetExePath(), dir + "appcore_tests");
}

TEST(SysUtils, FileSize) {
    QTemporaryDir tmp;
    std::string root = TempPath(tmp);
    WriteFile(root + "five.bin", "12345");
    WriteFile(root + "empty.bin", "");
    EXPECT_EQ(GetFileSize64(root + "five.bin"), 5);
    EXPECT_EQ(GetFileSize64(root + "empty.bin"), 0);
    // A folder gives -1 like a missing file, but only the missing file is logged.
    EXPECT_EQ(GetFileSize64(root), -1) << "a folder";
    LogCapture log;
    EXPECT_EQ(GetFileSize64(root + "missing"), -1);
    EXPECT_TRUE(log.Has("GetFileSize:"));
}

TEST(SysUtils, FindFilesRecursiveOrder) {
    QTemporaryDir tmp;
    std::string root = TempPath(tmp);
    for (const char* f : {"b.txt", "A.txt", "c.png", ".hidden.txt", "sub2/x.txt", "Sub1/y.TXT",
                          "Sub1/deeper/z.txt", "Sub1/a.txt", ".git/ignored.txt", "sub2/.h/w.txt"})
        WriteFile(root + f, "x");
    // A link back to Sub1: if it were followed, Sub1's files would appear twice.
    fs::create_directory_symlink(root + "Sub1", root + "loop");

    std::vector<std::string> list{"already there"};
    EXPECT_TRUE(FindFilesRecursive(list, root, "*.txt"));
    // Expected order: the existing entry, then root files by upper-cased name (".hidden" sorts
    // before letters), then Sub1 (its files, then deeper), then sub2; c.png, .git and sub2/.h do
    // not appear.
    std::vector<std::string> expected{"already there",
                                      root + ".hidden.txt",
                                      root + "A.txt",
                                      root + "b.txt",
                                      root + "Sub1/a.txt",
                                      root + "Sub1/y.TXT",
                                      root + "Sub1/deeper/z.txt",
                                      root + "sub2/x.txt"};
    EXPECT_EQ(list, expected);

    std::vector<std::string> none;
    EXPECT_FALSE(FindFilesRecursive(none, root, "*.gif"));
    EXPECT_FALSE(FindFilesRecursive(none, root + "missing", "*"));
    std::vector<std::string> noSlash;
    // A folder without a trailing "/" and the "*.*" mask still find the one file.
    EXPECT_TRUE(FindFilesRecursive(noSlash, root + "sub2", "*.*"));
    EXPECT_EQ(noSlash, std::vector<std::string>{root + "sub2/x.txt"});
}

TEST(SysUtils, FolderExists) {
    QTemporaryDir tmp;
    std::string root = TempPath(tmp);
    WriteFile(root + "file", "x");
    EXPECT_TRUE(FolderExists(root));
    EXPECT_TRUE(FolderExists(root + "//"));
    EXPECT_TRUE(FolderExists("/"));
    EXPECT_FALSE(FolderExists(root + "file"));
    EXPECT_FALSE(FolderExists(root + "missing"));
    EXPECT_FALSE(FolderExists(""));
}

TEST(SysUtils, TempDirOrder) {
    QTemporaryDir a, b;
    std::string da = a.path().toStdString(), db = b.path().toStdString();
    {
        // TMP names a missing folder and is skipped; TEMP exists and wins over TMPDIR.
        EnvGuard t1("TMP", (da + "/missing").c_str()), t2("TEMP", db.c_str()),
            t3("TMPDIR", da.c_str());
        EXPECT_EQ(GetTempDir(), db + "/");
    }
    {
        // An empty TEMP is skipped, and TMPDIR's trailing "/" is not doubled.
        EnvGuard t1("TMP", nullptr), t2("TEMP", ""), t3("TMPDIR", (da + "/").c_str());
        EXPECT_EQ(GetTempDir(), da + "/");
    }
    {
        EnvGuard t1("TMP", nullptr), t2("TEMP", nullptr), t3("TMPDIR", nullptr);
        EXPECT_EQ(GetTempDir(), "/tmp/");
    }
}

TEST(SysUtils, TimeStampText) {
    std::tm t{};
    t.tm_year = 2012 - 1900;
    // tm_mon counts from zero, so 4 prints as 5.
    t.tm_mon = 4;
    t.tm_mday = 3;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 41;
    EXPECT_EQ(TimeStampText(t), "2012-5-3-9-7-41");
    t.tm_mon = 11, t.tm_mday = 31, t.tm_hour = 23, t.tm_min = 59, t.tm_sec = 0;
    EXPECT_EQ(TimeStampText(t), "2012-12-31-23-59-0");
    EXPECT_TRUE(Matches(TimeStampText(), "[0-9]{4}-[1-9][0-9]?-[1-9][0-9]?(-[0-9]{1,2}){3}"));
}

TEST(SysUtils, TempFileNamesNeverCollide) {
    QTemporaryDir tmp;
    EnvGuard t("TMP", tmp.path().toStdString().c_str());
    // Two calls in quick succession must still differ, because the tick count never repeats.
    std::string a = MakeTempFileName(), b = MakeTempFileName();
    EXPECT_NE(a, b);
    QString form =
        QRegularExpression::escape(tmp.path()) + "/[0-9]{4}(-[0-9]{1,2}){5}[0-9]+\\.znxtemp";
    EXPECT_TRUE(Matches(a, form)) << a;
    EXPECT_TRUE(Matches(b, form)) << b;
    EXPECT_TRUE(Matches(MakeTempFileName(".pictemp"),
                        QRegularExpression::escape(tmp.path()) + "/[0-9-]+\\.pictemp"));
    std::uint64_t t1 = UniqueTickCount(), t2 = UniqueTickCount();
    EXPECT_LT(t1, t2);
}

TEST(SysUtils, SpecialFoldersFollowXdg) {
    QTemporaryDir tmp;
    std::string root = tmp.path().toStdString();
    // Qt reads the desktop folder from user-dirs.dirs in the config home, so this file decides
    // what GetSpecialFolder(0) returns.
    WriteFile(root + "/config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + root + "/Schreibtisch\"\n");
    EnvGuard data("XDG_DATA_HOME", (root + "/data").c_str());
    EnvGuard config("XDG_CONFIG_HOME", (root + "/config").c_str());
    EXPECT_EQ(GetSpecialFolder(28), root + "/data");
    EXPECT_EQ(GetSpecialFolder(0), root + "/Schreibtisch");
    EXPECT_EQ(GetSpecialFolder(12345), "");

    // The data home does not exist yet; GetDataFolder must create it together with its sub-folder.
    EXPECT_FALSE(FolderExists(root + "/data"));
    EXPECT_EQ(GetDataFolder(), root + "/data/ZentroxPixmora/");
    EXPECT_TRUE(FolderExists(root + "/data/ZentroxPixmora"));
    EXPECT_EQ(GetDataFolder(), root + "/data/ZentroxPixmora/") << "second call, folder exists";
}

TEST(SysUtils, RunProgramPassesArgumentsWithoutAShell) {
    QTemporaryDir tmp;
    std::string root = tmp.path().toStdString();
    EnvGuard bin("PIXMORA_T_BIN", "/usr/bin");
    // Blanks inside quotes stay in one argument; shell syntax is not interpreted.
    std::string params = "\"" + root + "/a b\" " + root + "/$(echo;x)";
    // The path arrives padded, quoted and with a variable, exercising trimming, quote removal and
    // expansion in one call.
    EXPECT_EQ(RunProgram("  \"%PIXMORA_T_BIN%/touch\"  ", params, 1), 0);
    EXPECT_TRUE(WaitForFile(root + "/a b"));
    EXPECT_TRUE(WaitForFile(root + "/$(echo;x)"));

    LogCapture log;
    EXPECT_EQ(RunProgram(root + "/no-such-program", "", 1), -1);
    EXPECT_TRUE(log.Has("CreateProcess Error:"));
}
