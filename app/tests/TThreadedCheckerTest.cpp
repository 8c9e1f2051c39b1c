/*
 * Drives the update checker thread on an injected fake clock against a loopback server that plays
 * both the statistics and the information server. The fixture's wait function advances the clock
 * by each requested step and stops the checker once a set tick is reached, so hours of schedule
 * run in moments. Every request is stamped with the tick at which it arrived. Tests compare those
 * ticks, the update files saved in a temporary folder, the log and the events posted to a target
 * object. The last tests cover stopping, thrown errors, language numbers and the stored settings.
 */
#include "TThreadedChecker.h"

#include "../core/tests/TestSupport.h"
#include "LoopbackHttpServer.h"
#include "PixmoraSettings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <mutex>

using namespace pixmora;
using namespace pixmora::test;
using namespace std::chrono_literals;

namespace {

constexpr std::uint64_t kHour = 3600000;

// Counts the update announcements it receives.
class Target : public QObject {
public:
    int announcements = 0;
    // Update announcements arrive as posted events of the UpdateReadyEvent type; any other event
    // goes to the normal handler.
    bool event(QEvent* e) override {
        if (e->type() == UpdateReadyEvent()) {
            ++announcements;
            return true;
        }
        return QObject::event(e);
    }
};

// A clock that moves only when the checker waits: every wait step advances it, and
// the checker is stopped once it reaches `stopAt`.
struct FakeTime {
    // Atomic because the checker thread advances and reads these while the test thread sets them.
    std::atomic<std::uint64_t> tick{0};
    std::atomic<std::uint64_t> stopAt{std::numeric_limits<std::uint64_t>::max()};
    std::atomic<int> waits{0};
    TThreadedChecker* checker = nullptr;
};

struct Hit {
    std::string path;
    std::uint64_t tick;
};

// A server that answers the report with "OK" and the information file from a script;
// it notes the fake time of every request.
struct Fixture {
    LoopbackHttpServer server;
    FakeTime time;
    QTemporaryDir dir;
    std::mutex mutex;
    std::vector<Hit> hits;
    std::vector<LoopbackReply> infoReplies; // used in turn, the last one repeats
    size_t infoServed = 0;

    Fixture() {
        server.SetHandler([this](const LoopbackRequest& r) {
            // The handler and Ticks both touch hits, so both take mutex.
            std::lock_guard lock(mutex);
            hits.push_back({r.Path(), time.tick.load()});
            if (r.Path() == TThreadedChecker::kReportPath) return LoopbackReply::Ok("OK");
            if (infoReplies.empty()) return LoopbackReply::Ok("[update]\r\nversion=2.7\r\n");
            // With replies {A, B}, successive requests get A, B, B, B, because the index stops at
            // the last entry.
            return infoReplies[std::min(infoServed++, infoReplies.size() - 1)];
        });
    }

    TCheckerOptions Options(std::uint64_t start) {
        time.tick = start;
        TCheckerOptions o;
        o.statisticsServer = server.BaseUrl();
        o.informationServer = server.BaseUrl();
        o.clock = [this] { return time.tick.load(); };
        // Each wait step moves the fake clock by the step's length and nothing really sleeps; the
        // stop is requested from within the wait once the clock reaches stopAt.
        o.wait = [this](std::chrono::milliseconds step) {
            time.tick += std::uint64_t(step.count());
            ++time.waits;
            if (time.tick >= time.stopAt && time.checker) time.checker->Stop();
        };
        o.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        // The trailing slash matters: update files are named by appending the tick, giving for
        // example <dir>/123456.update.
        o.tempDir = dir.path().toStdString() + "/";
        o.transferTimeout = 5s;
        return o;
    }

    // Runs the checker until the fake clock reaches stopAt.
    void Run(TThreadedChecker& checker, std::uint64_t stopAt) {
        time.checker = &checker;
        time.stopAt = stopAt;
        checker.start();
        // A checker that never reaches stopAt fails here instead of hanging the test.
        ASSERT_TRUE(checker.wait(30000)) << "the checker did not end";
    }

