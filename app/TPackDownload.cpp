/*
 * Downloads one picture pack by streaming an HTTP(S) reply into a part file beside the target,
 * then renaming it over the target once the whole answer has checked out. Start opens the part
 * file and sends the request. The reply's signals then drive OnMetaData (status and declared
 * size), OnReadyRead (capped block writes) and OnFinished (completeness checks, pack test,
 * rename). Every ending goes through Fail or End, which detach the reply, drop the part file where
 * needed, set state_ and emit Finished. A single-shot stall timer, restarted on each data arrival,
 * turns silence into failure.
 */
#include "TPackDownload.h"

#include "DebugLog.h"
#include "PackSource.h"

#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace pixmora {

namespace {

// Largest single read from the reply; the reply's read buffer holds four of these, so about 256
// KiB of body at most waits in memory.
constexpr qint64 kBlock = 65536;

// The system's proxy for every host but this machine: a proxy configured for the
// desktop must not see the loopback server of a local source or of the tests.
class PackProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        const QString host = query.peerHostName();
        const QHostAddress address(host);
        if (host.compare("localhost", Qt::CaseInsensitive) == 0 || address.isLoopback())
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

} // namespace

// Worked example: 1,300 bytes gives unit 1024, whole 1, rest 276, tenths = 10 + (5520 + 1024) /
// 2048 = 13, shown as "1.3 KB"; 1,048,575 bytes stays in KB and rounds to "1,024.0 KB".
QString DownloadSizeText(std::int64_t bytes, const QLocale& locale) {
    if (bytes < 0) return {};
    QLocale grouped = locale;
    // Clearing OmitGroupSeparator forces thousands grouping even when the given locale suppresses
    // it.
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    if (bytes < 1024) return grouped.toString(qint64(bytes)) + " Bytes";
    std::int64_t unit = 1024;
    const char* name = " KB";
    // Thresholds sit one below each power: 1,048,576 bytes already counts as MB and 1,073,741,824
    // bytes as GB.
    if (bytes > 1073741823) {
        unit = 1073741824;
        name = " GB";
    } else if (bytes > 1048575) {
        unit = 1048576;
        name = " MB";
    }
    // Tenths in integers: half a tenth rounds up (away from zero for the positive
    // counts here), without the binary fractions of a double.
    const std::int64_t whole = bytes / unit;
    const std::int64_t rest = bytes % unit;
    // (rest * 20 + unit) / (2 * unit) is rest * 10 / unit rounded half up: a rest of exactly unit
    // / 20 gives 2 * unit / (2 * unit) = 1 tenth.
    std::int64_t tenths = whole * 10 + (rest * 20 + unit) / (2 * unit);
    // Only the integer part goes through the locale for grouping; the single tenth digit is
    // appended after the locale's decimal point.
    return grouped.toString(qint64(tenths / 10)) + grouped.decimalPoint() +
           QString::number(tenths % 10) + name;
}

QString DownloadSizeText(std::int64_t bytes) {
    return DownloadSizeText(bytes, QLocale());
}

TPackDownload::TPackDownload(QString url, std::string targetFile, QObject* parent)
    : QObject(parent), url_(std::move(url)), target_(std::move(targetFile)) {
    // Single-shot and restarted on each data arrival, so it fires only after timeout_ passes with
    // no data at all.
    stallTimer_.setSingleShot(true);
    connect(&stallTimer_, &QTimer::timeout, this, &TPackDownload::OnTimeout);
}

TPackDownload::~TPackDownload() {
    // Only a running transfer holds a reply and a part file; disconnecting first keeps the reply's
    // signals from reaching this object while it is destroyed.
    if (state_ == State::Running) {
        if (reply_) {
            reply_->disconnect(this);
            reply_->abort();
        }
        Discard();
    }
}

