// The settings window's content offscreen: the search replaces the page and
// the sidebar highlight, the sidebar opens sections, and a new refusal remakes
// the shortcuts page with its note.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/SettingsOpenTarget.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSearchResults.h"
#include "StiktoApp/Settings/UI/StiktoSettingsRoot.h"
#include "StiktoApp/Settings/UI/StiktoSettingsSidebarRow.h"
#include "StiktoApp/Settings/UI/StiktoShortcutsPage.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using NebrikShared::SettingsSection;

class StiktoSettingsRootTest : public ::testing::Test {
protected:
    NebrikShared::SettingsOpenTarget links;
    void SetUp() override { Platform::Scheduler::setSharedForTesting(&clock); }
    void TearDown() override
    {
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Platform::Scheduler::setSharedForTesting(nullptr);
    }
    void make()
    {
        root = std::make_unique<StiktoSettingsRoot>(
            std::make_unique<StiktoSettingsRootModel>(store, preferencesStore, nullptr, std::set<StiktoHotkeyAction>{},
                                                      StiktoSettingsRootModel::Callbacks{}, clock,
                                                      NebrikShared::LocalizationManager::shared(), links));
        root->resize(700, 580);
        root->show();
    }
    // Lets replaced content go.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    Platform::ManualScheduler clock;
    Platform::UserDefaults defaults;
    NebrikShared::SettingsStore store{defaults};
    StiktoPreferencesStore preferencesStore{defaults};
    std::unique_ptr<StiktoSettingsRoot> root;
};

TEST_F(StiktoSettingsRootTest, ASearchReplacesThePageAndTheHighlightAndAResultLeadsBack)
{
    make();
    EXPECT_TRUE(root->sidebarRow(SettingsSection::general)->isHighlighted());
    root->model().searchQuery().setValue(QStringLiteral("login launch"));
    settle();
    auto* results = root->searchResults();
    ASSERT_TRUE(results);
    ASSERT_EQ(results->rows().size(), 1);
    for (const SettingsSection section : StiktoSettingsRootModel::sections())
        EXPECT_FALSE(root->sidebarRow(section)->isHighlighted());
    QTest::mouseClick(results->rows().first(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(root->searchResults());
    EXPECT_TRUE(root->model().searchQueryValue().isEmpty());
    EXPECT_TRUE(root->sidebarRow(SettingsSection::general)->isHighlighted());
}

TEST_F(StiktoSettingsRootTest, TheSidebarOpensSectionsAndANewRefusalRemakesTheShortcutsPage)
{
    make();
    QTest::mouseClick(root->sidebarRow(SettingsSection::shortcuts)->button(), Qt::LeftButton);
    settle();
    auto* page = qobject_cast<StiktoShortcutsPage*>(root->content());
    ASSERT_TRUE(page);
    const QString note = NebrikShared::L(QStringLiteral("stikto.shortcuts.conflicted"));
    const auto notes = [&](QWidget* in) {
        int count = 0;
        for (const auto* label : in->findChildren<NebrikShared::SettingsLabel*>())
            count += label->text() == note;
        return count;
    };
    EXPECT_EQ(notes(page), 0);
    root->model().setConflicts({StiktoHotkeyAction::toggleAll});
    settle();
    auto* remade = qobject_cast<StiktoShortcutsPage*>(root->content());
    ASSERT_TRUE(remade);
    EXPECT_EQ(notes(remade), 1);
}

}  // namespace
}  // namespace StiktoApp
