// The keyboard, the modifier wheel and pinches of a sticker, and the actions
// they reach: through the sticker manager with fake windows on a 1000 × 800
// screen, the pointer over the sticker.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Input/GlobalWheelMonitor.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/SavePanel.h"
#include "StickerTestEnvironment.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

class RecordingSavePanel final : public Platform::SavePanel {
public:
    std::optional<QString> run(const Platform::SavePanelRequest& request) override
    {
        requests.append(request);
        if (whileOpen)
            whileOpen();
        return answer;
    }
    void showError(const QString& title, const QString&) override { errors.append(title); }

    QList<Platform::SavePanelRequest> requests;
    std::optional<QString> answer;
    std::function<void()> whileOpen;
    QStringList errors;
};

class FakeWheelSource final : public Platform::GlobalWheelSource {
public:
    bool start(std::function<void(const Platform::GlobalWheelEvent&)> deliver) override
    {
        this->deliver = std::move(deliver);
        return true;
    }
    void stop() override { deliver = nullptr; }
    std::function<void(const Platform::GlobalWheelEvent&)> deliver;
};

class StickerInputTest : public ::testing::Test {
protected:
    ~StickerInputTest() override { StickerTestEnvironment::releaseClosed(); }

    QUuid pin(const PinnedContentPayload& payload) { return manager.pin(payload, {.allowsInitialKey = true}); }
    PinnedImageWindowController& controller(const QUuid& id) { return *manager.controller(id); }
    PinnedImageSessionController& session(const QUuid& id) { return controller(id).sessionController(); }
    FakeStickerWindow& window(const QUuid& id) { return *static_cast<FakeStickerWindow*>(controller(id).window()); }
    bool press(const QUuid& id, int key, Qt::KeyboardModifiers modifiers = {})
    {
        return controller(id).handleKeyDown({key, modifiers});
    }

    Platform::ManualScheduler clock;
    RecordingSavePanel panel;
    StickerTestEnvironment test{clock, &panel};
    PinnedImageManager manager{test.environment()};
};

PinnedContentPayload videoPayload()
{
    auto payload = imagePayload({320, 180});
    payload.get<PinnedImagePayload>()->videoPath = QStringLiteral("/tmp/clip.mp4");
    return payload;
}

}  // namespace

