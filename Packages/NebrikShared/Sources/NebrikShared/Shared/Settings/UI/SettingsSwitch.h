#pragma once
// Writes through its binding the moment it is switched, and shows the bound
// value whenever it changes.
#include "NebrikShared/Shared/Settings/SettingsBinding.h"

#include <QAbstractButton>
#include <memory>

namespace Platform {
class Scheduler;
}  // namespace Platform

namespace NebrikShared {

class SettingsFade;

class SettingsSwitch : public QAbstractButton {
    Q_OBJECT
public:
    // The knob slides on `scheduler`'s clock.
    SettingsSwitch(Platform::Scheduler& scheduler, SettingsBinding<bool> isOn, QWidget* parent = nullptr);
    ~SettingsSwitch() override;

    bool isOn() const { return m_binding.value(); }
    // The knob's travel as drawn now, 0 (off) to 1 (on).
    double knobPosition() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;
    bool hitButton(const QPoint& pos) const override;

private:
    void follow();

    SettingsBinding<bool> m_binding;
    std::unique_ptr<SettingsFade> m_knob;
};

}  // namespace NebrikShared
