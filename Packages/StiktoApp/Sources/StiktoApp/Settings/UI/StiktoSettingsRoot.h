#pragma once
// The content of the application's settings window: the header above a
// sidebar (search field and the four sections) and the page of the current
// section, or the search results while a search is typed. Built afresh, in the
// new language, whenever the interface language changes; drawn in the theme of
// the appearance and accent settings (dark when the setting says dark, whatever
// the desktop). Tab and Shift+Tab step through the sections (not while a text
// field has focus or a hot-key recorder records); the header's close button
// and Escape close the window.
#include "StiktoApp/Settings/StiktoSettingsRootModel.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace Platform {
class Scheduler;
}  // namespace Platform

namespace NebrikShared {
class PanelSettingsHeader;
class SettingsSearchField;
class SettingsSearchResults;
class SettingsTabKeyCycler;
}  // namespace NebrikShared

namespace StiktoApp {

class StiktoSettingsSidebarRow;

class StiktoSettingsRoot : public QWidget {
    Q_OBJECT
public:
    explicit StiktoSettingsRoot(std::unique_ptr<StiktoSettingsRootModel> model, QWidget* parent = nullptr);
    ~StiktoSettingsRoot() override;

    StiktoSettingsRootModel& model() const { return *m_model; }
    NebrikShared::PanelSettingsHeader* header() const { return m_header; }
    NebrikShared::SettingsSearchField* searchField() const { return m_search; }
    StiktoSettingsSidebarRow* sidebarRow(NebrikShared::SettingsSection section) const;
    // The page shown now, or the search results while searching.
    QWidget* content() const { return m_content; }
    NebrikShared::SettingsSearchResults* searchResults() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void showContent();
    void applyTheme();
    QWidget* makePage(NebrikShared::SettingsSection section);

    std::unique_ptr<StiktoSettingsRootModel> m_model;
    QWidget* m_body = nullptr;
    NebrikShared::PanelSettingsHeader* m_header = nullptr;
    NebrikShared::SettingsSearchField* m_search = nullptr;
    QList<StiktoSettingsSidebarRow*> m_sidebar;
    QWidget* m_contentArea = nullptr;
    QPointer<QWidget> m_content;
    std::optional<NebrikShared::SettingsSection> m_shownSection;
    bool m_showingSearch = false;
    std::unique_ptr<NebrikShared::SettingsTabKeyCycler> m_cycler;
    bool m_appeared = false;
};

}  // namespace StiktoApp
