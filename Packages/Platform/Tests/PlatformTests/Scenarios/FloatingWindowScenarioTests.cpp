// Floating windows on the virtual desktop (openbox and picom), checked from
// outside as another program sees them: xprop and xwininfo read the window
// manager's view, xdotool clicks.
#include "Platform/Applications/ApplicationCatalog.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"
#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11Session.h"
#include "Platform/X11/X11Window.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

using Platform::FloatingWindow;
using Platform::InputRegion;
using Platform::WindowLevel;
using Platform::WindowStack;
using TestSupport::run;
using TestSupport::waitUntil;

namespace {

// Generous: the desktop shares the machine with builds.
constexpr int timeoutMs = 20000;

const QString stickerId = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");

// A rounded card on a transparent background that counts the presses it gets.
class Card : public QWidget {
public:
    Card(QColor color, QString label) : m_color(color), m_label(std::move(label)) {}

    int presses = 0;
    int paints = 0;
    std::function<void(QMouseEvent*)> onPress;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawRoundedRect(QRectF(rect()).adjusted(6, 6, -6, -6), 14, 14);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(18);
        painter.setFont(font);
        painter.drawText(rect(), Qt::AlignCenter, m_label);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        if (onPress)
            onPress(event);
    }

private:
    QColor m_color;
    QString m_label;
};

QString hex(quint32 id)
{
    return QStringLiteral("0x%1").arg(id, 0, 16);
}

quint32 idOf(QWidget& widget)
{
    return quint32(widget.winId());
}

QString xprop(const QStringList& args)
{
    const auto result = run("xprop", args);
    return QString::fromUtf8(result.out);
}

QString property(quint32 window, const char* name)
{
    return xprop({"-id", hex(window), name}).trimmed();
}

// The window ids in an xprop line such as "NAME(WINDOW): window id # 0x1, 0x2".
QList<quint32> windowIds(const QString& line)
{
    QList<quint32> ids;
    const qsizetype hash = line.indexOf(u'#');
    if (hash < 0)
        return ids;
    static const QRegularExpression number(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = number.globalMatch(line.mid(hash)); it.hasNext();)
        ids << it.next().captured().toUInt(nullptr, 16);
    return ids;
}

quint32 activeWindow()
{
    return windowIds(xprop({"-root", "_NET_ACTIVE_WINDOW"})).value(0);
}

// Our windows from bottom to top, as the window manager stacks them.
QList<quint32> stacking()
{
    return windowIds(xprop({"-root", "_NET_CLIENT_LIST_STACKING"}));
}

bool hasStates(quint32 window, const QStringList& states)
{
    const QString line = property(window, "_NET_WM_STATE");
    return std::all_of(states.begin(), states.end(), [&](const QString& s) { return line.contains(s); });
}

