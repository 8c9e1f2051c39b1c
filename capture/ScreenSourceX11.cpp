// The screen and its windows on X11. All requests of one step go out before the
// first reply is read, so the list costs a few round trips whatever the window count.
#include "DebugLog.h"
#include "ScreenSource.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace pixmora {

namespace {

// Owns one reply that xcb allocated with malloc and frees it when the holder leaves scope. Copying
// is deleted, so each reply is freed exactly once. A null reply from a failed request is held and
// freed like any other.
template <class T> struct TReply {
    T* p = nullptr;
    explicit TReply(T* reply) : p(reply) {}
    ~TReply() { std::free(p); }
    TReply(const TReply&) = delete;
    TReply& operator=(const TReply&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// Borrows the connection Qt's X11 platform plugin already has open and writes the root of the
// setup's first screen into *root. It returns nullptr, leaving *root untouched, when Qt runs on
// another platform or the setup lists no screen.
xcb_connection_t* QtXcbConnection(xcb_window_t* root) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return nullptr;
    xcb_connection_t* c = x11->connection();
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    if (!it.rem) return nullptr;
    *root = it.data->root;
    return c;
}

// The stacking order the window manager keeps, bottom first; empty without one.
std::vector<xcb_window_t> ManagedStacking(xcb_connection_t* c, xcb_window_t root) {
    static const char name[] = "_NET_CLIENT_LIST_STACKING";
    // only_if_exists is 1, so a server where the atom was never created answers XCB_ATOM_NONE
    // instead of creating it.
    TReply atom(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) return {};
    TReply prop(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1 << 16), nullptr));
    // Without format 32 the value is not an array of 32-bit ids, so it is treated like having no
    // window manager.
    if (!prop || prop->format != 32) return {};
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(prop.p));
    // The value length is in bytes, so dividing by 4 gives the id count.
    return {ids, ids + xcb_get_property_value_length(prop.p) / 4};
}

// Each client's ancestor that is a child of the root (its frame); 0 for vanished ones.
std::vector<xcb_window_t> Frames(xcb_connection_t* c, xcb_window_t root,
                                 std::vector<xcb_window_t> windows) {
    // An entry stays 0 for a window that vanishes and for one still not directly under the root
    // after 16 levels.
    std::vector<xcb_window_t> frames(windows.size(), 0);
    std::vector<std::size_t> open(windows.size());
    for (std::size_t i = 0; i < open.size(); ++i)
        open[i] = i;
    // Each round sends a QueryTree for every unresolved window before reading any reply, so the
    // cost is one round trip per nesting level rather than per window.
    for (int depth = 0; depth < 16 && !open.empty(); ++depth) {
        std::vector<xcb_query_tree_cookie_t> cookies;
        for (std::size_t i : open)
            cookies.push_back(xcb_query_tree(c, windows[i]));
        std::vector<std::size_t> next;
        for (std::size_t k = 0; k < open.size(); ++k) {
            TReply tree(xcb_query_tree_reply(c, cookies[k], nullptr));
            if (!tree) continue; // gone meanwhile
            const std::size_t i = open[k];
            if (tree->parent == root || tree->parent == XCB_WINDOW_NONE) {
                frames[i] = windows[i];
            } else {
                // Climbs one level: the window is replaced by its parent and asked about again
                // next round. windows is a by-value copy, so the caller's list is untouched.
                windows[i] = tree->parent;
                next.push_back(i);
            }
        }
        open = std::move(next);
    }
    return frames;
}

} // namespace

// Returns the viewable, drawable top-level windows, topmost first, each with its outer rectangle
// (border included) in root pixels. The list is empty when there is no X connection.
std::vector<TCaptureWindow> ListX11Windows() {
    xcb_window_t root = 0;
    xcb_connection_t* c = QtXcbConnection(&root);
    if (!c) return {};

    std::vector<xcb_window_t> order = ManagedStacking(c, root);
    if (!order.empty()) {
        // The stacking list names client windows, so each one is replaced by its frame. Without a
        // window manager, the root's own children are used in the order the server returns them.
        order = Frames(c, root, std::move(order));
    } else {
        TReply tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.p);
            order.assign(children, children + xcb_query_tree_children_length(tree.p));
        }
    }
    std::reverse(order.begin(), order.end()); // topmost first

    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_get_geometry_cookie_t> geometries;
    for (xcb_window_t w : order) {
        attributes.push_back(xcb_get_window_attributes(c, w));
        geometries.push_back(xcb_get_geometry(c, w));
    }
    std::vector<TCaptureWindow> result;
    std::set<xcb_window_t> seen;
    for (std::size_t i = 0; i < order.size(); ++i) {
        TReply attr(xcb_get_window_attributes_reply(c, attributes[i], nullptr));
        TReply geo(xcb_get_geometry_reply(c, geometries[i], nullptr));
        // A 0 entry comes from Frames, for a client that vanished or sat too deep.
        if (!attr || !geo || order[i] == 0) continue; // vanished
        if (attr->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        if (attr->_class == XCB_WINDOW_CLASS_INPUT_ONLY) continue;
        if (geo->width == 0 || geo->height == 0) continue;
        // When several entries resolve to the same frame, only the first, topmost one is kept.
        if (!seen.insert(order[i]).second) continue;
        // Geometry width and height exclude the border, while x and y give the outer corner, so
        // the border is added on both sides: 100×50 with a 1-pixel border becomes 102×52.
        const int border = 2 * geo->border_width;
        result.push_back(
            {QRect(geo->x, geo->y, geo->width + border, geo->height + border), order[i]});
    }
    return result;
}