void TPackDownload::Start() {
    // A second Start while running is ignored; otherwise the per-transfer fields are reset, so an
    // ended object can be started again.
    if (state_ == State::Running) return;
    state_ = State::Running;
    error_.clear();
    received_ = 0;
    declared_ = -1;
    const QUrl url(url_, QUrl::StrictMode);
    // StrictMode parsing plus these checks reject hostless addresses and other schemes before any
    // file is touched.
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != "http" && url.scheme() != "https")) {
        Fail("OpenURL Error: \"" + url_ + "\" is not an http or https address.");
        return;
    }
    part_ = std::make_unique<QFile>(QString::fromStdString(PartFile()));
    // Truncate empties a part file left behind by an earlier attempt.
    if (!part_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString why = part_->errorString();
        part_.reset();
        Fail("The pack cannot be written to " + QString::fromStdString(PartFile()) + ": " + why);
        return;
    }
    // The access manager is created once and kept across restarts; it takes ownership of the proxy
    // factory.
    if (!network_) {
        network_ = std::make_unique<QNetworkAccessManager>();
        network_->setProxyFactory(new PackProxyFactory);
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, "ZentroxPixmora");
    // Every request goes to the network, and the body is kept out of any cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    reply_ = network_->get(request);
    // Bounded buffering: the body goes to disk block by block, never whole into memory.
    reply_->setReadBufferSize(4 * kBlock);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &TPackDownload::OnMetaData);
    connect(reply_, &QNetworkReply::readyRead, this, &TPackDownload::OnReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &TPackDownload::OnFinished);
    // The stall timer also covers the wait for the headers and the first byte.
    stallTimer_.start(timeout_);
    DebugLog("Pack download: " + url_.toStdString());
}

void TPackDownload::Cancel() {
    if (state_ != State::Running) return;
    // reply_ is cleared first so no later slot sees it. The abort is queued because Cancel may run
    // inside a Progress handler, that is, inside the reply's readyRead.
    if (QNetworkReply* reply = reply_) {
        reply_ = nullptr;
        reply->disconnect(this);
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        reply->deleteLater();
    }
    Discard();
    DebugLog("Pack download cancelled: " + url_.toStdString());
    End(State::Cancelled);
}

TPackDownload::State TPackDownload::Run() {
    QEventLoop loop;
    // Finished quits the loop. A Start that fails at once has already emitted Finished before
    // exec, which is why the state is checked first.
    connect(this, &TPackDownload::Finished, &loop, &QEventLoop::quit);
    Start();
    if (state_ == State::Running) loop.exec();
    return state_;
}

