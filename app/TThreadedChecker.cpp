/*
 * Runs the update checker on its own thread. After waiting until the clock passes startTick, it
 * loops: it sends the optional usage report, fetches the information file, then sleeps in
 * one-second steps for twelve hours after a success or one hour after a failure. Each request is a
 * blocking Get that spins a local event loop and polls Stopping(), so a Stop() from another thread
 * aborts it. A fetched file is saved in the temporary folder, its path stored under mutex_, and an
 * UpdateReadyEvent posted to the target. The free functions start, find and stop the checker as a
 * child of its owner.
 */
#include "TThreadedChecker.h"

#include "DebugLog.h"
#include "PixmoraSettings.h"
#include "SysUtils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>
#include <stdexcept>
#include <unordered_map>

namespace pixmora {
namespace {

// The system's proxy settings, except for this machine itself.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        const QString host = query.peerHostName();
        // Loopback hosts bypass the desktop proxy; the name comparison is case-sensitive.
        if (host == u"localhost" || QHostAddress(host).isLoopback())
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

// A reply text made fit for the one-line log: control characters become blanks and
// at most kMaxLoggedReply bytes are kept (never half a character).
std::string LogText(const QByteArray& body) {
    // Cutting the bytes first may split a character; fromUtf8 turns that tail into a replacement
    // character whose UTF-8 form can be longer, hence the second trim below.
    QString text = QString::fromUtf8(body.left(qsizetype(TThreadedChecker::kMaxLoggedReply)));
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control) c = u' ';
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() > qsizetype(TThreadedChecker::kMaxLoggedReply)) {
        qsizetype n = qsizetype(TThreadedChecker::kMaxLoggedReply);
        // Backs up over continuation bytes (10xxxxxx) to a character's first byte: when utf8[4096]
        // is the third byte of a three-byte character, n stops at 4094.
        while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
            --n;
        utf8.truncate(n);
    }
    return utf8.toStdString();
}

} // namespace

int UpdateReadyEvent() {
    // registerEventType returns the hint 30105 when it is free and another free number otherwise;
    // the static keeps one number for the whole run.
    static const int type = QEvent::registerEventType(30105);
    return type;
}

int WindowsLanguageId(const QLocale& locale) {
    static const std::unordered_map<std::string, int> kIds = {
        {"C", 1033},     {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105},
        {"de_DE", 1031}, {"de_AT", 3079}, {"de_CH", 2055}, {"fr_FR", 1036}, {"fr_CA", 3084},
        {"es_ES", 3082}, {"es_MX", 2058}, {"it_IT", 1040}, {"pt_BR", 1046}, {"pt_PT", 2070},
        {"nl_NL", 1043}, {"sv_SE", 1053}, {"da_DK", 1030}, {"nb_NO", 1044}, {"fi_FI", 1035},
        {"pl_PL", 1045}, {"cs_CZ", 1029}, {"hu_HU", 1038}, {"ru_RU", 1049}, {"uk_UA", 1058},
        {"tr_TR", 1055}, {"el_GR", 1032}, {"ja_JP", 1041}, {"ko_KR", 1042}, {"zh_CN", 2052},
        {"zh_TW", 1028}, {"ar_SA", 1025}, {"he_IL", 1037}, {"th_TH", 1054}, {"vi_VN", 1066},
        {"id_ID", 1057}};
    // Keyed by the locale's name such as "de_DE"; any locale not listed gets 0.
    auto it = kIds.find(locale.name().toStdString());
    return it == kIds.end() ? 0 : it->second;
}

std::string UsageReportText(std::uint64_t tick, const QLocale& locale) {
    const int language = WindowsLanguageId(locale);
    char text[160];
    // The same number fills both nation and lang, and tick / 1000 sends whole seconds of uptime;
    // snprintf cuts a text longer than 159 characters.
    std::snprintf(text, sizeof text, "uid=Pixmora&uptime=%llu&nation=%d&lang=%d&sys=%d&version=%s",
                  static_cast<unsigned long long>(tick / 1000), language, language,
                  GetWindowsVersionCode(), "Pixmora1.7");
    return text;
}

