#pragma once
// A row of a settings card: a label (title, optional description, optional hint
// of a fixed key) with its control at the trailing edge. Rows show the texts
// they are given, already localised.
#include "NebrikShared/Shared/Settings/UI/SettingsRowLabel.h"

#include <QString>
#include <QWidget>
#include <optional>

namespace NebrikShared {

struct SettingsRowOptions {
    std::optional<QString> description;
    bool indented = false;
    std::optional<FixedShortcut> shortcut;
};

class SettingsRow : public QWidget {
    Q_OBJECT
public:
    // Takes the control; it sits at the trailing edge at its own size.
    SettingsRow(const QString& title, const SettingsRowOptions& options, QWidget* control, QWidget* parent = nullptr);
    SettingsRow(const QString& title, QWidget* control, QWidget* parent = nullptr)
        : SettingsRow(title, SettingsRowOptions{}, control, parent)
    {}

    SettingsRowLabel* label() const { return m_label; }
    QWidget* control() const { return m_control; }

private:
    SettingsRowLabel* m_label;
    QWidget* m_control;
};

}  // namespace NebrikShared
