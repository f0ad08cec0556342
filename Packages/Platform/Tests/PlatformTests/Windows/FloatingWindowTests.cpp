// Floating windows without an X server (Qt's offscreen platform): the X side
// does nothing, the Qt side and the kept state still work.
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"
#include "Platform/Windows/WindowSizeLimit.h"
#include "Platform/X11/X11Session.h"
#include "Platform/X11/X11Window.h"

#include "TestSupport/TestSupport.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using Platform::FloatingWindow;
using Platform::InputRegion;
using Platform::WindowLevel;
using Platform::WindowStack;
using TestSupport::waitUntil;

namespace {

TEST(X11Helpers, DoNothingWithoutAnXServer)
{
    namespace X11 = Platform::X11;
    EXPECT_FALSE(Platform::X11Session::isAvailable());
    EXPECT_EQ(Platform::X11Session::rootWindow(), 0u);
    EXPECT_EQ(X11::atom("_NET_WM_STATE"), 0u);
    EXPECT_FALSE(X11::readProperty(nullptr, 1, 1).has_value());
    EXPECT_TRUE(X11::readTextList(nullptr, 1, 1).isEmpty());
    X11::writeCardinals(nullptr, 1, 1, {1, 2});

    const X11::Window window(0x400001);
    EXPECT_FALSE(window.isValid());
    window.requestStates(true, {1, 2, 3});
    window.writeStates({1}, {2});
    window.requestActivation(10);
    window.setOpacity(0.5);
    window.setInputRegion(QList<QRect>{});
    window.setTextProperty("_STIKTO_STICKER_ID", QStringLiteral("x"));
    window.raise();
    EXPECT_FALSE(window.inputRegion().has_value());
    EXPECT_TRUE(window.states().isEmpty());
}

TEST(FloatingWindow, KeepsItsStateWithoutAnXServer)
{
    WindowStack stack;
    QWindow window;
    FloatingWindow::prepare(window, FloatingWindow::Kind::panel);
    window.setGeometry(10, 10, 120, 80);
    FloatingWindow floating(&window, FloatingWindow::Kind::panel, WindowLevel::sticker, stack);
    EXPECT_EQ(window.flags() & (Qt::Tool | Qt::FramelessWindowHint), Qt::Tool | Qt::FramelessWindowHint);
    EXPECT_FALSE(window.flags() & Qt::X11BypassWindowManagerHint);
    EXPECT_EQ(window.format().alphaBufferSize(), 8);
    EXPECT_TRUE(window.property("_q_showWithoutActivating").toBool());
    EXPECT_EQ(window.maximumSize(), QSize(32767, 32767));

    floating.setStickerId(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    floating.setInputRegion(InputRegion::insideMargins({8, 8, 8, 8}));
    floating.setLevel(WindowLevel::chrome);
    floating.show();
    EXPECT_TRUE(waitUntil([&] { return window.isExposed(); }));
    floating.raise();
    window.resize(200, 100);

    EXPECT_EQ(floating.stickerId(), QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    EXPECT_EQ(floating.inputRegion(), InputRegion::insideMargins({8, 8, 8, 8}));
    EXPECT_EQ(floating.level(), WindowLevel::chrome);

    // Opacity stays within 0...1, and what is no number counts as opaque.
    const std::pair<double, double> opacities[] = {{0.25, 0.25}, {-1, 0}, {7, 1}, {std::nan(""), 1}, {0, 0}};
    for (const auto& [given, kept] : opacities) {
        floating.setOpacity(given);
        EXPECT_EQ(floating.opacity(), kept) << given;
    }
    floating.hide();
    EXPECT_FALSE(window.isVisible());
}

TEST(FloatingWindow, OverlaysArePassiveAndStayOnTop)
{
    WindowStack stack;
    QWindow window;
    FloatingWindow::prepare(window, FloatingWindow::Kind::overlay);
    FloatingWindow overlay(&window, FloatingWindow::Kind::overlay, WindowLevel::sticker, stack);
    EXPECT_TRUE(window.flags() & Qt::X11BypassWindowManagerHint);
    EXPECT_EQ(overlay.level(), WindowLevel::overlay);
    overlay.setLevel(WindowLevel::sticker);
    EXPECT_EQ(overlay.level(), WindowLevel::overlay);
    EXPECT_EQ(overlay.inputRegion(), InputRegion::none());
    EXPECT_FALSE(overlay.acceptsKeyFocus());
    overlay.setAcceptsKeyFocus(true);
    EXPECT_FALSE(overlay.acceptsKeyFocus());
    overlay.show(true);
    EXPECT_TRUE(waitUntil([&] { return window.isExposed(); }));
    EXPECT_FALSE(overlay.activate(1));
}

TEST(FloatingWindow, CaptureWindowsTakeThePointerAtTheirOwnLevelButNeverTheFocus)
{
    WindowStack stack;
    QWindow window;
    FloatingWindow::prepare(window, FloatingWindow::Kind::capture);
    FloatingWindow capture(&window, FloatingWindow::Kind::capture, WindowLevel::regionOverlay, stack);
    EXPECT_TRUE(window.flags() & Qt::X11BypassWindowManagerHint);
    EXPECT_EQ(capture.level(), WindowLevel::regionOverlay);
    EXPECT_EQ(capture.inputRegion(), InputRegion::whole());
    capture.setInputRegion(InputRegion::insideMargins({4, 4, 4, 4}));
    EXPECT_EQ(capture.inputRegion(), InputRegion::insideMargins({4, 4, 4, 4}));
    capture.setLevel(WindowLevel::cameraPreview);
    EXPECT_EQ(capture.level(), WindowLevel::cameraPreview);
    EXPECT_FALSE(capture.acceptsKeyFocus());
    capture.setAcceptsKeyFocus(true);
    EXPECT_FALSE(capture.acceptsKeyFocus());
}

TEST(FloatingWindow, KeyFocusGateDecidesWhetherTheWindowMayBecomeActive)
{
    WindowStack stack;
    QWindow other;
    other.setGeometry(300, 10, 50, 50);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &other; }));

