#pragma once
// The settings tab of the translation section: the region-translation hot key
// (changed on the shortcuts page), the engine list with its add menu in the
// clipboard product, the target and secondary languages with the state of
// their on-device pairs, copied-text translation (clipboard product), and the
// history switch and retention. It owns one engine list model for as long as it
// is shown, and opens the engine editor while the model holds a draft.
// Main thread only.
#include "NebrikShared/Capture/Translation/Settings/TranslationSettingsServices.h"
#include "NebrikShared/Capture/Translation/Settings/UI/TranslationProviderEditor.h"
#include "NebrikShared/Shared/Settings/AppSettings.h"
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPageScroll.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "NebrikShared/Shared/UI/VerticalReorder.h"

#include <QList>
#include <QPointer>

class QToolButton;

namespace NebrikShared {

class LanguagePackRow;
class SettingsGroup;
class SettingsPopUpPickerBase;
class SettingsSwitch;
class TranslationProviderListModel;
class TranslationProviderRow;

class SettingsTranslationSubPage final : public SettingsPageScroll {
    Q_OBJECT
public:
    SettingsTranslationSubPage(SettingsBinding<AppSettings> settings, TranslationSettingsServices services,
                               SettingsNavigator* navigator, Platform::Scheduler& scheduler,
                               const BuildTarget& target = BuildTarget::current(), QWidget* parent = nullptr);
    ~SettingsTranslationSubPage() override;

    TranslationProviderListModel& model() const { return *m_model; }
    QList<SettingsGroup*> groups() const { return m_groups; }
    QList<TranslationProviderRow*> engineRows() const { return m_rows; }
    QToolButton* addMenuButton() const { return m_add; }
    SettingsPopUpPickerBase* targetPicker() const { return m_target; }
    SettingsPopUpPickerBase* secondaryPicker() const { return m_secondary; }
    QList<LanguagePackRow*> packRows() const { return {m_packForward, m_packBackward}; }
    SettingsSwitch* historySwitch() const { return m_historySwitch; }
    SettingsPopUpPickerBase* retentionPicker() const { return m_retention; }
    QWidget* retentionRow() const { return m_retentionRow; }
    SettingsSwitch* autoTranslateSwitch() const { return m_auto; }
    QWidget* allowCloudRow() const { return m_cloudRow; }
    TranslationProviderEditor* editor() const { return m_editor; }
    QString enginesFooter() const;

private:
    QWidget* buildEngineList(Platform::Scheduler& scheduler);
    void rebuildEngineRows();
    void layoutEngineRows();
    void follow();
    void followEditing();

    TranslationProviderListModel* m_model;
    Platform::Scheduler& m_scheduler;
    TranslationSettingsServices m_services;
    SettingsBinding<AppSettings> m_settings;
    BuildTarget m_target_;
    VerticalReorder m_reorder;
    QList<SettingsGroup*> m_groups;
    SettingsGroup* m_engines = nullptr;
    QWidget* m_engineList = nullptr;
    QList<TranslationProviderRow*> m_rows;
    QList<QWidget*> m_rowDividers;
    QStringList m_rowIDs;
    bool m_rebuildPending = false;
    QToolButton* m_add = nullptr;
    SettingsPopUpPickerBase* m_target = nullptr;
    SettingsPopUpPickerBase* m_secondary = nullptr;
    QList<QWidget*> m_packDividers;
    LanguagePackRow* m_packForward = nullptr;
    LanguagePackRow* m_packBackward = nullptr;
    SettingsSwitch* m_auto = nullptr;
    QWidget* m_cloudDivider = nullptr;
    QWidget* m_cloudRow = nullptr;
    SettingsSwitch* m_historySwitch = nullptr;
    SettingsPopUpPickerBase* m_retention = nullptr;
    QWidget* m_retentionDivider = nullptr;
    QWidget* m_retentionRow = nullptr;
    QPointer<TranslationProviderEditor> m_editor;
};

}  // namespace NebrikShared
