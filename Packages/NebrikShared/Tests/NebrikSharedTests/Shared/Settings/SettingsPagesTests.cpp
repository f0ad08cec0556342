// The General and About pages and the permissions sheet as a person uses them:
// which rows each build shows, what a control writes, the update row following
// the controller, deep links to the pages' groups, and the sheet's refresh.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/UI/PanelSettingsUpdatesSection.h"
#include "NebrikShared/Shared/Settings/UI/SettingsAboutPage.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGeneralPage.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPermissionExplainerRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPermissionsSheet.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPopUpPicker.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRowDivider.h"
#include "NebrikShared/Shared/Settings/UI/SettingsStackedRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsStatusMark.h"
#include "Shared/System/FakeSoftwareUpdater.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

namespace General = SettingsGeneralPageModel;
namespace About = SettingsAboutPageModel;

class Pages : public ::testing::Test {
protected:
    void TearDown() override { BuildTarget::setCurrentForTesting(std::nullopt); }
    Platform::ManualScheduler clock;
    SettingsNavigator navigator{clock};
    Testing::FakeFramework framework;
    std::unique_ptr<UpdaterController> updater =
        std::make_unique<UpdaterController>(std::make_unique<Testing::FakeUpdater>(framework));
};

int rowCount(SettingsGroup* group)
{
    int rows = 0;
    for (QWidget* child : group->card()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<SettingsRow*>(child) || qobject_cast<SettingsStackedRow*>(child))
            ++rows;
    return rows;
}

int dividerCount(SettingsGroup* group)
{
    return int(group->card()->findChildren<SettingsRowDivider*>(Qt::FindDirectChildrenOnly).size());
}

TEST_F(Pages, TheGeneralPageOfThisProductWritesOnlyTheChangedField)
{
    BuildTarget::setCurrentForTesting(BuildTarget::stiktoDirect);
    SettingsState<AppSettings> settings;
    auto* presence = new QLabel(QStringLiteral("presence"));
    SettingsGeneralPage page(settings.binding(), updater.get(), {presence}, &navigator, clock,
                             LocalizationManager::shared());
    page.resize(640, 700);
    page.show();

    EXPECT_EQ(rowCount(page.behaviorGroup()), 2);
    EXPECT_EQ(dividerCount(page.behaviorGroup()), 1);
    EXPECT_EQ(rowCount(page.appearanceGroup()), 2);
    EXPECT_FALSE(page.row(General::AppearanceRow::accent));
    EXPECT_FALSE(page.row(General::BehaviorRow::playSound));
    // The host's groups come first.
    EXPECT_LT(presence->mapTo(page.content(), QPoint()).y(), page.behaviorGroup()->mapTo(page.content(), QPoint()).y());

    const AppSettings before = settings.value();
    auto* launch = static_cast<SettingsRow*>(page.row(General::BehaviorRow::launchAtLogin));
    QTest::mouseClick(launch->control(), Qt::LeftButton, {}, launch->control()->rect().center());
    AppSettings expected = before;
    expected.launchAtLogin = !before.launchAtLogin;
    EXPECT_EQ(settings.value(), expected);

    // The automatic-update switch goes to the framework, not the record.
    auto* autoUpdate = static_cast<SettingsRow*>(page.row(General::BehaviorRow::autoUpdate));
    QTest::mouseClick(autoUpdate->control(), Qt::LeftButton, {}, autoUpdate->control()->rect().center());
    EXPECT_TRUE(framework.automatic);
    EXPECT_EQ(settings.value(), expected);

    auto* language = static_cast<SettingsRow*>(page.row(General::AppearanceRow::language));
    auto* picker = qobject_cast<SettingsPopUpPickerBase*>(language->control());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->count(), 9);
    EXPECT_EQ(picker->itemText(2), QStringLiteral("Deutsch"));
    picker->setCurrentIndex(2);
    Q_EMIT picker->activated(2);
    expected.appLanguage = AppLanguage::de;
    EXPECT_EQ(settings.value(), expected);
}

TEST_F(Pages, TheClipboardProductsGeneralPageHasAllRows)
{
    BuildTarget::setCurrentForTesting(BuildTarget::nebrikDirect);
    SettingsState<AppSettings> settings;
    SettingsGeneralPage withUpdater(settings.binding(), updater.get(), {}, &navigator, clock,
                                    LocalizationManager::shared());
    EXPECT_EQ(rowCount(withUpdater.behaviorGroup()), 4);
    EXPECT_EQ(dividerCount(withUpdater.behaviorGroup()), 3);
    EXPECT_EQ(rowCount(withUpdater.appearanceGroup()), 3);
    EXPECT_EQ(dividerCount(withUpdater.appearanceGroup()), 2);
    SettingsGeneralPage without(settings.binding(), nullptr, {}, &navigator, clock, LocalizationManager::shared());
    EXPECT_EQ(rowCount(without.behaviorGroup()), 3);
    EXPECT_EQ(dividerCount(without.behaviorGroup()), 2);
}

