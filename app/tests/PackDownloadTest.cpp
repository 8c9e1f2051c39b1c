/*
 * Exercises the pack download at three levels against a loopback HTTP server: TPackDownload
 * fetching into a target file, the TfrmDownPhoto dialog driving it through its buttons, and
 * DownloadPack taking the server from an environment setting. Each fixture gets a fresh server,
 * with replies served in the order queued, and a temporary folder holding the target. The checks
 * share one contract. A success leaves exactly the served bytes at the target. A failure or cancel
 * leaves any earlier target untouched and no ".part" file behind, and gives a reason in the error
 * text.
 */
#include "DownloadPack.h"
#include "TPackDownload.h"
#include "TfrmDownPhoto.h"

#include "../core/tests/TestSupport.h"
#include "Language.h"
#include "LoopbackHttpServer.h"
#include "SysUtils.h"
#include "TestPacks.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace pixmora;
using namespace pixmora::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as served, so a pack read back compares byte for byte with the one
// enqueued.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Used to plant an earlier target whose survival shows that a failed download wrote nothing over
// it.
void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// A port on which nothing listens: bound, then released.
std::uint16_t ClosedPort() {
    // Listening on port 0 lets the system pick a free port; closing at once leaves a port that
    // refuses connections.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const std::uint16_t port = probe.serverPort();
    probe.close();
    return port;
}

// Each test gets a new server and temporary folder; target is a file in that folder that does not
// exist until a test writes it.
struct DownloadFixture : ::testing::Test {
    LoopbackHttpServer server;
    QTemporaryDir dir;
    std::string target = dir.filePath("Hat.zip").toStdString();
    QString Url(const std::string& path = "/photos/Hat.zip") const {
        return QString::fromStdString(server.BaseUrl() + path);
    }
};

// Sizes below 1024 are whole bytes with group separators; larger ones carry one decimal per unit
// of 1024, so 1048575 is 1023.999 KB, shown as 1,024.0 KB, and MB starts only at 1048576. A
// negative size gives an empty text.
TEST(DownloadSizeText, RangesRoundingAndSeparators) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Row {
        std::int64_t n;
        const char* us;
        const char* de;
    };
    const Row rows[] = {
        {-1, "", ""},
        {0, "0 Bytes", "0 Bytes"},
        {1023, "1,023 Bytes", "1.023 Bytes"},
        {1024, "1.0 KB", "1,0 KB"},
        {1280, "1.3 KB", "1,3 KB"}, // a tie rounds away from zero
        {1126, "1.1 KB", "1,1 KB"},
        {1048575, "1,024.0 KB", "1.024,0 KB"},
        {1048576, "1.0 MB", "1,0 MB"},
        {1073741823, "1,024.0 MB", "1.024,0 MB"},
        {1073741824, "1.0 GB", "1,0 GB"},
        {std::int64_t(5000) << 30, "5,000.0 GB", "5.000,0 GB"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(DownloadSizeText(r.n, us).toStdString(), r.us) << r.n;
        EXPECT_EQ(DownloadSizeText(r.n, de).toStdString(), r.de) << r.n;
    }
    // The "C" locale leaves out group separators by default; the size text keeps them.
    EXPECT_EQ(DownloadSizeText(1023, QLocale::c()).toStdString(), "1,023 Bytes");
}

// Progress carries a running byte count, so its last value must equal the whole pack size; a
// successful download sends exactly one request.
TEST_F(DownloadFixture, FetchesThePackWithAgentAndPathAndReportsEveryBlock) {
    const std::string pack = AsString(MakePicturePack("Hat", 3, 60000));
    server.Enqueue(LoopbackReply::Ok(pack));
    TPackDownload download(Url(), target);
    QSignalSpy progress(&download, &TPackDownload::Progress);
    EXPECT_EQ(download.Run(), TPackDownload::State::Done) << download.ErrorText().toStdString();
    EXPECT_TRUE(ReadText(target) == pack);
    EXPECT_FALSE(fs::exists(target + ".part"));
    ASSERT_GE(progress.size(), 1);
    EXPECT_EQ(progress.last().at(0).toLongLong(), qint64(pack.size()));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].Path(), "/photos/Hat.zip");
    EXPECT_EQ(requests[0].Header("User-Agent"), "ZentroxPixmora");
}

