#include "Platform/Appearance/SystemColorScheme.h"

#include "Platform/System/LogCategory.h"

#include <QColor>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <atomic>

namespace Platform::SystemColorScheme {

namespace {

constexpr char kService[] = "org.freedesktop.portal.Desktop";
constexpr char kPath[] = "/org/freedesktop/portal/desktop";
constexpr char kInterface[] = "org.freedesktop.portal.Settings";
constexpr char kNamespace[] = "org.freedesktop.appearance";
constexpr char kKey[] = "color-scheme";
// The portal answers in a few milliseconds; a desktop without one must not stall
// the caller.
constexpr int kPortalTimeoutMs = 250;

// Set once the portal failed to answer; later calls go straight to the palette.
std::atomic<bool> g_portalUnavailable{false};

QDBusMessage callPortal(const QDBusConnection& bus, const char* method, int timeoutMs)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QString::fromLatin1(method));
    call << QString::fromLatin1(kNamespace) << QString::fromLatin1(kKey);
    return bus.call(call, QDBus::Block, timeoutMs);
}

}  // namespace

std::optional<Preference> preferenceFromReply(const QVariant& reply)
{
    QVariant value = reply;
    // Unwrap the variant layers (one for ReadOne, two for Read).
    for (int depth = 0; depth < 4 && value.canConvert<QDBusVariant>() && value.typeId() == qMetaTypeId<QDBusVariant>();
         ++depth)
        value = value.value<QDBusVariant>().variant();
    switch (value.typeId()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::LongLong: break;
    default: return std::nullopt;
    }
    return fromRaw<Preference>(value.toLongLong());
}

std::optional<Preference> readPortalPreference(const QDBusConnection& bus, int timeoutMs)
{
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage reply = callPortal(bus, "ReadOne", timeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
        reply = callPortal(bus, "Read", timeoutMs);  // portals before version 2
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return preferenceFromReply(reply.arguments().constFirst());
}

QPalette palette(Scheme scheme)
{
    struct Colors {
        QColor window, windowText, base, alternateBase, text, button, buttonText, highlight, highlightedText, link,
            disabledText, placeholder, toolTipBase, toolTipText;
    };
    const Colors c = scheme == Scheme::dark
                         ? Colors{QColor(0x2b, 0x2b, 0x2e), QColor(0xec, 0xec, 0xee), QColor(0x1e, 0x1e, 0x21),
                                  QColor(0x26, 0x26, 0x2a), QColor(0xec, 0xec, 0xee), QColor(0x3a, 0x3a, 0x3e),
                                  QColor(0xec, 0xec, 0xee), QColor(0x26, 0x6d, 0xbf), QColor(0xff, 0xff, 0xff),
                                  QColor(0x5a, 0xa9, 0xff), QColor(0x7a, 0x7a, 0x80), QColor(0x8a, 0x8a, 0x90),
                                  QColor(0x3a, 0x3a, 0x3e), QColor(0xec, 0xec, 0xee)}
                         : Colors{QColor(0xef, 0xef, 0xf1), QColor(0x1d, 0x1d, 0x1f), QColor(0xff, 0xff, 0xff),
                                  QColor(0xf5, 0xf5, 0xf7), QColor(0x1d, 0x1d, 0x1f), QColor(0xe6, 0xe6, 0xe9),
                                  QColor(0x1d, 0x1d, 0x1f), QColor(0x23, 0x6e, 0xc2), QColor(0xff, 0xff, 0xff),
                                  QColor(0x00, 0x66, 0xcc), QColor(0x9a, 0x9a, 0xa0), QColor(0x8a, 0x8a, 0x90),
                                  QColor(0xff, 0xff, 0xdc), QColor(0x1d, 0x1d, 0x1f)};
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.windowText);
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, c.alternateBase);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.button);
    p.setColor(QPalette::ButtonText, c.buttonText);
    p.setColor(QPalette::Highlight, c.highlight);
    p.setColor(QPalette::HighlightedText, c.highlightedText);
    p.setColor(QPalette::Link, c.link);
    p.setColor(QPalette::PlaceholderText, c.placeholder);
    p.setColor(QPalette::ToolTipBase, c.toolTipBase);
    p.setColor(QPalette::ToolTipText, c.toolTipText);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x45, 0x3a));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.disabledText);
    p.setColor(QPalette::Light, c.button.lighter(130));
    p.setColor(QPalette::Midlight, c.button.lighter(115));
    p.setColor(QPalette::Mid, c.button.darker(130));
    p.setColor(QPalette::Dark, c.button.darker(160));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    return p;
}

bool paletteIsDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

bool isDark()
{
    if (!g_portalUnavailable.load()) {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected()) {
            const std::optional<Preference> preference = readPortalPreference(bus, kPortalTimeoutMs);
            if (!preference) {
                g_portalUnavailable.store(true);
                qCInfo(lcPlatform, "appearance: no desktop portal colour scheme; using the palette");
            } else if (*preference != Preference::noPreference) {
                return *preference == Preference::preferDark;
            }
        }
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return paletteIsDark(QGuiApplication::palette());
}

void resetForTesting()
{
    g_portalUnavailable.store(false);
}

}  // namespace Platform::SystemColorScheme
