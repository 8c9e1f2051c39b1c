#pragma once
// The update checker: a thread that, once the system has been up for two minutes,
// fetches the maker's update information file every twelve hours (every hour after a
// failure) and, when the user has allowed it, sends the anonymous usage report first.
// Each downloaded file goes to the temporary folder and is announced to the target
// with an UpdateReadyEvent(); nothing in the program reads it.
//
// The owner stops and joins the thread when it is destroyed (the destructor does it):
// Stop() wakes any wait at once and aborts a request in flight.
#include <QLocale>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class QNetworkAccessManager;

namespace pixmora {

// The event type (30105) posted to the target after each successful download.
int UpdateReadyEvent();

// The Windows language number of a locale ("en_US" 1033, "de_DE" 1031, ...; the C
// locale counts as 1033); 0 for a locale not in the table.
int WindowsLanguageId(const QLocale& locale);

// The plain text of the usage report for a tick count (milliseconds since boot).
std::string UsageReportText(std::uint64_t tick, const QLocale& locale = QLocale::system());

struct TCheckerOptions {
    std::string agent = "Zentrox Pixmora v2.7";
    // Base addresses (scheme, host, port); the paths are fixed.
    std::string statisticsServer;
    std::string informationServer;
    std::uint64_t startTick = 120000;
    // Milliseconds since the system started; boot time is immune to clock changes.
    std::function<std::uint64_t()> clock;
    // One wait step of the given length; the default sleeps and wakes on Stop().
    std::function<void(std::chrono::milliseconds)> wait;
    QPointer<QObject> target;
    bool sendReport = false;
    QLocale locale = QLocale::system();
    // A request that receives nothing for this long fails.
    std::chrono::milliseconds transferTimeout{30000};
    std::string tempDir; // empty: GetTempDir()

    // Addresses and the report switch from the settings file; the report also stays
    // off under DO_NOT_TRACK.
    static TCheckerOptions FromSettings();
};

class TThreadedChecker : public QThread {
public:
    static constexpr const char* kReportPath = "/phpnew/stat/index.php";
    static constexpr const char* kInformationPath = "/Kestrune.ini";
    static constexpr std::int64_t kMaxInformationSize = 1 << 20;
    static constexpr std::size_t kMaxLoggedReply = 4096;

    explicit TThreadedChecker(TCheckerOptions options);
    ~TThreadedChecker() override;

    // Asks the thread to end: waits end at once, a request in flight is aborted.
    void Stop();
    bool Stopping() const;

    // The user's switch, read at every round.
    void SetReportEnabled(bool on) { sendReport_ = on; }
    bool ReportEnabled() const { return sendReport_; }

    // The path of the last downloaded information file; empty before the first.
    std::string LastUpdateFile() const;

protected:
    void run() override;

private:
    struct Download {
        bool ok = false;
        QByteArray body;
    };
    Download Get(QNetworkAccessManager& manager, const QString& url, std::int64_t maxSize);
    void SendReport(QNetworkAccessManager& manager);
    bool DownloadInformation(QNetworkAccessManager& manager);
    // One wait step; false when the thread is to end.
    bool WaitStep();
    std::uint64_t Now() const;

    TCheckerOptions options_;
    std::atomic<bool> sendReport_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::string lastUpdateFile_;
};

// The program's checker for an editor window: settings-file addresses and switch,
// started at once as a child of `owner` (its target); none under PIXMORA_NO_NETWORK=1.
void StartUpdateChecker(QObject* owner);

// What an editor window runs when it is created. Only the program's main() sets it
// (to StartUpdateChecker), so editor windows in tests start no thread.
std::function<void(QObject* owner)>& EditorCheckerHook();

// The checker started for `owner`, or nullptr.
TThreadedChecker* FindUpdateChecker(const QObject* owner);
// Stops, joins and deletes the checker of `owner`; its destructor calls this first.
void StopUpdateChecker(QObject* owner);

} // namespace pixmora
