#pragma once
#include "NebrikShared/Capture/Settings/CaptureSettingsPageModels.h"
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"

#include <QStringList>
#include <QToolButton>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

// A menu of the recognition languages, one check each; stores the choice.
// Below them, disabled, the languages without a model with the package that
// installs each: the interface's and the desktop's in the menu itself, the
// others in a submenu.
class OCRLanguagePicker : public QToolButton {
    Q_OBJECT
public:
    OCRLanguagePicker(const QStringList& supported, const OCRLanguagePreference::InstallHints& hints,
                      Platform::UserDefaults& defaults, QWidget* parent = nullptr);
    const OCRLanguageSelection& selection() const { return m_selection; }
    void toggle(const QString& code, bool on);

private:
    void refresh();
    OCRLanguageSelection m_selection;
    Platform::UserDefaults& m_defaults;
};

}  // namespace NebrikShared
