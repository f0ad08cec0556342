#pragma once
#include "NebrikShared/Capture/Settings/CaptureSettingsPreferences.h"
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace Platform {
class Scheduler;
class UserDefaults;
}  // namespace Platform

namespace NebrikShared {

class PresentationController;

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
    // The pages' own stored preferences, typed, over `defaults`.
    CaptureSettingsPreferences preferences() const { return CaptureSettingsPreferences(*defaults); }
};

}  // namespace NebrikShared