TCheckerOptions TCheckerOptions::FromSettings() {
    TCheckerOptions o;
    o.statisticsServer = StatisticsServer();
    o.informationServer = UpdateServer();
    o.sendReport = UsageReportEnabled();
    return o;
}

void StartUpdateChecker(QObject* owner) {
    // No thread at all when the network is switched off.
    if (NetworkDisabled()) return;
    TCheckerOptions options = TCheckerOptions::FromSettings();
    options.target = owner;
    auto* checker = new TThreadedChecker(std::move(options));
    // As a child it is found by FindUpdateChecker and deleted with the owner; that delete runs the
    // destructor, which joins the thread.
    checker->setParent(owner); // a child goes with its owner at the latest
    checker->start();
}

std::function<void(QObject* owner)>& EditorCheckerHook() {
    static std::function<void(QObject*)> hook;
    return hook;
}

TThreadedChecker* FindUpdateChecker(const QObject* owner) {
    // Only direct children are searched, and the first checker found is returned.
    for (QObject* child : owner->children())
        if (auto* checker = dynamic_cast<TThreadedChecker*>(child)) return checker;
    return nullptr;
}

void StopUpdateChecker(QObject* owner) {
    // Each delete takes the checker out of owner->children(), so the loop ends once none is left.
    while (TThreadedChecker* checker = FindUpdateChecker(owner))
        delete checker; // stops and joins
}

TThreadedChecker::TThreadedChecker(TCheckerOptions options)
    : options_(std::move(options)), sendReport_(options_.sendReport) {
    if (!options_.clock) options_.clock = [] { return UniqueTickCount(); };
    if (options_.agent.empty()) options_.agent = "Zentrox Pixmora v2.7";
    if (options_.informationServer.empty()) options_.informationServer = kDefaultUpdateServer;
    if (options_.statisticsServer.empty()) options_.statisticsServer = kDefaultStatisticsServer;
    UpdateReadyEvent(); // registered on the creating thread, before any post
}

TThreadedChecker::~TThreadedChecker() {
    // Stop wakes any wait and makes a running Get abort within one poll; wait() then joins before
    // the members are destroyed.
    Stop();
    wait();
}

void TThreadedChecker::Stop() {
    {
        std::lock_guard lock(mutex_);
        // stop_ is set under the mutex, so a waiter between its predicate check and its sleep
        // cannot miss the notify.
        stop_ = true;
    }
    wake_.notify_all();
}

bool TThreadedChecker::Stopping() const {
    // Also true while the application shuts down, so the thread ends even without a Stop.
    return stop_ || QCoreApplication::closingDown();
}

std::string TThreadedChecker::LastUpdateFile() const {
    std::lock_guard lock(mutex_);
    return lastUpdateFile_;
}

std::uint64_t TThreadedChecker::Now() const {
    return options_.clock();
}

bool TThreadedChecker::WaitStep() {
    constexpr std::chrono::milliseconds kStep{1000};
    // A supplied wait replaces the condition-variable sleep; a Stop then takes effect at the check
    // after that step.
    if (options_.wait) {
        options_.wait(kStep);
    } else {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, kStep, [this] { return stop_.load(); });
    }
    return !Stopping();
}

