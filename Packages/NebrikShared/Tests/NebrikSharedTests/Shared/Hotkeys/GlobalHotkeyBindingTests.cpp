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
        {GlobalHotkeyBinding::defaultOpenPanel.keyCode, GlobalHotkeyBinding::defaultOpenPanel.carbonModifiers,
         "Shift+Super+V", "Umschalt+Super+V"},
        {GlobalHotkeyBinding::defaultPinFirstItem.keyCode, GlobalHotkeyBinding::defaultPinFirstItem.carbonModifiers,
         "Shift+Super+P", "Umschalt+Super+P"},
        {GlobalHotkeyBinding::defaultScreenshot.keyCode, GlobalHotkeyBinding::defaultScreenshot.carbonModifiers,
         "Shift+Super+2", "Umschalt+Super+2"},
        {GlobalHotkeyBinding::defaultRecording.keyCode, GlobalHotkeyBinding::defaultRecording.carbonModifiers,
         "Ctrl+Shift+2", "Strg+Umschalt+2"},
        {GlobalHotkeyBinding::defaultTranslateRegion.keyCode,
         GlobalHotkeyBinding::defaultTranslateRegion.carbonModifiers, "Alt+Shift+2", "Alt+Umschalt+2"},
        // Recorded ones: all four modifiers, named keys, a key outside the table.
        {0, 0x1B00, "Ctrl+Alt+Shift+Super+A", "Strg+Alt+Umschalt+Super+A"},
        {18, 0x1800, "Ctrl+Alt+1", "Strg+Alt+1"},
        {35, 0x100, "Super+P", "Super+P"},
        {122, 0x100, "Super+Key122", "Super+Key122"},
        {76, 0x1000, "Ctrl+Enter", "Strg+Enter"},
        {36, 0, "Return", "Eingabe"},
        {48, 0x800, "Alt+Tab", "Alt+Tab"},
        {49, 0x1000, "Ctrl+Space", "Strg+Leertaste"},
        {53, 0x100, "Super+Esc", "Super+Esc"},
        // Bits outside the four modifiers show nothing.
        {12, 0x100 | 0x400, "Super+Q", "Super+Q"},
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
        {Qt::CTRL | Qt::Key_Comma, "Ctrl+,", "Strg+,"},
        {Qt::SHIFT | Qt::Key_T, "Shift+T", "Umschalt+T"},
        {Qt::SHIFT | Qt::CTRL | Qt::Key_V, "Ctrl+Shift+V", "Strg+Umschalt+V"},
        {Qt::ALT | Qt::CTRL | Qt::Key_P, "Ctrl+Alt+P", "Strg+Alt+P"},
        {Qt::META | Qt::Key_F5, "Super+F5", "Super+F5"},
        {QKeyCombination(Qt::Key_Escape), "Esc", "Esc"},
        {Qt::CTRL | Qt::Key_Delete, "Ctrl+Del", "Strg+Entf"},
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
        {0, "A", "a"},
        {1, "S", "s"},
        {6, "Z", "z"},
        {11, "B", "b"},
        {16, "Y", "y"},
        {22, "6", "6"},
        {23, "5", "5"},
        {25, "9", "9"},
        {26, "7", "7"},
        {28, "8", "8"},
        {29, "0", "0"},
        {31, "O", "o"},
        {45, "N", "n"},
        {46, "M", "m"},
        {36, "Return", "\r"},
        {76, "Enter", "\r"},
        {48, "Tab", "\t"},
        {49, "Space", " "},
        {53, "Esc", "\x1B"},
        // Codes outside the table: punctuation, Delete, function keys, arrows, keypad.
        {10, "Key10", ""},
        {24, "Key24", ""},
        {51, "Key51", ""},
        {122, "Key122", ""},
        {126, "Key126", ""},
        {82, "Key82", ""},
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
    const Case cases[] = {{0, false},     {0x200, false}, {0x100, true},  {0x800, true},
                          {0x1000, true}, {0xA00, true},  {0x400, false}, {0x1B00, true}};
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
        {u"⌘⇧V"_qs, u"⌘"_qs + thin + u"⇧"_qs + thin + "V"},
        {u"⌃⌥1"_qs, u"⌃"_qs + thin + u"⌥"_qs + thin + "1"},
        {u"⌘↩\uFE0E"_qs, u"⌘"_qs + thin + u"↩\uFE0E"_qs},
        {u"⌘Key122"_qs, u"⌘"_qs + thin + "Key122"},
        {"Key122", "Key122"},
        {"Space", "Space"},
        {"F-1 (A/B) + C", "F-1 (A/B) + C"},
        {u"A–B"_qs, u"A–B"_qs},
        {u"⌘-"_qs, u"⌘"_qs + thin + "-"},
        {u"Aß"_qs, u"Aß"_qs},
        {"Ctrl+,", "Ctrl+,"},
        {u"Mayús+Intro"_qs, u"Mayús+Intro"_qs},
        {u"Ctrl+空格"_qs, u"Ctrl+空格"_qs},
        {u"⌘ ⇧"_qs, u"⌘ ⇧"_qs},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeySymbols::spaced(c.input), c.expected) << c.input.toStdString();
}
