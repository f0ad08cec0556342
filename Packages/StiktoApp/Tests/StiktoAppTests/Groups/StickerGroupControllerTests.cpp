// The group controller over the sticker manager with fake windows: new pins
// joining the scene, scene switches that show and hide windows, the scene
// ending when a visible sticker lies outside it, and the rows of the lists.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "StickerTestEnvironment.h"
#include "StiktoApp/Groups/StickerGroupController.h"

#include <gtest/gtest.h>

using namespace StiktoApp;
using NebrikShared::PinnedImageManager;

namespace {

class StickerGroupControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller.onChange = [this] { ++changes; };
    }
    void TearDown() override { NebrikShared::StickerTestEnvironment::releaseClosed(); }

    QUuid pin(const QString& text) { return manager.pin(NebrikShared::PinnedTextPayload{text, text, false}); }
    bool visible(const QUuid& id) const
    {
        for (const auto& snapshot : manager.snapshots())
            if (snapshot.id == id)
                return snapshot.isVisible;
        return false;
    }
    QList<bool> visibility(const QList<QUuid>& ids) const
    {
        QList<bool> out;
        for (const QUuid& id : ids)
            out.append(visible(id));
        return out;
    }

    NebrikShared::StickerTestEnvironment test;
    PinnedImageManager manager{test.environment()};
    StickerGroupController controller{manager};
    int changes = 0;
};

