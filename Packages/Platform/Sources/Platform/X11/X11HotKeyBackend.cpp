#include "Platform/X11/X11HotKeyBackend.h"

#include "Platform/Input/KeyCodes.h"
#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11Session.h"

#include <QCoreApplication>
#include <X11/keysym.h>
#include <algorithm>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace Platform {

namespace {

constexpr quint32 carbonCommand = 0x100;
constexpr quint32 carbonShift = 0x200;
constexpr quint32 carbonOption = 0x800;
constexpr quint32 carbonControl = 0x1000;

struct ModifierMasks {
    quint16 alt = XCB_MOD_MASK_1;
    quint16 super = XCB_MOD_MASK_4;
    quint16 numLock = XCB_MOD_MASK_2;
};

// Which of Mod1..Mod5 carry Alt, Super and Num Lock in the server's current
// modifier map (the usual Mod1, Mod4 and Mod2 when the map does not say).
ModifierMasks currentModifierMasks(xcb_connection_t* connection)
{
    ModifierMasks masks;
    const X11::Reply<xcb_get_modifier_mapping_reply_t> reply(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!reply)
        return masks;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    bool foundAlt = false, foundSuper = false, foundNumLock = false;
    for (int modifier = 3; modifier < 8; ++modifier) {  // Mod1 to Mod5
        const quint16 bit = quint16(1u << modifier);
        for (int k = 0; k < perModifier; ++k) {
            const xcb_keycode_t code = codes[modifier * perModifier + k];
            if (code == 0)
                continue;
            for (int column = 0; column < 4; ++column) {
                const xcb_keysym_t sym = xcb_key_symbols_get_keysym(symbols, code, column);
                if (!foundAlt && (sym == XK_Alt_L || sym == XK_Alt_R || sym == XK_Meta_L || sym == XK_Meta_R)) {
                    masks.alt = bit;
                    foundAlt = true;
                } else if (!foundSuper && (sym == XK_Super_L || sym == XK_Super_R)) {
                    masks.super = bit;
                    foundSuper = true;
                } else if (!foundNumLock && sym == XK_Num_Lock) {
                    masks.numLock = bit;
                    foundNumLock = true;
                }
            }
        }
    }
    xcb_key_symbols_free(symbols);
    return masks;
}

std::vector<xcb_window_t> rootWindows(xcb_connection_t* connection)
{
    std::vector<xcb_window_t> roots;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
        roots.push_back(it.data->root);
    return roots;
}

std::vector<quint16> lockVariants(quint16 numLock)
{
    return {0, XCB_MOD_MASK_LOCK, numLock, quint16(XCB_MOD_MASK_LOCK | numLock)};
}

}  // namespace

X11HotKeyBackend::~X11HotKeyBackend()
{
    if (m_filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11HotKeyBackend::grab(const HotKeyCombination& combination)
{
    xcb_connection_t* connection = X11Session::connection();
    if (!connection)
        return false;
    const std::optional<int> evdev = KeyCodes::evdevCode(combination.keyCode);
    if (!evdev)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int keycode = *evdev + 8;
    if (keycode < setup->min_keycode || keycode > setup->max_keycode)
        return false;

    const ModifierMasks masks = currentModifierMasks(connection);
    quint16 mask = 0;
    if (combination.modifiers & carbonShift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (combination.modifiers & carbonControl)
        mask |= XCB_MOD_MASK_CONTROL;
    if (combination.modifiers & carbonOption)
        mask |= masks.alt;
    if (combination.modifiers & carbonCommand)
        mask |= masks.super;

    struct Request {
        xcb_window_t root;
        quint16 modifiers;
        xcb_void_cookie_t cookie;
    };
    std::vector<Request> requests;
    for (xcb_window_t root : rootWindows(connection))
        for (quint16 variant : lockVariants(masks.numLock)) {
            const quint16 modifiers = mask | variant;
            requests.push_back({root, modifiers,
                                xcb_grab_key_checked(connection, 0, root, modifiers, xcb_keycode_t(keycode),
                                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
        }
    bool refused = false;
    for (Request& request : requests)
        if (X11::Error(xcb_request_check(connection, request.cookie)))
            refused = true;
    if (refused) {
        // Ungrabbing releases only this client's grabs, never the other holder's.
        for (const Request& request : requests)
            xcb_ungrab_key(connection, xcb_keycode_t(keycode), request.root, request.modifiers);
        xcb_flush(connection);
        return false;
    }
    m_grabs.push_back({combination, quint8(keycode), mask, masks.numLock});
    if (!m_filterInstalled && QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filterInstalled = true;
    }
    return true;
}

void X11HotKeyBackend::ungrab(const HotKeyCombination& combination)
{
    const auto it =
        std::find_if(m_grabs.begin(), m_grabs.end(), [&](const Grab& g) { return g.combination == combination; });
    if (it == m_grabs.end())
        return;
    const Grab grab = *it;
    m_grabs.erase(it);
    m_down.erase(grab.keycode);
    xcb_connection_t* connection = X11Session::connection();
    if (!connection)
        return;
    for (xcb_window_t root : rootWindows(connection))
        for (quint16 variant : lockVariants(grab.numLockMask))
            xcb_ungrab_key(connection, grab.keycode, root, quint16(grab.mask | variant));
    xcb_flush(connection);
}

bool X11HotKeyBackend::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || m_grabs.empty())
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // Events that another client made up with SendEvent never trigger a hot key.
    if (event->response_type & 0x80)
        return false;
    const quint8 type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);

    if (type == XCB_KEY_RELEASE) {
        // Match by key alone: the modifiers may have been let go first.
        if (!m_down.erase(key->detail))
            return false;
        m_lastReleasedKey = key->detail;
        m_lastReleaseTime = key->time;
        return true;
    }

    const auto grab = std::find_if(m_grabs.begin(), m_grabs.end(), [&](const Grab& g) {
        const quint16 relevant = quint16(0xff & ~(XCB_MOD_MASK_LOCK | g.numLockMask));
        return g.keycode == key->detail && (key->state & relevant) == g.mask;
    });
    if (grab == m_grabs.end())
        return false;
    // Auto-repeat arrives as further presses, with or without a release of the
    // same time stamp in between.
    const bool repeat =
        m_down.count(key->detail) > 0 || (m_lastReleasedKey == key->detail && m_lastReleaseTime == key->time);
    m_down.insert(key->detail);
    if (!repeat && onPressed) {
        const HotKeyCombination combination = grab->combination;
        auto pressed = onPressed;
        pressed(combination, key->time);
    }
    return true;
}

}  // namespace Platform
