#include "NebrikShared/Shared/Hotkeys/GlobalHotKey.h"

#include "NebrikShared/Shared/Hotkeys/GlobalHotkeyBinding.h"
#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"
#include "NebrikShared/Shared/System/NebrikLog.h"

#include <QHash>

namespace NebrikShared {

namespace {

struct Handler {
    const GlobalHotKey* owner;
    std::function<void()> callback;
};

// The callback of each live hot key by identifier. A second hot key with the same
// identifier replaces the first one's callback.
QHash<quint32, Handler>& handlers()
{
    static QHash<quint32, Handler> table;
    return table;
}

struct KeyEntry {
    quint32 code;
    const char16_t* label;
    const char16_t* menuEquivalent;
};

constexpr KeyEntry keyTable[] = {
    {0, u"A", u"a"},
    {1, u"S", u"s"},
    {2, u"D", u"d"},
    {3, u"F", u"f"},
    {4, u"H", u"h"},
    {5, u"G", u"g"},
    {6, u"Z", u"z"},
    {7, u"X", u"x"},
    {8, u"C", u"c"},
    {9, u"V", u"v"},
    {11, u"B", u"b"},
    {12, u"Q", u"q"},
    {13, u"W", u"w"},
    {14, u"E", u"e"},
    {15, u"R", u"r"},
    {16, u"Y", u"y"},
    {17, u"T", u"t"},
    {18, u"1", u"1"},
    {19, u"2", u"2"},
    {20, u"3", u"3"},
    {21, u"4", u"4"},
    {22, u"6", u"6"},
    {23, u"5", u"5"},
    {25, u"9", u"9"},
    {26, u"7", u"7"},
    {28, u"8", u"8"},
    {29, u"0", u"0"},
    {31, u"O", u"o"},
    {32, u"U", u"u"},
    {34, u"I", u"i"},
    {35, u"P", u"p"},
    {36, u"\u21A9\uFE0E", u"\r"},
    {37, u"L", u"l"},
    {38, u"J", u"j"},
    {40, u"K", u"k"},
    {45, u"N", u"n"},
    {46, u"M", u"m"},
    {48, u"\u21E5", u"\t"},
    {49, u"Space", u" "},
    {53, u"Esc", u"\x1B"},
    {76, u"\u21A9\uFE0E", u"\r"},
};

const KeyEntry* findKey(quint32 code)
{
    for (const KeyEntry& entry : keyTable)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

void installSharedHandler(Platform::HotKeyCenter& center)
{
    if (!center.hasEventHandler())
        center.setEventHandler([](const Platform::HotKeyIdentifier& identifier) {
            return GlobalHotKey::handleHotKeyEvent(identifier) == GlobalHotKey::handledStatus;
        });
}

}  // namespace

std::unique_ptr<GlobalHotKey> GlobalHotKey::create(Platform::HotKeyCenter& center, quint32 keyCode, quint32 modifiers,
                                                   quint32 id, std::function<void()> handler)
{
    if (!center.isAvailable()) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            NebrikLog::key(QStringLiteral("global hot keys are unavailable: the session has no X11 display"));
        }
        return nullptr;
    }
    std::unique_ptr<GlobalHotKey> hotKey(new GlobalHotKey(center, id));
    installSharedHandler(center);
    hotKey->m_hotKeyRef = center.add({keyCode, modifiers}, {signature, id});
    // A refused combination leaves the table as it was: no callback of its own,
    // and a live hot key with the same identifier keeps its callback.
    if (!hotKey->m_hotKeyRef)
        return nullptr;
    handlers().insert(id, Handler{hotKey.get(), std::move(handler)});
    return hotKey;
}

GlobalHotKey::~GlobalHotKey()
{
    if (m_hotKeyRef)
        m_center.remove(*m_hotKeyRef);
    // A newer hot key may have taken over this identifier; its callback stays.
    const auto it = handlers().constFind(m_id);
    if (it != handlers().constEnd() && it->owner == this)
        handlers().remove(m_id);
}

int GlobalHotKey::handleHotKeyEvent(const std::optional<Platform::HotKeyIdentifier>& identifier)
{
    if (!identifier || identifier->signature != signature)
        return notHandledStatus;
    const auto it = handlers().constFind(identifier->number);
    if (it == handlers().constEnd() || !it->callback)
        return notHandledStatus;
    // The callback may release hot keys, this one included.
    const std::function<void()> callback = it->callback;
    callback();
    return handledStatus;
}

QString GlobalHotKey::keyLabel(quint32 keyCode)
{
    // Keys with a name take the interface language's word for it.
    const Platform::KeyNames::Words words = ShortcutText::words();
    switch (keyCode) {
    case 36: return words.returnKey;
    case 76: return words.enter;
    case 48: return words.tab;
    case 49: return words.space;
    case 53: return words.escape;
    default: break;
    }
    if (const KeyEntry* entry = findKey(keyCode))
        return QString::fromUtf16(entry->label);
    return QStringLiteral("Key") + QString::number(keyCode);
}

QString GlobalHotKey::menuKeyEquivalent(quint32 keyCode)
{
    if (const KeyEntry* entry = findKey(keyCode))
        return QString::fromUtf16(entry->menuEquivalent);
    return {};
}

QString GlobalHotKey::displayName(quint32 keyCode, quint32 modifiers)
{
    // The physical keys the grab uses: Control is Ctrl, Option Alt, Command the
    // logo key.
    const Platform::KeyNames::Held held{(modifiers & CarbonModifier::control) != 0,
                                        (modifiers & CarbonModifier::option) != 0,
                                        (modifiers & CarbonModifier::shift) != 0,
                                        (modifiers & CarbonModifier::command) != 0};
    return Platform::KeyNames::text(held, keyLabel(keyCode), ShortcutText::words());
}

QString GlobalHotKey::defaultDisplayName()
{
    return displayName(defaultKeyCode, defaultModifiers);
}

}  // namespace NebrikShared
