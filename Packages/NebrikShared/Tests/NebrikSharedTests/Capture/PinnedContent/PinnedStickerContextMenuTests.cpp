// A sticker opening its context menu, with the menu itself replaced by the
// test: what the sticker offers at that moment, that the program's extra items
// go with the menu, and that the item chosen runs once the menu and the press
// that opened it are over.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "StickerTestEnvironment.h"

#include <QAction>
#include <QPointer>
#include <gtest/gtest.h>

using namespace NebrikShared;
using PinnedImageContextMenu::Action;

namespace {

struct MenuFixture {
    Platform::ManualScheduler clock;
    StickerTestEnvironment test{clock};
    QList<PinnedImageContextMenu::Item> shown;
    QList<QPointer<QAction>> extrasShown;
    PinnedContextMenuChoice choice;
    // Which extra the menu reports as chosen.
    int extraChosen = -1;
    int closes = 0;

    // With extras, the program makes two items for every menu, as it does.
    std::unique_ptr<PinnedImageWindowController> sticker(const PinnedContentPayload& payload, bool withExtras = false)
    {
        PinnedStickerEnvironment environment = test.environment();
        environment.popUpContextMenu = [this](const QList<PinnedImageContextMenu::Item>& items,
                                              const QList<QAction*>& offered, const QPoint&) {
            shown = items;
            for (QAction* action : offered)
                extrasShown.append(action);
            if (extraChosen >= 0)
                return PinnedContextMenuChoice(offered.value(extraChosen));
            return choice;
        };
        PinnedImageWindowController::Callbacks callbacks;
        callbacks.onClose = [this] { ++closes; };
        callbacks.contextMenuExtras = [withExtras] {
            if (!withExtras)
                return QList<QAction*>();
            return QList<QAction*>{new QAction(QStringLiteral("Move to Group")),
                                   new QAction(QStringLiteral("Show as Code"))};
        };
        return std::make_unique<PinnedImageWindowController>(QUuid::createUuid(), payload, nullptr, std::nullopt,
                                                             callbacks, environment);
    }
    const PinnedImageContextMenu::Item* item(Action action) const
    {
        for (const auto& candidate : shown)
            if (candidate.action == action)
                return &candidate;
        return nullptr;
    }
};

}  // namespace

TEST(PinnedStickerContextMenu, OpeningItEndsTextEditingAndOffersToStartAgain)
{
    MenuFixture f;
    auto note = f.sticker(textPayload(QStringLiteral("Buy milk")));
    note->sessionController().beginTextEditing();
    ASSERT_TRUE(note->sessionController().isEditingText());
    note->showContextMenu({10, 10});
    EXPECT_FALSE(note->sessionController().isEditingText());
    const auto* edit = f.item(Action::toggleTextEditing);
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->title, L("sticker.editText"));
    EXPECT_FALSE(edit->isChecked);
    // The shadow item reads the sticker's shadow.
    ASSERT_TRUE(f.item(Action::toggleShadow));
    EXPECT_EQ(f.item(Action::toggleShadow)->isChecked, note->showsShadow());
    // Nothing of an image: no transforms, no saving.
    EXPECT_FALSE(f.item(Action::rotate90DegreesClockwise));
    EXPECT_FALSE(f.item(Action::saveToFile));
}

TEST(PinnedStickerContextMenu, TheChosenItemRunsOnceTheMenuAndItsPressAreOver)
{
    MenuFixture f;
    auto image = f.sticker(imagePayload({300, 200}), true);
    const QSizeF before = image->sessionController().frame().size();

    f.choice = Action::zoomIn;
    image->showContextMenu({10, 10});
    EXPECT_TRUE(f.item(Action::rotate90DegreesClockwise));
    EXPECT_TRUE(f.item(Action::saveToFile));
    EXPECT_TRUE(f.item(Action::editAnnotation));
    EXPECT_FALSE(f.item(Action::translate));
    // The content view that took the right click is still handling it: nothing
    // has changed yet, and the program's items live on until the choice ran.
    EXPECT_EQ(image->sessionController().frame().size(), before);
    ASSERT_EQ(f.extrasShown.size(), 2);
    EXPECT_FALSE(f.extrasShown[0].isNull());
    f.clock.advance(0);
    EXPECT_NEAR(image->sessionController().frame().width(), before.width() * 1.1, 1);
    // Made for this menu, they are gone once it is over.
    EXPECT_TRUE(f.extrasShown[0].isNull());
    EXPECT_TRUE(f.extrasShown[1].isNull());

    f.choice = Action::close;
    image->showContextMenu({10, 10});
    EXPECT_EQ(f.closes, 0);
    f.clock.advance(0);
    EXPECT_EQ(f.closes, 1);
    StickerTestEnvironment::releaseClosed();
}

TEST(PinnedStickerContextMenu, AProgramsItemChosenRunsAfterTheMenuAndNothingRunsWhenDismissed)
{
    MenuFixture f;
    auto note = f.sticker(textPayload(QStringLiteral("Buy milk")), true);
    int runs = 0;
    f.extraChosen = 1;
    note->showContextMenu({10, 10});
    ASSERT_EQ(f.extrasShown.size(), 2);
    QObject::connect(f.extrasShown[1].data(), &QAction::triggered, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    f.clock.advance(0);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(f.extrasShown[1].isNull());

    // Dismissed: nothing waits, and the items go at once.
    f.extraChosen = -1;
    f.choice = {};
    f.extrasShown.clear();
    const int waiting = f.clock.pendingCount();
    note->showContextMenu({10, 10});
    EXPECT_EQ(f.clock.pendingCount(), waiting);
    EXPECT_TRUE(f.extrasShown[0].isNull());

    // A sticker closed before its choice runs is left alone.
    f.choice = Action::zoomIn;
    note->showContextMenu({10, 10});
    note.reset();
    f.clock.advance(0);
    StickerTestEnvironment::releaseClosed();
}