TEST_F(StickerInputTest, KeysOfAKeyImageSticker)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool consumed;
        std::function<void(PinnedImageSessionController&, PinnedImageWindowController&)> check;
    };
    const auto frameMovedBy = [](QPointF offset) {
        return [offset](PinnedImageSessionController& s, PinnedImageWindowController&) {
            EXPECT_EQ(s.frame().topLeft(), QPointF(350, 300) + offset);
        };
    };
    const auto percent = [](int expected) {
        return [expected](PinnedImageSessionController& s, PinnedImageWindowController&) {
            EXPECT_EQ(s.percent(), expected);
        };
    };
    const Case cases[] = {
        {"=", Qt::Key_Equal, {}, true, percent(110)},
        {"+", Qt::Key_Plus, Qt::ShiftModifier, true, percent(110)},
        {"-", Qt::Key_Minus, {}, true, percent(91)},
        {"Command =", Qt::Key_Equal, Qt::ControlModifier, true, percent(110)},
        {"Option = is no shortcut", Qt::Key_Equal, Qt::AltModifier, false, percent(100)},
        {"r",
         Qt::Key_R,
         {},
         true,
         [](auto& s, auto&) {
             EXPECT_EQ(s.rotationQuarterTurns(), 1);
             EXPECT_EQ(s.frame(), QRectF(400, 250, 200, 300));
         }},
        {"Command R", Qt::Key_R, Qt::ControlModifier, true,
         [](auto& s, auto&) { EXPECT_EQ(s.rotationQuarterTurns(), 1); }},
        {"h", Qt::Key_H, {}, true, [](auto& s, auto&) { EXPECT_TRUE(s.flipHorizontal()); }},
        {"v", Qt::Key_V, {}, true, [](auto& s, auto&) { EXPECT_TRUE(s.flipVertical()); }},
        {"s toggles the shadow", Qt::Key_S, {}, true, [](auto&, auto& c) { EXPECT_FALSE(c.showsShadow()); }},
        {"t: translation is not offered", Qt::Key_T, {}, false, nullptr},
        {"space: no playback", Qt::Key_Space, {}, false, nullptr},
        {"Return: no editing of images yet", Qt::Key_Return, {}, false, nullptr},
        {"Left", Qt::Key_Left, {}, true, frameMovedBy({-1, 0})},
        {"Shift Left", Qt::Key_Left, Qt::ShiftModifier, true, frameMovedBy({-10, 0})},
        {"Command Up", Qt::Key_Up, Qt::ControlModifier, true, frameMovedBy({0, 1})},
        {"Down", Qt::Key_Down, {}, true, frameMovedBy({0, -1})},
        {"Escape closes",
         Qt::Key_Escape,
         {},
         true,
         [](auto&, auto& c) { EXPECT_TRUE(static_cast<FakeStickerWindow*>(c.window())->closed); }},
        {"Delete closes",
         Qt::Key_Backspace,
         {},
         true,
         [](auto&, auto& c) { EXPECT_TRUE(static_cast<FakeStickerWindow*>(c.window())->closed); }},
        {"Command Delete closes", Qt::Key_Backspace, Qt::ControlModifier, true,
         [](auto&, auto& c) { EXPECT_TRUE(static_cast<FakeStickerWindow*>(c.window())->closed); }},
        {"Command W closes", Qt::Key_W, Qt::ControlModifier, true,
         [](auto&, auto& c) { EXPECT_TRUE(static_cast<FakeStickerWindow*>(c.window())->closed); }},
    };
    for (const Case& c : cases) {
        const QUuid id = pin(imagePayload({300, 200}));
        ASSERT_EQ(session(id).frame(), QRectF(350, 300, 300, 200));
        EXPECT_EQ(press(id, c.key, c.modifiers), c.consumed) << c.name;
        if (c.check && manager.controller(id))
            c.check(session(id), controller(id));
        if (manager.controller(id))
            manager.closeSticker(id);
        StickerTestEnvironment::releaseClosed();
    }
}

TEST_F(StickerInputTest, KeysOfANoteLeaveTypingToTheTextWhileItIsEdited)
{
    const QUuid id = pin(textPayload(QStringLiteral("a note")));
    // Closing takes the sticker out of the manager; its window lives on until
    // the deferred release.
    FakeStickerWindow& note = window(id);
    EXPECT_FALSE(press(id, Qt::Key_R));
    EXPECT_FALSE(press(id, Qt::Key_Return, Qt::ShiftModifier));
    EXPECT_TRUE(press(id, Qt::Key_Return));
    ASSERT_TRUE(session(id).isEditingText());
    // Typing reaches the text: Delete, letters, arrows and Command-Z go on.
    EXPECT_FALSE(press(id, Qt::Key_Backspace));
    EXPECT_FALSE(press(id, Qt::Key_S));
    EXPECT_FALSE(press(id, Qt::Key_Left));
    EXPECT_FALSE(press(id, Qt::Key_Z, Qt::ControlModifier));
    EXPECT_FALSE(window(id).closed);
    // Command-S toggles a note's shadow, also while editing.
    EXPECT_TRUE(press(id, Qt::Key_S, Qt::ControlModifier));
    EXPECT_FALSE(controller(id).showsShadow());
    EXPECT_TRUE(panel.requests.isEmpty());
    // The first Escape ends the editing, the second closes.
    EXPECT_TRUE(press(id, Qt::Key_Escape));
    EXPECT_FALSE(session(id).isEditingText());
    EXPECT_FALSE(note.closed);
    EXPECT_TRUE(press(id, Qt::Key_Escape));
    EXPECT_TRUE(note.closed);
}

