#include "StiktoApp/Settings/UI/StiktoSettingsRoot.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/SystemAppearance.h"
#include "NebrikShared/Shared/Settings/UI/PanelSettingsHeader.h"
#include "NebrikShared/Shared/Settings/UI/SettingsAboutPage.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGeneralPage.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSearchField.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSearchResults.h"
#include "NebrikShared/Shared/Settings/UI/SettingsTabKeyCycler.h"
#include "NebrikShared/Shared/Settings/UI/TrafficLightCloseButton.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "StiktoApp/Settings/StiktoSettingsSearchIndex.h"
#include "StiktoApp/Settings/UI/StiktoPresenceGroup.h"
#include "StiktoApp/Settings/UI/StiktoSettingsSidebarRow.h"
#include "StiktoApp/Settings/UI/StiktoShortcutsPage.h"
#include "StiktoApp/Settings/UI/StiktoStickersPage.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace StiktoApp {

using NebrikShared::L;
using NebrikShared::SettingsSection;

namespace {

constexpr int sidebarWidth = 176;

// A hairline in the theme's separator colour.
class Separator : public QWidget {
public:
    explicit Separator(Qt::Orientation orientation)
    {
        if (orientation == Qt::Horizontal)
            setFixedHeight(1);
        else
            setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), NebrikShared::semanticColors(this).separator());
    }
};

}  // namespace

StiktoSettingsRoot::StiktoSettingsRoot(std::unique_ptr<StiktoSettingsRootModel> model, QWidget* parent)
    : QWidget(parent), m_model(std::move(model))
{
    setAttribute(Qt::WA_StyledBackground, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Deep links from anywhere land here, and each new location joins the history.
    m_model->navigator().followDeepLinks(m_model->deepLinks());
    connect(&m_model->navigator(), &NebrikShared::SettingsNavigator::selectionChanged, this,
            &StiktoSettingsRoot::showContent);
    connect(m_model.get(), &StiktoSettingsRootModel::searchQueryChanged, this, &StiktoSettingsRoot::showContent);
    connect(m_model.get(), &StiktoSettingsRootModel::settingsChanged, this, &StiktoSettingsRoot::applyTheme);
    // New refusals show on the shortcuts page at once: the page is made again.
    connect(m_model.get(), &StiktoSettingsRootModel::conflictsChanged, this, [this] {
        if (m_shownSection == SettingsSection::shortcuts) {
            m_shownSection.reset();
            showContent();
        }
    });
    // The whole content again in the new language. Deferred: the language
    // picker that asked is part of what is replaced.
    connect(&m_model->localization(), &NebrikShared::LocalizationManager::languageChanged, this,
            &StiktoSettingsRoot::build, Qt::QueuedConnection);
    build();
}

StiktoSettingsRoot::~StiktoSettingsRoot() = default;

void StiktoSettingsRoot::build()
{
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_sidebar.clear();
    m_content = nullptr;
    m_shownSection.reset();
    m_showingSearch = false;

    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const StiktoSettingsRootModel::Callbacks& callbacks = m_model->callbacks();
    m_header = new NebrikShared::PanelSettingsHeader(
        &m_model->navigator(),
        [callbacks] {
            if (callbacks.onClose)
                callbacks.onClose();
        },
        m_model->scheduler(), m_model->defaults());
    // The window manager's frame has the close button: no second one here.
    m_header->closeButton()->hide();
    column->addWidget(m_header);
    column->addWidget(new Separator(Qt::Horizontal));

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* sidebar = new QWidget;
    auto* sideColumn = new QVBoxLayout(sidebar);
    sideColumn->setContentsMargins(0, 10, 0, 10);
    sideColumn->setSpacing(2);
    m_search = new NebrikShared::SettingsSearchField(m_model->scheduler(), m_model->searchQuery());
    auto* searchBox = new QHBoxLayout;
    searchBox->setContentsMargins(10, 0, 10, 6);
    searchBox->addWidget(m_search);
    sideColumn->addLayout(searchBox);
    for (const SettingsSection section : StiktoSettingsRootModel::sections()) {
        auto* entry = new StiktoSettingsSidebarRow(section, m_model->scheduler());
        connect(entry, &StiktoSettingsSidebarRow::clicked, this, [this, section] { m_model->openSection(section); });
        sideColumn->addWidget(entry);
        m_sidebar << entry;
    }
    sideColumn->addStretch(1);
    // Its usual width, wider where a translation's titles or search placeholder need it.
    sidebar->setFixedWidth(std::max(sidebarWidth, sidebar->minimumSizeHint().width()));
    row->addWidget(sidebar);
    row->addWidget(new Separator(Qt::Vertical));
    m_contentArea = new QWidget;
    auto* contentLayout = new QVBoxLayout(m_contentArea);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_contentArea, 1);
    column->addLayout(row, 1);
    static_cast<QVBoxLayout*>(layout())->addWidget(m_body);
    m_body->show();

    // The window's name, for window lists and assistive tools, in the language.
    if (window() != this)
        window()->setWindowTitle(L(QStringLiteral("settings.title")));
    applyTheme();
    showContent();
}

