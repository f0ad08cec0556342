// The group model: colour slots and default names of new groups, membership,
// the scene that new pins join, what switching scenes and toggling a group show
// and hide, deleting, the list filter and the palette.
#include "StiktoApp/Groups/GroupFilter.h"
#include "StiktoApp/Groups/StickerGroupPalette.h"
#include "StiktoApp/Groups/StickerGroups.h"
#include "TestSupport/TestSupport.h"

#include <QSet>
#include <climits>
#include <gtest/gtest.h>

using namespace StiktoApp;
using Change = StickerGroups::VisibilityChange;

namespace {

QUuid id(int n)
{
    return QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QChar('0')));
}

StickerGroup groupWith(int n, int colorIndex, const QString& name = QString())
{
    return {id(1000 + n), name.isEmpty() ? QStringLiteral("G%1").arg(n) : name, colorIndex};
}

QSet<QUuid> ids(std::initializer_list<int> numbers)
{
    QSet<QUuid> set;
    for (int n : numbers)
        set.insert(id(n));
    return set;
}

QString numbered(int n)
{
    return QStringLiteral("Group %1").arg(n);
}

TEST(StickerGroups, NewGroupsTakeTheFirstFreeColourSlotElseTheirCountModuloEight)
{
    struct Case {
        const char* name;
        QList<int> usedSlots;
        int expected;
    };
    const Case cases[] = {
        {"no groups", {}, 0},
        {"a gap at 2", {0, 1, 3}, 2},
        {"all eight used", {0, 1, 2, 3, 4, 5, 6, 7}, 0},
        {"nine groups over all eight", {0, 1, 2, 3, 4, 5, 6, 7, 3}, 1},
        {"slots from other numbers count as they are", {8, 9, 0}, 1},
    };
    for (const Case& c : cases) {
        StickerGroups model;
        for (int i = 0; i < c.usedSlots.size(); ++i)
            model.groups.append(groupWith(i, c.usedSlots[i]));
        const StickerGroup made = model.create(QStringLiteral(" Work "));
        EXPECT_EQ(made.colorIndex, c.expected) << c.name;
        EXPECT_EQ(made.name, QStringLiteral(" Work ")) << "the name is kept as given";
        EXPECT_EQ(model.groups.last(), made) << c.name;
        EXPECT_FALSE(made.id.isNull());
    }

    // A slot freed by deleting a group is taken again.
    StickerGroups model;
    const StickerGroup first = model.create("a");
    model.create("b");
    model.remove(first.id);
    EXPECT_EQ(model.create("c").colorIndex, 0);
    EXPECT_NE(model.create("d").id, model.create("e").id);
}

TEST(StickerGroups, DefaultNamesCountOnFromTheNumberOfGroups)
{
    struct Case {
        const char* name;
        QStringList existing;
        QString expected;
    };
    const Case cases[] = {
        {"no groups", {}, numbered(1)},
        {"3 and 5 taken", {numbered(3), numbered(5)}, numbered(4)},
        {"1 and 2 taken", {numbered(1), numbered(2)}, numbered(3)},
        {"numbering starts at the count plus one", {"x", "y", numbered(1)}, numbered(4)},
        {"names compare exactly", {"group 3", "x"}, numbered(3)},
    };
    for (const Case& c : cases) {
        StickerGroups model;
        for (int i = 0; i < c.existing.size(); ++i)
            model.groups.append(groupWith(i, i, c.existing[i]));
        EXPECT_EQ(model.nextDefaultName(numbered), c.expected) << c.name;
    }
}