void TPackDownload::OnMetaData() {
    if (state_ != State::Running || !reply_) return;
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Redirects announce their own status; the final answer must be 200.
    if (!status.isValid() ||
        reply_->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
        return;
    // Reached only for the final answer; any status but 200 fails at once, before any body is
    // written.
    if (status.toInt() != 200) {
        const QString reason =
            reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        Fail("The server has no such pack (answer " + QString::number(status.toInt()) +
             (reason.isEmpty() ? QString() : " " + reason) + ").");
        return;
    }
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    // A declared length over the cap fails before the first body byte; with no header, declared_
    // stays -1, meaning unknown.
    if (length.isValid()) {
        declared_ = length.toLongLong();
        if (declared_ > maximumSize_) {
            Fail("The server offers " + QString::number(declared_) +
                 " bytes, more than a picture pack can be (" + DownloadSizeText(maximumSize_) +
                 ").");
            return;
        }
    }
}

void TPackDownload::OnReadyRead() {
    if (state_ != State::Running || !reply_) return;
    stallTimer_.start(timeout_);
    // A redirect hop's status is not 200, so its body is drained and dropped; the stall timer was
    // still restarted above.
    if (reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        reply_->readAll(); // a redirect's or error page's body is not the pack
        return;
    }
    while (reply_->bytesAvailable() > 0) {
        const QByteArray block = reply_->read(kBlock);
        if (block.isEmpty()) break;
        // The cap is checked before writing, so the part file never grows past maximumSize_; a
        // block that would bring received_ one byte above it fails.
        if (received_ + block.size() > maximumSize_) {
            Fail("The server sends more than a picture pack can be (" +
                 DownloadSizeText(maximumSize_) + ").");
            return;
        }
        // A short write, such as on a full disk, fails the transfer.
        if (part_->write(block) != block.size()) {
            Fail("The pack cannot be written to " + part_->fileName() + ": " +
                 part_->errorString());
            return;
        }
        received_ += block.size();
        emit Progress(received_);
        // A handler of Progress may have cancelled.
        if (state_ != State::Running) return;
    }
}

void TPackDownload::OnFinished() {
    if (state_ != State::Running || !reply_) return;
    stallTimer_.stop();
    // Drains bytes still buffered; this may itself fail the transfer on size or write errors,
    // hence the state check after it.
    OnReadyRead();
    if (state_ != State::Running) return;
    QNetworkReply* reply = reply_;
    // reply_ is cleared before any Fail below, so Fail does not abort an already finished reply;
    // deleteLater keeps the reply readable for the rest of this call.
    reply_ = nullptr;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        // An error after a declared length that was not reached is reported as a break-off rather
        // than by status.
        if (declared_ > received_) {
            Fail("The transfer broke off after " + DownloadSizeText(received_) + " of " +
                 DownloadSizeText(declared_) + ".");
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Status 0 means no HTTP status arrived, so the network error text is shown instead.
        if (status != 0 && status != 200)
            Fail("The server has no such pack (answer " + QString::number(status) + ").");
        else
            Fail("OpenURL Error: " + reply->errorString());
        return;
    }
    if (received_ == 0) {
        Fail("The server sent an empty answer.");
        return;
    }
    // Without a declared length any non-empty body passes; with one, both a short and a long body
    // fail.
    if (declared_ >= 0 && received_ != declared_) {
        Fail("The transfer broke off after " + DownloadSizeText(received_) + " of " +
             DownloadSizeText(declared_) + ".");
        return;
    }
    // Flushing before close makes a pending write error show up here instead of being lost.
    if (!part_->flush()) {
        Fail("The pack cannot be written to " + part_->fileName() + ": " + part_->errorString());
        return;
    }
    part_->close();
    part_.reset();
    // The pack test runs on the closed part file; the target is untouched until the rename.
    if (!PackFileUsable(PartFile())) {
        Fail("The server's answer is not a picture pack.");
        return;
    }
    std::error_code ec;
    // The part file sits in the target's folder, as PartFile only appends to target_; rename
    // replaces an existing target.
    std::filesystem::rename(PartFile(), target_, ec);
    if (ec) {
        Fail("The pack cannot be moved to " + QString::fromStdString(target_) + ": " +
             QString::fromStdString(ec.message()));
        return;
    }
    DebugLog("Pack downloaded: " + target_ + " (" + std::to_string(received_) + " bytes)");
    End(State::Done);
}

void TPackDownload::OnTimeout() {
    if (state_ != State::Running) return;
    // timeout_ shown in seconds, e.g. 30000 ms gives "30".
    Fail("The server stopped answering for " + QString::number(timeout_.count() / 1000.0) +
         " seconds.");
}

void TPackDownload::Fail(const QString& why) {
    if (reply_) {
        QNetworkReply* reply = reply_;
        reply_ = nullptr;
        reply->disconnect(this);
        // Not from inside the reply's own signal: Qt reports the abort as a second error.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        reply->deleteLater();
    }
    Discard();
    error_ = why;
    DebugLog("Pack download failed: " + url_.toStdString() + ": " + why.toStdString());
    End(State::Failed);
}

void TPackDownload::End(State state) {
    // Stopping the timer keeps a later timeout from firing for an ended transfer.
    stallTimer_.stop();
    state_ = state;
    emit Finished();
}

void TPackDownload::Discard() {
    if (part_) {
        part_->close();
        part_.reset();
    }
    std::error_code ec;
    // Removal errors, including a part file that was never created, are swallowed through ec.
    std::filesystem::remove(PartFile(), ec);
}

} // namespace pixmora