TThreadedChecker::Download TThreadedChecker::Get(QNetworkAccessManager& manager, const QString& url,
                                                 std::int64_t maxSize) {
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(options_.agent));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(int(options_.transferTimeout.count()));

    Download result;
    bool tooLarge = false;
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    // The body is gathered as it arrives; past maxSize the reply is aborted and later chunks are
    // ignored, so memory stays near maxSize plus one chunk.
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        if (tooLarge) return;
        result.body += reply->readAll();
        if (result.body.size() > maxSize) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Stop() comes from another thread: looked at often enough to feel immediate.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (Stopping()) reply->abort();
    });
    poll.start(50);
    // The loop runs only while the reply is unfinished, since a finished reply would never emit
    // finished to quit it.
    if (!reply->isFinished()) loop.exec();
    // Collects anything still buffered after the last readyRead.
    if (!tooLarge && reply->isOpen()) result.body += reply->readAll();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();
    // No outer event loop runs on this thread, so the reply's deferred delete is carried out here
    // instead of piling up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Checks in order: a stop returns quietly, then size, then a status outside 200 to 299, then a
    // network error; an empty body is not ok.
    if (Stopping()) return {};
    if (tooLarge || result.body.size() > maxSize) {
        DebugLog("OpenURL Error: the reply is larger than " + std::to_string(maxSize) + " bytes");
        return {};
    }
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        DebugLog("OpenURL Error:" + std::to_string(status.toInt()));
        return {};
    }
    if (error != QNetworkReply::NoError) {
        DebugLog("failed to connect to internet: " + errorText.toStdString());
        DebugLog("OpenURL Error:" + std::to_string(int(error)));
        return {};
    }
    result.ok = !result.body.isEmpty();
    return result;
}

void TThreadedChecker::SendReport(QNetworkAccessManager& manager) {
    const std::string text = UsageReportText(Now(), options_.locale);
    DebugLog("Usage report: " + text);
    // The query value is the Base64 of the report text, which is logged in plain form above.
    const QByteArray encoded = QByteArray::fromStdString(text).toBase64();
    const QString url = QString::fromStdString(options_.statisticsServer) +
                        QLatin1String(kReportPath) + QStringLiteral("?info=") +
                        QString::fromLatin1(encoded);
    Download reply = Get(manager, url, kMaxInformationSize);
    if (reply.ok) DebugLog(LogText(reply.body));
}

bool TThreadedChecker::DownloadInformation(QNetworkAccessManager& manager) {
    const QString url =
        QString::fromStdString(options_.informationServer) + QLatin1String(kInformationPath);
    Download info = Get(manager, url, kMaxInformationSize);
    if (!info.ok) return false;
    const std::string dir = options_.tempDir.empty() ? GetTempDir() : options_.tempDir;
    // The tick makes the name, e.g. tick 7200000 gives "7200000.update"; dir is joined as is, with
    // no separator added.
    const std::string path = dir + std::to_string(Now()) + ".update";
    QSaveFile file(QString::fromStdString(path));
    // QSaveFile writes to a temporary file and renames on commit, so a failed write leaves no
    // partial file at path.
    if (!file.open(QIODevice::WriteOnly) || file.write(info.body) != info.body.size() ||
        !file.commit()) {
        DebugLog("Checker: cannot write " + path + ": " + file.errorString().toStdString());
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        lastUpdateFile_ = path;
    }
    // The QPointer is null once the target is gone; postEvent takes ownership of the event and
    // delivers it on the target's thread.
    if (QObject* target = options_.target.data())
        QCoreApplication::postEvent(target, new QEvent(QEvent::Type(UpdateReadyEvent())));
    return true;
}

void TThreadedChecker::run() {
    try {
        // Waits until the uptime reaches startTick, checking for a stop after each step.
        while (Now() < options_.startTick)
            if (!WaitStep()) return;
        // Created on this thread, so its replies and their signals belong to it; Get deletes each
        // reply itself.
        QNetworkAccessManager manager;
        manager.setProxyFactory(new SystemProxyFactory);
        manager.setAutoDeleteReplies(false);
        while (!Stopping()) {
            if (sendReport_) SendReport(manager);
            if (Stopping()) return;
            const bool ok = DownloadInformation(manager);
            const std::uint64_t since = Now();
            // Counts whole elapsed hours: after a success the wait ends once elapsed / 3600000
            // reaches 12, after a failure once it reaches 1.
            const std::uint64_t wholeHours = ok ? 11 : 0;
            while ((Now() - since) / 3600000 <= wholeHours)
                if (!WaitStep()) return;
        }
    } catch (const std::exception& e) {
        DebugLog(std::string("Checker Error:") + e.what());
    } catch (...) {
        DebugLog("Checker Error:unknown exception");
    }
}

} // namespace pixmora
