#pragma once
// The heading above the card of a settings group.

#include <QWidget>

namespace NebrikShared {

class SettingsLabel;

class SettingsSectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSectionHeader(const QString& title, QWidget* parent = nullptr);
    SettingsLabel* label() const { return m_label; }

private:
    SettingsLabel* m_label;
};

}  // namespace NebrikShared
