#pragma once
// Where the capture's picture and window list come from. Under X11 the screen under
// the pointer is read with Qt's grab and the window tree is walked on Qt's own xcb
// connection; under Wayland (where an X grab shows black) the desktop portal takes
// the screenshot and there is no window list.
#include "Bitmap32.h"
#include "CaptureLayout.h"

#include <QRect>

#include <memory>
#include <string>
#include <vector>

class QScreen;

namespace pixmora {

struct TScreenShot {
    TBitmap32 pixels;      // device pixels, opaque
    double pixelRatio = 1; // device pixels per logical pixel
    QRect geometry;        // the screen in the desktop's logical coordinates
    QScreen* screen = nullptr;
    // Visible top-level windows, topmost first, in logical pixels relative to the
    // screen's top-left.
    std::vector<TCaptureWindow> windows;
};

enum class TGrabStatus { Ok, Cancelled, Failed };

struct TGrabResult {
    TGrabStatus status = TGrabStatus::Failed;
    TScreenShot shot;
    std::string error; // for the user, when Failed
};

class TScreenSource {
public:
    virtual ~TScreenSource() = default;
    virtual TGrabResult Grab() = 0;
};

// True when the session is Wayland: Qt runs on it, or WAYLAND_DISPLAY is set (then
// an X client runs under XWayland, whose grabs are black).
bool UsesScreenshotPortal();
// The source for this session.
std::unique_ptr<TScreenSource> MakeScreenSource();

// The X11 source: the screen under the pointer and the window list.
class TX11ScreenSource : public TScreenSource {
public:
    TGrabResult Grab() override;
};

// The visible top-level windows of the X server Qt is connected to, topmost first,
// in device pixels of the root window. With a window manager that keeps
// _NET_CLIENT_LIST_STACKING each client counts as its frame (title bar and border
// included); without one the root's children are taken. Empty when Qt is not on xcb.
std::vector<TCaptureWindow> ListX11Windows();

// The desktop portal source (org.freedesktop.portal.Screenshot, not interactive).
class TPortalScreenSource : public TScreenSource {
public:
    // How long to wait for the portal's answer (it may ask the user first).
    explicit TPortalScreenSource(int timeoutMs = 120000) : timeoutMs_(timeoutMs) {}
    TGrabResult Grab() override;

private:
    int timeoutMs_;
};

// After hiding a window: lets pending events run, makes one round trip to the X
// server (so the unmap has happened) and waits `settleMs` more for a compositor's
// fade-out, keeping the event loop running.
void WaitUntilWindowsLeave(int settleMs = 200);

// Messages for the user.
extern const char* const kNoPortalMessage;
extern const char* const kPortalRefusedMessage;

} // namespace pixmora