// Grabs the screen under the pointer, falling back to the primary screen, and copies it into an
// opaque 32-bit bitmap. It then lists the windows on that screen in the screen's logical
// coordinates. On failure only r.error is set, and status keeps its default.
TGrabResult TX11ScreenSource::Grab() {
    TGrabResult r;
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) {
        r.error = "There is no screen to capture.";
        DebugLog("Fail to get DC:" + r.error);
        return r;
    }
    const QImage image = screen->grabWindow(0).toImage();
    if (image.isNull() ||
        (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
         image.format() != QImage::Format_ARGB32_Premultiplied)) {
        // A grab always comes back as 32-bit pixels on X11; anything else is a failure
        // of the server or the driver, not a picture to convert.
        r.error = image.isNull() ? "The X server gave no picture of the screen."
                                 : "The X server gave the screen in an unexpected format.";
        DebugLog("Fail to get DC:" + r.error);
        return r;
    }
    // RGB32 rows are TColor32 rows with an opaque alpha byte: copied, not converted.
    TScreenShot& shot = r.shot;
    shot.pixels.SetSize(image.width(), image.height());
    // Rows are copied one at a time because the image's bytes per line can exceed width × 4.
    const std::size_t rowBytes = std::size_t(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(shot.pixels.ScanLine(y), image.constScanLine(y), rowBytes);
    // Only the ARGB formats can carry alpha below 255, so only they get the top byte forced to
    // opaque.
    if (image.format() != QImage::Format_RGB32)
        for (int y = 0; y < image.height(); ++y)
            for (TColor32 *p = shot.pixels.ScanLine(y), *e = p + image.width(); p < e; ++p)
                *p |= 0xFF000000u;
    shot.screen = screen;
    shot.geometry = screen->geometry();
    // Device pixels per logical pixel, taken from the grab itself. max(1, …) keeps a zero-width
    // geometry from dividing by zero. A 3840-pixel grab of a 1920-wide screen gives 2.
    shot.pixelRatio = double(image.width()) / std::max(1, shot.geometry.width());

    // Window rectangles arrive in root device pixels, so the screen's corner is scaled to device
    // pixels and subtracted before dividing by the ratio. With ratio 1, a screen at (1920, 0) puts
    // a window at (2000, 100) at (80, 100).
    const QPointF origin = QPointF(shot.geometry.topLeft()) * shot.pixelRatio;
    for (TCaptureWindow w : ListX11Windows()) {
        const QRectF device(w.rect);
        const QRectF logical((device.topLeft() - origin) / shot.pixelRatio,
                             device.size() / shot.pixelRatio);
        w.rect = logical.toAlignedRect();
        shot.windows.push_back(w);
    }
    DebugLog("Count" + std::to_string(shot.windows.size()));
    r.status = TGrabStatus::Ok;
    return r;
}

// Processes pending events, then makes a GetInputFocus round trip that returns only after the
// server has handled every earlier request. Events then keep being processed for settleMs
// milliseconds.
void WaitUntilWindowsLeave(int settleMs) {
    QCoreApplication::processEvents();
    xcb_window_t root = 0;
    if (xcb_connection_t* c = QtXcbConnection(&root))
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < settleMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, settleMs - int(timer.elapsed()));
}

bool UsesScreenshotPortal() {
    // WAYLAND_DISPLAY counts too, so Qt running as an X11 client under a Wayland compositor still
    // uses the portal.
    return QGuiApplication::platformName() == "wayland" ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

std::unique_ptr<TScreenSource> MakeScreenSource() {
    if (UsesScreenshotPortal()) return std::make_unique<TPortalScreenSource>();
    return std::make_unique<TX11ScreenSource>();
}

} // namespace pixmora
