#pragma once
// A row showing where a shortcut stands and a button that opens the shortcuts
// page at it. It never changes a shortcut itself.
#include "NebrikShared/Shared/Settings/SettingsNavigation.h"
#include "NebrikShared/Shared/Settings/UI/KeyCapsule.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPushButton.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"

#include <QPointer>
#include <optional>

namespace NebrikShared {

class SettingsNavigator;

class ShortcutJumpRow : public SettingsRow {
    Q_OBJECT
public:
    struct Key {
        // The shortcut's display text when set, else the caller's wording for
        // an unassigned shortcut (shown plainly, without a cap).
        QString currentKey;
        bool isSet = false;
        // A second way to trigger the action, shown as a chip.
        std::optional<QString> secondaryKey;
    };

    ShortcutJumpRow(const QString& title, const std::optional<QString>& description, const Key& key,
                    const SettingsTarget& target, SettingsNavigator* navigator, QWidget* parent = nullptr);

    const SettingsTarget& target() const { return m_target; }
    SettingsPushButton* changeButton() const { return m_change; }
    KeyCapsule* keyCapsule() const { return m_capsule; }
    QWidget* unsetText() const { return m_unset; }
    QWidget* secondaryChip() const { return m_chip; }

private:
    static QWidget* makeControl(const Key& key);

    SettingsTarget m_target;
    QPointer<SettingsNavigator> m_navigator;
    SettingsPushButton* m_change = nullptr;
    KeyCapsule* m_capsule = nullptr;
    QWidget* m_unset = nullptr;
    QWidget* m_chip = nullptr;
};

}  // namespace NebrikShared