    QWindow window;
    FloatingWindow::prepare(window, FloatingWindow::Kind::panel);
    window.setGeometry(10, 10, 120, 80);
    FloatingWindow floating(&window, FloatingWindow::Kind::panel, WindowLevel::sticker, stack);
    EXPECT_TRUE(floating.acceptsKeyFocus());
    // Not while hidden.
    EXPECT_FALSE(floating.activate(100));

    floating.setAcceptsKeyFocus(false);
    EXPECT_TRUE(window.flags() & Qt::WindowDoesNotAcceptFocus);
    floating.show(true, 100);
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
    // (The offscreen platform activates every window it shows: start again from the other.)
    other.requestActivate();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &other; }));
    EXPECT_FALSE(floating.activate(200));

    // A click allows it.
    floating.setAcceptsKeyFocus(true);
    EXPECT_FALSE(window.flags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(floating.activate(300));
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &window; }));
}

// A widget whose native window the test can drop and make again.
class RecreatableWidget : public QWidget {
public:
    using QWidget::create;
    using QWidget::destroy;
};

TEST(FloatingWidget, FollowsTheWidgetIntoANewNativeWindow)
{
    WindowStack stack;
    auto* widget = new RecreatableWidget;
    QPointer<FloatingWindow> floating =
        Platform::makeFloating(*widget, FloatingWindow::Kind::panel, WindowLevel::chrome, stack);
    EXPECT_TRUE(widget->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(widget->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(widget->windowFlags(), FloatingWindow::windowFlags(FloatingWindow::Kind::panel));
    EXPECT_EQ(widget->maximumSize(), QSize(32767, 32767));
    ASSERT_TRUE(floating);
    EXPECT_EQ(floating->level(), WindowLevel::chrome);
    ASSERT_NE(widget->windowHandle(), nullptr);
    EXPECT_EQ(floating->window(), widget->windowHandle());
    const QPointer<QWindow> first = widget->windowHandle();

    // The widget drops its native window and makes a new one.
    widget->destroy();
    widget->create();
    ASSERT_NE(widget->windowHandle(), nullptr);
    EXPECT_FALSE(first);
    EXPECT_EQ(floating->window(), widget->windowHandle());

    delete widget;
    EXPECT_FALSE(floating);
}

// The widget and its window agree on being shown, whichever of the two shows
// or hides it: the widget's own hide() and close() (Qt closes every window at
// quit) mix with the floating window's show and hide.
TEST(FloatingWidget, ShowsAndHidesAsOneWithItsWidget)
{
    WindowStack stack;
    QWidget widget;
    widget.resize(120, 80);
    FloatingWindow* floating =
        Platform::makeFloating(widget, FloatingWindow::Kind::capture, WindowLevel::regionOverlay, stack);
    using Step = std::pair<const char*, std::function<void()>>;
    const Step shows[] = {{"floating show", [&] { floating->show(); }}, {"widget show", [&] { widget.show(); }}};
    const Step hides[] = {{"floating hide", [&] { floating->hide(); }},
                          {"widget hide", [&] { widget.hide(); }},
                          {"widget close", [&] { widget.close(); }}};
    std::string previous = "nothing";
    const auto step = [&](const Step& s, bool shown) {
        s.second();
        const std::string what = std::string(s.first) + " after " + previous;
        EXPECT_EQ(widget.isVisible(), shown) << what;
        EXPECT_EQ(widget.windowHandle()->isVisible(), shown) << what;
        previous = s.first;
    };
    // Twice round, so that every way in follows every way out.
    for (int round = 0; round < 2; ++round)
        for (const Step& show : shows)
            for (const Step& hide : hides) {
                step(show, true);
                step(hide, false);
            }
}

}  // namespace
