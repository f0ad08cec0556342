#include "NebrikShared/Capture/Recording/RecordingKeyDisplayTap.h"

#include "NebrikShared/Shared/Hotkeys/GlobalKeyboardMonitor.h"
#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"
#include "Platform/Input/KeyCodes.h"
#include "Platform/Input/KeyNames.h"
#include "Platform/X11/X11KeyCharacters.h"

#include <QTimer>

namespace NebrikShared {

namespace Flag = Platform::ModifierFlag;
using Event = Platform::KeyboardEvent;

namespace {

constexpr quint32 spaceKey = 49;

Platform::KeyNames::Held held(quint64 flags)
{
    return {(flags & Flag::control) != 0, (flags & Flag::option) != 0, (flags & Flag::shift) != 0,
            (flags & Flag::command) != 0};
}

}  // namespace

RecordingKeyDisplayTap::RecordingKeyDisplayTap(Characters characters) : m_characters(std::move(characters))
{
    if (!m_characters)
        m_characters = [](quint32 keyCode, int level) { return Platform::X11KeyCharacters::text(keyCode, level); };
}

RecordingKeyDisplayTap::~RecordingKeyDisplayTap()
{
    stop();
}

std::optional<QString> RecordingKeyDisplayTap::specialKeyName(quint32 keyCode)
{
    switch (keyCode) {
    case 36: return QStringLiteral("\u21A9");
    case 48: return QStringLiteral("\u21E5");
    case spaceKey: return ShortcutText::words().space;
    case 51: return QStringLiteral("\u232B");
    case 117: return QStringLiteral("\u2326");
    case 53: return QStringLiteral("\u238B");
    case 123: return QStringLiteral("\u2190");
    case 124: return QStringLiteral("\u2192");
    case 126: return QStringLiteral("\u2191");
    case 125: return QStringLiteral("\u2193");
    case 115: return QStringLiteral("\u2196");
    case 119: return QStringLiteral("\u2198");
    case 116: return QStringLiteral("\u21DE");
    case 121: return QStringLiteral("\u21DF");
    case 122: return QStringLiteral("F1");
    case 120: return QStringLiteral("F2");
    case 99: return QStringLiteral("F3");
    case 118: return QStringLiteral("F4");
    case 96: return QStringLiteral("F5");
    case 97: return QStringLiteral("F6");
    case 98: return QStringLiteral("F7");
    case 100: return QStringLiteral("F8");
    case 101: return QStringLiteral("F9");
    case 109: return QStringLiteral("F10");
    case 103: return QStringLiteral("F11");
    case 111: return QStringLiteral("F12");
    default: return std::nullopt;
    }
}

QString RecordingKeyDisplayTap::modifierText(quint64 flags)
{
    QString text = Platform::KeyNames::text(held(flags), QString(), ShortcutText::words());
    if (text.endsWith(u'+'))
        text.chop(1);
    return text;
}

std::optional<RecordingKeyDisplayTap::Label> RecordingKeyDisplayTap::combo(const Event& event,
                                                                           const Characters& characters)
{
    const quint64 flags = event.modifierFlags;
    const bool commandLike = (flags & (Flag::control | Flag::option | Flag::command)) != 0;
    const auto prefixed = [flags](const QString& key) {
        return Platform::KeyNames::text(held(flags), key, ShortcutText::words());
    };
    // A bare space is shown as a visible space and joins the typed text.
    if (event.keyCode == spaceKey && !commandLike)
        return Label{QStringLiteral("\u2423"), true};
    if (const std::optional<QString> name = specialKeyName(event.keyCode))
        return Label{prefixed(*name), false};
    const std::optional<QString> base = characters ? characters(event.keyCode, 0) : std::nullopt;
    if (!base || base->isEmpty())
        return std::nullopt;
    if (commandLike)
        return Label{prefixed(base->toUpper()), false};
    // Shift alone types its character and is not shown itself.
    std::optional<QString> typed = base;
    if (flags & Flag::shift)
        if (const std::optional<QString> shifted = characters(event.keyCode, 1); shifted && !shifted->isEmpty())
            typed = shifted;
    return Label{typed->toUpper(), true};
}

std::optional<RecordingKeyDisplayTap::Label> RecordingKeyDisplayTap::take(const Event& event)
{
    switch (event.type) {
    case Event::Type::keyDown: return combo(event, m_characters);
    case Event::Type::keyUp: return std::nullopt;
    case Event::Type::flagsChanged: break;
    }
    const quint64 now = event.modifierFlags & Flag::shortcutMask;
    const quint64 pressed = now & ~m_lastFlags;
    m_lastFlags = now;
    // Releasing a modifier shows nothing.
    if (pressed == 0 || now == 0)
        return std::nullopt;
    return Label{modifierText(now), false};
}

bool RecordingKeyDisplayTap::start()
{
    stop();
    const QPointer<QObject> context(&m_context);
    m_token =
        GlobalKeyboardMonitor::install(Platform::KeyboardEventMask::keyDown | Platform::KeyboardEventMask::flagsChanged,
                                       [this, context](const Event& event) {
                                           if (!context)
                                               return;
                                           const std::optional<Label> label = take(event);
                                           if (!label)
                                               return;
                                           // Later, so the consumer never runs inside the monitor.
                                           QTimer::singleShot(0, &m_context, [this, label = *label] {
                                               if (onCombo && m_token)
                                                   onCombo(label.text, label.isPlain);
                                           });
                                       });
    return m_token.has_value();
}

void RecordingKeyDisplayTap::stop()
{
    if (m_token)
        Platform::KeyboardMonitors::removeMonitor(*m_token);
    m_token.reset();
    m_lastFlags = 0;
}

}  // namespace NebrikShared
