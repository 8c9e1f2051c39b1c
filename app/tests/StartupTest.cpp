#include "DebugLog.h"
#include "Startup.h"

#include <gtest/gtest.h>

using namespace pixmora;

TEST(Startup, CollageSwitchSpellings) {
    struct Case {
        const char* arg;
        bool collage;
    } cases[] = {{"/DIVERURAZ", true}, {"-DiverUraz", true}, {"\\diveruraz", true},
                 {"DiverUraz", false}, {"-DiverUrazX", false}, {"--DiverUraz", false}};
    for (const Case& c : cases) EXPECT_EQ(IsCollageSwitch(c.arg), c.collage) << c.arg;
    EXPECT_FALSE(HasCollageSwitch({"-DiverUraz"})) << "argument 0 is the program path";
    EXPECT_TRUE(HasCollageSwitch({"pixmora", "x.png", "/diveruraz"}));
}

TEST(Startup, LogsParamCountAndEveryArgument) {
    std::vector<std::string> lines;
    SetDebugLogSink([&](std::string_view l) { lines.emplace_back(l); });
    LogStartup({"/usr/bin/pixmora"});
    SetDebugLogSink(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Param Count:0");
    EXPECT_EQ(lines[1], "/usr/bin/pixmora");
}