TEST(StickerGroups, MembershipOnlyEverNamesGroupsThatExist)
{
    StickerGroups model;
    model.groups = {groupWith(1, 0), groupWith(2, 1)};
    model.assign(id(1), groupWith(1, 0).id);
    EXPECT_EQ(model.membership.value(id(1)), groupWith(1, 0).id);
    model.assign(id(1), groupWith(2, 1).id);
    EXPECT_EQ(model.membership.value(id(1)), groupWith(2, 1).id) << "a sticker has one group";
    model.assign(id(1), id(999));
    EXPECT_FALSE(model.membership.contains(id(1))) << "an unknown group ungroups a member";
    model.assign(id(2), groupWith(1, 0).id);
    model.assign(id(2), std::nullopt);
    EXPECT_TRUE(model.membership.isEmpty());

    model.assign(id(3), groupWith(1, 0).id);
    model.assign(id(4), groupWith(2, 1).id);
    model.assign(id(5), groupWith(1, 0).id);
    const QList<QUuid> among{id(5), id(4), id(3), id(6)};
    EXPECT_EQ(model.members(groupWith(1, 0).id, among), (QList<QUuid>{id(5), id(3)}));
    EXPECT_EQ(model.members(std::nullopt, among), QList<QUuid>{id(6)});
    model.prune(ids({3, 6}));
    EXPECT_EQ(model.membership.keys(), QList<QUuid>{id(3)});
    EXPECT_EQ(model.groups.size(), 2) << "pruning keeps the groups";
}

TEST(StickerGroups, NewPinsJoinTheScenesGroupOnlyWhileItExists)
{
    StickerGroups model;
    model.groups = {groupWith(1, 0)};
    EXPECT_EQ(model.groupForNewPin(), std::nullopt) << "no scene";
    model.scene = StickerScene::group(groupWith(1, 0).id);
    EXPECT_EQ(model.groupForNewPin(), groupWith(1, 0).id);
    model.scene = StickerScene::group(id(999));
    EXPECT_EQ(model.groupForNewPin(), std::nullopt) << "a scene on a group the list lacks";
    model.scene = StickerScene::ungrouped();
    EXPECT_EQ(model.groupForNewPin(), std::nullopt);
}

TEST(StickerGroups, SwitchingScenesShowsTheScenesLiveStickersAndHidesEveryOther)
{
    const QUuid work = groupWith(1, 0).id;
    const QUuid home = groupWith(2, 1).id;
    const QUuid empty = groupWith(3, 2).id;
    StickerGroups base;
    base.groups = {groupWith(1, 0), groupWith(2, 1), groupWith(3, 2)};
    base.assign(id(1), work);
    base.assign(id(2), home);
    base.assign(id(4), work);
    base.assign(id(9), work);  // not live: never touched
    const QList<QUuid> live{id(1), id(2), id(3), id(4)};
    struct Case {
        const char* name;
        StickerScene scene;
        Change expected;
    };
    const Case cases[] = {
        {"a group", StickerScene::group(work), {ids({1, 4}), ids({2, 3})}},
        {"the ungrouped stickers", StickerScene::ungrouped(), {ids({3}), ids({1, 2, 4})}},
        {"a group without live members", StickerScene::group(empty), {{}, ids({1, 2, 3, 4})}},
        {"an unknown group", StickerScene::group(id(999)), {{}, ids({1, 2, 3, 4})}},
    };
    for (const Case& c : cases) {
        StickerGroups model = base;
        EXPECT_EQ(model.switchTo(c.scene, live), c.expected) << c.name;
        EXPECT_EQ(model.scene, c.scene) << c.name << ": the scene is set, known or not";
    }
}

TEST(StickerGroups, TogglingAGroupHidesItWhenAnyMemberShowsAndEndsTheScene)
{
    const QUuid work = groupWith(1, 0).id;
    StickerGroups base;
    base.groups = {groupWith(1, 0), groupWith(2, 1)};
    base.assign(id(1), work);
    base.assign(id(2), work);
    base.scene = StickerScene::group(work);
    const QList<QUuid> live{id(1), id(2), id(3)};
    struct Case {
        const char* name;
        std::optional<QUuid> group;
        QSet<QUuid> visible;
        Change expected;
    };
    const Case cases[] = {
        {"partly visible", work, ids({2}), {{}, ids({1, 2})}},
        {"all hidden", work, ids({3}), {ids({1, 2}), {}}},
        {"no live members", groupWith(2, 1).id, ids({1, 2, 3}), {{}, {}}},
        {"the ungrouped stickers", std::nullopt, ids({1}), {ids({3}), {}}},
    };
    for (const Case& c : cases) {
        StickerGroups model = base;
        EXPECT_EQ(model.toggle(c.group, live, c.visible), c.expected) << c.name;
        EXPECT_EQ(model.scene, std::nullopt) << c.name;
    }
}