TEST_F(StickerInputTest, OnlyTheKeyStickerActsAndControlHTogglesAllEvenWhileEditing)
{
    const QUuid first = pin(imagePayload({300, 200}));
    const QUuid second = pin(textPayload(QStringLiteral("note")));
    window(first).isKey = false;
    EXPECT_FALSE(press(first, Qt::Key_Equal));
    EXPECT_EQ(session(first).percent(), 100);

    int changes = 0;
    QObject::connect(&manager, &PinnedImageManager::onStickersChanged, [&] { ++changes; });
    session(second).beginTextEditing();
    EXPECT_TRUE(press(second, Qt::Key_H, Qt::MetaModifier));
    EXPECT_EQ(manager.visibilityState(), PinnedStickerVisibilityState::allHidden);
    // The application hears of it, as of any other visibility change.
    EXPECT_EQ(changes, 1);
    window(second).isKey = true;
    EXPECT_TRUE(press(second, Qt::Key_H, Qt::MetaModifier));
    EXPECT_EQ(manager.visibilityState(), PinnedStickerVisibilityState::someVisible);
    EXPECT_EQ(changes, 2);

    controller(first).hideAllPinnedContent();
    EXPECT_EQ(manager.visibilityState(), PinnedStickerVisibilityState::allHidden);
    EXPECT_EQ(changes, 3);
}

TEST_F(StickerInputTest, RotationAndFlipsAreForStillImagesOnly)
{
    const QUuid video = pin(videoPayload());
    EXPECT_FALSE(press(video, Qt::Key_R));
    EXPECT_FALSE(press(video, Qt::Key_H));
    EXPECT_FALSE(press(video, Qt::Key_E));
    controller(video).rotatePinnedImageClockwise();
    controller(video).flipPinnedImageVertically();
    controller(video).togglePinnedImageTextSelection();
    EXPECT_EQ(session(video).rotationQuarterTurns(), 0);
    EXPECT_FALSE(session(video).flipVertical());
    EXPECT_FALSE(session(video).isSelectingImageText());
}

