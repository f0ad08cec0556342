#include "Platform/X11/X11RawButtonSource.h"

#include "Platform/X11/X11RawInput.h"
#include "Platform/X11/X11Reply.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace Platform {

struct X11RawButtonSource::State {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    QSocketNotifier* notifier = nullptr;
    quint8 xinputOpcode = 0;
    std::function<void(const GlobalWheelEvent&)> deliver;

    void close()
    {
        // Stopping may happen inside the notifier's own signal.
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
        notifier = nullptr;
        if (connection)
            xcb_disconnect(connection);
        connection = nullptr;
    }
};

X11RawButtonSource::X11RawButtonSource() : d(std::make_unique<State>()) {}

X11RawButtonSource::~X11RawButtonSource()
{
    d->close();
}

std::optional<GlobalWheelEvent> X11RawButtonSource::step(int button)
{
    GlobalWheelEvent event;
    switch (button) {
    case 4: event.deltaY = 1; break;
    case 5: event.deltaY = -1; break;
    case 6: event.deltaX = 1; break;
    case 7: event.deltaX = -1; break;
    default: return std::nullopt;
    }
    return event;
}

Qt::KeyboardModifiers X11RawButtonSource::modifiers(quint16 mask)
{
    Qt::KeyboardModifiers result;
    if (mask & XCB_MOD_MASK_SHIFT)
        result |= Qt::ShiftModifier;
    if (mask & XCB_MOD_MASK_CONTROL)
        result |= Qt::ControlModifier;
    if (mask & XCB_MOD_MASK_1)
        result |= Qt::AltModifier;
    if (mask & XCB_MOD_MASK_4)
        result |= Qt::MetaModifier;
    return result;
}

bool X11RawButtonSource::start(std::function<void(const GlobalWheelEvent&)> deliver)
{
    stop();
    const auto opened = X11RawInput::open(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS);
    if (!opened)
        return false;
    d->connection = opened->connection;
    d->root = opened->root;
    d->xinputOpcode = opened->xinputOpcode;
    d->deliver = std::move(deliver);
    d->notifier = new QSocketNotifier(xcb_get_file_descriptor(d->connection), QSocketNotifier::Read);
    QObject::connect(d->notifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
    readEvents();
    return true;
}

void X11RawButtonSource::stop()
{
    d->close();
    d->deliver = nullptr;
}

void X11RawButtonSource::readEvents()
{
    while (d->connection) {
        const X11::Event event(xcb_poll_for_event(d->connection));
        if (!event) {
            if (xcb_connection_has_error(d->connection))
                d->close();
            return;
        }
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
            continue;
        auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event.get());
        if (generic->extension != d->xinputOpcode || generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS)
            continue;
        auto* raw = reinterpret_cast<xcb_input_raw_button_press_event_t*>(event.get());
        // Raw button numbers are the device's; the wheel keeps 4 to 7 unless the
        // button map was changed.
        std::optional<GlobalWheelEvent> wheel = step(int(raw->detail));
        if (!wheel)
            continue;
        const X11::Reply<xcb_query_pointer_reply_t> pointer(
            xcb_query_pointer_reply(d->connection, xcb_query_pointer(d->connection, d->root), nullptr));
        if (!pointer)
            continue;
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double ratio = screen ? screen->devicePixelRatio() : 1.0;
        wheel->position = QPointF(pointer->root_x / ratio, pointer->root_y / ratio);
        wheel->modifiers = modifiers(pointer->mask);
        if (auto deliver = d->deliver)
            deliver(*wheel);
    }
}

}  // namespace Platform
