// Shortcut values: labels, symbols, menu equivalents, validity and the binding
// that a key press stands for.
#include "NebrikShared/Shared/Hotkeys/GlobalHotKey.h"
#include "NebrikShared/Shared/Hotkeys/GlobalHotkeyBinding.h"
#include "NebrikShared/Shared/Hotkeys/KeySymbols.h"
#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"
#include "NebrikShared/Shared/Localization/AppLanguage.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "Platform/Input/KeyCodes.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

using Platform::KeyboardEvent;
namespace Flag = Platform::ModifierFlag;

// Shortcuts read as Linux writes them, in English and in German: every factory
// default and a few recorded combinations, modifiers in Ctrl, Alt, Shift, Super
// order whatever order the mask holds them in.
TEST(GlobalHotkeyBinding, DisplayNamesAreWrittenAsLinuxWritesShortcutsInTheInterfaceLanguage)
{
    struct Case {
        quint32 keyCode;
        quint32 modifiers;
        QString english;
        QString german;
    };
    const Case cases[] = {
        // The factory defaults.
        {.keyCode = GlobalHotkeyBinding::defaultOpenPanel.keyCode,
         .modifiers = GlobalHotkeyBinding::defaultOpenPanel.carbonModifiers,
         .english = "Shift+Super+V",
         .german = "Umschalt+Super+V"},
        {.keyCode = GlobalHotkeyBinding::defaultPinFirstItem.keyCode,
         .modifiers = GlobalHotkeyBinding::defaultPinFirstItem.carbonModifiers,
         .english = "Shift+Super+P",
         .german = "Umschalt+Super+P"},
        {.keyCode = GlobalHotkeyBinding::defaultScreenshot.keyCode,
         .modifiers = GlobalHotkeyBinding::defaultScreenshot.carbonModifiers,
         .english = "Shift+Super+2",
         .german = "Umschalt+Super+2"},
        {.keyCode = GlobalHotkeyBinding::defaultRecording.keyCode,
         .modifiers = GlobalHotkeyBinding::defaultRecording.carbonModifiers,
         .english = "Ctrl+Shift+2",
         .german = "Strg+Umschalt+2"},
        {.keyCode = GlobalHotkeyBinding::defaultTranslateRegion.keyCode,
         .modifiers = GlobalHotkeyBinding::defaultTranslateRegion.carbonModifiers,
         .english = "Alt+Shift+2",
         .german = "Alt+Umschalt+2"},
        // Recorded ones: all four modifiers, named keys, a key outside the table.
        {.keyCode = 0, .modifiers = 0x1B00, .english = "Ctrl+Alt+Shift+Super+A", .german = "Strg+Alt+Umschalt+Super+A"},
        {.keyCode = 18, .modifiers = 0x1800, .english = "Ctrl+Alt+1", .german = "Strg+Alt+1"},
        {.keyCode = 35, .modifiers = 0x100, .english = "Super+P", .german = "Super+P"},
        {.keyCode = 122, .modifiers = 0x100, .english = "Super+Key122", .german = "Super+Key122"},
        {.keyCode = 76, .modifiers = 0x1000, .english = "Ctrl+Enter", .german = "Strg+Enter"},
        {.keyCode = 36, .modifiers = 0, .english = "Return", .german = "Eingabe"},
        {.keyCode = 48, .modifiers = 0x800, .english = "Alt+Tab", .german = "Alt+Tab"},
        {.keyCode = 49, .modifiers = 0x1000, .english = "Ctrl+Space", .german = "Strg+Leertaste"},
        {.keyCode = 53, .modifiers = 0x100, .english = "Super+Esc", .german = "Super+Esc"},
        // Bits outside the four modifiers show nothing.
        {.keyCode = 12, .modifiers = 0x100 | 0x400, .english = "Super+Q", .german = "Super+Q"},
    };
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::de}) {
        LocalizationManager::shared().apply(language);
        for (const Case& c : cases) {
            const QString name = GlobalHotKey::displayName(c.keyCode, c.modifiers);
            EXPECT_EQ(name, language == AppLanguage::en ? c.english : c.german)
                << toRaw(language).toStdString() << " " << c.keyCode << " " << c.modifiers;
            // Nothing of the other desktop's symbols, and the display spacing leaves it alone.
            EXPECT_EQ(KeySymbols::spaced(name), name);
        }
    }
    LocalizationManager::shared().apply(AppLanguage::en);
    EXPECT_EQ(GlobalHotKey::defaultDisplayName(), "Shift+Super+V");
}

