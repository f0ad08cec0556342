#pragma once
// The control with which the user sets a shortcut on a settings page: a pill
// that shows the shortcut, starts recording when clicked, shows the modifiers
// while they are held and takes the next key press with Command (Super), Option
// (Alt) or Control as the new shortcut; Escape cancels. A small trailing button
// clears the shortcut or resets it to its default.
//
// The recorders of one page share a HotkeyRecorderGroup: at most one of them
// records at a time, and starting one ends the other.
#include "NebrikShared/Shared/Hotkeys/GlobalHotkeyBinding.h"
#include "NebrikShared/Shared/Hotkeys/HotkeyRecorderGroup.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;

namespace Platform {
class Scheduler;
}  // namespace Platform

namespace NebrikShared {

class SettingsHoverButton;

class HotkeyPillRecorder : public QWidget {
    Q_OBJECT
public:
    enum class TrailingControl { none, clear, reset };
    enum class TextRole { accent, primary, secondary };

    // The pill's hover fades run on `scheduler`'s clock.
    HotkeyPillRecorder(std::optional<GlobalHotkeyBinding> binding, QString id, HotkeyRecorderGroup* activeRecorder,
                       Platform::Scheduler& scheduler, std::optional<GlobalHotkeyBinding> defaultBinding = std::nullopt,
                       QWidget* parent = nullptr);
    ~HotkeyPillRecorder() override;

    const std::optional<GlobalHotkeyBinding>& binding() const { return m_binding; }
    void setBinding(const std::optional<GlobalHotkeyBinding>& binding);
    const QString& id() const { return m_id; }
    const std::optional<GlobalHotkeyBinding>& defaultBinding() const { return m_defaultBinding; }

    bool isRecording() const;
    const std::optional<QString>& preview() const { return m_preview; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

    // What the pill shows, in which colour, and which trailing button it offers.
    QString pillText() const;
    TextRole pillTextRole() const;
    TrailingControl trailingControl() const;

    // The same as a click on the pill and on the trailing button.
    void clickPill();
    void clickTrailingControl();

Q_SIGNALS:
    // The user recorded, cleared or reset the shortcut.
    void bindingChanged(const std::optional<GlobalHotkeyBinding>& binding);

protected:
    void changeEvent(QEvent* event) override;

private:
    class CaptureMonitor;
    class Pill;
    friend class CaptureMonitor;

    void setRecording(bool recording);
    void setPreview(std::optional<QString> preview);
    void setErrorMessage(std::optional<QString> message);
    void commitBinding(const GlobalHotkeyBinding& binding);
    void activeRecorderChanged();
    void refresh();

    std::optional<GlobalHotkeyBinding> m_binding;
    QString m_id;
    HotkeyRecorderGroup* m_group;
    std::optional<GlobalHotkeyBinding> m_defaultBinding;
    std::optional<QString> m_preview;
    std::optional<QString> m_errorMessage;

    Pill* m_pill = nullptr;
    SettingsHoverButton* m_trailing = nullptr;
    QLabel* m_error = nullptr;
    std::unique_ptr<CaptureMonitor> m_capture;
};

}  // namespace NebrikShared