TEST_F(DownloadFixture, SlowServerStillArrives) {
    const std::string pack = AsString(MakePicturePack("Hat", 2));
    LoopbackReply slow = LoopbackReply::Ok(pack);
    // 8000-byte chunks 30 ms apart make the body arrive in several reads, so at least three
    // Progress signals are expected.
    slow.chunkSize = 8000;
    slow.chunkPause = 30ms;
    server.Enqueue(slow);
    TPackDownload download(Url(), target);
    download.SetTimeout(2000ms);
    QSignalSpy progress(&download, &TPackDownload::Progress);
    EXPECT_EQ(download.Run(), TPackDownload::State::Done);
    EXPECT_GE(progress.size(), 3);
    EXPECT_TRUE(ReadText(target) == pack);
}

// Every bad answer: nothing written, the old target kept, no part file, a reason.
TEST_F(DownloadFixture, BadAnswersWriteNothing) {
    const std::string pack = AsString(MakePicturePack("Hat", 2));
    struct Case {
        const char* name;
        LoopbackReply reply;
        const char* reason;
    };
    // Sends 20000 bytes while its header promises the whole pack, so the connection ends short of
    // the declared length.
    auto truncated = LoopbackReply::Ok(pack.substr(0, 20000));
    truncated.headers = {{"Content-Length", std::to_string(pack.size())}};
    // Only the declared length is one byte over kMaximumSize and the body then stalls, so the
    // "more than" reason must come from the header; waiting would end in "stopped answering"
    // instead.
    auto declaredHuge = LoopbackReply::Ok("x");
    declaredHuge.headers = {{"Content-Length", std::to_string(TPackDownload::kMaximumSize + 1)}};
    declaredHuge.stallAfterHeaders = true;
    // Both stalling variants must end through the download's own timeout, reported as "stopped
    // answering".
    auto stalled = LoopbackReply::Ok(pack);
    stalled.stallAfterHeaders = true;
    auto silent = LoopbackReply::Ok(pack);
    silent.stall = true;
    auto dropped = LoopbackReply::Ok(pack);
    dropped.dropConnection = true;
    const std::vector<Case> cases = {
        {"404 with a page", LoopbackReply::Status(404, std::string(40000, 'p')), "404"},
        {"500", LoopbackReply::Status(500, "oops"), "500"},
        {"empty", LoopbackReply::Ok(""), "empty"},
        {"truncated", truncated, "broke off"},
        {"declared oversize", declaredHuge, "more than"},
        {"not a zip", LoopbackReply::Ok(std::string(40000, 'z')), "not a picture pack"},
        {"small zip", LoopbackReply::Ok(AsString(MakePicturePack("Hat", 1, 0))),
         "not a picture pack"},
        {"stalled body", stalled, "stopped answering"},
        {"no answer", silent, "stopped answering"},
        {"dropped", dropped, "OpenURL Error:"},
    };
    // Qt asks once more after a dropped connection: that one is dropped too.
    server.SetDefaultReply(dropped);
    // Each case starts with "old" in the target and a 400 ms timeout, so stalling replies fail
    // quickly and every failure can be checked for leaving the old file in place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(target, "old");
        server.Enqueue(c.reply);
        TPackDownload download(Url(), target);
        download.SetTimeout(400ms);
        EXPECT_EQ(download.Run(), TPackDownload::State::Failed);
        EXPECT_NE(download.ErrorText().indexOf(c.reason), -1) << download.ErrorText().toStdString();
        EXPECT_EQ(ReadText(target), "old");
        EXPECT_FALSE(fs::exists(target + ".part"));
    }
}