// A shortcut of the program's own windows: Command is Ctrl there, so the
// settings shortcut reads "Ctrl+,".
TEST(GlobalHotkeyBinding, InProgramShortcutsUseTheSameWordsAndOrder)
{
    struct Case {
        QKeyCombination combination;
        QString english;
        QString german;
    };
    const Case cases[] = {
        {.combination = Qt::CTRL | Qt::Key_Comma, .english = "Ctrl+,", .german = "Strg+,"},
        {.combination = Qt::SHIFT | Qt::Key_T, .english = "Shift+T", .german = "Umschalt+T"},
        {.combination = Qt::SHIFT | Qt::CTRL | Qt::Key_V, .english = "Ctrl+Shift+V", .german = "Strg+Umschalt+V"},
        {.combination = Qt::ALT | Qt::CTRL | Qt::Key_P, .english = "Ctrl+Alt+P", .german = "Strg+Alt+P"},
        {.combination = Qt::META | Qt::Key_F5, .english = "Super+F5", .german = "Super+F5"},
        {.combination = QKeyCombination(Qt::Key_Escape), .english = "Esc", .german = "Esc"},
        {.combination = Qt::CTRL | Qt::Key_Delete, .english = "Ctrl+Del", .german = "Strg+Entf"},
    };
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::de}) {
        LocalizationManager::shared().apply(language);
        for (const Case& c : cases)
            EXPECT_EQ(ShortcutText::of(c.combination), language == AppLanguage::en ? c.english : c.german)
                << c.english.toStdString();
    }
    LocalizationManager::shared().apply(AppLanguage::en);
}

TEST(GlobalHotkeyBinding, KeyLabelsAndMenuEquivalentsFollowTheKeyTable)
{
    struct Case {
        quint32 keyCode;
        QString label;
        QString menu;
    };
    const Case cases[] = {
        {.keyCode = 0, .label = "A", .menu = "a"},
        {.keyCode = 1, .label = "S", .menu = "s"},
        {.keyCode = 6, .label = "Z", .menu = "z"},
        {.keyCode = 11, .label = "B", .menu = "b"},
        {.keyCode = 16, .label = "Y", .menu = "y"},
        {.keyCode = 22, .label = "6", .menu = "6"},
        {.keyCode = 23, .label = "5", .menu = "5"},
        {.keyCode = 25, .label = "9", .menu = "9"},
        {.keyCode = 26, .label = "7", .menu = "7"},
        {.keyCode = 28, .label = "8", .menu = "8"},
        {.keyCode = 29, .label = "0", .menu = "0"},
        {.keyCode = 31, .label = "O", .menu = "o"},
        {.keyCode = 45, .label = "N", .menu = "n"},
        {.keyCode = 46, .label = "M", .menu = "m"},
        {.keyCode = 36, .label = "Return", .menu = "\r"},
        {.keyCode = 76, .label = "Enter", .menu = "\r"},
        {.keyCode = 48, .label = "Tab", .menu = "\t"},
        {.keyCode = 49, .label = "Space", .menu = " "},
        {.keyCode = 53, .label = "Esc", .menu = "\x1B"},
        // Codes outside the table: punctuation, Delete, function keys, arrows, keypad.
        {.keyCode = 10, .label = "Key10", .menu = ""},
        {.keyCode = 24, .label = "Key24", .menu = ""},
        {.keyCode = 51, .label = "Key51", .menu = ""},
        {.keyCode = 122, .label = "Key122", .menu = ""},
        {.keyCode = 126, .label = "Key126", .menu = ""},
        {.keyCode = 82, .label = "Key82", .menu = ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GlobalHotKey::keyLabel(c.keyCode), c.label) << c.keyCode;
        EXPECT_EQ(GlobalHotKey::menuKeyEquivalent(c.keyCode), c.menu) << c.keyCode;
        EXPECT_EQ((GlobalHotkeyBinding{c.keyCode, 0x100}.menuKeyEquivalent()), c.menu) << c.keyCode;
    }
}

TEST(GlobalHotkeyBinding, PredefinedBindingsAndValidity)
{
    EXPECT_EQ(GlobalHotkeyBinding::defaultOpenPanel.displayName(), "Shift+Super+V");
    EXPECT_EQ(GlobalHotkeyBinding::defaultPinFirstItem.displayName(), "Shift+Super+P");
    EXPECT_EQ(GlobalHotkeyBinding::defaultScreenshot.displayName(), "Shift+Super+2");
    EXPECT_EQ(GlobalHotkeyBinding::defaultRecording.displayName(), "Ctrl+Shift+2");
    EXPECT_EQ(GlobalHotkeyBinding::defaultTranslateRegion.displayName(), "Alt+Shift+2");
    EXPECT_EQ(GlobalHotkeyBinding::defaultOpenPanel,
              (GlobalHotkeyBinding{GlobalHotKey::defaultKeyCode, GlobalHotKey::defaultModifiers}));

    struct Case {
        quint32 modifiers;
        bool valid;
    };
    const Case cases[] = {{.modifiers = 0, .valid = false},     {.modifiers = 0x200, .valid = false},
                          {.modifiers = 0x100, .valid = true},  {.modifiers = 0x800, .valid = true},
                          {.modifiers = 0x1000, .valid = true}, {.modifiers = 0xA00, .valid = true},
                          {.modifiers = 0x400, .valid = false}, {.modifiers = 0x1B00, .valid = true}};
    for (const Case& c : cases)
        EXPECT_EQ((GlobalHotkeyBinding{0, c.modifiers}.isValid()), c.valid) << c.modifiers;

    EXPECT_EQ(settingsDisplayName(std::nullopt), L("hotkey.notSet"));
    EXPECT_EQ(GlobalHotkeyBinding::notSetLabel(), L("hotkey.notSet"));
    EXPECT_EQ(settingsDisplayName(GlobalHotkeyBinding{35, 0x1800}), "Ctrl+Alt+P");
}

