#pragma once
// The controls of the capture settings pages that are more than a switch or a
// pop-up: the permission banner, the save folder menu, the recognition
// languages, the device pickers, the colour swatches and the effect boxes.
#include "NebrikShared/Capture/Kit/RecordingEffectColor.h"
#include "NebrikShared/Capture/Settings/CaptureSettingsPageModels.h"
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"

#include <QComboBox>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

class CaptureSaveFolder;

// Shows nothing while the permission is granted; a warning otherwise.
class SettingsPermissionBanner : public QWidget {
    Q_OBJECT
public:
    SettingsPermissionBanner(NebrikSystemPermission permission, Platform::Scheduler& scheduler,
                             std::function<bool()> isGranted, QWidget* parent = nullptr);
    bool granted() const { return m_state.granted(); }
    // The warning itself; the banner keeps its place (empty) while granted,
    // so it still learns when its page comes on screen and goes away.
    bool showsWarning() const { return !m_state.granted(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Polls while the page shows it.
    PermissionBannerState m_state;
    QWidget* m_content = nullptr;
    QMetaObject::Connection m_active;
};

// The folder's name with a menu: choose, reveal, use the default.
class CaptureSaveFolderPicker : public QToolButton {
    Q_OBJECT
public:
    CaptureSaveFolderPicker(const CaptureSaveFolder& target, Platform::UserDefaults& defaults,
                            QWidget* parent = nullptr);
    QString folder() const { return m_folder; }
    void choose();
    void reveal();
    void reset();
    // Stores a chosen folder and shows what is stored afterwards.
    void chooseFolder(const QString& folder);

private:
    void showFolder(const QString& folder);
    const CaptureSaveFolder& m_target;
    Platform::UserDefaults& m_defaults;
    QString m_folder;
    QAction* m_reset = nullptr;
};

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

// The default device, the devices found when the picker last showed, and an
// entry for a stored device that is not connected.
class DevicePicker : public QComboBox {
    Q_OBJECT
public:
    using List = std::function<QList<std::pair<QString, QString>>()>;
    DevicePicker(SettingsBinding<std::optional<QString>> selection, List list, QString defaultTitle,
                 QString unavailableTitle, QWidget* parent = nullptr);
    const QList<DeviceEntry>& entries() const { return m_entries; }
    void reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void follow();
    SettingsBinding<std::optional<QString>> m_selection;
    List m_list;
    QString m_defaultTitle;
    QString m_unavailableTitle;
    QList<std::pair<QString, QString>> m_devices;
    QList<DeviceEntry> m_entries;
    bool m_following = false;
};

// The five highlight colours; a click stores the colour.
class RecordingEffectColorSwatches : public QWidget {
    Q_OBJECT
public:
    RecordingEffectColorSwatches(Platform::UserDefaults& defaults, QWidget* parent = nullptr);
    RecordingEffectColor::Value selection() const { return m_selection; }
    QRect swatchRect(RecordingEffectColor::Value color) const;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Platform::UserDefaults& m_defaults;
    RecordingEffectColor::Value m_selection;
};

}  // namespace NebrikShared