    std::vector<std::uint64_t> Ticks(const std::string& path) {
        std::lock_guard lock(mutex);
        std::vector<std::uint64_t> out;
        for (const Hit& h : hits)
            if (h.path == path) out.push_back(h.tick);
        return out;
    }
};

} // namespace

TEST(ThreadedChecker, ReportRequestInformationFileAndAnnouncement) {
    Fixture f;
    Target target;
    LogCapture log;
    TCheckerOptions o = f.Options(123456);
    o.sendReport = true;
    o.target = &target;
    TThreadedChecker checker(o);
    // Stopping one tick after the start lets one round run: the report first, then the information
    // file.
    f.Run(checker, 123456 + 1);

    auto requests = f.server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target,
              "/phpnew/stat/index.php?info=dWlkPVBpeG1vcmEmdXB0aW1lPTEyMyZuYXRpb249MTAzMyZsYW5nPT"
              "EwMzMmc3lzPTIwJnZlcnNpb249UGl4bW9yYTEuNw==");
    EXPECT_EQ(requests[1].target, "/Kestrune.ini");
    for (const auto& r : requests)
        EXPECT_EQ(r.Header("User-Agent"), "Zentrox Pixmora v2.7");
    // The uptime in the report is the clock in whole seconds: 123456 ms gives 123.
    EXPECT_TRUE(log.Has("Usage report: uid=Pixmora&uptime=123&nation=1033&lang=1033&sys=20&"
                        "version=Pixmora1.7"));
    EXPECT_TRUE(log.Has("OK"));

    const std::string file = checker.LastUpdateFile();
    EXPECT_EQ(file, f.dir.path().toStdString() + "/123456.update");
    QFile saved(QString::fromStdString(file));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("[update]\r\nversion=2.7\r\n"));
    // No event loop runs in this test, so the posted announcement is delivered explicitly before
    // it is counted.
    QCoreApplication::sendPostedEvents(&target);
    EXPECT_EQ(target.announcements, 1);
}

TEST(ThreadedChecker, StartTickAndRoundTimingOnTheInjectedClock) {
    // Start: one tick short waits a second first; at the start tick it goes at once.
    for (auto [start, waits, firstAt] :
         {std::tuple{119999ull, 1, 120999ull}, std::tuple{120000ull, 0, 120000ull}}) {
        Fixture f;
        TThreadedChecker checker(f.Options(start));
        f.Run(checker, firstAt + 1);
        EXPECT_EQ(f.Ticks(TThreadedChecker::kInformationPath), std::vector<std::uint64_t>{firstAt});
        EXPECT_GE(f.time.waits, waits);
    }

    struct Case {
        const char* name;
        LoopbackReply reply;
        bool written;
        std::uint64_t gap; // to the next round
    } cases[] = {
        {"success", LoopbackReply::Ok("data"), true, 12 * kHour},
        {"empty 200", LoopbackReply::Ok(""), false, kHour},
        {"404 with a body", LoopbackReply::Status(404, "<html>gone</html>"), false, kHour},
        {"500", LoopbackReply::Status(500, "oops"), false, kHour},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.infoReplies = {c.reply};
        LogCapture log;
        TThreadedChecker checker(f.Options(120000));
        // Seconds steps from 120000: 11:59:59 after the first round is the last step
        // that must not start a round; the stop comes after the second round.
        f.Run(checker, 120000 + c.gap + 1);
        EXPECT_EQ(f.Ticks(TThreadedChecker::kInformationPath),
                  (std::vector<std::uint64_t>{120000, 120000 + c.gap}))
            << c.name;
        // A success saves one file per round, hence two files after two rounds; a failure saves
        // none.
        EXPECT_EQ(checker.LastUpdateFile().empty(), !c.written) << c.name;
        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files).size(), c.written ? 2 : 0) << c.name;
        // A failed status is logged as "OpenURL Error:" followed by the code, for example "OpenURL
        // Error:404".
        if (c.reply.status != 200) {
            EXPECT_TRUE(log.Has("OpenURL Error:" + std::to_string(c.reply.status))) << c.name;
        }
    }
}

