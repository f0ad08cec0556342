#pragma once
// The permissions sheet: the permissions the product lists, each with its grant
// state, what it is needed for and, folded out, the features that depend on it,
// and a button that asks for it. The list keeps itself current while the sheet
// is shown (SettingsPermissionsSheetModel): every second and whenever the
// application becomes active. Fixed at 560 x 520; a long list scrolls between
// the fixed header and footer. Done (or Return) closes it.
//
// This product lists no permissions, so the About page never offers the sheet;
// the family's other products do.
#include "NebrikShared/Shared/Settings/SettingsPermissionsSheetModel.h"

#include <QDialog>
#include <QList>
#include <functional>

class QAbstractButton;
class QVBoxLayout;

namespace NebrikShared {

class SettingsPushButton;
class SettingsStatusMark;

// One permission: icon, title (with an "optional" capsule), usage, status
// badge and its button; below, the fold-out of features and notes.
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

class SettingsPermissionsSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr int width = 560;
    static constexpr int height = 520;

    explicit SettingsPermissionsSheet(Platform::Scheduler& scheduler, QWidget* parent = nullptr);
    // With the model's snapshot and clock given (tests).
    SettingsPermissionsSheet(std::unique_ptr<SettingsPermissionsSheetModel> model, QWidget* parent = nullptr);
    ~SettingsPermissionsSheet() override;

    SettingsPermissionsSheetModel& model() const { return *m_model; }
    QList<SettingsPermissionExplainerRow*> rows() const { return m_rows; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Return answers Done.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void followModel();
    std::unique_ptr<SettingsPermissionsSheetModel> m_model;
    QVBoxLayout* m_list = nullptr;
    QList<SettingsPermissionExplainerRow*> m_rows;
};

}  // namespace NebrikShared
