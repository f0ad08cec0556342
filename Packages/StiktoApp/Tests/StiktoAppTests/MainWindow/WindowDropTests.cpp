// Content dropped on the main window: what pins shows the desktop, what does
// not leaves the window as it was; the overlay shows only while a pinnable
// drag is over the window, and lets clicks and sticker drags through.
#include "AppLifecycle/DelegateFixture.h"
#include "NebrikPasteboard/PasteboardMimeTypes.h"
#include "Platform/Geometry/ScreenList.h"
#include "StiktoApp/MainWindow/StiktoMainWindow.h"
#include "StiktoApp/MainWindow/UI/WindowDropView.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWindow>
#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using Section = StiktoMainModel::Section;

struct WindowDropTest : DelegateFixture, ::testing::Test {
    std::unique_ptr<StiktoMainWindow> window;

    void SetUp() override
    {
        defaults.set(StiktoPreferencesStore::onboardingCompletedKey, true);
        launch();
        MainWindowActions actions;
        actions.drop = [this](const QMimeData& data) { return delegate().drop(data); };
        window = std::make_unique<StiktoMainWindow>(
            stickers(), delegate().board().history(), delegate().board().store(), delegate().board().groups(),
            std::move(actions), [](StiktoMainWindow&) { return nullptr; }, [] { return nullptr; }, scheduler,
            localization, Platform::ScreenList::system());
    }
};

TEST_F(WindowDropTest, AnythingPinnedShowsTheDesktopAndARefusedDropChangesNothing)
{
    window->selectSection(Section::history);
    QMimeData unpinnable;
    unpinnable.setData(QStringLiteral("application/x-unpinnable"), "data");
    EXPECT_FALSE(window->drop(unpinnable));
    scheduler.advance(0);
    EXPECT_EQ(window->section(), Section::history);
    EXPECT_TRUE(snapshots().isEmpty());
    EXPECT_EQ(beeps, 0);

    QMimeData note;
    note.setText(QStringLiteral("dropped on the window"));
    EXPECT_TRUE(window->drop(note));
    scheduler.advance(0);
    EXPECT_EQ(window->section(), Section::desktop);
    ASSERT_EQ(snapshots().size(), 1);
    EXPECT_EQ(snapshots()[0].text, QStringLiteral("dropped on the window"));
}

TEST(WindowDropView, TheOverlayShowsOnlyWhileAPinnableDragIsOverTheWindow)
{
    QWidget window;
    window.resize(400, 300);
    auto* list = new QWidget(&window);
    list->setGeometry(0, 0, 400, 300);
    WindowDropView target(window);
    QList<QString> dropped;
    bool answer = true;
    target.onDrop = [&](const QMimeData& data) {
        dropped << data.text();
        return answer;
    };
    window.show();
    QWindow* native = window.windowHandle();
    ASSERT_NE(native, nullptr);

    QMimeData text;
    text.setText(QStringLiteral("words"));
    QDragEnterEvent enter(QPoint(200, 150), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(native, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    EXPECT_TRUE(target.overlay()->isVisible());
    EXPECT_EQ(target.overlay()->geometry(), window.rect());
    // Clicks reach the list under the overlay.
    EXPECT_EQ(window.childAt(200, 150), list);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(native, &leave);
    EXPECT_FALSE(target.overlay()->isVisible());

    // A refused drop hides the overlay too.
    for (const bool taken : {false, true}) {
        answer = taken;
        QDragEnterEvent again(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(native, &again);
        ASSERT_TRUE(target.overlay()->isVisible());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(native, &drop);
        EXPECT_EQ(drop.isAccepted(), taken);
        EXPECT_FALSE(target.overlay()->isVisible());
    }
    EXPECT_EQ(dropped, (QList<QString>{"words", "words"}));

    // A sticker dragged to a group, and a type nothing pins, are the widgets'.
    QMimeData sticker;
    sticker.setData(NebrikPasteboard::PasteboardMimeTypes::stickerReference, "id");
    sticker.setText(QStringLiteral("title"));
    QMimeData unpinnable;
    unpinnable.setData(QStringLiteral("application/x-unpinnable"), "data");
    for (QMimeData* data : {&sticker, &unpinnable}) {
        QDragEnterEvent other(QPoint(200, 150), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(native, &other);
        EXPECT_FALSE(target.overlay()->isVisible());
    }
}

}  // namespace
}  // namespace StiktoApp
