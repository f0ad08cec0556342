// The chrome window and the context menu as widgets, on Qt's offscreen
// platform: a press on a control never drags while a press on the chrome's
// background moves the sticker; the controls follow the session; the menu's
// groups, checks and keys.
#include "NebrikShared/Capture/PinnedContent/Chrome/PinnedImageControlsConfiguration.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/UI/PinnedImageChromeIconButtonView.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/UI/PinnedImageContextMenuWidget.h"
#include "NebrikShared/Capture/PinnedContent/Chrome/UI/PinnedImageControlsWindow.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageSessionController.h"
#include "NebrikShared/Shared/UI/MediaPlayback.h"
#include "Platform/Appearance/ColorContrast.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Windows/WindowStack.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace NebrikShared;
using Panel = PinnedImageControlsOverlay::Panel;
using PinnedImageContextMenu::Action;

namespace {

struct ChromeFixture {
    Platform::ManualScheduler clock;
    PinnedImageSessionController session{QSizeF(400, 300), 1.0, clock};
    QWidget sticker;
    int copies = 0, closes = 0, rotations = 0;
    QList<bool> drags;
    std::unique_ptr<PinnedImageControlsWindow> chrome;

    explicit ChromeFixture(PinnedImageControlsConfiguration configuration, MediaPlayback* playback = nullptr)
    {
        session.setFrame(QRectF(100, 100, 400, 300));
        PinnedImageControlsWindow::Actions actions;
        actions.onCopy = [this] { ++copies; };
        actions.onClose = [this] { ++closes; };
        actions.onRotate = [this] { ++rotations; };
        actions.onToggleFontSizeSlider = [this] {
            session.text().setShowsFontSizeSlider(!session.text().showsFontSizeSlider());
        };
        chrome = std::make_unique<PinnedImageControlsWindow>(session, configuration, actions, &sticker, clock,
                                                             Platform::WindowStack::shared(), playback);
        chrome->onDragStateChanged = [this](bool active) { drags.append(active); };
        overlay().show(session.frame());
        clock.advance(0.5);
    }
    // The chrome as its owner drives it.
    PinnedImageControlsOverlay& overlay() { return *chrome; }
    template <typename T>
    QList<T*> all(Panel panel) const
    {
        return chrome->panelWidget(panel)->findChildren<T*>();
    }
};

// A player that plays a clip of known length and stands where it is put.
struct StillEngine final : Platform::MediaEngine {
    bool running = false;
    double length = 125;
    double time = 0;
    void play() override { running = true; }
    void pause() override { running = false; }
    bool isRunning() const override { return running; }
    void setMuted(bool) override {}
    void seek(double seconds, std::function<void()> completion) override
    {
        time = seconds;
        if (completion)
            completion();
    }
    double duration() const override { return length; }
    double position() const override { return time; }
    bool hasItem() const override { return true; }
};

PinnedImageControlsConfiguration imageConfiguration()
{
    using C = PinnedImageControlsConfiguration;
    return {C::Leading::transform, false, C::Middle::opacity, {C::Button::copy, C::Button::close}};
}

}  // namespace

