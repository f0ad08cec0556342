#pragma once
// Every shared setting of the family's products in one value record, copied by
// value everywhere. SettingsStore keeps it in the user defaults, one key per
// field named after the field; LiveAppSettings publishes the current copy.
//
// A record built field by field starts with the defaults below, except that the
// two panel hot keys start unset and launchAtLogin starts false;
// AppSettings::defaultSettings() is the one record with every default. The
// bounds of its fields and what follows from them are SettingsRules'.
#include "NebrikCore/Models/CaptureConfig.h"
#include "NebrikCore/Models/FilterCategory.h"
#include "NebrikShared/Capture/CaptureCard/CaptureCardCorner.h"
#include "NebrikShared/Capture/Recording/AudioRecordingQuality.h"
#include "NebrikShared/Capture/Recording/RecordingCameraBackground.h"
#include "NebrikShared/Capture/Recording/RecordingCameraQuality.h"
#include "NebrikShared/Capture/Recording/RecordingCameraShape.h"
#include "NebrikShared/Shared/Hotkeys/DoubleTapModifier.h"
#include "NebrikShared/Shared/Hotkeys/GlobalHotkeyBinding.h"
#include "NebrikShared/Shared/Localization/AppLanguage.h"
#include "NebrikShared/Shared/Settings/AppearanceMode.h"
#include "NebrikShared/Shared/Settings/BlockedAppEntry.h"
#include "NebrikShared/Shared/Settings/OpenWindowPosition.h"
#include "NebrikShared/Shared/Settings/PanelDisplayMode.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/UI/AccentColor.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>
#include <utility>

namespace NebrikShared {

struct AppSettings {
    // General.
    bool launchAtLogin = false;
    bool showPanelAtStartup = true;
    bool playSoundOnCopy = false;
    // The clipboard panel.
    PanelDisplayMode panelDisplayMode = PanelDisplayMode::window;
    double barHeight = 340;  // points, 240 to 560
    OpenWindowPosition openWindowPosition = OpenWindowPosition::activeScreenCenter;
    std::optional<double> windowOriginX;
    std::optional<double> windowOriginY;
    bool returnToTopAfterPaste = true;
    // Clip history and capture.
    qint64 historyLimit = 0;   // 100, 500 or 2000; anything else is unlimited
    qint64 retentionDays = 0;  // 7, 30 or 90; anything else is forever
    bool ocrEnabled = true;
    bool paused = false;
    std::optional<double> pausedUntil;
    // Appearance and language.
    AppearanceMode appearanceMode = AppearanceMode::system;
    AccentColor accentColor = AccentColor::graphite;
    AppLanguage appLanguage = AppLanguage::system;
    double windowWidth = 960;   // points, 200 to 1280
    double windowHeight = 640;  // points, 300 to 900
    double listWidth = 340;
    // Hot keys and screenshots.
    std::optional<GlobalHotkeyBinding> openPanelHotkey;
    std::optional<GlobalHotkeyBinding> pinFirstItemHotkey;
    std::optional<GlobalHotkeyBinding> screenshotHotkey = GlobalHotkeyBinding::defaultScreenshot;
    std::optional<GlobalHotkeyBinding> captureTextHotkey;
    std::optional<GlobalHotkeyBinding> scrollCaptureHotkey;
    std::optional<GlobalHotkeyBinding> delayedScreenshotHotkey;
    qint64 screenshotDelaySeconds = 5;
    bool captureCardEnabled = true;
    CaptureCardCorner captureCardCorner = CaptureCardCorner::bottomRight;
    qint64 captureCardDismissSeconds = 10;
    qint64 captureLibraryLimit = 0;
    bool captureHandledBySiblingApp = false;
    bool screenshotElementSnap = true;
    bool scrollCaptureAutoScroll = false;
    // Screen recording.
    std::optional<GlobalHotkeyBinding> recordingHotkey = GlobalHotkeyBinding::defaultRecording;
    qint64 recordingFPS = 30;
    qint64 recordingGIFFPS = 10;
    qint64 recordingScale = 2;
    bool recordingShowsCursor = true;
    qint64 recordingCountdown = 3;  // seconds
    bool recordingCaptureSystemAudio = false;
    bool recordingCaptureMic = false;
    // Camera bubble.
    bool recordingCameraEnabled = false;
    std::optional<QString> recordingCameraDeviceID;
    qint64 recordingCameraSize = 0;  // 0 or at least 72 after loading
    RecordingCameraShape recordingCameraShape = RecordingCameraShape::circle;
    bool recordingCameraMirrored = false;
    RecordingCameraBackground recordingCameraBackground = RecordingCameraBackground::none;
    RecordingCameraQuality recordingCameraQuality = RecordingCameraQuality::hd720;
    std::optional<GlobalHotkeyBinding> recordingPauseHotkey;
    // Audio recording.
    std::optional<GlobalHotkeyBinding> audioRecordingHotkey;
    std::optional<GlobalHotkeyBinding> audioRecordingPauseHotkey;
    std::optional<QString> audioRecordingInputDeviceID;
    qint64 audioRecordingMaxMinutes = 0;
    AudioRecordingQuality audioRecordingQuality = AudioRecordingQuality::standard;
    bool audioRecordingCapturesSystemAudio = false;
    // Held to draw on a recording. Super, as the presentation's: Ctrl+click
    // and Ctrl+S belong to the recorded program.
    DoubleTapModifier annotationDrawModifier = DoubleTapModifier::command;
    // Presentation and translation.
    std::optional<GlobalHotkeyBinding> presentationHotkey;
    std::optional<GlobalHotkeyBinding> presentationAnnotateHotkey;
    std::optional<GlobalHotkeyBinding> translateRegionHotkey = GlobalHotkeyBinding::defaultTranslateRegion;
    bool autoTranslateClipboard = false;
    bool autoTranslateAllowsCloud = false;
    // Super: programs leave it to the desktop, so holding it to draw takes no
    // program's shortcut (Ctrl+S would make a snapshot, Alt opens menus).
    DoubleTapModifier presentationDrawModifier = DoubleTapModifier::command;
    // Double taps.
    DoubleTapModifier doubleTapModifier = DoubleTapModifier::off;
    DoubleTapModifier pinFirstItemDoubleTapModifier = DoubleTapModifier::off;
    // Text expansion.
    bool textSnippetExpansionEnabled = true;
    QString textExpansionPrefix = QStringLiteral(";");
    bool textExpansionCaseSensitive = false;
    qint64 textExpansionDirectTextLimit = 512;
    // Capture lists and categories.
    QList<BlockedAppEntry> blockedApps;
    NebrikCore::CaptureConfig::Mode captureMode = NebrikCore::CaptureConfig::Mode::blacklist;
    QList<NebrikCore::FilterCategory> categories = NebrikCore::FilterCategory::builtinDefaults();
    // Panel and sync.
    bool previewVisible = true;
    bool resetSearchOnPanelHide = true;
    bool syncEnabled = false;
    qint64 syncImageAssetLimitMB = 20;
    qint64 syncAssetPrefetchMB = 10;
    qint64 syncFileContentMB = 0;

    // Field by field; a field holding NaN makes two records unequal.
    friend bool operator==(const AppSettings&, const AppSettings&) = default;

    // The defaults record, built once: every field as above, the two panel hot
    // keys Command+Shift+V and Command+Shift+P, launchAtLogin as the running target says.
    static const AppSettings& defaultSettings();
    // The same for another build target (tests, other products of the family).
    static AppSettings defaultSettings(const BuildTarget& target);
};

}  // namespace NebrikShared

Q_DECLARE_METATYPE(NebrikShared::AppSettings)
