// The manager's annotate entry, in real sticker panels on the offscreen
// platform: a sticker opened straight into the editor, the only edit whose
// toolbar offers pin; finishing hands the picture to the caller and closes the
// sticker without changing it; cancelling closes it and calls nothing; the
// manager emits nothing for it until it closes.
#include "../StickerTestEnvironment.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationToolbar.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/PinnedContent/Editing/UI/PinnedImageEditSession.h"
#include "NebrikShared/Capture/PinnedContent/Editing/UI/PinnedImageEditToolbarWindow.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "Platform/Concurrency/Scheduler.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

class PinnedImageAnnotateEntryTest : public ::testing::Test {
protected:
    PinnedImageAnnotateEntryTest()
    {
        Platform::Scheduler::setSharedForTesting(&clock);
        PinnedStickerEnvironment environment = test.environment();
        environment.makeWindow = &PinnedStickerEnvironment::makePanel;
        manager = std::make_unique<PinnedImageManager>(environment);
        QObject::connect(manager.get(), &PinnedImageManager::onStickerPinned,
                         [this](const PinnedStickerSnapshot&) { emitted.append(QStringLiteral("pinned")); });
        QObject::connect(manager.get(), &PinnedImageManager::onStickersChanged,
                         [this] { emitted.append(QStringLiteral("changed")); });
        QObject::connect(manager.get(), &PinnedImageManager::onStickerWillClose,
                         [this](const PinnedStickerSnapshot& snapshot) {
                             emitted.append(QStringLiteral("willClose"));
                             closedWith = snapshot.payload;
                         });
    }
    ~PinnedImageAnnotateEntryTest() override
    {
        manager.reset();
        settle();
        Platform::Scheduler::setSharedForTesting(nullptr);
    }

    // Annotates a 400 × 300 picture; the one sticker's controller.
    PinnedImageWindowController* annotate(bool translating = false)
    {
        manager->annotate(imagePayload({400, 300}), nullptr, translating,
                          [this](const AnnotationResult& result) { results.append(result); });
        const QList<PinnedStickerSnapshot> all = manager->snapshots();
        return all.size() == 1 ? manager->controller(all.first().id) : nullptr;
    }
    static AnnotationToolbar& toolbar(const PinnedImageWindowController& controller)
    {
        return *static_cast<PinnedImageEditToolbarWindow*>(controller.editSession()->toolbarWindow())->toolbar();
    }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    Platform::ManualScheduler clock;
    StickerTestEnvironment test;
    std::unique_ptr<PinnedImageManager> manager;
    QStringList emitted;
    QList<AnnotationResult> results;
    std::optional<PinnedContentPayload> closedWith;
};

}  // namespace

TEST_F(PinnedImageAnnotateEntryTest, OpensTheEditorWithThePinButtonAndEmitsNothing)
{
    PinnedImageWindowController* controller = annotate();
    ASSERT_TRUE(controller);
    EXPECT_EQ(manager->stickerCount(), 1);
    ASSERT_TRUE(controller->isEditing());
    EXPECT_TRUE(controller->editSession()->toolbarWindow()->isVisible());
    ASSERT_NE(toolbar(*controller).actionButton(AnnotationAction::pin), nullptr);
    EXPECT_TRUE(emitted.isEmpty()) << emitted.join(' ').toStdString();

    // An ordinary edit offers copy and save only.
    const QUuid plain = manager->pin(imagePayload({200, 100}));
    PinnedImageWindowController* other = manager->controller(plain);
    ASSERT_TRUE(other->beginEditing());
    EXPECT_EQ(toolbar(*other).actionButton(AnnotationAction::pin), nullptr);
    EXPECT_NE(toolbar(*other).actionButton(AnnotationAction::copy), nullptr);
}