TEST_F(DownloadFixture, StreamedOversizeStops) {
    // Chunked: no length is known in advance, the limit applies while streaming.
    std::string body;
    // c350 is the chunk size in hex, 50000 bytes, so four chunks carry 200000 bytes against a
    // limit of 120000, and the limit is crossed during the third chunk. The Content-Length of 10
    // is far below the limit, so only the count of received bytes can trip it.
    const std::string piece(50000, 'a');
    for (int i = 0; i < 4; ++i)
        body += "c350\r\n" + piece + "\r\n";
    body += "0\r\n\r\n";
    LoopbackReply reply = LoopbackReply::Ok(body);
    reply.headers = {{"Transfer-Encoding", "chunked"}, {"Content-Length", "10"}};
    server.Enqueue(reply);
    TPackDownload download(Url(), target);
    download.SetMaximumSize(120000);
    EXPECT_EQ(download.Run(), TPackDownload::State::Failed);
    EXPECT_NE(download.ErrorText().indexOf("more than"), -1) << download.ErrorText().toStdString();
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(target + ".part"));
}

// Three ways to fail before any byte arrives: a refused port, an address without a host and a
// scheme other than HTTP. All are reported with the "OpenURL Error:" prefix and create no target.
TEST_F(DownloadFixture, RefusedAndBadAddresses) {
    for (const QString& url :
         {QString("http://127.0.0.1:%1/photos/Hat.zip").arg(ClosedPort()),
          QString("http:///photos/Hat.zip"), QString("ftp://127.0.0.1/photos/Hat.zip")}) {
        TPackDownload download(url, target);
        EXPECT_EQ(download.Run(), TPackDownload::State::Failed) << url.toStdString();
        EXPECT_TRUE(download.ErrorText().startsWith("OpenURL Error:"));
        EXPECT_FALSE(fs::exists(target));
    }
}

TEST_F(DownloadFixture, CancelMidTransferKeepsTheOldTarget) {
    WriteText(target, "old");
    LoopbackReply slow = LoopbackReply::Ok(AsString(MakePicturePack("Hat", 2, 60000)));
    slow.chunkSize = 4000;
    slow.chunkPause = 50ms;
    server.Enqueue(slow);
    TPackDownload download(Url(), target);
    // The handler checks for the .part file while bytes are still arriving and cancels from inside
    // the signal; with 4000-byte chunks that happens after about two chunks.
    bool sawPart = false;
    QObject::connect(&download, &TPackDownload::Progress, [&](qint64 n) {
        if (n >= 8000) {
            sawPart = fs::exists(target + ".part");
            download.Cancel();
        }
    });
    EXPECT_EQ(download.Run(), TPackDownload::State::Cancelled);
    EXPECT_TRUE(sawPart);
    EXPECT_FALSE(fs::exists(target + ".part"));
    EXPECT_EQ(ReadText(target), "old");
}

TEST_F(DownloadFixture, FormShowsPromptProgressAndEndsWithOk) {
    const std::string pack = AsString(MakePicturePack("Hat", 2, 50000));
    LoopbackReply slow = LoopbackReply::Ok(pack);
    // 1023-byte chunks 1 ms apart keep the transfer running long enough for the 1 ms watch timer
    // to sample the hint while the speed text is shown.
    slow.chunkSize = 1023;
    slow.chunkPause = 1ms;
    server.Enqueue(slow);
    TfrmDownPhoto form;
    form.SetSource(Url());
    form.SetTarget(target);
    form.show();
    EXPECT_EQ(form.size(), QSize(380, 131));
    EXPECT_EQ(form.windowTitle().toStdString(), lang::STR_DOWN_PHOTO);
    EXPECT_EQ(form.lblHint->text().toStdString(), lang::STR_DOWN_PHOTO_HINT);
    EXPECT_EQ(form.btnDownload->text().toStdString(), lang::BTN_DOWNLOAD);
    // The speed line appears only while bytes arrive, so it is caught by sampling here rather than
    // by reading the hint after the dialog closes.
    std::vector<QString> texts;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { texts.push_back(form.lblHint->text()); });
    watch.start(1);
    QTest::mouseClick(form.btnDownload, Qt::LeftButton);
    EXPECT_FALSE(form.btnDownload->isEnabled());
    EXPECT_EQ(form.lblHint->text().toStdString(), lang::STR_STARTDOWN);
    // The dialog closes itself as Accepted once the pack is in; the 10 s limit allows for the
    // deliberately slow server.
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 10000);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(ReadText(target) == pack);
    bool sawProgress = false;
    for (const QString& t : texts)
        sawProgress =
            sawProgress || t.startsWith(QString::fromStdString(lang::STR_DOWNLOAD_SPEED) + ":");
    EXPECT_TRUE(sawProgress);
}