TEST(ThreadedChecker, SwitchedOffSendsNoReportButFetchesInformation) {
    Fixture f;
    TThreadedChecker checker(f.Options(200000));
    // Default options leave the report switched off, yet the information file is still fetched
    // once.
    EXPECT_FALSE(checker.ReportEnabled());
    f.Run(checker, 200001);
    EXPECT_TRUE(f.Ticks(TThreadedChecker::kReportPath).empty());
    EXPECT_EQ(f.Ticks(TThreadedChecker::kInformationPath).size(), 1u);
}

TEST(ThreadedChecker, BadRepliesFailAndWriteNothing) {
    struct Case {
        const char* name;
        LoopbackReply reply;
        const char* logged;
    } cases[] = {
        {"over 1 MiB", LoopbackReply::Ok(std::string((1 << 20) + 1, 'x')), "OpenURL Error:"},
        {"silent server",
         [] {
             LoopbackReply r;
             r.stall = true;
             return r;
         }(),
         "failed to connect to internet"},
        {"dropped connection",
         [] {
             LoopbackReply r;
             r.dropConnection = true;
             return r;
         }(),
         "failed to connect to internet"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.infoReplies = {c.reply};
        LogCapture log;
        TCheckerOptions o = f.Options(120000);
        // 300 ms keeps the silent and dropped cases short; the body of 1048577 bytes must also
        // fail and save nothing.
        o.transferTimeout = 300ms;
        TThreadedChecker checker(o);
        f.Run(checker, 120001);
        EXPECT_TRUE(checker.LastUpdateFile().empty()) << c.name;
        EXPECT_TRUE(QDir(f.dir.path()).entryList(QDir::Files).isEmpty()) << c.name;
        EXPECT_TRUE(log.Has(c.logged)) << c.name;
    }
}

TEST(ThreadedChecker, ReportReplyIsLoggedShortAndWithoutControlCharacters) {
    Fixture f;
    // This handler replaces the fixture's one, so no hits are recorded here.
    f.server.SetHandler([](const LoopbackRequest& r) {
        if (r.Path() == TThreadedChecker::kReportPath)
            return LoopbackReply::Ok("thanks\r\n\x1b[31mred\x07" + std::string(10000, 'z'));
        return LoopbackReply::Ok("x");
    });
    LogCapture log;
    TCheckerOptions o = f.Options(120000);
    o.sendReport = true;
    TThreadedChecker checker(o);
    f.Run(checker, 120001);
    auto it = std::find_if(log.lines.begin(), log.lines.end(),
                           [](const std::string& l) { return l.rfind("thanks", 0) == 0; });
    ASSERT_NE(it, log.lines.end());
    EXPECT_LE(it->size(), TThreadedChecker::kMaxLoggedReply);
    // Each control character becomes a space: "thanks", then CR, LF and ESC as three spaces, then
    // "[31m" make the 13 characters checked.
    EXPECT_EQ(it->substr(0, 13), "thanks   [31m");
    EXPECT_EQ(it->find_first_of("\r\n\x1b\x07"), std::string::npos);
}

TEST(ThreadedChecker, StopEndsWaitsAndHangingRequestsAtOnce) {
    // A real one-second wait below the start tick.
    {
        TCheckerOptions o;
        o.clock = [] { return std::uint64_t(0); };
        TThreadedChecker checker(o);
        checker.start();
        QThread::msleep(50);
        checker.Stop();
        EXPECT_TRUE(checker.wait(5000));
    }
    // A server that accepts the request and never answers.
    {
        LoopbackHttpServer server;
        LoopbackReply stall;
        stall.stall = true;
        server.SetDefaultReply(stall);
        TCheckerOptions o;
        o.informationServer = server.BaseUrl();
        o.clock = [] { return std::uint64_t(200000); };
        // With a 600 s timeout the request would hang long past the 5 s join unless Stop aborts
        // it.
        o.transferTimeout = 600s;
        TThreadedChecker checker(o);
        checker.start();
        ASSERT_TRUE(server.WaitForRequests(1, 10s));
        checker.Stop();
        EXPECT_TRUE(checker.wait(5000));
        EXPECT_TRUE(checker.LastUpdateFile().empty());
    }
    // Destroyed while running: the destructor stops and joins.
    {
        TCheckerOptions o;
        o.clock = [] { return std::uint64_t(0); };
        auto checker = std::make_unique<TThreadedChecker>(o);
        checker->start();
        // reset() runs the destructor on a running thread, which must stop and join it before
        // returning.
        checker.reset();
    }
}

TEST(ThreadedChecker, AnExceptionIsLoggedAndEndsTheThread) {
    LogCapture log;
    TCheckerOptions o;
    std::atomic<int> calls{0};
    // The clock works for two calls and throws from the third; with a wait that returns at once,
    // the thread reaches that call without delay.
    o.clock = [&]() -> std::uint64_t {
        if (++calls > 2) throw std::runtime_error("clock broke");
        return 0;
    };
    o.wait = [](std::chrono::milliseconds) {};
    TThreadedChecker checker(o);
    checker.start();
    ASSERT_TRUE(checker.wait(5000));
    EXPECT_TRUE(log.Has("Checker Error:clock broke"));
}

TEST(ThreadedChecker, WindowsLanguageNumbers) {
    // 1033 stands for English (US) and 1031 for German; the C locale counts as 1033 and an
    // unlisted locale gives 0.
    EXPECT_EQ(WindowsLanguageId(QLocale(QLocale::English, QLocale::UnitedStates)), 1033);
    EXPECT_EQ(WindowsLanguageId(QLocale(QLocale::German, QLocale::Germany)), 1031);
    EXPECT_EQ(WindowsLanguageId(QLocale::c()), 1033);
    EXPECT_EQ(WindowsLanguageId(QLocale(QLocale::Swahili, QLocale::Kenya)), 0);
    // Uptime is truncated, not rounded: 7999 ms gives 7.
    EXPECT_EQ(UsageReportText(7999, QLocale(QLocale::German, QLocale::Germany)),
              "uid=Pixmora&uptime=7&nation=1031&lang=1031&sys=20&version=Pixmora1.7");
}

TEST(PixmoraSettings, UsageReportIsOffUntilTurnedOnAndDoNotTrackWins) {
    QTemporaryDir dir;
    // The config home points at a temporary folder and DO_NOT_TRACK is removed, so the user's own
    // settings and environment do not affect the test.
    EnvGuard config("XDG_CONFIG_HOME", dir.path().toUtf8().constData());
    EnvGuard dnt("DO_NOT_TRACK", nullptr);
    EXPECT_EQ(SettingsFilePath(), dir.path().toStdString() + "/ZentroxPixmora/pixmora.conf");
    EXPECT_FALSE(UsageReportEnabled());
    EXPECT_EQ(UpdateServer(), "https://www.zentrox.example");
    EXPECT_EQ(StatisticsServer(), "https://stat.zentrox.example");

    SetUsageReportEnabled(true);
    EXPECT_TRUE(UsageReportEnabled());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(SettingsFilePath())));
    {
        // DO_NOT_TRACK=1 outranks a report turned on in the settings, also for options built from
        // the settings.
        EnvGuard on("DO_NOT_TRACK", "1");
        EXPECT_FALSE(UsageReportEnabled());
        EXPECT_FALSE(TCheckerOptions::FromSettings().sendReport);
    }
    // A trailing slash on a stored server is dropped when the server is read back.
    PixmoraSettings()->setValue("UpdateServer", "http://127.0.0.1:8080/");
    EXPECT_EQ(UpdateServer(), "http://127.0.0.1:8080");
    {
        EnvGuard off("PIXMORA_NO_NETWORK", "1");
        EXPECT_TRUE(NetworkDisabled());
    }
    EnvGuard unset("PIXMORA_NO_NETWORK", nullptr);
    EXPECT_FALSE(NetworkDisabled());
}
