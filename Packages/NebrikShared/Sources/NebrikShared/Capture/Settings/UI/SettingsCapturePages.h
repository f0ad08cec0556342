#pragma once
// The settings window's screenshot, recording, audio and pin pages. Each edits
// the live settings record through its binding; a few controls write their own
// user-defaults keys. Which rows appear follows the build target read when the
// page is built.
#include "NebrikShared/Shared/Settings/AppSettings.h"
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPageScroll.h"
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"

#include <QStringList>
#include <functional>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

class PresentationController;
class SettingsNavigator;

// What the pages reach outside the settings record; the real system unless a
// test gives others.
struct CaptureSettingsServices {
    Platform::Scheduler* scheduler = nullptr;
    Platform::UserDefaults* defaults = nullptr;
    std::function<bool()> screenRecordingGranted;
    std::function<QList<std::pair<QString, QString>>()> cameras;
    std::function<QList<std::pair<QString, QString>>()> microphones;
    // Answers on the main thread whether a camera exists and opens.
    std::function<void(std::function<void(bool)>)> prepareCamera;
    std::function<QStringList()> recognitionLanguages;
    // The languages without a model and their packages (none when unset).
    std::function<OCRLanguagePreference::InstallHints()> recognitionInstallHints;
    // The spotlight's size changed: a running presentation follows.
    std::function<void()> presentationSettingsChanged;
    // The desktop's (CaptureSettingsSystem.cpp), with the presentation mode
    // that follows the spotlight's size (none: nothing follows).
    static CaptureSettingsServices system(PresentationController* presentation);
};

class SettingsScreenshotPage : public SettingsPageScroll {
    Q_OBJECT
public:
    SettingsScreenshotPage(SettingsBinding<AppSettings> settings, SettingsNavigator* navigator,
                           const CaptureSettingsServices& services, QWidget* parent = nullptr);
};

class SettingsRecordingPage : public SettingsPageScroll {
    Q_OBJECT
public:
    SettingsRecordingPage(SettingsBinding<AppSettings> settings, SettingsNavigator* navigator,
                          const CaptureSettingsServices& services, QWidget* parent = nullptr);
};

class SettingsAudioPage : public SettingsPageScroll {
    Q_OBJECT
public:
    SettingsAudioPage(SettingsBinding<AppSettings> settings, SettingsNavigator* navigator,
                      const CaptureSettingsServices& services, QWidget* parent = nullptr);
};

class SettingsPinPage : public SettingsPageScroll {
    Q_OBJECT
public:
    SettingsPinPage(SettingsBinding<AppSettings> settings, SettingsNavigator* navigator,
                    const CaptureSettingsServices& services, QWidget* parent = nullptr);
};

}  // namespace NebrikShared