TEST(PinnedImageControlsWindow, ButtonsActWithoutDraggingAndTheBackgroundDragsTheSticker)
{
    ChromeFixture f(imageConfiguration());
    EXPECT_TRUE(f.overlay().isVisible());
    EXPECT_TRUE(f.chrome->QWidget::isVisible());
    EXPECT_EQ(f.chrome->alpha(), 1.0);
    const auto buttons = f.all<PinnedImageChromeIconButtonView>(Panel::trailing);
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->systemSymbolName(), "doc.on.doc");
    EXPECT_EQ(buttons[1]->systemSymbolName(), "xmark");
    QTest::mouseClick(buttons[0], Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(buttons[1], Qt::LeftButton, {}, QPoint(10, 10));
    // Pressed, then released outside: nothing.
    QTest::mousePress(buttons[1], Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(buttons[1], Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(f.copies, 1);
    EXPECT_EQ(f.closes, 1);
    EXPECT_TRUE(f.drags.isEmpty());
    EXPECT_EQ(f.session.frame(), QRectF(100, 100, 400, 300));

    // The capsule's edge beside its buttons: a drag of the sticker.
    QWidget* leading = f.chrome->panelWidget(Panel::leading);
    const QPoint edge(leading->x() + 2, leading->y() + leading->height() / 2);
    QTest::mousePress(f.chrome.get(), Qt::LeftButton, {}, edge);
    EXPECT_TRUE(f.chrome->isDragging());
    QTest::mouseMove(f.chrome.get(), edge + QPoint(30, 20));
    QTest::mouseRelease(f.chrome.get(), Qt::LeftButton, {}, edge + QPoint(30, 20));
    EXPECT_EQ(f.drags, (QList<bool>{true, false}));
    // Screen y grows upwards for the sticker: 20 px down is 20 pt lower.
    EXPECT_EQ(f.session.frame(), QRectF(130, 80, 400, 300));
}

// At rest (no button hovered) a capsule stands out by 3:1 from the content
// beneath it, whether that is white or black: near its left edge, at mid
// height, some pixel differs that much from the background.
TEST(PinnedImageControlsWindow, AtRestACapsuleStandsOutFromWhiteAndFromBlackContent)
{
    ChromeFixture f(imageConfiguration());
    for (const Panel panel : {Panel::leading, Panel::trailing}) {
        QWidget* capsule = f.chrome->panelWidget(panel);
        ASSERT_NE(capsule, nullptr);
        for (const QColor background : {QColor(Qt::white), QColor(Qt::black)}) {
            QImage image(capsule->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(background);
            {
                QPainter painter(&image);
                capsule->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            }
            double best = 1;
            for (int x = 0; x < 6; ++x)
                best =
                    std::max(best, Platform::ColorContrast::ratio(image.pixelColor(x, image.height() / 2), background));
            EXPECT_GE(best, 3.0) << "panel " << int(panel) << " over " << background.name().toStdString();
        }
    }
}

TEST(PinnedImageControlsWindow, TheOpacityControlFollowsAndSetsTheSession)
{
    ChromeFixture f(imageConfiguration());
    const auto slider = f.all<QSlider>(Panel::middle).value(0);
    const auto label = f.all<QLabel>(Panel::middle).value(0);
    ASSERT_TRUE(slider && label);
    EXPECT_EQ(label->text(), "100%");
    f.session.setOpacity(0.125);
    EXPECT_EQ(label->text(), "13%");
    EXPECT_EQ(slider->value(), 125);
    slider->setValue(400);
    EXPECT_DOUBLE_EQ(f.session.opacity(), 0.4);
    EXPECT_EQ(label->text(), "40%");
}

TEST(PinnedImageControlsWindow, ATextStickersToggleSwitchesTheMiddleToItsFontSize)
{
    using C = PinnedImageControlsConfiguration;
    ChromeFixture f({C::Leading::textEdit,
                     false,
                     C::Middle::textCenter,
                     {C::Button::fontSizeToggle, C::Button::copy, C::Button::close}});
    f.session.text().setInitial(QStringLiteral("note"), false);
    const auto sliders = f.all<QSlider>(Panel::middle);
    ASSERT_EQ(sliders.size(), 2);
    const auto toggle = f.all<PinnedImageChromeIconButtonView>(Panel::trailing).value(0);
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->systemSymbolName(), "textformat.size");
    EXPECT_TRUE(sliders[0]->isVisibleTo(f.chrome.get()));
    EXPECT_FALSE(sliders[1]->isVisibleTo(f.chrome.get()));
    EXPECT_FALSE(toggle->isActive());

    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(f.session.text().showsFontSizeSlider());
    EXPECT_TRUE(toggle->isActive());
    EXPECT_FALSE(sliders[0]->isVisibleTo(f.chrome.get()));
    EXPECT_TRUE(sliders[1]->isVisibleTo(f.chrome.get()));
    sliders[1]->setValue(105);
    EXPECT_DOUBLE_EQ(f.session.textFontSize(), 10.5);
    EXPECT_EQ(f.all<QLabel>(Panel::middle).value(1)->text(), "11px");

    // The edit button turns into the finish button while editing.
    const auto edit = f.all<PinnedImageChromeIconButtonView>(Panel::leading).value(0);
    EXPECT_EQ(edit->systemSymbolName(), "square.and.pencil");
    f.session.beginTextEditing();
    EXPECT_EQ(edit->systemSymbolName(), "checkmark");
    EXPECT_TRUE(edit->isActive());
}

TEST(PinnedImageControlsWindow, HidingFadesOutAndAShowMeanwhileKeepsItUp)
{
    ChromeFixture f(imageConfiguration());
    f.overlay().hide();
    f.clock.advance(0.08);
    EXPECT_TRUE(f.chrome->QWidget::isVisible());
    f.overlay().show(f.session.frame());
    f.clock.advance(0.5);
    EXPECT_TRUE(f.chrome->QWidget::isVisible());
    EXPECT_EQ(f.chrome->alpha(), 1.0);

    f.overlay().hide();
    f.clock.advance(0.5);
    EXPECT_FALSE(f.chrome->QWidget::isVisible());

    f.overlay().reveal(0.5, f.session.frame());
    EXPECT_TRUE(f.chrome->QWidget::isVisible());
    EXPECT_EQ(f.chrome->alpha(), 0.5);
    f.overlay().reveal(0.001, f.session.frame());
    EXPECT_FALSE(f.chrome->QWidget::isVisible());
}

TEST(PinnedImageContextMenuWidget, GroupsChecksAndKeysWhileOpen)
{
    const QList<PinnedImageContextMenu::Item> items = PinnedImageContextMenu::items(
        {.allowsImageTransforms = true, .showsShadow = true, .isVideoPlaying = std::nullopt});
    const auto shape = [](const QMenu& menu) {
        QStringList words;
        for (const QAction* action : menu.actions())
            words.append(action->isSeparator() ? QStringLiteral("|")
                                               : action->text().section(u'\t', 0, 0).remove(u'&'));
        return words;
    };

    PinnedImageContextMenuWidget plain(items, {});
    const QStringList words = shape(plain);
    ASSERT_GE(words.size(), 3);
    // One separator right above Close, which shows "Esc".
    EXPECT_EQ(words.mid(words.size() - 3), (QStringList{"Flip Vertical", "|", "Close"}));
    EXPECT_EQ(plain.menuAction(Action::close)->text().section(u'\t', 1), "Esc");
    EXPECT_TRUE(plain.menuAction(Action::toggleShadow)->isChecked());
    EXPECT_FALSE(plain.menuAction(Action::zoomIn)->isCheckable());

    QAction first(QStringLiteral("Move to Group")), second(QStringLiteral("Show as Code"));
    PinnedImageContextMenuWidget extended(items, {&first, &second});
    const QStringList more = shape(extended);
    EXPECT_EQ(more.mid(more.size() - 6),
              (QStringList{"Flip Vertical", "|", "Move to Group", "Show as Code", "|", "Close"}));

    // "=" runs Zoom In; Ctrl+S is not a key of this menu (no save item).
    QTest::keyClick(&plain, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(plain.choice().item, std::nullopt);
    QTest::keyClick(&plain, Qt::Key_Equal);
    EXPECT_EQ(plain.choice().item, Action::zoomIn);
    // A plain Escape only dismisses the menu: it never closes the sticker.
    PinnedImageContextMenuWidget escape(items, {});
    escape.popup({0, 0});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&escape));
    QTest::keyClick(&escape, Qt::Key_Escape);
    EXPECT_EQ(escape.choice().item, std::nullopt);
    EXPECT_FALSE(escape.isVisible());
    // ... while the other keys still run their items ("r" turns the picture).
    PinnedImageContextMenuWidget turn(items, {});
    QTest::keyClick(&turn, Qt::Key_R);
    EXPECT_EQ(turn.choice().item, Action::rotate90DegreesClockwise);
}

// Beside an item stands only a key that works on the sticker as well; the keys
// only the open menu answers are underlined letters of their items, and still
// choose them.
TEST(PinnedImageContextMenuWidget, MenuOnlyKeysAreMnemonicsAndTheColumnHoldsTheStickersKeys)
{
    const QList<PinnedImageContextMenu::Item> items = PinnedImageContextMenu::items({.allowsImageTransforms = true,
                                                                                     .allowsImageTextSelection = true,
                                                                                     .allowsAnnotationEditing = true,
                                                                                     .allowsSaveToFile = true,
                                                                                     .allowsTranslation = true,
                                                                                     .isVideoPlaying = std::nullopt});
    PinnedImageContextMenuWidget menu(items, {});
    const auto text = [&](Action action) { return menu.menuAction(action)->text(); };
    const struct {
        Action action;
        const char* shown;
    } rows[] = {
        // Return edits and Shift+T translates on the sticker too.
        {Action::editAnnotation, "&Edit\tReturn"},
        {Action::toggleImageTextSelection, "Select &Text"},
        {Action::translate, "Tr&anslate\tShift+T"},
        {Action::copyAllImageText, "&Copy All Text"},
        {Action::saveToFile, "Save to &File\u2026\tCtrl+S"},
        {Action::toggleShadow, "Sho&w Shadow\tS"},
        {Action::zoomIn, "&Zoom In\t="},
        {Action::rotate90DegreesClockwise, "Rotate Ri&ght\tR"},
        {Action::close, "Close\tEsc"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(text(row.action), QString::fromUtf8(row.shown)) << int(row.action);
    // No two items share a mnemonic, and none is a key the menu gives another item.
    QSet<QChar> letters;
    for (const QAction* action : menu.actions()) {
        const qsizetype at = action->text().indexOf(u'&');
        if (action->isSeparator() || at < 0)
            continue;
        const QChar letter = action->text()[at + 1].toLower();
        EXPECT_FALSE(letters.contains(letter)) << action->text().toStdString();
        EXPECT_FALSE(QStringLiteral("srhv").contains(letter)) << action->text().toStdString();
        letters.insert(letter);
    }

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Action chosen;
    } keys[] = {
        {Qt::Key_E, Qt::NoModifier, Action::editAnnotation},
        {Qt::Key_T, Qt::NoModifier, Action::toggleImageTextSelection},
        {Qt::Key_T, Qt::ShiftModifier, Action::translate},
        {Qt::Key_A, Qt::NoModifier, Action::translate},
        {Qt::Key_S, Qt::NoModifier, Action::toggleShadow},
        {Qt::Key_S, Qt::ControlModifier, Action::saveToFile},
    };
    for (const auto& key : keys) {
        PinnedImageContextMenuWidget open(items, {});
        open.popup({0, 0});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&open));
        QTest::keyClick(&open, key.key, key.modifiers);
        EXPECT_EQ(open.choice().item, key.chosen) << key.key << " " << int(key.modifiers);
    }
}