TEST_F(StickerGroupControllerTest, ANewPinJoinsTheScenesGroupOnlyWhenThatGroupExists)
{
    const QUuid a = pin(QStringLiteral("a"));
    const StickerGroup work = controller.create(QStringLiteral("Work"), {a});
    const StickerGroup home = controller.create(QStringLiteral("Home"));

    const struct {
        const char* name;
        std::function<void()> arrange;
        std::optional<QUuid> joins;
    } cases[] = {
        {"no scene", [&] { controller.showAll(); }, std::nullopt},
        {"scene of a group", [&] { controller.switchTo(StickerScene::group(work.id)); }, work.id},
        {"ungrouped scene", [&] { controller.switchTo(StickerScene::ungrouped()); }, std::nullopt},
        {"scene of a deleted group",
         [&] {
             StickerGroups groups = controller.groups();
             groups.scene = StickerScene::group(home.id);
             groups.groups.removeLast();
             controller.setGroups(groups);
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const int before = changes;
        const QUuid fresh = pin(QStringLiteral("new"));
        controller.stickerPinned(fresh);
        EXPECT_EQ(controller.groupID(fresh), c.joins);
        EXPECT_EQ(changes - before, c.joins ? 1 : 0);
    }
}

TEST_F(StickerGroupControllerTest, SwitchingScenesShowsTheSceneAndHidesEverythingElse)
{
    const QUuid a = pin(QStringLiteral("a"));
    const QUuid b = pin(QStringLiteral("b"));
    const QUuid loose = pin(QStringLiteral("loose"));
    const StickerGroup work = controller.create(QStringLiteral("Work"), {a, b});
    manager.hideSticker(b);

    controller.switchTo(StickerScene::group(work.id));
    EXPECT_EQ(visibility({a, b, loose}), (QList<bool>{true, true, false})) << "also the member the user had hidden";
    EXPECT_EQ(controller.groups().scene, StickerScene::group(work.id));

    controller.switchTo(StickerScene::ungrouped());
    EXPECT_EQ(visibility({a, b, loose}), (QList<bool>{false, false, true}));

    controller.showAll();
    EXPECT_EQ(visibility({a, b, loose}), (QList<bool>{true, true, true}));
    EXPECT_EQ(controller.groups().scene, std::nullopt);
}

TEST_F(StickerGroupControllerTest, ASceneEndsWhenAVisibleStickerLiesOutsideItButNotWhileItIsApplied)
{
    const QUuid a = pin(QStringLiteral("a"));
    const QUuid b = pin(QStringLiteral("b"));
    const QUuid loose = pin(QStringLiteral("loose"));
    const StickerGroup work = controller.create(QStringLiteral("Work"), {a, b});
    // A visible main window refreshes on every change the manager reports,
    // also in the middle of a switch.
    QObject::connect(&manager, &NebrikShared::PinnedImageManager::onStickersChanged, &manager,
                     [this] { controller.refresh(); });

    controller.switchTo(StickerScene::group(work.id));
    EXPECT_EQ(controller.groups().scene, StickerScene::group(work.id));

    manager.hideSticker(a);
    EXPECT_EQ(controller.groups().scene, StickerScene::group(work.id)) << "hiding a member keeps the scene";

    manager.showSticker(loose);
    EXPECT_EQ(controller.groups().scene, std::nullopt);
}

TEST_F(StickerGroupControllerTest, TogglingAPartlyVisibleGroupHidesAllThenShowsAll)
{
    const QUuid a = pin(QStringLiteral("a"));
    const QUuid b = pin(QStringLiteral("b"));
    const QUuid loose = pin(QStringLiteral("loose"));
    const StickerGroup work = controller.create(QStringLiteral("Work"), {a, b});
    controller.switchTo(StickerScene::group(work.id));
    manager.hideSticker(b);

    controller.toggle(work.id);
    EXPECT_EQ(visibility({a, b, loose}), (QList<bool>{false, false, false}));
    EXPECT_EQ(controller.groups().scene, std::nullopt);
    controller.toggle(work.id);
    EXPECT_EQ(visibility({a, b, loose}), (QList<bool>{true, true, false}));
    controller.toggle(std::nullopt);
    EXPECT_TRUE(visible(loose));
}

TEST_F(StickerGroupControllerTest, RowsCountLiveMembersAndFollowClosedStickers)
{
    EXPECT_TRUE(controller.summaries().isEmpty());
    const QUuid a = pin(QStringLiteral("a"));
    const QUuid loose = pin(QStringLiteral("loose"));
    controller.refresh();
    EXPECT_TRUE(controller.summaries().isEmpty()) << "no groups, no rows, even with stickers";

    const StickerGroup work = controller.create(QStringLiteral("Work"), {a});
    const StickerGroup empty = controller.create(QStringLiteral("Empty"));
    manager.hideSticker(loose);
    controller.refresh();
    const QList<StickerGroupSummary> expected{
        {work.id, QStringLiteral("Work"), work.colorIndex, 1, true, false},
        {empty.id, QStringLiteral("Empty"), empty.colorIndex, 0, false, false},
        {std::nullopt, NebrikShared::L(QStringLiteral("stikto.groups.ungrouped")), std::nullopt, 1, false, false},
    };
    EXPECT_EQ(controller.summaries(), expected);
    EXPECT_EQ(controller.summaries().last().identity(), QStringLiteral("ungrouped"));

    manager.closeSticker(a);
    controller.refresh();
    EXPECT_EQ(controller.summaries()[0].count, 0);
    EXPECT_EQ(controller.groupID(a), std::nullopt) << "a closed sticker loses its membership";
}

TEST_F(StickerGroupControllerTest, ARepinnedStickerReturnsToItsGroupWhileItStillExists)
{
    const QUuid a = pin(QStringLiteral("a"));
    const StickerGroup work = controller.create(QStringLiteral("Work"));
    const StickerGroup gone = controller.create(QStringLiteral("Gone"));
    controller.remove(gone.id);
    controller.switchTo(StickerScene::ungrouped());
    const int before = changes;

    controller.stickerRepinned(a, gone.id);
    controller.stickerRepinned(a, std::nullopt);
    EXPECT_EQ(controller.groupID(a), std::nullopt);
    EXPECT_EQ(changes, before);

    controller.stickerRepinned(a, work.id);
    EXPECT_EQ(controller.groupID(a), work.id) << "whatever the scene";
    EXPECT_EQ(controller.groups().scene, std::nullopt) << "a visible sticker outside the scene ends it";
}

TEST_F(StickerGroupControllerTest, NamesAreTrimmedOnRenameOnlyAndBlankNamesChangeNothing)
{
    const StickerGroup group = controller.create(QStringLiteral("  Spaced  "));
    EXPECT_EQ(controller.groups().groups[0].name, QStringLiteral("  Spaced  "));
    const int before = changes;
    controller.rename(group.id, QStringLiteral(" \n\t "));
    EXPECT_EQ(changes, before);
    EXPECT_EQ(controller.groups().groups[0].name, QStringLiteral("  Spaced  "));
    controller.rename(group.id, QStringLiteral("\n Two words \n"));
    EXPECT_EQ(controller.groups().groups[0].name, QStringLiteral("Two words"));
    EXPECT_EQ(controller.defaultNewName(), NebrikShared::L(QStringLiteral("stikto.groups.defaultName"), 2));
}

}  // namespace
