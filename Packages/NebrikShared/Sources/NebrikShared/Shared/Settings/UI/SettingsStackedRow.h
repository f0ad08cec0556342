#pragma once
// A row of a settings card with its label above a full-width control.
#include "NebrikShared/Shared/Settings/UI/SettingsRowLabel.h"

#include <QString>
#include <QWidget>
#include <optional>

namespace NebrikShared {

class SettingsStackedRow : public QWidget {
    Q_OBJECT
public:
    SettingsStackedRow(const QString& title, const std::optional<QString>& description,
                       const std::optional<FixedShortcut>& shortcut, QWidget* control, QWidget* parent = nullptr);

    SettingsRowLabel* label() const { return m_label; }
    QWidget* control() const { return m_control; }

private:
    SettingsRowLabel* m_label;
    QWidget* m_control;
};

}  // namespace NebrikShared
