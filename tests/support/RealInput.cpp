// SPDX-License-Identifier: GPL-3.0-or-later
#include "RealInput.h"

#include "WaitUntil.h"

#include <QGuiApplication>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdexcept>

namespace lumora {

// A connection of our own beside Qt's: the test extension's events go from
// here to the server, and from there to Qt like any other input.
struct RealInput::Connection {
    // Opened by the constructor and closed by the destructor; if XOpenDisplay fails, the
    // constructor throws, so no method ever runs on a null display.
    Display* display = nullptr;
};

namespace {

// Maps Qt buttons to X core button numbers: right is 3 and middle is 2. Left and every other Qt
// button fall back to 1.
unsigned int xButton(Qt::MouseButton button)
{
    switch (button) {
        case Qt::RightButton:
            return 3;
        case Qt::MiddleButton:
            return 2;
        default:
            return 1;
    }
}

// Reads a window-list property from the root window and asks for up to 4096 32-bit items of type
// XA_WINDOW. It returns an empty list when the call fails, the property is absent or its format is
// not 32.
std::vector<unsigned long> windowListProperty(Display* display, const char* name)
{
    std::vector<unsigned long> windows;
    Atom property = XInternAtom(display, name, False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 4096, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands 32-bit properties over as longs.
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        windows.assign(ids, ids + count);
    }
    // Freed whenever Xlib handed over data, including when the format check rejected it.
    if (data)
        XFree(data);
    return windows;
}

}  // namespace

// XOpenDisplay(nullptr) connects to the server named by DISPLAY. The constructor throws if there
// is none or if the server lacks XTEST, so a made object can always send fake input.
RealInput::RealInput() : x_(std::make_unique<Connection>())
{
    x_->display = XOpenDisplay(nullptr);
    if (!x_->display)
        throw std::runtime_error("no X display: run this test under scripts/with-desktop");
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // Only the presence of the extension matters; the event, error and version numbers are
    // discarded.
    if (!XTestQueryExtension(x_->display, &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTEST extension");
}

RealInput::~RealInput()
{
    XCloseDisplay(x_->display);
}

void RealInput::flush()
{
    // XSync returns once the server has processed every request sent so far. The fake events
    // therefore reach Qt's queue before the 60 ms of event processing start.
    XSync(x_->display, False);
    // Let Qt take in what the server has sent it by now.
    letEventsRun(60);
}

void RealInput::moveTo(QPoint global)
{
    // Screen -1 moves the pointer on the screen it is currently on, to global coordinates.
    XTestFakeMotionEvent(x_->display, -1, global.x(), global.y(), CurrentTime);
    flush();
}

void RealInput::press(Qt::MouseButton button)
{
    XTestFakeButtonEvent(x_->display, xButton(button), True, CurrentTime);
    flush();
}

void RealInput::release(Qt::MouseButton button)
{
    XTestFakeButtonEvent(x_->display, xButton(button), False, CurrentTime);
    flush();
}

void RealInput::click(const QWidget* widget, Qt::MouseButton button)
{
    // The centre in widget coordinates; the other overload maps it to global ones.
    click(widget, widget->rect().center(), button);
}

void RealInput::click(const QWidget* widget, QPoint local, Qt::MouseButton button)
{
    // Each step flushes before the next. The server thus sees the move before the press and the
    // press before the release, as a real click would.
    moveTo(widget->mapToGlobal(local));
    press(button);
    release(button);
}

void RealInput::key(const QString& keyName)
{
    // Takes the X keysym name as Latin-1 text; a name X does not know throws rather than sending
    // nothing.
    KeySym symbol = XStringToKeysym(keyName.toLatin1().constData());
    if (symbol == NoSymbol)
        throw std::invalid_argument("unknown key name: " + keyName.toStdString());
    KeyCode code = XKeysymToKeycode(x_->display, symbol);
    // Press and release go out back to back with a single flush after both.
    XTestFakeKeyEvent(x_->display, code, True, CurrentTime);
    XTestFakeKeyEvent(x_->display, code, False, CurrentTime);
    flush();
}

QPoint RealInput::pointer() const
{
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int winX = 0;
    int winY = 0;
    unsigned int mask = 0;
    // The position relative to the root window, which is the global position; the call's return
    // value is not looked at.
    XQueryPointer(x_->display, DefaultRootWindow(x_->display), &root, &child, &x, &y, &winX, &winY, &mask);
    return {x, y};
}

std::vector<unsigned long> RealInput::stackingOrder() const
{
    return windowListProperty(x_->display, "_NET_CLIENT_LIST_STACKING");
}

// The stacking list runs bottom first, so a higher index means higher up. If either window is
// missing from the list, the answer is false, not an order.
bool RealInput::standsAbove(const QWidget* upper, const QWidget* lower) const
{
    const auto order = stackingOrder();
    int upperAt = -1;
    int lowerAt = -1;
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        if (order[static_cast<size_t>(i)] == upper->window()->winId())
            upperAt = i;
        if (order[static_cast<size_t>(i)] == lower->window()->winId())
            lowerAt = i;
    }
    return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

unsigned long RealInput::activeWindow() const
{
    // The property holds a single window, so it is read as a list of one; an unset property gives
    // 0.
    const auto active = windowListProperty(x_->display, "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active.front();
}

bool onRealDesktop()
{
    // "xcb" is Qt's X11 platform; the test mains that set QT_QPA_PLATFORM to offscreen give false
    // here.
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace lumora