TEST_F(DownloadFixture, FormFailureSaysWhyAndOffersDownloadAgain) {
    // The first click gets the 404 and the second gets the good pack, because replies are served
    // in the order queued.
    server.Enqueue(LoopbackReply::Status(404, std::string(40000, 'p')));
    server.Enqueue(LoopbackReply::Ok(AsString(MakePicturePack("Hat", 2))));
    TfrmDownPhoto form;
    form.SetSource(Url());
    form.SetTarget(target);
    form.show();
    QTest::mouseClick(form.btnDownload, Qt::LeftButton);
    // After the failure the button is enabled again for a retry, the dialog stays open, the status
    // code is in the hint and no target is written.
    QTRY_VERIFY(form.btnDownload->isEnabled());
    EXPECT_TRUE(form.isVisible());
    EXPECT_NE(form.lblHint->text().indexOf("404"), -1);
    EXPECT_FALSE(fs::exists(target));
    QTest::mouseClick(form.btnDownload, Qt::LeftButton);
    QTRY_VERIFY(!form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(DownloadFixture, FormCancelOrCloseAbortsTheTransfer) {
    for (bool viaClose : {false, true}) {
        SCOPED_TRACE(viaClose ? "close button" : "Cancel");
        LoopbackReply stalled = LoopbackReply::Ok(AsString(MakePicturePack("Hat", 2)));
        stalled.chunkSize = 2000;
        stalled.chunkPause = 200ms;
        server.Enqueue(stalled);
        TfrmDownPhoto form;
        form.SetSource(Url());
        form.SetTarget(target);
        form.show();
        QTest::mouseClick(form.btnDownload, Qt::LeftButton);
        // Waits until the transfer is really under way: the .part file exists and the hint has
        // moved past the start text. Chunks 200 ms apart keep the transfer from finishing first.
        QTRY_VERIFY(fs::exists(target + ".part") &&
                    form.lblHint->text().toStdString() != lang::STR_STARTDOWN);
        // Either way the dialog ends Rejected at once and removes the partial file; no earlier
        // target exists here, so none may appear.
        if (viaClose)
            form.close();
        else
            QTest::mouseClick(form.btnCancel, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_FALSE(fs::exists(target + ".part"));
        EXPECT_FALSE(fs::exists(target));
    }
}

// The whole path a window takes: the setting (with a final "/") names the server, the
// form is confirmed, the pack lands in the data folder.
TEST_F(DownloadFixture, DownloadPackFollowsTheSetting) {
    QTemporaryDir data;
    // The server comes from PIXMORA_ASSET_SERVER; its trailing slash must not double the slash
    // before the pack path, as the request target check below shows.
    EnvGuard home("XDG_DATA_HOME", data.path().toUtf8().constData());
    const std::string base = server.BaseUrl() + "/";
    EnvGuard source("PIXMORA_ASSET_SERVER", base.c_str());
    server.Enqueue(LoopbackReply::Ok(AsString(MakePicturePack("Backgrounds", 2))));
    const std::string into = GetDataFolder() + "Backgrounds.zip";
    // DownloadPack shows the dialog modally and blocks in its loop; this zero-time timer fires
    // inside that loop, finds the dialog and clicks Download.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TfrmDownPhoto*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->btnDownload, Qt::LeftButton);
    });
    EXPECT_TRUE(DownloadPack(nullptr, "/photos/Backgrounds.zip", into));
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/photos/Backgrounds.zip");
    EXPECT_TRUE(fs::exists(into));
}

TEST_F(DownloadFixture, BadSettingIsNamedAndNothingIsFetched) {
    EnvGuard source("PIXMORA_ASSET_SERVER", "http://");
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfrmDownPhoto*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        shown = form->lblHint->text();
        EXPECT_FALSE(form->btnDownload->isEnabled());
        form->reject();
    });
    EXPECT_FALSE(DownloadPack(nullptr, "/photos/Hat.zip", target));
    EXPECT_NE(shown.indexOf("AssetServer"), -1) << shown.toStdString();
    EXPECT_FALSE(fs::exists(target));
}

} // namespace
