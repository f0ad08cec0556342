// A sticker's editing part on its own, over a recording sticker without a
// panel: what it refuses to open, what it hands to a receiver that wants the
// picture, and that without an editor open it takes no keys and ends nothing.
// Editing in a real panel is tested through the window controller
// (Editing/PinnedImageEditingTests, Editing/PinnedImageAnnotateEntryTests).
#include "NebrikShared/Capture/PinnedContent/Window/UI/PinnedStickerEditing.h"

#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "Platform/Concurrency/Scheduler.h"
#include "StickerTestEnvironment.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Action = PinnedImageContextMenu::Action;

namespace {

struct EditingRig {
    Platform::ManualScheduler clock;
    PinnedContentPayload payload;
    PinnedImageSessionController session{{300, 200}, 1, clock};
    QObject owner;
    bool wantsPicture = false;
    QStringList told;
    PinnedStickerEditing editing;

    explicit EditingRig(PinnedContentPayload content)
        : payload(std::move(content))
        , editing(payload, session, owner, {},
                  {
                      .window = [] { return nullptr; },
                      .handedToPicture =
                          [this](Action action) {
                              told.append(QStringLiteral("picture(%1)").arg(int(action)));
                              return wantsPicture;
                          },
                      .hideChrome = [this] { told.append(QStringLiteral("hideChrome")); },
                      .contentView = [](PinnedImagePanel&) { return nullptr; },
                      .contentChanged = [this] { told.append(QStringLiteral("contentChanged")); },
                      .willPresentModal = [this] { told.append(QStringLiteral("willPresentModal")); },
                      .didDismissModal = [this] { told.append(QStringLiteral("didDismissModal")); },
                  })
    {}
};

TEST(PinnedStickerEditingPart, WhatCannotOpenAnEditorAndWhatGoesToTheReceiverOfThePicture)
{
    const QString toEdit = QStringLiteral("picture(%1)").arg(int(Action::editAnnotation));
    const QString toTranslate = QStringLiteral("picture(%1)").arg(int(Action::translate));
    struct Case {
        const char* name;
        bool note = false;
        bool wantsPicture = false;
        QString beginTold;
        QString translateTold;
    };
    const Case cases[] = {
        {.name = "a note is never annotated", .note = true},
        {.name = "a receiver takes the picture",
         .wantsPicture = true,
         .beginTold = toEdit,
         .translateTold = toTranslate},
        // Asked first, then refused for want of a panel: nothing else is touched.
        {.name = "a picture without a panel", .beginTold = toEdit, .translateTold = toTranslate + u' ' + toEdit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditingRig rig(c.note ? textPayload(QStringLiteral("note")) : imagePayload({300, 200}));
        rig.wantsPicture = c.wantsPicture;
        EXPECT_FALSE(rig.editing.begin(0));
        EXPECT_EQ(rig.told.join(u' '), c.beginTold);
        rig.told.clear();
        rig.editing.translate();
        EXPECT_EQ(rig.told.join(u' '), c.translateTold);
        EXPECT_EQ(rig.editing.editSession(), nullptr);
    }
}

TEST(PinnedStickerEditingPart, WithoutAnEditorItTakesNoKeysAndEndsNothing)
{
    EditingRig rig(imagePayload({300, 200}));
    EXPECT_EQ(rig.editing.key({Qt::Key_Escape, Qt::NoModifier}), std::nullopt);
    bool answered = false;
    EXPECT_FALSE(rig.editing.beginAnnotating([&](const AnnotationResult&) { answered = true; }, false, 0));
    rig.editing.cancel();
    rig.editing.teardown();
    rig.editing.followSticker();
    EXPECT_FALSE(answered);
    EXPECT_FALSE(rig.told.contains(QStringLiteral("contentChanged")));
}

}  // namespace
