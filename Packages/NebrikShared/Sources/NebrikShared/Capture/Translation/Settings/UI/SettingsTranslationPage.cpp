#include "NebrikShared/Capture/Translation/Settings/UI/SettingsTranslationPage.h"

#include "NebrikShared/Capture/Translation/Settings/UI/SettingsTranslationSubPage.h"
#include "NebrikShared/Capture/Translation/Settings/UI/TranslationHistoryView.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSegmentedTabs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace NebrikShared {

SettingsTranslationPage::SettingsTranslationPage(SettingsBinding<AppSettings> settings,
                                                 TranslationSettingsServices services,
                                                 TranslationHistoryServices history, SettingsNavigator* navigator,
                                                 Platform::Scheduler& scheduler, const BuildTarget& target,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_settings(std::move(settings))
    , m_services(std::move(services))
    , m_history(std::move(history))
    , m_scheduler(scheduler)
    , m_target(target)
{
    setObjectName(QStringLiteral("translationSettingsPage"));
    if (!navigator) {
        m_ownNavigator = std::make_unique<SettingsNavigator>(scheduler);
        navigator = m_ownNavigator.get();
    }
    m_navigator = navigator;
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    SettingsNavigator* nav = navigator;
    auto* tabs = new SettingsSegmentedTabs<TranslationSubTab>(
        scheduler,
        SettingsBinding<TranslationSubTab>::over(
            nav, [nav] { return nav->translationSubTab(); },
            [nav](const TranslationSubTab& tab) { nav->setTranslationSubTab(tab); },
            &SettingsNavigator::translationSubTabChanged),
        allCases<TranslationSubTab>(), [](const TranslationSubTab& tab) { return L(titleKey(tab)); });
    tabs->setMaximumWidth(300);
    m_tabs = tabs;
    auto* tabLine = new QHBoxLayout;
    tabLine->setContentsMargins(0, 16, 0, 6);
    tabLine->addStretch(1);
    tabLine->addWidget(tabs);
    tabLine->addStretch(1);
    m_column->addLayout(tabLine);
    connect(nav, &SettingsNavigator::translationSubTabChanged, this, &SettingsTranslationPage::follow);
    follow();
}

SettingsTranslationPage::~SettingsTranslationPage() = default;

void SettingsTranslationPage::follow()
{
    if (!m_navigator)
        return;
    const bool history = m_navigator->translationSubTab() == TranslationSubTab::history;
    if (history ? bool(m_historyTab) : bool(m_settingsTab))
        return;
    // The other tab goes with its model; the chosen one is made afresh.
    delete m_settingsTab;
    delete m_historyTab;
    if (history) {
        m_historyTab = new TranslationHistoryView(m_history, m_scheduler);
        m_column->addWidget(m_historyTab, 1);
    } else {
        m_settingsTab = new SettingsTranslationSubPage(m_settings, m_services, m_navigator, m_scheduler, m_target);
        m_column->addWidget(m_settingsTab, 1);
    }
}

}  // namespace NebrikShared