TEST_F(StickerInputTest, SavingAnImageOffersAPngWhileEveryStickerIsLowered)
{
    QTemporaryDir folder;
    const QUuid other = pin(textPayload(QStringLiteral("note")));
    const QUuid image = pin(imagePayload({300, 200}));
    QList<int> levelsWhileOpen;
    panel.whileOpen = [&] { levelsWhileOpen = {window(other).level(), window(image).level()}; };
    panel.answer = folder.filePath(QStringLiteral("saved.png"));

    EXPECT_TRUE(press(image, Qt::Key_S, Qt::ControlModifier));
    ASSERT_EQ(panel.requests.size(), 1);
    const Platform::SavePanelRequest& request = panel.requests.first();
    EXPECT_EQ(request.allowedSuffixes, QStringList{QStringLiteral("png")});
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Nebrik_\\d{8}_\\d{6}\\.png$")).match(request.proposedName).hasMatch())
        << request.proposedName.toStdString();
    EXPECT_EQ(levelsWhileOpen, (QList<int>{PinnedStickerWindow::normalLevel, PinnedStickerWindow::normalLevel}));
    EXPECT_EQ(window(other).level(), PinnedStickerWindow::stickerLevel);
    EXPECT_EQ(window(image).level(), PinnedStickerWindow::stickerLevel);
    QFile saved(*panel.answer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QImage written = QImage::fromData(saved.readAll(), "png");
    EXPECT_EQ(written.size(), QSize(300, 200));

    // A cancelled panel writes nothing and says nothing.
    panel.answer.reset();
    EXPECT_TRUE(press(image, Qt::Key_S, Qt::ControlModifier));
    EXPECT_TRUE(panel.errors.isEmpty());
    // A place that cannot be written is told.
    panel.answer = folder.filePath(QStringLiteral("missing/folder/saved.png"));
    EXPECT_TRUE(press(image, Qt::Key_S, Qt::ControlModifier));
    EXPECT_EQ(panel.errors.size(), 1);
}

TEST_F(StickerInputTest, CommandWheelFadesAndOptionWheelZoomsANoteOverTheStickerOnly)
{
    const QUuid image = pin(imagePayload({300, 200}));
    const QUuid note = pin(textPayload(QStringLiteral("note")));
    const QPointF overImage(400, 350);
    const QPointF overNote = session(note).frame().center();
    struct Case {
        const char* name;
        QUuid id;
        PinnedStickerWheelStep step;
        bool used;
        double opacity;
        double scale;
    };
    const Case cases[] = {
        {.name = "Command line step",
         .id = image,
         .step = {-1, false, Qt::ControlModifier, overImage},
         .used = true,
         .opacity = 0.495,
         .scale = 1},
        {.name = "Command precise",
         .id = image,
         .step = {-10, true, Qt::ControlModifier, overImage},
         .used = true,
         .opacity = 0.35,
         .scale = 1},
        {.name = "outside the sticker",
         .id = image,
         .step = {-1, false, Qt::ControlModifier, {5, 5}},
         .used = false,
         .opacity = 0.5,
         .scale = 1},
        {.name = "no delta",
         .id = image,
         .step = {0, false, Qt::ControlModifier, overImage},
         .used = false,
         .opacity = 0.5,
         .scale = 1},
        {.name = "plain wheel is the view's",
         .id = image,
         .step = {-1, false, {}, overImage},
         .used = false,
         .opacity = 0.5,
         .scale = 1},
        {.name = "Option on an image is the view's",
         .id = image,
         .step = {1, false, Qt::AltModifier, overImage},
         .used = false,
         .opacity = 0.5,
         .scale = 1},
        {.name = "Option on a note zooms",
         .id = note,
         .step = {1, false, Qt::AltModifier, overNote},
         .used = true,
         .opacity = 0.5,
         .scale = std::exp(0.1)},
        {.name = "Command wins over Option",
         .id = note,
         .step = {1, false, Qt::ControlModifier | Qt::AltModifier, overNote},
         .used = true,
         .opacity = 0.505,
         .scale = 1},
    };
    for (const Case& c : cases) {
        session(c.id).setOpacity(0.5);
        session(c.id).setScale(1, overNote, PinnedStickerScaleAnimation::immediate);
        EXPECT_EQ(controller(c.id).handleWheel(c.step), c.used) << c.name;
        EXPECT_NEAR(session(c.id).opacity(), c.opacity, 1e-12) << c.name;
        EXPECT_NEAR(session(c.id).scale(), c.scale, 1e-9) << c.name;
    }
    // At opacity 0 the wheel still brings it back.
    session(image).setOpacity(0);
    EXPECT_TRUE(controller(image).handleWheel({1, false, Qt::ControlModifier, overImage}));
    EXPECT_NEAR(session(image).opacity(), 0.005, 1e-12);
}

TEST_F(StickerInputTest, APinchZoomsAVisibleOpaqueUncoveredSticker)
{
    const QUuid id = pin(imagePayload({300, 200}));
    PinnedStickerMagnifyEventRouter& router = test.pinches;
    EXPECT_TRUE(router.dispatch(0.1, {500, 400}));
    EXPECT_NEAR(session(id).scale(), 1.2, 1e-9);
    EXPECT_FALSE(router.dispatch(0.1, {20, 20}));
    EXPECT_FALSE(router.dispatch(0, {500, 400}));
    session(id).setOpacity(0);
    EXPECT_FALSE(router.dispatch(0.1, {500, 400}));
    manager.closeSticker(id);
    StickerTestEnvironment::releaseClosed();
    EXPECT_FALSE(router.dispatch(0.1, {500, 400}));
    EXPECT_FALSE(router.isListening());
}

TEST_F(StickerInputTest, TheWheelIsWatchedDesktopWideOnlyWhileAStickerIsFullyTransparent)
{
    FakeWheelSource source;
    Platform::GlobalWheelMonitor::setSourceForTesting(&source);
    const QUuid id = pin(imagePayload({300, 200}));
    EXPECT_FALSE(Platform::GlobalWheelMonitor::isWatching());

    session(id).setOpacity(0);
    ASSERT_TRUE(Platform::GlobalWheelMonitor::isWatching());
    // Qt's coordinates (top left) over the sticker's middle, Command held.
    const QPointF overSticker = Platform::ScreenGeometry::toQt(session(id).frame().center());
    source.deliver({0, 1, overSticker, Qt::ControlModifier});
    EXPECT_NEAR(session(id).opacity(), 0.005, 1e-12);
    // Taking clicks again, it gets its wheel steps itself.
    EXPECT_FALSE(Platform::GlobalWheelMonitor::isWatching());

    // Revealed by Command it takes clicks, yet a window raised over it may
    // still get the wheel: it keeps watching, and a step that reaches its own
    // window as well is applied once.
    session(id).setOpacity(0);
    session(id).setCommandRevealingTransparentSticker(true);
    EXPECT_TRUE(Platform::GlobalWheelMonitor::isWatching());
    const PinnedStickerWheelStep step{1, false, Qt::ControlModifier, session(id).frame().center()};
    EXPECT_TRUE(window(id).onModifierWheel(step));
    EXPECT_EQ(session(id).opacity(), 0.0);
    source.deliver({0, 1, overSticker, Qt::ControlModifier});
    EXPECT_NEAR(session(id).opacity(), 0.005, 1e-12);
    EXPECT_FALSE(Platform::GlobalWheelMonitor::isWatching());

    session(id).setOpacity(0);
    ASSERT_TRUE(Platform::GlobalWheelMonitor::isWatching());
    manager.closeSticker(id);
    EXPECT_FALSE(Platform::GlobalWheelMonitor::isWatching());
    Platform::GlobalWheelMonitor::setSourceForTesting(nullptr);
}

TEST_F(StickerInputTest, LosingKeyFocusEndsTextEditingAndTextSelection)
{
    const QUuid note = pin(textPayload(QStringLiteral("note")));
    session(note).beginTextEditing();
    window(note).onDidResignKey();
    EXPECT_FALSE(session(note).isEditingText());

    const QUuid image = pin(imagePayload({300, 200}));
    session(image).beginImageTextSelection();
    window(image).onDidResignKey();
    EXPECT_FALSE(session(image).isSelectingImageText());
}

TEST_F(StickerInputTest, CommandCWhileSelectingTextCopiesTheSelectionOrPassesOn)
{
    Platform::Pasteboard& pasteboard = Platform::Pasteboard::general();
    const auto clipboardText = [&] {
        for (const auto& representation : pasteboard.representations()) {
            if (representation.mimeType == QLatin1String("text/plain"))
                return QString::fromUtf8(representation.data);
        }
        return QString();
    };
    const QUuid id = pin(imagePayload({300, 200}));
    session(id).beginImageTextSelection();

    // Nothing selected: the key goes on and the clipboard is left as it was.
    pasteboard.clearContents();
    pasteboard.write({{QStringLiteral("text/plain"), QByteArrayLiteral("before")}});
    const qint64 before = pasteboard.changeCount();
    EXPECT_FALSE(press(id, Qt::Key_C, Qt::ControlModifier));
    EXPECT_EQ(pasteboard.changeCount(), before);
    EXPECT_EQ(clipboardText(), QStringLiteral("before"));

    window(id).liveTextSelection = QStringLiteral("beta gamma\ndelta");
    EXPECT_TRUE(press(id, Qt::Key_C, Qt::ControlModifier));
    EXPECT_EQ(clipboardText(), QStringLiteral("beta gamma\ndelta"));

    // Once the selection ends, Command-C copies the picture again.
    session(id).finishImageTextSelection();
    EXPECT_TRUE(press(id, Qt::Key_C, Qt::ControlModifier));
    EXPECT_TRUE(pasteboard.types().contains(QStringLiteral("image/png")))
        << pasteboard.types().join(u' ').toStdString();
}
