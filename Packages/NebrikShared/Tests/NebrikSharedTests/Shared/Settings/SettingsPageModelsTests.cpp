// What the General and About pages and the permissions sheet show for each
// build, and the update state row as the update controller's reports move it.
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsAboutPageModel.h"
#include "NebrikShared/Shared/Settings/SettingsGeneralPageModel.h"
#include "NebrikShared/Shared/Settings/SettingsPermissionsSheetModel.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"
#include "Shared/System/FakeSoftwareUpdater.h"

#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

using TestSupport::PrintTo;
namespace General = SettingsGeneralPageModel;
namespace About = SettingsAboutPageModel;
using B = General::BehaviorRow;
using A = General::AppearanceRow;
using G = About::Group;
using Link = About::LinkRow;

struct PageRowsCase {
    const char* name;
    BuildTarget target;
    bool hasUpdater;
    QList<B> behavior;
    QList<A> appearance;
    QList<G> aboutGroups;
    QList<Link> links;
};

class PageRowSets : public ::testing::TestWithParam<PageRowsCase> {};

TEST_P(PageRowSets, FollowTheProductTheChannelAndTheUpdater)
{
    const PageRowsCase& c = GetParam();
    EXPECT_EQ(General::behaviorRows(c.target, c.hasUpdater), c.behavior);
    EXPECT_EQ(General::appearanceRows(c.target), c.appearance);
    EXPECT_EQ(About::groups(c.target, c.hasUpdater), c.aboutGroups);
    EXPECT_EQ(About::linkRows(c.target), c.links);
}

