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
#include "NebrikShared/Shared/Settings/UI/SettingsPermissionExplainerRow.h"

#include <QDialog>
#include <QList>

class QVBoxLayout;

namespace NebrikShared {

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
