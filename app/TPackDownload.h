#pragma once
// Fetches one picture pack over HTTP(S) into a file, without any widgets. The body is
// streamed into "<target>.part" beside the target; only a complete answer that reads
// as a usable pack replaces the target, so a failed or cancelled transfer leaves the
// old target (or nothing) behind.
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

namespace pixmora {

// The byte count as the download form shows it: "1,023 Bytes", "1.3 KB", "1,024.0 KB",
// "1.0 MB", "2.5 GB" with the separators of `locale` (digits always grouped); tenths
// round half away from zero. Empty for a negative count.
QString DownloadSizeText(std::int64_t bytes, const QLocale& locale);
QString DownloadSizeText(std::int64_t bytes);

class TPackDownload : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Running, Done, Failed, Cancelled };

    static constexpr std::int64_t kMaximumSize = std::int64_t(256) << 20;
    static constexpr std::chrono::milliseconds kDefaultTimeout{30000};

    TPackDownload(QString url, std::string targetFile, QObject* parent = nullptr);
    ~TPackDownload() override;

    // Longest pause without any data before the transfer counts as failed.
    void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    // Largest answer accepted, declared or streamed.
    void SetMaximumSize(std::int64_t bytes) { maximumSize_ = bytes; }

    // Starts the request; the result arrives through Finished.
    void Start();
    // Stops a running transfer: the part file is removed, the target stays as it was.
    void Cancel();
    // Start, then wait in a local event loop until the transfer ends.
    State Run();

    State GetState() const { return state_; }
    // Why the transfer failed, in a sentence for the user; empty otherwise.
    const QString& ErrorText() const { return error_; }
    std::int64_t Received() const { return received_; }
    std::string PartFile() const { return target_ + ".part"; }

signals:
    // Bytes written so far, after every block.
    void Progress(qint64 received);
    // Once, when the transfer has ended in any way.
    void Finished();

private:
    void OnMetaData();
    void OnReadyRead();
    void OnFinished();
    void OnTimeout();
    void Fail(const QString& why);
    void End(State state);
    void Discard();

    QString url_;
    std::string target_;
    std::chrono::milliseconds timeout_ = kDefaultTimeout;
    std::int64_t maximumSize_ = kMaximumSize;
    State state_ = State::Idle;
    QString error_;
    std::int64_t received_ = 0;
    std::int64_t declared_ = -1;
    std::unique_ptr<QNetworkAccessManager> network_;
    QPointer<QNetworkReply> reply_;
    std::unique_ptr<QFile> part_;
    QTimer stallTimer_;
};

} // namespace pixmora