TEST_F(Pages, TheAboutPageFollowsTheUpdateController)
{
    BuildTarget::setCurrentForTesting(BuildTarget::stiktoDirect);
    SettingsAboutPage page(QStringLiteral("⌃⌥V"), std::nullopt, updater.get(), &navigator, clock);
    page.resize(640, 700);
    page.show();
    EXPECT_TRUE(page.group(About::Group::updates));
    EXPECT_TRUE(page.group(About::Group::links));
    EXPECT_FALSE(page.group(About::Group::permissions));
    EXPECT_EQ(page.identityLines().size(), 2);
    EXPECT_EQ(page.identityLines().last(), L(QStringLiteral("about.globalShortcut"), QStringLiteral("⌃⌥V")));

    auto* section = page.findChild<PanelSettingsUpdatesSection*>();
    ASSERT_TRUE(section);
    EXPECT_EQ(section->status()->look().text, L(QStringLiteral("update.neverChecked")));
    framework.activator->didDownloadUpdate(QStringLiteral("3.1"));
    EXPECT_TRUE(section->button()->isProminent());
    EXPECT_EQ(section->button()->text(), L(QStringLiteral("update.installAndRelaunch")));
    EXPECT_EQ(section->status()->look().tone, About::Tone::green);

    QStringList order;
    updater->willPresentUpdateUI = [&] { order << QStringLiteral("willPresent"); };
    framework.calls.clear();
    QTest::mouseClick(section->button(), Qt::LeftButton);
    EXPECT_EQ(order, QStringList{QStringLiteral("willPresent")});
    EXPECT_EQ(framework.calls, QStringList{QStringLiteral("check")});
}

TEST_F(Pages, AboutGroupsPerBuildAndDeepLinksToGroupsThatAreMissing)
{
    BuildTarget::setCurrentForTesting(BuildTarget::stiktoAppStore);
    SettingsAboutPage page(std::nullopt, std::nullopt, nullptr, &navigator, clock);
    page.resize(640, 500);
    page.show();
    EXPECT_EQ(page.identityLines().size(), 1);
    EXPECT_FALSE(page.group(About::Group::updates));
    EXPECT_EQ(rowCount(page.group(About::Group::links)), 1);

    navigator.open(SettingsTarget(SettingsSection::about, {}, {}, SettingsAnchor::aboutLinks));
    clock.advance(0);
    EXPECT_TRUE(page.group(About::Group::links)->card()->isLit());
    clock.advance(3);
    // No updates group in this build: nothing scrolls and nothing lights up.
    navigator.open(SettingsTarget(SettingsSection::about, {}, {}, SettingsAnchor::aboutUpdates));
    clock.advance(0.5);
    EXPECT_FALSE(page.group(About::Group::links)->card()->isLit());
    EXPECT_EQ(page.verticalScrollBar()->value(), 0);
}

TEST_F(Pages, TheOtherProductsShowAPermissionSummary)
{
    BuildTarget::setCurrentForTesting(BuildTarget::nebrikDirect);
    SettingsAboutPage page(std::nullopt, std::nullopt, nullptr, &navigator, clock);
    ASSERT_TRUE(page.group(About::Group::permissions));
    ASSERT_TRUE(page.permissionSummary());
    // Offscreen there is no X session: accessibility and screen contents are missing.
    EXPECT_EQ(page.permissionSummary()->look().text, LPlural(QStringLiteral("about.permissions.missing"), 2));
    EXPECT_EQ(page.permissionSummary()->look().tone, About::Tone::orange);
}

TEST_F(Pages, ThePermissionsSheetRefreshesWhileShownAndReturnClosesIt)
{
    BuildTarget::setCurrentForTesting(BuildTarget::nebrikDirect);
    using P = NebrikSystemPermission;
    using Row = SystemPermissions::Row;
    int snapshots = 0;
    bool granted = false;
    auto model = std::make_unique<SettingsPermissionsSheetModel>(clock, [&] {
        ++snapshots;
        return QList<Row>{Row{P::accessibility, granted}, Row{P::screenRecording, true}, Row{P::microphone, false},
                          Row{P::camera, true}, Row{P::fullDiskAccess, true}};
    });
    SettingsPermissionsSheet sheet(std::move(model));
    ASSERT_EQ(sheet.rows().size(), 5);
    EXPECT_EQ(sheet.size(), QSize(560, 520));
    sheet.show();
    SettingsPermissionExplainerRow* first = sheet.rows().first();
    EXPECT_EQ(first->badge()->look().text, L(QStringLiteral("permission.required")));
    EXPECT_EQ(first->button()->text(), L(QStringLiteral("permission.grant")));
    EXPECT_EQ(sheet.rows().at(2)->badge()->look().text, L(QStringLiteral("permission.notGranted")));

    first->setExpanded(true);
    granted = true;
    clock.advance(1);
    EXPECT_EQ(first->badge()->look().text, L(QStringLiteral("permission.granted")));
    EXPECT_EQ(first->button()->text(), L(QStringLiteral("permission.manage")));
    EXPECT_TRUE(first->isExpanded()) << "kept across refreshes";

    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_FALSE(sheet.isVisible());
    const int taken = snapshots;
    clock.advance(5);
    EXPECT_EQ(snapshots, taken);
}

}  // namespace
