/*
 * Checks command-line handling at start-up: recognising the collage switch, choosing the title,
 * finding a picture argument, and logging the command line after the language file beside the
 * program has been loaded.
 */
#include "Startup.h"
#include "DebugLog.h"
#include "Language.h"
#include "LanguageFile.h"
#include "SysUtils.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace pixmora;

namespace {

struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        SetDebugLogSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() { SetDebugLogSink(nullptr); }
};

} // namespace

TEST(Startup, CollageSwitchSpellings) {
    struct Case {
        const char* arg;
        bool collage;
    } cases[] = {{"/DIVERURAZ", true}, {"-DiverUraz", true},   {"\\diveruraz", true},
                 {"DiverUraz", false}, {"-DiverUrazX", false}, {"--DiverUraz", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsCollageSwitch(c.arg), c.collage) << c.arg;
    EXPECT_FALSE(HasCollageSwitch({"-DiverUraz"})) << "argument 0 is the program path";
    EXPECT_TRUE(HasCollageSwitch({"pixmora", "x.png", "/diveruraz"}));
    EXPECT_STREQ(AppTitleFor({"pixmora", "-diverURAZ"}), "Zentrox Photo Collage");
    EXPECT_STREQ(AppTitleFor({"pixmora", "DiverUraz"}), "Zentrox Pixmora");
}

// Param Count counts the arguments after the program path, so a lone path logs 0.
TEST(Startup, LogsParamCountAndEveryArgument) {
    LogCapture log;
    LogStartup({"/usr/bin/pixmora"});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Param Count:0", "/usr/bin/pixmora"}));
}

TEST(Startup, LanguageIsLoadedBeforeTheCommandLineIsLogged) {
    // A language file next to the program, found the way start-up finds it; the
    // program's folder is a temporary one, so nothing lands beside the test program.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SetExeDirForTests(folder.path().toStdString());
    std::string file = GetExeDir() + "language.znxlang";
    // Runs at scope end, even when an ASSERT below returns early, so later tests see the real
    // program folder and the default texts again.
    struct Cleanup {
        ~Cleanup() {
            SetExeDirForTests({});
            lang::ResetToDefaults();
        }
    } cleanup;
    ASSERT_TRUE(WriteLanguageFile(file, {{"BTN_OK", "Okay"}, {"BTN_CANCEL", "Nope"}}));

    LogCapture log;
    StartupBeforeWindows({"/usr/bin/pixmora", "-DiverUraz", "a b.png"});
    EXPECT_EQ(lang::BTN_OK, "Okay");
    EXPECT_EQ(lang::BTN_CANCEL, "Nope");
    EXPECT_EQ(CurrentLanguageFile(), file);

    // The command line adds four lines (the count plus three arguments), so at least two lines
    // come from earlier start-up steps.
    ASSERT_GE(log.lines.size(), 6u);
    EXPECT_NE(log.lines[0], "64bit System");
    // The language loader logs the current value of every key it does not take; the
    // command line comes last.
    std::vector<std::string> tail(log.lines.end() - 4, log.lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Param Count:2", "/usr/bin/pixmora", "-DiverUraz",
                                              "a b.png"}));
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "Param Count:2"), 1);
}

TEST(Startup, PictureArgumentIsTheFirstFileName) {
    EXPECT_EQ(PictureArgument({"pixmora"}), "");
    EXPECT_EQ(PictureArgument({"pixmora", "/home/me/photo.jpg"}), "/home/me/photo.jpg");
    EXPECT_EQ(PictureArgument({"pixmora", "/DiverUraz", "a.png", "b.png"}), "a.png");
    // Arguments that look like switches are passed over whether or not they are the collage
    // switch, so none is left here.
    EXPECT_EQ(PictureArgument({"pixmora", "--verbose", "\\diveruraz"}), "");
    EXPECT_EQ(PictureArgument({"photo.jpg"}), "") << "argument 0 is the program path";
}