const QStringList floatingStates = {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"};

bool isViewable(quint32 window)
{
    return run("xwininfo", {"-id", hex(window)}).out.contains("IsViewable");
}

// The window manager's frame around a window (its parent), 0 when it has none.
quint32 frameOf(quint32 window)
{
    const QString tree = QString::fromUtf8(run("xwininfo", {"-tree", "-id", hex(window)}).out);
    const QString parentLine = tree.mid(tree.indexOf("Parent window id")).section(u'\n', 0, 0);
    return parentLine.contains("(the root window)") ? 0 : windowIds("#" + parentLine).value(0);
}

// Clicks reach the window through its frame, so they pass where the frame lets
// them: true once the frame's input region is what the window asked for.
bool frameFollowsInputRegion(quint32 window, const QList<QRect>& expected)
{
    const quint32 frame = frameOf(window);
    return frame && Platform::X11::Window(frame).inputRegion() == expected;
}

// Clicks at a point of a window, in its own coordinates.
void click(quint32 window, QPoint at)
{
    const auto result = run("xdotool", {"mousemove", "--window", QString::number(window), QString::number(at.x()),
                                        QString::number(at.y()), "click", "1"});
    ASSERT_TRUE(result.finished && result.exitCode == 0) << result.err.toStdString();
}

// Without a compositor translucent windows draw black; the test desktop starts
// one beside the window manager.
bool compositorRuns()
{
    xcb_connection_t* connection = Platform::X11Session::connection();
    const Platform::X11::Reply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, Platform::X11::atom("_NET_WM_CM_S0")), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

// What a person sees once the windows have drawn themselves.
void screenshot(const QString& name, const QList<const Card*>& cards)
{
    EXPECT_TRUE(waitUntil(
        [&] {
            return compositorRuns() &&
                   std::all_of(cards.begin(), cards.end(), [](const Card* c) { return c->paints > 0; });
        },
        timeoutMs));
    const QString path = TestSupport::takeScreenshot(name);
    EXPECT_FALSE(path.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(path));
}

// An ordinary window of another kind: framed, normal level, takes the focus.
struct Desk : Card {
    Desk() : Card(QColor(70, 80, 95), QStringLiteral("an ordinary window"))
    {
        setGeometry(60, 60, 640, 440);
        show();
    }
};

TEST(FloatingWindowScenario, APassiveStickerCarriesItsStatesOnEveryShow)
{
    WindowStack stack;
    Desk desk;
    Card card(QColor(240, 160, 30, 230), QStringLiteral("sticker"));
    card.setGeometry(200, 150, 320, 200);
    FloatingWindow* floating = Platform::makeFloating(card, FloatingWindow::Kind::panel, WindowLevel::sticker, stack);
    floating->setStickerId(stickerId);
    floating->setOpacity(0.8);
    floating->setAcceptsKeyFocus(false);
    floating->show();
    const quint32 id = idOf(card);

    const auto carriesEverything = [&] {
        return isViewable(id) && hasStates(id, floatingStates) &&
               property(id, "_NET_WM_DESKTOP") == "_NET_WM_DESKTOP(CARDINAL) = 4294967295" &&
               property(id, "_STIKTO_STICKER_ID") == "_STIKTO_STICKER_ID(UTF8_STRING) = \"" + stickerId + "\"" &&
               property(id, "_NET_WM_WINDOW_OPACITY") == "_NET_WM_WINDOW_OPACITY(CARDINAL) = 3435973836";
    };
    EXPECT_TRUE(waitUntil(carriesEverything, timeoutMs)) << property(id, "_NET_WM_STATE").toStdString() << "\n"
                                                         << property(id, "_NET_WM_DESKTOP").toStdString() << "\n"
                                                         << property(id, "_STIKTO_STICKER_ID").toStdString() << "\n"
                                                         << property(id, "_NET_WM_WINDOW_OPACITY").toStdString();
    EXPECT_NE(activeWindow(), id);
    screenshot("floating-window-sticker", {&desk, &card});

    // The window manager drops a withdrawn window's states and workspace.
    floating->hide();
    ASSERT_TRUE(
        waitUntil([&] { return !isViewable(id) && !property(id, "_NET_WM_STATE").contains("ABOVE"); }, timeoutMs));
    floating->show();
    EXPECT_TRUE(waitUntil(carriesEverything, timeoutMs)) << property(id, "_NET_WM_DESKTOP").toStdString();

    // Levels change on the mapped window.
    floating->setLevel(WindowLevel::normal);
    EXPECT_TRUE(waitUntil(
        [&] {
            return !hasStates(id, {"_NET_WM_STATE_ABOVE"}) &&
                   hasStates(id, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
        },
        timeoutMs))
        << property(id, "_NET_WM_STATE").toStdString();
    floating->setLevel(WindowLevel::sticker);
    EXPECT_TRUE(waitUntil([&] { return hasStates(id, floatingStates); }, timeoutMs));

    // Opening and closing the key-focus gate rewrites Qt's flags; the level stays.
    floating->setAcceptsKeyFocus(true);
    floating->setAcceptsKeyFocus(false);
    // A state of no other meaning here tells when the window manager has seen all of that.
    const Platform::X11::Window native(id);
    native.requestStates(true, {Platform::X11::atom("_NET_WM_STATE_DEMANDS_ATTENTION")});
    ASSERT_TRUE(waitUntil([&] { return hasStates(id, {"_NET_WM_STATE_DEMANDS_ATTENTION"}); }, timeoutMs));
    EXPECT_TRUE(hasStates(id, floatingStates)) << property(id, "_NET_WM_STATE").toStdString();

    // Opacity steps reach the server one by one.
    floating->setOpacity(0.5);
    EXPECT_TRUE(waitUntil(
        [&] { return property(id, "_NET_WM_WINDOW_OPACITY") == "_NET_WM_WINDOW_OPACITY(CARDINAL) = 2147483648"; },
        timeoutMs));
    floating->setOpacity(1);
    EXPECT_TRUE(waitUntil([&] { return property(id, "_NET_WM_WINDOW_OPACITY").contains("not found"); }, timeoutMs));
}

TEST(FloatingWindowScenario, ALevelChangedBeforeTheFirstShowIsTheOneItComesUpWith)
{
    WindowStack stack;
    Desk desk;
    const struct {
        QList<WindowLevel> levels;
        bool above;
    } cases[] = {
        {{WindowLevel::normal}, false},
        {{WindowLevel::chrome, WindowLevel::normal}, false},
        {{WindowLevel::normal, WindowLevel::sticker}, true},
    };
    for (const auto& c : cases) {
        Card card(QColor(120, 200, 90, 230), QStringLiteral("sticker"));
        card.setGeometry(240, 180, 240, 160);
        FloatingWindow* floating =
            Platform::makeFloating(card, FloatingWindow::Kind::panel, WindowLevel::sticker, stack);
        // The native window exists before the levels change.
        card.winId();
        for (WindowLevel level : c.levels)
            floating->setLevel(level);
        floating->show();
        const quint32 id = idOf(card);
        EXPECT_TRUE(waitUntil(
            [&] {
                return isViewable(id) && hasStates(id, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) &&
                       hasStates(id, {"_NET_WM_STATE_ABOVE"}) == c.above;
            },
            timeoutMs))
            << c.levels.size() << " " << property(id, "_NET_WM_STATE").toStdString();
        floating->hide();
    }
}

// A frameless window is never maximised or full screen, so Qt need not read its
// states back (a round trip each) whenever the window manager changes them:
// with hundreds of stickers coming up those reads kept the event loop waiting.
// This holds from the native window's creation, which makeFloating does before
// the floating window exists; an ordinary window keeps Qt's tracking.
TEST(FloatingWindowScenario, AFramelessWindowLeavesItsStateChangesUnreadFromItsCreation)
{
    WindowStack stack;
    Desk desk;
    Card card(QColor(90, 140, 220, 230), QStringLiteral("sticker"));
    card.setGeometry(240, 180, 240, 160);
    FloatingWindow* floating = Platform::makeFloating(card, FloatingWindow::Kind::panel, WindowLevel::sticker, stack);
    EXPECT_TRUE(FloatingWindow::leavesStateChangesUnread(idOf(card)));
    floating->show();
    ASSERT_TRUE(waitUntil([&] { return isViewable(idOf(card)); }, timeoutMs));
    EXPECT_TRUE(FloatingWindow::leavesStateChangesUnread(idOf(card)));
    EXPECT_FALSE(FloatingWindow::leavesStateChangesUnread(idOf(desk)));
}

// A window meant to come up without key focus (a restored sticker) is flagged
// before its native window is made, and keeps refusing focus: its hints say so
// from the start and are not rewritten when it is shown.
TEST(FloatingWindowScenario, AWidgetFlaggedToRefuseFocusIsMadeRefusingIt)
{
    WindowStack stack;
    Desk desk;
    Card card(QColor(200, 90, 140, 230), QStringLiteral("sticker"));
    card.setGeometry(240, 180, 240, 160);
    card.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    FloatingWindow* floating = Platform::makeFloating(card, FloatingWindow::Kind::panel, WindowLevel::sticker, stack);
    const quint32 id = idOf(card);
    EXPECT_FALSE(floating->acceptsKeyFocus());
    EXPECT_TRUE(property(id, "WM_HINTS").contains("Client accepts input or input focus: False"))
        << property(id, "WM_HINTS").toStdString();
    floating->show();
    ASSERT_TRUE(waitUntil([&] { return isViewable(id); }, timeoutMs));
    EXPECT_FALSE(floating->acceptsKeyFocus());
    EXPECT_NE(activeWindow(), id);
}

TEST(FloatingWindowScenario, AClickActivatesTheStickerOnlyThroughItsGate)
{
    WindowStack stack;
    Desk desk;
    ASSERT_TRUE(waitUntil([&] { return desk.windowHandle() && desk.windowHandle()->isExposed(); }, timeoutMs));
    click(idOf(desk), {30, 30});
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == idOf(desk); }, timeoutMs));

    QList<QWindow*> focusHistory;
    QObject watcher;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &watcher,
                     [&](QWindow* window) { focusHistory << window; });

    Card card(QColor(40, 150, 90, 230), QStringLiteral("click me"));
    card.setGeometry(300, 200, 260, 160);
    FloatingWindow* floating = Platform::makeFloating(card, FloatingWindow::Kind::panel, WindowLevel::sticker, stack);
    // Shown passively: the gate is closed until the person clicks.
    floating->setAcceptsKeyFocus(false);
    floating->show();
    const quint32 id = idOf(card);
    ASSERT_TRUE(waitUntil([&] { return isViewable(id) && hasStates(id, floatingStates); }, timeoutMs));

    // A click that does not open the gate: the window manager's own
    // click-to-focus does not make the sticker active.
    click(id, {40, 40});
    ASSERT_TRUE(waitUntil([&] { return card.presses == 1; }, timeoutMs));
    // Another click after it: once it arrives, whatever the first did has happened.
    click(idOf(desk), {30, 30});
    ASSERT_TRUE(waitUntil([&] { return desk.presses == 2; }, timeoutMs));
    EXPECT_FALSE(focusHistory.contains(card.windowHandle()));
    EXPECT_EQ(activeWindow(), idOf(desk));

    // The sticker's own press handler opens the gate and asks with the click's time.
    card.onPress = [&](QMouseEvent* event) {
        floating->setAcceptsKeyFocus(true);
        floating->activate(quint32(event->timestamp()));
    };
    click(id, {40, 40});
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == id; }, timeoutMs)) << hex(activeWindow()).toStdString();
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == card.windowHandle(); }, timeoutMs));
    // The level survived the gate opening.
    EXPECT_TRUE(hasStates(id, floatingStates)) << property(id, "_NET_WM_STATE").toStdString();

    // Another program asking which application is in front hears of this one.
    const auto frontmost = Platform::ApplicationCatalog::system().frontmostApplication();
    ASSERT_TRUE(frontmost.has_value());
    EXPECT_EQ(frontmost->desktopId, Platform::MainBundle::identifier().value_or(QString()));

    // Pinned "with key focus" by a click elsewhere: the new sticker becomes
    // active once it is mapped, asking with that click's time.
    quint32 deskClickTime = 0;
    desk.onPress = [&](QMouseEvent* event) { deskClickTime = quint32(event->timestamp()); };
    click(idOf(desk), {30, 30});
    ASSERT_TRUE(waitUntil([&] { return deskClickTime != 0 && activeWindow() == idOf(desk); }, timeoutMs));
    Card pinned(QColor(150, 60, 200, 230), QStringLiteral("pinned with key focus"));
    pinned.setGeometry(620, 320, 260, 160);
    FloatingWindow* withFocus =
        Platform::makeFloating(pinned, FloatingWindow::Kind::panel, WindowLevel::sticker, stack);
    withFocus->show(true, deskClickTime);
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == idOf(pinned); }, timeoutMs))
        << hex(activeWindow()).toStdString();
}