// The program's items show as stand-ins: choosing one, also inside a submenu,
// reports it and runs nothing, so that it can run once the menu is over.
TEST(PinnedImageContextMenuWidget, ChoosingAProgramsItemReportsItWithoutRunningIt)
{
    const QList<PinnedImageContextMenu::Item> items =
        PinnedImageContextMenu::items({.showsShadow = false, .isVideoPlaying = std::nullopt});
    QAction code(QStringLiteral("Show as Code"));
    code.setCheckable(true);
    QAction groups(QStringLiteral("Move to Group"));
    QMenu submenu;
    QAction* work = submenu.addAction(QStringLiteral("Work"));
    groups.setMenu(&submenu);
    int runs = 0;
    QObject::connect(&code, &QAction::triggered, [&] { ++runs; });
    QObject::connect(work, &QAction::triggered, [&] { ++runs; });

    const auto standIn = [](const QMenu& menu, const QString& title) -> QAction* {
        for (QAction* action : menu.actions())
            if (action->text() == title)
                return action;
        return nullptr;
    };
    PinnedImageContextMenuWidget first(items, {&groups, &code});
    QAction* shownCode = standIn(first, QStringLiteral("Show as Code"));
    ASSERT_TRUE(shownCode && shownCode != &code);
    EXPECT_TRUE(shownCode->isCheckable());
    shownCode->trigger();
    EXPECT_EQ(first.choice().extra, &code);
    EXPECT_FALSE(first.choice().item);

    PinnedImageContextMenuWidget second(items, {&groups, &code});
    QAction* shownGroups = standIn(second, QStringLiteral("Move to Group"));
    ASSERT_TRUE(shownGroups && shownGroups->menu());
    QAction* shownWork = standIn(*shownGroups->menu(), QStringLiteral("Work"));
    ASSERT_TRUE(shownWork && shownWork != work);
    shownWork->trigger();
    EXPECT_EQ(second.choice().extra, work);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(code.isChecked());
}