TEST(GlobalHotkeyBinding, ModifierConversionKeepsOnlyTheFourShortcutModifiers)
{
    EXPECT_EQ(GlobalHotkeyBinding::carbonModifiersFrom(Flag::command), 0x100u);
    EXPECT_EQ(GlobalHotkeyBinding::carbonModifiersFrom(Flag::shift), 0x200u);
    EXPECT_EQ(GlobalHotkeyBinding::carbonModifiersFrom(Flag::option), 0x800u);
    EXPECT_EQ(GlobalHotkeyBinding::carbonModifiersFrom(Flag::control), 0x1000u);
    EXPECT_EQ(GlobalHotkeyBinding::carbonModifiersFrom(Flag::capsLock | Flag::function | Flag::numericPad), 0u);
    EXPECT_EQ(GlobalHotkeyBinding::carbonModifiersFrom(Flag::shortcutMask | Flag::capsLock), 0x1B00u);
    EXPECT_EQ((GlobalHotkeyBinding{0, 0x1B00}.menuKeyEquivalentModifierMask()), Flag::shortcutMask);
    EXPECT_EQ((GlobalHotkeyBinding{0, 0x900}.menuKeyEquivalentModifierMask()), Flag::command | Flag::option);
}

TEST(GlobalHotkeyBinding, BindingFromAKeyPress)
{
    using Type = KeyboardEvent::Type;
    struct Case {
        const char* name;
        KeyboardEvent event;
        std::optional<GlobalHotkeyBinding> expected;
    };
    const Case cases[] = {
        {"command C", {Type::keyDown, 8, Flag::command, 1}, GlobalHotkeyBinding{8, 0x100}},
        {"caps lock changes nothing",
         {Type::keyDown, 8, Flag::command | Flag::capsLock, 1},
         GlobalHotkeyBinding{8, 0x100}},
        {"option shift A", {Type::keyDown, 0, Flag::option | Flag::shift, 1}, GlobalHotkeyBinding{0, 0xA00}},
        {"control option 1", {Type::keyDown, 18, Flag::control | Flag::option, 1}, GlobalHotkeyBinding{18, 0x1800}},
        {"F1 with control", {Type::keyDown, 122, Flag::control, 1}, GlobalHotkeyBinding{122, 0x1000}},
        {"shift only", {Type::keyDown, 0, Flag::shift, 1}, std::nullopt},
        {"no modifier", {Type::keyDown, 0, 0, 1}, std::nullopt},
        {"command on the command key", {Type::keyDown, 55, Flag::command, 1}, std::nullopt},
        {"right control key", {Type::keyDown, 62, Flag::control, 1}, std::nullopt},
        {"function key itself", {Type::keyDown, 63, Flag::control, 1}, std::nullopt},
        {"key up", {Type::keyUp, 8, Flag::command, 1}, std::nullopt},
        {"modifier change", {Type::flagsChanged, 56, Flag::command | Flag::shift, 1}, std::nullopt},
        {"key without a code", {Type::keyDown, Platform::KeyCodes::unknown, Flag::command, 1}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlobalHotkeyBinding::fromEvent(c.event), c.expected) << c.name;
}

TEST(KeySymbols, ThinSpacesGoBetweenSymbolsOnly)
{
    const QString thin = QString(QChar(0x2009));
    struct Case {
        QString input;
        QString expected;
    };
    const Case cases[] = {
        {.input = u"⌘⇧V"_qs, .expected = u"⌘"_qs + thin + u"⇧"_qs + thin + "V"},
        {.input = u"⌃⌥1"_qs, .expected = u"⌃"_qs + thin + u"⌥"_qs + thin + "1"},
        {.input = u"⌘↩\uFE0E"_qs, .expected = u"⌘"_qs + thin + u"↩\uFE0E"_qs},
        {.input = u"⌘Key122"_qs, .expected = u"⌘"_qs + thin + "Key122"},
        {.input = "Key122", .expected = "Key122"},
        {.input = "Space", .expected = "Space"},
        {.input = "F-1 (A/B) + C", .expected = "F-1 (A/B) + C"},
        {.input = u"A–B"_qs, .expected = u"A–B"_qs},
        {.input = u"⌘-"_qs, .expected = u"⌘"_qs + thin + "-"},
        {.input = u"Aß"_qs, .expected = u"Aß"_qs},
        {.input = "Ctrl+,", .expected = "Ctrl+,"},
        {.input = u"Mayús+Intro"_qs, .expected = u"Mayús+Intro"_qs},
        {.input = u"Ctrl+空格"_qs, .expected = u"Ctrl+空格"_qs},
        {.input = u"⌘ ⇧"_qs, .expected = u"⌘ ⇧"_qs},
        {.input = "", .expected = ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeySymbols::spaced(c.input), c.expected) << c.input.toStdString();
}
