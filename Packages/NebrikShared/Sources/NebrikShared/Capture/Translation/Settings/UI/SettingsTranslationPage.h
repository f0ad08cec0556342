#pragma once
// The translation section of the settings window: the Settings and History
// tabs above the chosen tab's content. The tab is the navigator's; each tab
// is built afresh whenever it is chosen (so the settings tab reads the
// preferences anew and the history tab reloads). Main thread only.
#include "NebrikShared/Capture/Translation/Settings/TranslationHistoryModel.h"
#include "NebrikShared/Capture/Translation/Settings/TranslationSettingsServices.h"
#include "NebrikShared/Shared/Settings/AppSettings.h"
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QVBoxLayout;

namespace NebrikShared {

class SettingsNavigator;
class SettingsSegmentedTabsBase;
class SettingsTranslationSubPage;
class TranslationHistoryView;

class SettingsTranslationPage final : public QWidget {
    Q_OBJECT
public:
    SettingsTranslationPage(SettingsBinding<AppSettings> settings, TranslationSettingsServices services,
                            TranslationHistoryServices history, SettingsNavigator* navigator,
                            Platform::Scheduler& scheduler, const BuildTarget& target = BuildTarget::current(),
                            QWidget* parent = nullptr);
    ~SettingsTranslationPage() override;

    SettingsSegmentedTabsBase* tabs() const { return m_tabs; }
    // The tab shown now; the other is none.
    SettingsTranslationSubPage* settingsTab() const { return m_settingsTab; }
    TranslationHistoryView* historyTab() const { return m_historyTab; }

private:
    void follow();

    SettingsBinding<AppSettings> m_settings;
    TranslationSettingsServices m_services;
    TranslationHistoryServices m_history;
    // Without a window's navigator the page keeps its own.
    std::unique_ptr<SettingsNavigator> m_ownNavigator;
    QPointer<SettingsNavigator> m_navigator;
    Platform::Scheduler& m_scheduler;
    BuildTarget m_target;
    QVBoxLayout* m_column;
    SettingsSegmentedTabsBase* m_tabs;
    QPointer<SettingsTranslationSubPage> m_settingsTab;
    QPointer<TranslationHistoryView> m_historyTab;
};

}  // namespace NebrikShared
