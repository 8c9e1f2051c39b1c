// The Wayland path against a fake desktop portal on a private session bus
// (dbus-run-session, the capture_portal entry sets PIXMORA_PORTAL_TEST). The fake
// answers on the request path the client derives from its token, as the real
// portal does.
#include "ScreenSource.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace pixmora {
namespace {

// Stands in for the portal's screenshot call. The trailing QDBusMessage gives the caller's unique
// bus name; that name, without its leading colon and with dots turned into underscores, plus the
// handle_token, makes the request path.
class TFakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    explicit TFakePortal(QDBusConnection bus) : bus_(bus) {}
    // The code sent in the Response signal: 0 delivers the uri, 1 reads as a cancel, 2 as a
    // refusal.
    uint response = 0;
    QString uri;
    QVariantMap lastOptions;

public slots:
    QDBusObjectPath Screenshot(const QString&, const QVariantMap& options,
                               const QDBusMessage& message) {
        // Kept so the tests can check the options the client sent.
        lastOptions = options;
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        const QString path = "/org/freedesktop/portal/desktop/request/" + sender + "/" +
                             options.value("handle_token").toString();
        // The signal goes out from a 10 ms timer, after this method's reply has reached the
        // client.
        QTimer::singleShot(10, this, [this, path] {
            QDBusMessage signal =
                QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
            signal << response << QVariantMap{{"uri", uri}};
            bus_.send(signal);
        });
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection bus_;
};

class CapturePortal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("PIXMORA_PORTAL_TEST"))
            GTEST_SKIP() << "runs under dbus-run-session in the capture_portal entry";
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }
    // The fake portal on a connection of its own, as another process would be.
    void StartPortal() {
        // A second named connection makes the fake a separate bus peer from the client's session
        // connection, as a real portal would be.
        bus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fakeportal"));
        portal_ = std::make_unique<TFakePortal>(*bus_);
        ASSERT_TRUE(bus_->registerObject("/org/freedesktop/portal/desktop", portal_.get(),
                                         QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus_->registerService("org.freedesktop.portal.Desktop"));
    }
    // The bus_ check lets this run twice: once from the refusal test to remove the portal, and
    // again when the framework calls it.
    void TearDown() override {
        if (bus_) {
            bus_->unregisterService("org.freedesktop.portal.Desktop");
            bus_->unregisterObject("/org/freedesktop/portal/desktop");
            portal_.reset();
            bus_.reset();
            QDBusConnection::disconnectFromBus("fakeportal");
        }
    }
    std::unique_ptr<QDBusConnection> bus_;
    std::unique_ptr<TFakePortal> portal_;
};

// Pixel (10, 7) is written as (10 × 4, 7 × 5, 77) = (40, 35, 77), so a mismatch shows whether the
// file was read in the right orientation. The portal supplies no window list.
TEST_F(CapturePortal, ASuccessfulScreenshotIsReadFromItsFile) {
    StartPortal();
    QTemporaryDir dir;
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 5, 77));
    const QString file = dir.filePath("Screenshot.png");
    ASSERT_TRUE(picture.save(file));
    portal_->uri = QUrl::fromLocalFile(file).toString();

    const TGrabResult r = TPortalScreenSource(5000).Grab();
    ASSERT_EQ(r.status, TGrabStatus::Ok) << r.error;
    EXPECT_EQ(portal_->lastOptions.value("interactive").toBool(), false);
    EXPECT_FALSE(portal_->lastOptions.value("handle_token").toString().isEmpty());
    ASSERT_EQ(r.shot.pixels.Width(), 64);
    ASSERT_EQ(r.shot.pixels.Height(), 48);
    EXPECT_EQ(r.shot.pixels.Pixel(10, 7), Color32(40, 35, 77));
    EXPECT_TRUE(r.shot.windows.empty());
}

// One source per step, against the same fake: refusal, cancel, a file that is not a picture, and
// finally no service on the bus.
TEST_F(CapturePortal, RefusalCancelUnreadableFileAndNoPortal) {
    StartPortal();
    portal_->response = 2;
    TGrabResult r = TPortalScreenSource(5000).Grab();
    EXPECT_EQ(r.status, TGrabStatus::Failed);
    EXPECT_EQ(r.error, kPortalRefusedMessage);

    portal_->response = 1;
    r = TPortalScreenSource(5000).Grab();
    EXPECT_EQ(r.status, TGrabStatus::Cancelled);

    QTemporaryDir dir;
    const QString junk = dir.filePath("junk.png");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    portal_->response = 0;
    portal_->uri = QUrl::fromLocalFile(junk).toString();
    r = TPortalScreenSource(5000).Grab();
    EXPECT_EQ(r.status, TGrabStatus::Failed);
    EXPECT_FALSE(r.error.empty());

    TearDown(); // no portal at all
    r = TPortalScreenSource(5000).Grab();
    EXPECT_EQ(r.status, TGrabStatus::Failed);
    EXPECT_EQ(r.error, kNoPortalMessage);
}

} // namespace
} // namespace pixmora

#include "CapturePortalTest.moc"