TEST_F(PinnedImageAnnotateEntryTest, FinishingHandsThePictureBackAndClosesTheStickerUnchanged)
{
    struct Case {
        const char* name;
        std::function<void(PinnedImageWindowController&)> finish;
        AnnotationAction action;
    };
    const Case cases[] = {
        {"Ctrl+P",
         [](PinnedImageWindowController& c) {
             c.editSession()->handleKey({Qt::Key_P, Qt::ControlModifier});
         },
         AnnotationAction::pin},
        {"Return",
         [](PinnedImageWindowController& c) {
             c.editSession()->handleKey({Qt::Key_Return, Qt::NoModifier});
         },
         AnnotationAction::copy},
        {"the pin button",
         [](PinnedImageWindowController& c) {
             QTest::mouseClick(toolbar(c).actionButton(AnnotationAction::pin), Qt::LeftButton);
         },
         AnnotationAction::pin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        emitted.clear();
        closedWith.reset();
        PinnedImageWindowController* controller = annotate();
        ASSERT_TRUE(controller && controller->isEditing());
        const QByteArray before = controller->payload().get<PinnedImagePayload>()->data;
        c.finish(*controller);
        settle();
        ASSERT_EQ(results.size(), 1);
        const auto* finished = std::get_if<AnnotationFinished>(&results.first());
        ASSERT_TRUE(finished);
        EXPECT_EQ(finished->action, c.action);
        QImage picture;
        ASSERT_TRUE(picture.loadFromData(finished->png, "PNG"));
        EXPECT_EQ(picture.size(), QSize(400, 300));
        // The sticker closed as it was: nothing was applied to it.
        EXPECT_EQ(manager->stickerCount(), 0);
        EXPECT_EQ(emitted, QStringList({"willClose", "changed"}));
        ASSERT_TRUE(closedWith);
        EXPECT_EQ(closedWith->get<PinnedImagePayload>()->data, before);
        EXPECT_EQ(closedWith->get<PinnedImagePayload>()->image.size(), QSize(400, 300));
    }
}

TEST_F(PinnedImageAnnotateEntryTest, CancellingClosesTheStickerAndCallsNothing)
{
    const std::function<void(PinnedImageWindowController&)> cancels[] = {
        [](PinnedImageWindowController& c) {
            c.editSession()->handleKey({Qt::Key_Escape, Qt::NoModifier});
        },
        [](PinnedImageWindowController& c) { QTest::mouseClick(toolbar(c).cancelButton(), Qt::LeftButton); },
        [](PinnedImageWindowController& c) { c.cancelEditing(); },
    };
    for (const auto& cancel : cancels) {
        PinnedImageWindowController* controller = annotate();
        ASSERT_TRUE(controller && controller->isEditing());
        cancel(*controller);
        settle();
        EXPECT_EQ(manager->stickerCount(), 0);
    }
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(PinnedImageAnnotateEntryTest, APictureThatCannotBeMadeKeepsTheEditorOpenAndTheReceiverWaiting)
{
    PinnedImageWindowController* controller = annotate();
    ASSERT_TRUE(controller);
    controller->editSession()->flatten = [] { return std::optional<QByteArray>(); };
    controller->editSession()->finish(AnnotationAction::copy);
    settle();
    EXPECT_TRUE(controller->isEditing());
    EXPECT_TRUE(controller->editSession()->showsFailure());
    EXPECT_TRUE(results.isEmpty());
    // A retry that works still reaches the caller.
    controller->editSession()->flatten = [controller] { return controller->editSession()->flattenedPNG(); };
    controller->editSession()->finish(AnnotationAction::save);
    settle();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(std::get<AnnotationFinished>(results.first()).action, AnnotationAction::save);
    EXPECT_EQ(manager->stickerCount(), 0);
}

TEST_F(PinnedImageAnnotateEntryTest, WhatCannotBeAnnotatedStaysAnOrdinarySticker)
{
    // Translation is asked for: editing opens in translate mode, whose row
    // says why nothing could be translated here (no engine in this test).
    PinnedImageWindowController* controller = annotate(true);
    ASSERT_TRUE(controller && controller->isEditing());
    EXPECT_TRUE(controller->editSession()->editor().recognition().translateMode());

    manager->annotate(PinnedTextPayload{QStringLiteral("a note"), QStringLiteral("note"), false}, nullptr, false,
                      [this](const AnnotationResult& result) { results.append(result); });
    EXPECT_EQ(manager->stickerCount(), 2);
    const QUuid note = manager->snapshots().last().id;
    EXPECT_FALSE(manager->controller(note)->isEditing());
    EXPECT_TRUE(results.isEmpty());
}
