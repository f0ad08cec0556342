#pragma once
// Shortcuts written the way Linux programs write them: the held modifiers in
// Qt's native order (Ctrl, Alt, Shift, then the logo key) joined to the key by
// "+", as "Ctrl+Alt+P" or "Ctrl+Shift+V". Every text that shows a shortcut to a
// person is made here, so that one page never mixes two styles. Only the text
// changes: stored shortcuts and the grabbed keys stay as they are.
//
// The words come from the caller (translated there), since Qt ships no
// translation of them for most of our languages. Pure functions; any thread.
#include <QString>
#include <Qt>

namespace Platform::KeyNames {

struct Words {
    QString ctrl = QStringLiteral("Ctrl");
    QString alt = QStringLiteral("Alt");
    QString shift = QStringLiteral("Shift");
    // The logo key, which X11 calls Super (Qt says Meta).
    QString super = QStringLiteral("Super");
    QString returnKey = QStringLiteral("Return");
    QString enter = QStringLiteral("Enter");
    QString tab = QStringLiteral("Tab");
    QString space = QStringLiteral("Space");
    QString escape = QStringLiteral("Esc");
    QString backspace = QStringLiteral("Backspace");
    QString del = QStringLiteral("Del");

    friend bool operator==(const Words&, const Words&) = default;
};

// Physical modifiers as X11 knows them.
struct Held {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool super = false;
};

// The modifiers then the key's name; just the modifiers (with a trailing "+")
// while a recorder waits for the key, when keyName is empty.
QString text(Held held, const QString& keyName, const Words& words);

// A key combination of the program's own windows (a menu's or a button's
// shortcut): Qt's modifiers (Ctrl, Alt, Shift, Meta as the logo key) and key.
// Named keys take the caller's words; other keys Qt's portable name ("P", ",",
// "F5", "Left").
QString text(QKeyCombination combination, const Words& words);

}  // namespace Platform::KeyNames
