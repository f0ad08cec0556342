#pragma once
// The places of the settings window: its sections (one page each), the sub-tabs
// of the clipboard and translation sections, the anchored groups a page can
// scroll to and flash, and the two addresses built from them: a deep-link
// target (where a search result, a jump row or the about command leads) and the
// coarser location the back/forward history keeps. Plain values; the raw values
// are identifiers inside the running program and are never stored.
#include "NebrikShared/RawEnum.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikShared {

enum class SettingsSection : std::uint8_t {
    general,
    clipboard,
    screenshot,
    recording,
    audio,
    presentation,
    pin,
    translation,
    shortcuts,
    about,
    privacy,
};
RawTexts<u"general", u"clipboard", u"screenshot", u"recording", u"audio", u"presentation", u"pin", u"translation",
         u"shortcuts", u"about", u"privacy">
    rawValues(SettingsSection);

// "tab." followed by the raw value.
QString titleKey(SettingsSection section);
// The symbol drawn beside the section's title (SymbolImage names).
QString symbol(SettingsSection section);
// Degrees the symbol is turned by: the pin shows tilted.
double symbolRotation(SettingsSection section);
// Every section but privacy, in declared order.
const QList<SettingsSection>& mainSettingsSections();

enum class ClipboardSubTab : std::uint8_t { panel, history, categories, favorites, sync };
RawTexts<u"panel", u"history", u"categories", u"favorites", u"sync"> rawValues(ClipboardSubTab);
QString titleKey(ClipboardSubTab tab);

enum class TranslationSubTab : std::uint8_t { settings, history };
RawTexts<u"settings", u"history"> rawValues(TranslationSubTab);
QString titleKey(TranslationSubTab tab);

// A group of a page that can be scrolled to and flashed. An anchor does not know
// its section: a target always names both.
enum class SettingsAnchor : std::uint8_t {
    generalBehavior,
    generalAppearance,
    panelWindow,
    panelBehavior,
    historyRetention,
    historySync,
    historySyncAssets,
    historyBackup,
    historyExcluded,
    historyCleanup,
    captureScreenshot,
    capturePin,
    captureRecording,
    captureCamera,
    captureAudio,
    captureOCR,
    translationShortcuts,
    translationEngines,
    translationLanguages,
    translationBehavior,
    translationHistory,
    presentationShortcuts,
    presentationGeneral,
    presentationEffects,
    presentationInk,
    captureDelay,
    captureSaveFolder,
    captureCard,
    shortcutsGlobal,
    shortcutsInPanel,
    aboutUpdates,
    aboutPermissions,
    aboutLinks,
};
RawTexts<u"generalBehavior", u"generalAppearance", u"panelWindow", u"panelBehavior", u"historyRetention",
         u"historySync", u"historySyncAssets", u"historyBackup", u"historyExcluded", u"historyCleanup",
         u"captureScreenshot", u"capturePin", u"captureRecording", u"captureCamera", u"captureAudio", u"captureOCR",
         u"translationShortcuts", u"translationEngines", u"translationLanguages", u"translationBehavior",
         u"translationHistory", u"presentationShortcuts", u"presentationGeneral", u"presentationEffects",
         u"presentationInk", u"captureDelay", u"captureSaveFolder", u"captureCard", u"shortcutsGlobal",
         u"shortcutsInPanel", u"aboutUpdates", u"aboutPermissions", u"aboutLinks">
    rawValues(SettingsAnchor);

// A deep link into the settings window. An absent sub-tab leaves that sub-tab as
// it is (except that a translation target without one selects `settings`); an
// absent anchor or shortcut clears a pending one.
struct SettingsTarget {
    SettingsSection section = SettingsSection::general;
    std::optional<ClipboardSubTab> clipboardSubTab;
    std::optional<TranslationSubTab> translationSubTab;
    std::optional<SettingsAnchor> anchor;
    std::optional<QString> shortcutID;

    SettingsTarget() = default;
    explicit SettingsTarget(SettingsSection section, std::optional<ClipboardSubTab> subTab = std::nullopt,
                            std::optional<TranslationSubTab> translationSubTab = std::nullopt,
                            std::optional<SettingsAnchor> anchor = std::nullopt,
                            std::optional<QString> shortcutID = std::nullopt)
        : section(section)
        , clipboardSubTab(subTab)
        , translationSubTab(translationSubTab)
        , anchor(anchor)
        , shortcutID(std::move(shortcutID))
    {}

    friend bool operator==(const SettingsTarget&, const SettingsTarget&) = default;
};

// Where the history has been: the section and both sub-tab selections.
struct NavLocation {
    SettingsSection section = SettingsSection::general;
    ClipboardSubTab clipboard = ClipboardSubTab::panel;
    TranslationSubTab translation = TranslationSubTab::settings;

    friend bool operator==(const NavLocation&, const NavLocation&) = default;
};

}  // namespace NebrikShared

Q_DECLARE_METATYPE(NebrikShared::SettingsTarget)