TEST(X11PropertiesScenario, ReadWhatOtherProgramsWriteAndTheOtherWayRound)
{
    namespace X11 = Platform::X11;
    Desk desk;
    ASSERT_TRUE(waitUntil([&] { return desk.windowHandle() && desk.windowHandle()->isExposed(); }, timeoutMs));
    const quint32 id = idOf(desk);
    xcb_connection_t* connection = Platform::X11Session::connection();
    const QStringList utf8 = QProcess::systemEnvironment() << "LC_ALL=C.UTF-8";

    const auto set = [&](const char* name, const char* format, const QString& value) {
        const auto result = run("xprop", {"-id", hex(id), "-f", name, format, "-set", name, value}, 10000, {}, utf8);
        ASSERT_TRUE(result.finished && result.exitCode == 0) << result.err.toStdString();
    };
    set("_TEST_TEXT", "8u", QStringLiteral("Grüße ✓"));
    set("_TEST_NUMBERS", "32c", "7,4294967295,0");
    EXPECT_EQ(X11::readText(connection, id, X11::atom("_TEST_TEXT")), QStringLiteral("Grüße ✓"));
    EXPECT_EQ(X11::readCardinals(connection, id, X11::atom("_TEST_NUMBERS")), (QList<uint32_t>{7, 4294967295u, 0}));
    EXPECT_EQ(X11::readCardinal(connection, id, X11::atom("_TEST_NUMBERS")), 7u);
    // Another type is no answer.
    EXPECT_FALSE(X11::readText(connection, id, X11::atom("_TEST_NUMBERS")).has_value());
    EXPECT_TRUE(X11::readAtoms(connection, id, X11::atom("_TEST_NUMBERS")).isEmpty());
    EXPECT_FALSE(X11::readCardinal(connection, id, X11::atom("_TEST_MISSING")).has_value());

    // WM_CLASS: two Latin-1 texts, as xprop shows them.
    const QStringList names = X11::readTextList(connection, id, X11::atom("WM_CLASS"));
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(property(id, "WM_CLASS"), "WM_CLASS(STRING) = \"" + names[0] + "\", \"" + names[1] + "\"");
    // What the window manager put on the root.
    const auto active =
        X11::readWindow(connection, Platform::X11Session::rootWindow(), X11::atom("_NET_ACTIVE_WINDOW"));
    ASSERT_TRUE(active.has_value());
    EXPECT_EQ(*active, activeWindow());

    X11::writeUtf8String(connection, id, X11::atom("_TEST_WRITTEN"), QStringLiteral("Zoë ✓"));
    X11::writeAtoms(connection, id, X11::atom("_TEST_ATOMS"), {X11::atom("_NET_WM_STATE_ABOVE")});
    X11::writeString(connection, id, X11::atom("_TEST_LATIN"), QStringLiteral("Zoë ✓"));
    Platform::X11Session::flush();
    const auto shown = [&](const char* name) {
        return QString::fromUtf8(run("xprop", {"-id", hex(id), name}, 10000, {}, utf8).out).trimmed();
    };
    EXPECT_TRUE(
        waitUntil([&] { return shown("_TEST_WRITTEN") == "_TEST_WRITTEN(UTF8_STRING) = \"Zoë ✓\""; }, timeoutMs))
        << shown("_TEST_WRITTEN").toStdString();
    EXPECT_EQ(shown("_TEST_ATOMS"), "_TEST_ATOMS(ATOM) = _NET_WM_STATE_ABOVE");
    // What Latin-1 cannot hold becomes a question mark.
    EXPECT_EQ(X11::readText(connection, id, X11::atom("_TEST_LATIN")), QStringLiteral("Zoë ?"));
}

