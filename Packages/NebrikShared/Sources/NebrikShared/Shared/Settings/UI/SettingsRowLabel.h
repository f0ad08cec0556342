#pragma once
// The label of a settings row: the title, an optional description under it and
// an optional hint of a fixed key after it.
#include "NebrikShared/Shared/Settings/UI/FixedShortcutHint.h"

#include <QString>
#include <QWidget>
#include <optional>

namespace NebrikShared {

class SettingsLabel;

class SettingsRowLabel : public QWidget {
    Q_OBJECT
public:
    SettingsRowLabel(const QString& title, const std::optional<QString>& description = std::nullopt,
                     const std::optional<FixedShortcut>& shortcut = std::nullopt, QWidget* parent = nullptr);

    SettingsLabel* titleLabel() const { return m_title; }
    SettingsLabel* descriptionLabel() const { return m_description; }
    FixedShortcutHint* hint() const { return m_hint; }

private:
    SettingsLabel* m_title = nullptr;
    SettingsLabel* m_description = nullptr;
    FixedShortcutHint* m_hint = nullptr;
};

}  // namespace NebrikShared