TEST(PinnedImageControlsWindow, AVideosControlsPlayPauseAndShowTheElapsedTime)
{
    Platform::ManualScheduler clock;
    StillEngine* engine = nullptr;
    MediaPlayback playback(QStringLiteral("/tmp/clip.mp4"), clock, false, true, true, true,
                           [&engine](const QUrl&, bool, bool) {
                               auto made = std::make_unique<StillEngine>();
                               engine = made.get();
                               return made;
                           });
    using C = PinnedImageControlsConfiguration;
    ChromeFixture f({C::Leading::video, false, C::Middle::opacity, {C::Button::copy, C::Button::close}}, &playback);
    const auto play = f.all<PinnedImageChromeIconButtonView>(Panel::leading).value(0);
    const auto elapsed = f.all<QLabel>(Panel::leading).value(0);
    ASSERT_TRUE(play && elapsed && engine);
    EXPECT_EQ(play->systemSymbolName(), "play.fill");
    QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(playback.isPlaying());
    EXPECT_EQ(play->systemSymbolName(), "pause.fill");
    EXPECT_FALSE(play->isActive());

    // Half of a 125 s clip is 62.5 s, shown as 1:03.
    engine->time = 62.5;
    playback.observeTime();
    EXPECT_EQ(elapsed->text(), "1:03");
    EXPECT_EQ(f.all<QSlider>(Panel::leading).value(0)->value(), 500);
    QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_EQ(play->systemSymbolName(), "play.fill");
}
