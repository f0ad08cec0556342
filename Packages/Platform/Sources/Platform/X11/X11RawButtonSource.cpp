#include "Platform/X11/X11RawButtonSource.h"

#include "Platform/X11/X11RawInput.h"
#include "Platform/X11/X11Reply.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <X11/keysym.h>
#include <algorithm>
#include <map>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

namespace Platform {

// The connection stays open from the first start to the destruction: stopping
// only drops the event selection. Closing and reconnecting would hand the new
// connection the old one's descriptor while the old notifier still waits for
// its deferred deletion, and the event loop would stop watching both.
struct X11RawButtonSource::State {
    xcb_connection_t* connection = nullptr;
    xcb_key_symbols_t* symbols = nullptr;
    xcb_window_t root = 0;
    QSocketNotifier* notifier = nullptr;
    quint8 xinputOpcode = 0;
    std::function<void(const GlobalWheelEvent&)> deliver;
    std::function<void(const GlobalMouseEvent&)> buttons;
    // How many keys of each modifier are down (left and right count apart).
    std::map<Qt::KeyboardModifier, int> held;

    void close()
    {
        delete notifier;
        notifier = nullptr;
        if (symbols)
            xcb_key_symbols_free(symbols);
        symbols = nullptr;
        if (connection)
            xcb_disconnect(connection);
        connection = nullptr;
        held.clear();
    }

    bool select(uint32_t mask) const { return X11RawInput::selectEvents(connection, root, mask); }

    Qt::KeyboardModifiers heldModifiers() const
    {
        Qt::KeyboardModifiers result;
        for (const auto& [modifier, count] : held)
            if (count > 0)
                result |= modifier;
        return result;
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

std::optional<Qt::KeyboardModifier> X11RawButtonSource::modifierOfKeySymbol(quint32 keySymbol)
{
    switch (keySymbol) {
    case XK_Shift_L:
    case XK_Shift_R: return Qt::ShiftModifier;
    case XK_Control_L:
    case XK_Control_R: return Qt::ControlModifier;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R: return Qt::AltModifier;
    case XK_Super_L:
    case XK_Super_R:
    case XK_Hyper_L:
    case XK_Hyper_R: return Qt::MetaModifier;
    default: return std::nullopt;
    }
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
    if (!d->connection) {
        const auto connected = X11RawInput::connect();
        if (!connected)
            return false;
        d->connection = connected->connection;
        d->root = connected->root;
        d->xinputOpcode = connected->xinputOpcode;
        d->symbols = xcb_key_symbols_alloc(d->connection);
        d->notifier = new QSocketNotifier(xcb_get_file_descriptor(d->connection), QSocketNotifier::Read);
        QObject::connect(d->notifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
    }
    if (!d->select(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS |
                   XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE)) {
        d->close();
        return false;
    }
    // Modifiers held already when watching starts count as held once.
    d->held.clear();
    if (const X11::Reply<xcb_query_pointer_reply_t> pointer(
            xcb_query_pointer_reply(d->connection, xcb_query_pointer(d->connection, d->root), nullptr));
        pointer) {
        const Qt::KeyboardModifiers initial = modifiers(pointer->mask);
        for (const Qt::KeyboardModifier modifier :
             {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier})
            if (initial.testFlag(modifier))
                d->held[modifier] = 1;
    }
    d->deliver = std::move(deliver);
    readEvents();
    return true;
}

void X11RawButtonSource::stop()
{
    d->deliver = nullptr;
    if (d->connection)
        d->select(0);
}

void X11RawButtonSource::setButtonHandler(std::function<void(const GlobalMouseEvent&)> handler)
{
    d->buttons = std::move(handler);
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
        // Events that were queued before a stop are not anyone's any more.
        if (!d->deliver)
            continue;
        const quint8 responseType = event->response_type & 0x7f;
        if (responseType == XCB_MAPPING_NOTIFY && d->symbols) {
            xcb_refresh_keyboard_mapping(d->symbols, reinterpret_cast<xcb_mapping_notify_event_t*>(event.get()));
            continue;
        }
        if (responseType != XCB_GE_GENERIC)
            continue;
        auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event.get());
        if (generic->extension != d->xinputOpcode)
            continue;
        if (generic->event_type == XCB_INPUT_RAW_KEY_PRESS || generic->event_type == XCB_INPUT_RAW_KEY_RELEASE) {
            auto* key = reinterpret_cast<xcb_input_raw_key_press_event_t*>(event.get());
            if ((key->flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT) || !d->symbols)
                continue;
            const auto modifier =
                modifierOfKeySymbol(xcb_key_symbols_get_keysym(d->symbols, xcb_keycode_t(key->detail), 0));
            if (!modifier)
                continue;
            int& count = d->held[*modifier];
            count = generic->event_type == XCB_INPUT_RAW_KEY_PRESS ? count + 1 : std::max(0, count - 1);
            continue;
        }
        if (generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS)
            continue;
        auto* raw = reinterpret_cast<xcb_input_raw_button_press_event_t*>(event.get());
        // Raw button numbers are the device's; the wheel keeps 4 to 7 unless the
        // button map was changed.
        std::optional<GlobalWheelEvent> wheel = step(int(raw->detail));
        const bool isButton = raw->detail >= 1 && raw->detail <= 3 && d->buttons;
        if (!wheel && !isButton)
            continue;
        const X11::Reply<xcb_query_pointer_reply_t> pointer(
            xcb_query_pointer_reply(d->connection, xcb_query_pointer(d->connection, d->root), nullptr));
        if (!pointer)
            continue;
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double ratio = screen ? screen->devicePixelRatio() : 1.0;
        if (isButton) {
            const GlobalMouseEvent press{int(raw->detail), QPointF(pointer->root_x / ratio, pointer->root_y / ratio),
                                         quint32(raw->time)};
            if (auto buttons = d->buttons)
                buttons(press);
            continue;
        }
        wheel->position = QPointF(pointer->root_x / ratio, pointer->root_y / ratio);
        wheel->modifiers = d->heldModifiers();
        // A handler may stop the source, which clears d->deliver.
        if (auto deliver = d->deliver)
            deliver(*wheel);
    }
}

}  // namespace Platform