QWidget* StiktoSettingsRoot::makePage(SettingsSection section)
{
    NebrikShared::SettingsNavigator* navigator = &m_model->navigator();
    Platform::Scheduler& scheduler = m_model->scheduler();
    const StiktoSettingsRootModel::Callbacks& callbacks = m_model->callbacks();
    switch (section) {
    case SettingsSection::about:
        return new NebrikShared::SettingsAboutPage(m_model->pinClipboardHotkeyLabel(), std::nullopt, m_model->updater(),
                                                   navigator, scheduler);
    case SettingsSection::shortcuts:
        return new StiktoShortcutsPage(m_model->preferences(), m_model->conflicts(), navigator, scheduler);
    case SettingsSection::pin:
        return new StiktoStickersPage(
            m_model->preferences(),
            [callbacks] {
                if (callbacks.onClearHistory)
                    callbacks.onClearHistory();
            },
            navigator, scheduler, m_model->defaults());
    default:
        return new NebrikShared::SettingsGeneralPage(m_model->settings(), m_model->updater(),
                                                     {new StiktoPresenceGroup(
                                                         m_model->preferences().field(&StiktoPreferences::presence))},
                                                     navigator, scheduler, m_model->localization());
    }
}

void StiktoSettingsRoot::showContent()
{
    const bool searching = !m_model->searchQueryValue().isEmpty();
    const SettingsSection section = m_model->navigator().selection();
    for (StiktoSettingsSidebarRow* entry : m_sidebar)
        entry->setHighlighted(m_model->highlightedSection() == entry->section());

    if (searching && m_showingSearch) {
        if (auto* results = searchResults())
            results->setQuery(m_model->searchQueryValue());
        return;
    }
    if (!searching && !m_showingSearch && m_shownSection == section && m_content)
        return;

    if (m_content) {
        // Replaced later: a click inside it may be what asked.
        m_content->hide();
        m_content->deleteLater();
    }
    if (searching) {
        auto* results = new NebrikShared::SettingsSearchResults(
            StiktoSettingsSearchIndex::entries(m_model->conflicts(), m_model->updater() != nullptr),
            [this](const NebrikShared::SettingsTarget& target) { m_model->openSearchResult(target); },
            m_model->scheduler());
        results->setQuery(m_model->searchQueryValue());
        m_content = results;
        m_shownSection.reset();
    } else {
        m_content = makePage(section);
        m_shownSection = section;
    }
    m_showingSearch = searching;
    m_contentArea->layout()->addWidget(m_content);
    m_content->show();
}

NebrikShared::SettingsSearchResults* StiktoSettingsRoot::searchResults() const
{
    return qobject_cast<NebrikShared::SettingsSearchResults*>(m_content.data());
}

StiktoSettingsSidebarRow* StiktoSettingsRoot::sidebarRow(SettingsSection section) const
{
    for (StiktoSettingsSidebarRow* entry : m_sidebar)
        if (entry->section() == section)
            return entry;
    return nullptr;
}

void StiktoSettingsRoot::applyTheme()
{
    const NebrikShared::PanelTheme theme = m_model->theme(NebrikShared::SystemAppearance::isDark());
    NebrikShared::setPanelTheme(this, theme);
    QPalette palette = this->palette();
    const NebrikShared::SemanticColors colors = NebrikShared::SemanticColors::of(theme);
    palette.setColor(QPalette::Window, theme.background());
    palette.setColor(QPalette::WindowText, colors.primary());
    palette.setColor(QPalette::Text, colors.primary());
    palette.setColor(QPalette::Base, colors.textBackground());
    palette.setColor(QPalette::Button, colors.controlBackground());
    palette.setColor(QPalette::ButtonText, colors.primary());
    palette.setColor(QPalette::Highlight, theme.accent());
    palette.setColor(QPalette::Mid, colors.separator());
    palette.setColor(QPalette::Dark, colors.separator());
    setPalette(palette);
    update();
    for (QWidget* child : findChildren<QWidget*>())
        child->update();
}

void StiktoSettingsRoot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (window() != this)
        window()->setWindowTitle(L(QStringLiteral("settings.title")));
    if (!m_cycler && window() != this)
        m_cycler = std::make_unique<NebrikShared::SettingsTabKeyCycler>(window(), [this](bool backward) {
            m_model->cycleSection(backward);
        });
    if (!m_appeared) {
        m_appeared = true;
        m_model->navigator().contentAppeared();
    }
}

void StiktoSettingsRoot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), NebrikShared::panelTheme(this).background());
}

}  // namespace StiktoApp
