#pragma once
// One permission: icon, title (with an "optional" capsule), usage, status
// badge and its button; below, the fold-out of features and notes.
#include "NebrikShared/Shared/System/SystemPermissions.h"

#include <QWidget>
#include <functional>

class QAbstractButton;
class QVBoxLayout;

namespace NebrikShared {

class SettingsPushButton;
class SettingsStatusMark;

class SettingsPermissionExplainerRow : public QWidget {
    Q_OBJECT
public:
    SettingsPermissionExplainerRow(const SystemPermissions::Row& row, std::function<void()> onOpenSettings,
                                   QWidget* parent = nullptr);
    void setRow(const SystemPermissions::Row& row);
    const SystemPermissions::Row& row() const { return m_row; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    SettingsStatusMark* badge() const { return m_badge; }
    SettingsPushButton* button() const { return m_button; }
    QAbstractButton* disclosure() const { return m_disclosure; }
    QWidget* featureList() const { return m_features; }

private:
    void rebuildFeatures();
    SystemPermissions::Row m_row;
    bool m_expanded = false;
    class Icon;
    Icon* m_icon = nullptr;
    SettingsStatusMark* m_badge = nullptr;
    SettingsPushButton* m_button = nullptr;
    QAbstractButton* m_disclosure = nullptr;
    QWidget* m_features = nullptr;
    QVBoxLayout* m_featureLines = nullptr;
};

}  // namespace NebrikShared