TEST(StickerGroups, DeletingAGroupUngroupsItsMembersAndEndsOnlyItsOwnScene)
{
    const QUuid work = groupWith(1, 0).id;
    const QUuid home = groupWith(2, 1).id;
    StickerGroups model;
    model.groups = {groupWith(1, 0), groupWith(2, 1), groupWith(3, 2)};
    model.assign(id(1), work);
    model.assign(id(2), home);
    model.scene = StickerScene::group(home);

    model.remove(work);
    EXPECT_EQ(model.groups, (QList<StickerGroup>{groupWith(2, 1), groupWith(3, 2)}));
    EXPECT_FALSE(model.membership.contains(id(1)));
    EXPECT_EQ(model.scene, StickerScene::group(home)) << "another group's scene stays";

    model.remove(home);
    EXPECT_TRUE(model.membership.isEmpty());
    EXPECT_EQ(model.scene, std::nullopt);

    model.scene = StickerScene::group(id(999));
    model.remove(id(999));
    EXPECT_EQ(model.scene, std::nullopt) << "a scene on the deleted id ends even without such a group";
    model.scene = StickerScene::ungrouped();
    model.remove(groupWith(3, 2).id);
    EXPECT_EQ(model.scene, StickerScene::ungrouped());
}

TEST(StickerGroups, RenamingTakesTheNameAsGiven)
{
    StickerGroups model;
    model.groups = {groupWith(1, 0), groupWith(2, 1)};
    model.rename(groupWith(2, 1).id, QStringLiteral("  Trip "));
    EXPECT_EQ(model.groups[1].name, QStringLiteral("  Trip "));
    const StickerGroups before = model;
    model.rename(id(999), QStringLiteral("x"));
    EXPECT_EQ(model, before);
}

TEST(GroupFilter, MatchesItsGroupOrTheUngroupedStickers)
{
    const GroupFilter work = GroupFilter::group(id(1));
    EXPECT_TRUE(work.matches(id(1)));
    EXPECT_FALSE(work.matches(id(2)));
    EXPECT_FALSE(work.matches(std::nullopt));
    EXPECT_TRUE(GroupFilter::ungrouped().matches(std::nullopt));
    EXPECT_FALSE(GroupFilter::ungrouped().matches(id(1)));

    const QSet<GroupFilter> filters{work, GroupFilter::group(id(1)), GroupFilter::group(id(2)),
                                    GroupFilter::ungrouped(), GroupFilter::ungrouped()};
    EXPECT_EQ(filters.size(), 3);
    EXPECT_NE(GroupFilter::group(QUuid()), GroupFilter::ungrouped()) << "the case counts, not only the id";
}

TEST(StickerGroupPalette, SlotsWrapOnTheirLowThreeBits)
{
    using StickerGroupPalette::color;
    EXPECT_EQ(StickerGroupPalette::names[0], QStringLiteral("purple"));
    EXPECT_EQ(StickerGroupPalette::names[7], QStringLiteral("brown"));
    EXPECT_EQ(color(8), color(0));
    EXPECT_EQ(color(15), color(7));
    EXPECT_EQ(color(-1), color(7));
    EXPECT_EQ(color(INT_MIN), color(0));
    QSet<QRgb> distinct;
    for (int slot = 0; slot < 8; ++slot)
        distinct.insert(color(slot).rgb());
    distinct.insert(color(std::nullopt).rgb());
    EXPECT_EQ(distinct.size(), 9) << "eight colours and the secondary one, all different";
}

}  // namespace