TEST(FloatingWindowScenario, TheInputRegionDecidesWhereClicksLand)
{
    WindowStack stack;
    Desk desk;
    ASSERT_TRUE(waitUntil([&] { return desk.windowHandle() && desk.windowHandle()->isExposed(); }, timeoutMs));
    const QRect deskArea = desk.geometry();

    Card card(QColor(60, 120, 230, 200), QStringLiteral("click-through"));
    card.setGeometry(deskArea.x() + 60, deskArea.y() + 60, 260, 180);
    FloatingWindow* floating = Platform::makeFloating(card, FloatingWindow::Kind::panel, WindowLevel::sticker, stack);
    floating->setInputRegion(InputRegion::none());
    floating->show();
    const quint32 id = idOf(card);
    ASSERT_TRUE(waitUntil([&] { return isViewable(id) && hasStates(id, floatingStates); }, timeoutMs));
    ASSERT_TRUE(waitUntil([&] { return frameFollowsInputRegion(id, {}); }, timeoutMs));

    int deskPresses = desk.presses;
    const QPoint centre(130, 90);
    const QPoint inTheMargin(8, 8);
    click(id, centre);
    ASSERT_TRUE(waitUntil([&] { return desk.presses == deskPresses + 1; }, timeoutMs));
    EXPECT_EQ(card.presses, 0);

    // Content minus a shadow margin: the margin lets clicks through, the content takes them.
    floating->setInputRegion(InputRegion::insideMargins({20, 20, 20, 20}));
    EXPECT_EQ(Platform::X11::Window(id).inputRegion(), (QList<QRect>{{20, 20, 220, 140}}));
    ASSERT_TRUE(waitUntil([&] { return frameFollowsInputRegion(id, {{20, 20, 220, 140}}); }, timeoutMs));
    click(id, inTheMargin);
    ASSERT_TRUE(waitUntil([&] { return desk.presses == deskPresses + 2; }, timeoutMs));
    click(id, centre);
    ASSERT_TRUE(waitUntil([&] { return card.presses == 1; }, timeoutMs));
    // The region follows a resize.
    card.resize(300, 200);
    ASSERT_TRUE(waitUntil(
        [&] {
            return Platform::X11::Window(id).inputRegion() == QList<QRect>{{20, 20, 260, 160}};
        },
        timeoutMs));

    floating->setInputRegion(InputRegion::whole());
    ASSERT_TRUE(waitUntil([&] { return frameFollowsInputRegion(id, {{0, 0, 300, 200}}); }, timeoutMs));
    click(id, inTheMargin);
    ASSERT_TRUE(waitUntil([&] { return card.presses == 2; }, timeoutMs));
    EXPECT_EQ(desk.presses, deskPresses + 2);

    // A passive overlay: override-redirect, above everything, click-through.
    Card ring(QColor(230, 40, 60, 170), QStringLiteral("overlay"));
    ring.setGeometry(deskArea.x() + 360, deskArea.y() + 200, 200, 120);
    FloatingWindow* overlay = Platform::makeFloating(ring, FloatingWindow::Kind::overlay, WindowLevel::overlay, stack);
    overlay->setOpacity(0.9);
    overlay->show();
    const quint32 ringId = idOf(ring);
    ASSERT_TRUE(waitUntil([&] { return isViewable(ringId); }, timeoutMs));
    EXPECT_TRUE(run("xwininfo", {"-id", hex(ringId)}).out.contains("Override Redirect State: yes"));
    deskPresses = desk.presses;
    click(ringId, {100, 60});
    ASSERT_TRUE(waitUntil([&] { return desk.presses == deskPresses + 1; }, timeoutMs));
    EXPECT_EQ(ring.presses, 0);
    EXPECT_NE(activeWindow(), ringId);

    // A capture window: override-redirect too, but it takes the click, and the
    // focus stays where it was.
    Card pane(QColor(20, 160, 200, 200), QStringLiteral("capture"));
    pane.setGeometry(deskArea.x() + 360, deskArea.y() + 360, 200, 120);
    FloatingWindow* capture =
        Platform::makeFloating(pane, FloatingWindow::Kind::capture, WindowLevel::regionOverlay, stack);
    capture->show();
    const quint32 paneId = idOf(pane);
    ASSERT_TRUE(waitUntil([&] { return isViewable(paneId); }, timeoutMs));
    EXPECT_TRUE(run("xwininfo", {"-id", hex(paneId)}).out.contains("Override Redirect State: yes"));
    const quint32 activeBefore = activeWindow();
    deskPresses = desk.presses;
    click(paneId, {100, 60});
    ASSERT_TRUE(waitUntil([&] { return pane.presses == 1; }, timeoutMs));
    EXPECT_EQ(desk.presses, deskPresses);
    EXPECT_EQ(activeWindow(), activeBefore);
    EXPECT_NE(QGuiApplication::focusWindow(), pane.windowHandle());
    screenshot("floating-window-input-regions", {&desk, &card, &ring, &pane});
}

