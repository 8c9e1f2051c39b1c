// The screenshot of a Wayland session, asked of the desktop portal. The answer comes
// as a Response signal on a request object whose path follows from our bus name and
// a token we choose, so the signal is subscribed before the call goes out and cannot
// be missed.
#include "DebugLog.h"
#include "ScreenSource.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImageReader>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace pixmora {

const char* const kNoPortalMessage =
    "Screen capture needs the desktop's screenshot portal (xdg-desktop-portal), which is "
    "not available in this session.";
const char* const kPortalRefusedMessage = "The desktop did not allow the screenshot.";

namespace {

const char* const kPortalService = "org.freedesktop.portal.Desktop";

// Collects the one Response of a portal request. The answered flag turns later deliveries into
// no-ops, so the first answer stays in response and results, and onAnswer runs once. response
// starts at 2, a value the code below treats as a refusal, not a success.
class TPortalRequest : public QObject {
    Q_OBJECT
public:
    bool answered = false;
    uint response = 2;
    QVariantMap results;
    std::function<void()> onAnswer;

public slots:
    void Response(uint code, const QVariantMap& values) {
        if (answered) return;
        answered = true;
        response = code;
        results = values;
        if (onAnswer) onAnswer();
    }
};

} // namespace

TGrabResult TPortalScreenSource::Grab() {
    TGrabResult r;
    // Records the failure in r and logs the technical reason apart from the message for the user.
    // It returns a copy of r, so each failure path can end with return fail(...).
    auto fail = [&](const std::string& message, const std::string& reason) {
        r.status = TGrabStatus::Failed;
        r.error = message;
        DebugLog("Fail to get DC:" + reason);
        return r;
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return fail(kNoPortalMessage, "no session bus");

    const QString token = QStringLiteral("pixmora%1").arg(QRandomGenerator::global()->generate());
    // The request path uses the unique bus name without its leading colon and with dots turned
    // into underscores, followed by the random token: ":1.42" becomes "1_42".
    QString sender = bus.baseService().mid(1);
    sender.replace('.', '_');
    const QString expected = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;

    TPortalRequest request;
    QEventLoop loop;
    request.onAnswer = [&] { loop.quit(); };
    const char* const requestInterface = "org.freedesktop.portal.Request";
    // Subscribed before the call is sent, so a Response that comes right after the portal receives
    // the call still reaches the request.
    bus.connect(kPortalService, expected, requestInterface, "Response", &request,
                SLOT(Response(uint, QVariantMap)));

    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, "/org/freedesktop/portal/desktop",
                                       "org.freedesktop.portal.Screenshot", "Screenshot");
    // The empty string is the parent-window argument. handle_token fixes the last path segment,
    // and interactive false asks for the screenshot without a selection dialog.
    call << QString() << QVariantMap{{"handle_token", token}, {"interactive", false}};
    QDBusPendingCallWatcher watcher(bus.asyncCall(call));
    QString callError;
    // A successful reply only delivers the request path, so the loop keeps running until Response
    // arrives, an error quits it, or the timer fires.
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
        QDBusPendingReply<QDBusObjectPath> reply = watcher;
        if (reply.isError()) {
            callError = reply.error().name() + ": " + reply.error().message();
            loop.quit();
        } else if (reply.value().path() != expected) {
            // An older portal picks its own request path.
            bus.connect(kPortalService, reply.value().path(), requestInterface, "Response",
                        &request, SLOT(Response(uint, QVariantMap)));
        }
    });
    // Ends the wait after timeoutMs_ even if the portal never answers.
    QTimer::singleShot(timeoutMs_, &loop, &QEventLoop::quit);
    // Skipped when the answer has already been recorded, so no wait starts for a signal that has
    // already come.
    if (!request.answered) loop.exec();
    // Drops the subscription on the expected path before the request, a local object, goes out of
    // scope.
    bus.disconnect(kPortalService, expected, requestInterface, "Response", &request,
                   SLOT(Response(uint, QVariantMap)));

    // A call error and a missing answer both report the portal as unavailable. Code 1 is a cancel,
    // and any other non-zero code is a refusal.
    if (!callError.isEmpty()) return fail(kNoPortalMessage, callError.toStdString());
    if (!request.answered) return fail(kNoPortalMessage, "no answer from the portal");
    if (request.response == 1) {
        r.status = TGrabStatus::Cancelled;
        DebugLog("Screenshot cancelled by the user");
        return r;
    }
    if (request.response != 0)
        return fail(kPortalRefusedMessage, "portal response " + std::to_string(request.response));

    const QUrl uri(request.results.value("uri").toString());
    const QString file = uri.toLocalFile();
    QImageReader reader(file);
    // The size comes from the file's header before decoding, so a picture that ImageSizeAllowed
    // rejects is never decoded.
    const QSize size = reader.size();
    if (file.isEmpty() || !size.isValid() || !ImageSizeAllowed(size.width(), size.height()))
        return fail("The screenshot file could not be read.",
                    "unreadable portal file " + uri.toString().toStdString());
    // RGB32 stores 4 bytes per pixel, which the row copy below relies on.
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return fail("The screenshot file could not be read.", reader.errorString().toStdString());

    TScreenShot& shot = r.shot;
    // The portal's picture covers the whole desktop; the overlay covers one screen (a
    // Wayland window cannot span outputs), the one under the pointer as under X11.
    shot.screen = QGuiApplication::screenAt(QCursor::pos());
    // Falls back to the primary screen when the pointer is over none. With no screen at all, the
    // whole picture is used and its size serves as the geometry.
    if (!shot.screen) shot.screen = QGuiApplication::primaryScreen();
    shot.geometry =
        shot.screen ? shot.screen->geometry() : QRect(0, 0, image.width(), image.height());
    const QRect part =
        shot.screen
            ? ScreenPartOfDesktop(image.size(), shot.screen->virtualGeometry(), shot.geometry)
            : image.rect();
    shot.pixels.SetSize(part.width(), part.height());
    // Copies row by row from the part's offset, because the part's rows are not contiguous in the
    // desktop picture.
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(shot.pixels.ScanLine(y),
                    image.constScanLine(part.y() + y) + std::size_t(part.x()) * 4,
                    std::size_t(part.width()) * 4);
    // Device pixels per logical pixel of the chosen screen: a 3840-pixel part for a 1920-wide
    // geometry gives 2. The max keeps a zero-width geometry from dividing by zero.
    shot.pixelRatio = double(part.width()) / std::max(1, shot.geometry.width());
    r.status = TGrabStatus::Ok;
    return r;
}

} // namespace pixmora

#include "ScreenSourcePortal.moc"