INSTANTIATE_TEST_SUITE_P(Builds, PageRowSets,
                         ::testing::Values(PageRowsCase{.name = "stiktoDirectWithUpdater",
                                                        .target = BuildTarget::stiktoDirect,
                                                        .hasUpdater = true,
                                                        .behavior = {B::launchAtLogin, B::autoUpdate},
                                                        .appearance = {A::theme, A::language},
                                                        .aboutGroups = {G::updates, G::links},
                                                        .links = {Link::website, Link::privacy}},
                                           PageRowsCase{.name = "stiktoDirectWithoutUpdater",
                                                        .target = BuildTarget::stiktoDirect,
                                                        .hasUpdater = false,
                                                        .behavior = {B::launchAtLogin},
                                                        .appearance = {A::theme, A::language},
                                                        .aboutGroups = {G::links},
                                                        .links = {Link::website, Link::privacy}},
                                           PageRowsCase{.name = "stiktoAppStore",
                                                        .target = BuildTarget::stiktoAppStore,
                                                        .hasUpdater = false,
                                                        .behavior = {B::launchAtLogin},
                                                        .appearance = {A::theme, A::language},
                                                        .aboutGroups = {G::links},
                                                        .links = {Link::privacy}},
                                           PageRowsCase{.name = "nebrikDirectWithUpdater",
                                                        .target = BuildTarget::nebrikDirect,
                                                        .hasUpdater = true,
                                                        .behavior = {B::launchAtLogin, B::showAtStartup, B::autoUpdate,
                                                                     B::playSound},
                                                        .appearance = {A::theme, A::language, A::accent},
                                                        .aboutGroups = {G::updates, G::links, G::permissions},
                                                        .links = {Link::website, Link::privacy}},
                                           PageRowsCase{.name = "nebrikDirectWithoutUpdater",
                                                        .target = BuildTarget::nebrikDirect,
                                                        .hasUpdater = false,
                                                        .behavior = {B::launchAtLogin, B::showAtStartup, B::playSound},
                                                        .appearance = {A::theme, A::language, A::accent},
                                                        .aboutGroups = {G::links, G::permissions},
                                                        .links = {Link::website, Link::privacy}},
                                           PageRowsCase{.name = "zelvarAppStore",
                                                        .target = BuildTarget::zelvarAppStore,
                                                        .hasUpdater = false,
                                                        .behavior = {B::launchAtLogin},
                                                        .appearance = {A::theme, A::language},
                                                        .aboutGroups = {G::links, G::permissions},
                                                        .links = {Link::privacy}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsGeneralPageModel, RowTextsComeFromTheirKeys)
{
    EXPECT_EQ(General::titleKey(B::launchAtLogin), QStringLiteral("general.launchAtLogin"));
    EXPECT_EQ(General::descriptionKey(B::autoUpdate), QStringLiteral("general.autoUpdate.desc"));
    EXPECT_EQ(General::descriptionKey(A::theme), QStringLiteral("general.appearance.desc"));
    EXPECT_EQ(General::descriptionKey(A::accent), QStringLiteral("general.accent.desc"));
    for (const B row : allCases<B>()) {
        EXPECT_NE(L(General::titleKey(row)), General::titleKey(row));
        EXPECT_NE(L(General::descriptionKey(row)), General::descriptionKey(row));
    }
    for (const A row : allCases<A>()) {
        EXPECT_NE(L(General::titleKey(row)), General::titleKey(row));
        EXPECT_NE(L(General::descriptionKey(row)), General::descriptionKey(row));
    }
}

// The update row as the framework's reports move the controller.
struct UpdateRowCase {
    const char* name;
    bool canCheck;
    QList<std::function<void(UpdaterUIActivator&)>> reports;
    std::optional<QDateTime> lastCheck;
    About::UpdateState state;
    QString buttonKey;
    bool buttonEnabled;
    bool prominent;
    QString symbol;
    QString text;
    About::Tone tone;
};

class UpdateStateRows : public ::testing::TestWithParam<UpdateRowCase> {};

TEST_P(UpdateStateRows, ShowTheButtonAndLabelOfTheControllersState)
{
    const UpdateRowCase& c = GetParam();
    Testing::FakeFramework framework;
    framework.canCheck = c.canCheck;
    framework.lastCheck = c.lastCheck;
    UpdaterController controller(std::make_unique<Testing::FakeUpdater>(framework));
    for (const auto& report : c.reports)
        report(*framework.activator);

    const About::UpdateStatus status = About::updateStatus(controller);
    EXPECT_EQ(status.state, c.state);
    EXPECT_EQ(status.buttonTitle, L(c.buttonKey));
    EXPECT_EQ(status.buttonEnabled, c.buttonEnabled);
    EXPECT_EQ(status.buttonProminent, c.prominent);
    EXPECT_EQ(status.symbol, c.symbol);
    EXPECT_EQ(status.text, c.text);
    EXPECT_EQ(status.tone, c.tone);
    if (!status.symbol.isEmpty()) {
        EXPECT_TRUE(SymbolImage::isKnown(status.symbol));
    }
}

const QDateTime checkedAt(QDate(2026, 3, 4), QTime(9, 30), Qt::LocalTime);

INSTANTIATE_TEST_SUITE_P(
    States, UpdateStateRows,
    ::testing::Values(UpdateRowCase{"neverChecked",
                                    true,
                                    {},
                                    std::nullopt,
                                    About::UpdateState::idle,
                                    QStringLiteral("update.checkNow"),
                                    true,
                                    false,
                                    QString(),
                                    L(QStringLiteral("update.neverChecked")),
                                    About::Tone::secondary},
                      UpdateRowCase{"checkedBefore",
                                    true,
                                    {},
                                    checkedAt,
                                    About::UpdateState::idle,
                                    QStringLiteral("update.checkNow"),
                                    true,
                                    false,
                                    QString(),
                                    About::lastCheckedText(checkedAt),
                                    About::Tone::secondary},
                      UpdateRowCase{"idleCannotCheck",
                                    false,
                                    {},
                                    std::nullopt,
                                    About::UpdateState::idle,
                                    QStringLiteral("update.checkNow"),
                                    false,
                                    false,
                                    QString(),
                                    L(QStringLiteral("update.neverChecked")),
                                    About::Tone::secondary},
                      UpdateRowCase{"found",
                                    true,
                                    {[](UpdaterUIActivator& a) { a.didFindValidUpdate(QStringLiteral("2.0")); }},
                                    std::nullopt,
                                    About::UpdateState::available,
                                    QStringLiteral("update.checkNow"),
                                    true,
                                    false,
                                    QStringLiteral("arrow.down.circle.fill"),
                                    L(QStringLiteral("update.available"), QStringLiteral("2.0")),
                                    About::Tone::orange},
                      UpdateRowCase{"foundWhileACheckRuns",
                                    false,
                                    {[](UpdaterUIActivator& a) { a.didFindValidUpdate(QStringLiteral("2.0")); }},
                                    std::nullopt,
                                    About::UpdateState::available,
                                    QStringLiteral("update.checkNow"),
                                    false,
                                    false,
                                    QStringLiteral("arrow.down.circle.fill"),
                                    L(QStringLiteral("update.available"), QStringLiteral("2.0")),
                                    About::Tone::orange},
                      UpdateRowCase{"downloaded",
                                    false,
                                    {[](UpdaterUIActivator& a) { a.didDownloadUpdate(QStringLiteral("2.1")); }},
                                    std::nullopt,
                                    About::UpdateState::ready,
                                    QStringLiteral("update.installAndRelaunch"),
                                    true,
                                    true,
                                    QStringLiteral("checkmark.circle.fill"),
                                    L(QStringLiteral("update.readyToInstall"), QStringLiteral("2.1")),
                                    About::Tone::green},
                      UpdateRowCase{"foundThenNone",
                                    true,
                                    {[](UpdaterUIActivator& a) { a.didFindValidUpdate(QStringLiteral("2.0")); },
                                     [](UpdaterUIActivator& a) { a.didNotFindUpdate(); }},
                                    checkedAt,
                                    About::UpdateState::idle,
                                    QStringLiteral("update.checkNow"),
                                    true,
                                    false,
                                    QString(),
                                    About::lastCheckedText(checkedAt),
                                    About::Tone::secondary}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsAboutPageModel, ReadyWithoutAVersionFallsToIdle)
{
    EXPECT_EQ(About::updateState(true, std::nullopt), About::UpdateState::idle);
    EXPECT_EQ(About::updateState(true, QStringLiteral("1.2")), About::UpdateState::ready);
    EXPECT_EQ(About::updateState(false, QStringLiteral("1.2")), About::UpdateState::available);
}

TEST(SettingsAboutPageModel, LastCheckedTextNamesTheTime)
{
    const QString text = About::lastCheckedText(checkedAt);
    EXPECT_NE(text, L(QStringLiteral("update.neverChecked")));
    EXPECT_TRUE(text.contains(QLocale().toString(checkedAt.time(), QLocale::ShortFormat))) << text.toStdString();
}

TEST(SettingsAboutPageModel, PermissionSummaryCountsOnlyRequiredMissing)
{
    using P = NebrikSystemPermission;
    using Row = SystemPermissions::Row;
    const About::PermissionSummary allGranted =
        About::permissionSummary({Row{P::accessibility, true}, Row{P::screenRecording, true}, Row{P::camera, false}});
    EXPECT_EQ(allGranted.missing, 0);
    EXPECT_EQ(allGranted.tone, About::Tone::green);
    EXPECT_EQ(allGranted.text, L(QStringLiteral("about.permissions.allGranted")));
    const About::PermissionSummary one =
        About::permissionSummary({Row{P::accessibility, false}, Row{P::screenRecording, true}, Row{P::camera, false}});
    EXPECT_EQ(one.missing, 1);
    EXPECT_EQ(one.tone, About::Tone::orange);
    EXPECT_EQ(one.text, LPlural(QStringLiteral("about.permissions.missing"), 1));
    EXPECT_TRUE(one.text.contains(QLatin1Char('1')));
    EXPECT_TRUE(SymbolImage::isKnown(allGranted.symbol));
    EXPECT_TRUE(SymbolImage::isKnown(one.symbol));
}

TEST(SettingsPermissionsSheetModel, RowStatusBadgeAndButton)
{
    using P = NebrikSystemPermission;
    using Row = SystemPermissions::Row;
    using Model = SettingsPermissionsSheetModel;
    struct Case {
        Row row;
        Model::Status status;
        const char* badge;
        const char* button;
    };
    for (const Case& c : {Case{.row = Row{P::accessibility, false},
                         .status = Model::Status::required,
                         .badge = "permission.required",
                         .button = "permission.grant"},
                          Case{.row = Row{P::camera, false},
                          .status = Model::Status::notGranted,
                          .badge = "permission.notGranted",
                          .button = "permission.grant"},
                          Case{.row = Row{P::screenRecording, true},
                          .status = Model::Status::granted,
                          .badge = "permission.granted",
                          .button = "permission.manage"}}) {
        EXPECT_EQ(Model::status(c.row), c.status);
        EXPECT_EQ(Model::badgeKey(c.status), QString::fromUtf8(c.badge));
        EXPECT_EQ(Model::buttonKey(c.row), QString::fromUtf8(c.button));
    }
}

TEST(SettingsPermissionsSheetModel, RefreshesEverySecondWhileShownAndOnActivation)
{
    using P = NebrikSystemPermission;
    using Row = SystemPermissions::Row;
    Platform::ManualScheduler clock;
    int snapshots = 0;
    bool granted = false;
    SettingsPermissionsSheetModel model(clock, [&] {
        ++snapshots;
        return QList<Row>{Row{P::accessibility, granted}, Row{P::camera, true}};
    });
    EXPECT_EQ(snapshots, 1);
    // Not shown yet: the clock takes no snapshots.
    clock.advance(3);
    EXPECT_EQ(snapshots, 1);

    model.setShown(true);
    EXPECT_EQ(snapshots, 2);
    granted = true;
    clock.advance(0.9);
    EXPECT_FALSE(model.rows().first().isGranted);
    clock.advance(0.1);
    EXPECT_TRUE(model.rows().first().isGranted);
    EXPECT_EQ(snapshots, 3);
    model.applicationBecameActive();
    EXPECT_EQ(snapshots, 4);

    model.setShown(false);
    clock.advance(5);
    model.applicationBecameActive();
    EXPECT_EQ(snapshots, 4);
    EXPECT_EQ(clock.pendingCount(), 0);
}

}  // namespace