TEST(FloatingWindowScenario, HigherLevelsStayAboveStickersThatComeUp)
{
    WindowStack stack;
    Card first(QColor(240, 160, 30, 230), QStringLiteral("sticker A"));
    first.setGeometry(100, 100, 300, 220);
    Card chrome(QColor(30, 30, 30, 220), QStringLiteral("chrome"));
    chrome.setGeometry(250, 260, 260, 60);
    Card second(QColor(40, 150, 90, 230), QStringLiteral("sticker B"));
    second.setGeometry(330, 140, 300, 220);
    auto* a = Platform::makeFloating(first, FloatingWindow::Kind::panel, WindowLevel::sticker, stack);
    auto* c = Platform::makeFloating(chrome, FloatingWindow::Kind::panel, WindowLevel::chrome, stack);
    auto* b = Platform::makeFloating(second, FloatingWindow::Kind::panel, WindowLevel::sticker, stack);
    const quint32 idA = idOf(first), idB = idOf(second), idC = idOf(chrome);

    const auto above = [](quint32 upper, quint32 lower) {
        const QList<quint32> order = stacking();
        return order.contains(upper) && order.contains(lower) && order.indexOf(upper) > order.indexOf(lower);
    };
    a->show();
    c->show();
    ASSERT_TRUE(waitUntil([&] { return above(idC, idA); }, timeoutMs));
    // The newest sticker comes up on top, and the chrome is put back over it.
    b->show();
    EXPECT_TRUE(waitUntil([&] { return isViewable(idB) && above(idC, idB); }, timeoutMs))
        << QString::number(stacking().size()).toStdString();

    // The window manager raises a sticker that is clicked.
    click(idA, {30, 30});
    EXPECT_TRUE(waitUntil([&] { return above(idA, idB) && above(idC, idA); }, timeoutMs));
    screenshot("floating-window-levels", {&first, &second, &chrome});

    // So does raising it ourselves.
    b->raise();
    EXPECT_TRUE(waitUntil([&] { return above(idB, idA) && above(idC, idB); }, timeoutMs));

    // A chrome window lowered to the sticker level is no longer put back.
    c->setLevel(WindowLevel::sticker);
    a->raise();
    EXPECT_TRUE(waitUntil([&] { return above(idA, idC); }, timeoutMs));
}

}  // namespace
