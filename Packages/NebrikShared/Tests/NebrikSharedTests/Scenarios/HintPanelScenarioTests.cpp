// The hint panel of a region session as a person sees it on a desktop with two
// monitors and a compositor: the capture harness started over D-Bus, the
// pointer and keys from xdotool, and the panel found in ImageMagick's grabs of
// the screen, a dark rounded panel 24 points in from a corner of the monitor
// that has the keyboard. Which hint it is shows in its size: each state's
// panel is laid out here too, with the same fonts of the same desktop.
#include "NebrikShared/Capture/Screenshot/UI/ScreenshotHintPanelView.h"
#include "NebrikShared/Shared/Localization/AppLanguage.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "RegionSessionScenario.h"

#include <QDirIterator>
#include <QImage>
#include <gtest/gtest.h>

using namespace CaptureScenario;
using NebrikShared::HintPanelState;
using Mode = NebrikShared::RegionSelectionHandler::Mode;

namespace {

const QRect leftMonitor(0, 0, 640, 800);
const QRect rightMonitor(640, 0, 640, 800);

enum class Corner { bottomLeft, bottomRight };

double luminance(QRgb c)
{
    return 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c);
}

// The panel's height at a corner of a monitor, 0 when none is there: the
// column 6 points inside its outer edge, dark from 12 points above its bottom
// (past the rounded corner) up to its top.
int panelHeight(const QImage& screen, const QRect& monitor, Corner corner)
{
    const int x = corner == Corner::bottomLeft ? monitor.left() + 24 + 6 : monitor.right() - 24 - 6;
    const int bottom = monitor.bottom() - 24;
    if (luminance(screen.pixel(x, bottom - 12)) > 35)
        return 0;
    int y = bottom - 12;
    while (y > monitor.top() && luminance(screen.pixel(x, y - 1)) <= 35)
        --y;
    return bottom - y + 1;
}

// The panel's width at the bottom left of the left monitor, 0 when none: dark
// along a line 3 points above its bottom, from its left edge.
int panelWidth(const QImage& screen)
{
    const int y = leftMonitor.bottom() - 24 - 3;
    int x = leftMonitor.left() + 24 + 12;
    if (luminance(screen.pixel(x, y)) > 35)
        return 0;
    while (x < leftMonitor.right() && luminance(screen.pixel(x + 1, y)) <= 35)
        ++x;
    return x - leftMonitor.left() - 24 + 1;
}

// The size of the panel of a state, as the harness (the family's direct build,
// in English) lays it out.
QSize expectedPanel(const HintPanelState& state)
{
    NebrikShared::BuildTarget::setCurrentForTesting(NebrikShared::BuildTarget::zelvarDirect);
    NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::en);
    QWidget host;
    NebrikShared::ScreenshotHintPanelView panel(&host, [] { return 800.0; });
    panel.apply(NebrikShared::HintPanelContent::content(state));
    NebrikShared::BuildTarget::setCurrentForTesting(std::nullopt);
    return panel.QWidget::size();
}

// A measured panel is the expected one within what its rounded corners take.
bool matches(QSize measured, QSize expected)
{
    return std::abs(measured.height() - expected.height()) <= 3 && std::abs(measured.width() - expected.width()) <= 5;
}

class HintPanelScenario : public RegionSessionScenario {
protected:
    void SetUp() override { launch(); }
    // Starts a session once the last one's overlay is off the screen, so the
    // new one's frozen picture is the bare desktop.
    QString startOnStillScreen(const QString& mode)
    {
        EXPECT_TRUE(waitForStillScreen(dir.path()));
        return startShown(mode);
    }
    void key(const QString& name) { xdotool({QStringLiteral("key"), name}); }
    QImage grab()
    {
        const QString path = grabRoot(dir.path(), QStringLiteral("screen.png"));
        return path.isEmpty() ? QImage() : QImage(path);
    }
    // Grabs the screen until the condition holds on it; the last grab.
    std::optional<QImage> waitForScreen(const std::function<bool(const QImage&)>& condition)
    {
        QImage last;
        const bool met = TestSupport::waitUntil(
            [&] {
                last = grab();
                return !last.isNull() && condition(last);
            },
            timeoutMs);
        return met ? std::optional<QImage>(last) : std::nullopt;
    }
    // Waits until the panel at the bottom left of the left monitor is the
    // state's, in two grabs in a row (its fades over).
    bool waitForHint(const HintPanelState& state)
    {
        const QSize expected = expectedPanel(state);
        QSize last, before;
        const bool shown = waitForScreen([&](const QImage& s) {
                               const QSize now(panelWidth(s), panelHeight(s, leftMonitor, Corner::bottomLeft));
                               before = std::exchange(last, now);
                               return matches(now, expected) && matches(before, expected);
                           }).has_value();
        EXPECT_TRUE(shown) << "expected " << expected.width() << "x" << expected.height() << ", saw " << last.width()
                           << "x" << last.height();
        return shown;
    }
    void cancel(const QString& id)
    {
        key(QStringLiteral("Escape"));
        const std::optional<QJsonObject> result = harness->waitForEvent(QStringLiteral("result"), id);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));
    }
};

}  // namespace

TEST_F(HintPanelScenario, TheHintFollowsTheSessionOnTheMonitorWithTheKeyboard)
{
    moveTo({300, 400});
    const QString translate = startOnStillScreen(QStringLiteral("translate"));
    // The idle hint with the mode chips, bottom left of the monitor under the pointer only.
    ASSERT_TRUE(waitForHint(HintPanelState::idle(Mode::translate)));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-idle-translate")).isEmpty());
    const QImage idle = grab();
    EXPECT_EQ(panelHeight(idle, rightMonitor, Corner::bottomLeft), 0);
    EXPECT_EQ(panelHeight(idle, leftMonitor, Corner::bottomRight), 0);

    // A drag: the dragging hint; a drag over the bottom left pushes it to the bottom right.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("mousedown"),
             QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("200"),
             QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")});
    ASSERT_TRUE(waitForHint(HintPanelState::dragging()));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-dragging")).isEmpty());
    const int draggingHeight = expectedPanel(HintPanelState::dragging()).height();
    moveTo({200, 600});
    moveTo({40, 780});
    ASSERT_TRUE(waitForScreen([&](const QImage& s) {
        return std::abs(panelHeight(s, leftMonitor, Corner::bottomRight) - draggingHeight) <= 3 &&
               panelHeight(s, leftMonitor, Corner::bottomLeft) == 0;
    })) << "the hint did not leave the selection";
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-dragging-moved")).isEmpty());
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    const std::optional<QJsonObject> result = harness->waitForEvent(QStringLiteral("result"), translate);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("image"));

    // The next session starts in the first corner again.
    moveTo({300, 400});
    const QString text = startOnStillScreen(QStringLiteral("text"));
    ASSERT_TRUE(waitForHint(HintPanelState::idle(Mode::captureText)));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-idle-text")).isEmpty());
    cancel(text);

    // On the right monitor, only the right monitor hints.
    moveTo({900, 400});
    const QString scroll = startOnStillScreen(QStringLiteral("scroll"));
    const std::optional<QImage> right =
        waitForScreen([&](const QImage& s) { return panelHeight(s, rightMonitor, Corner::bottomLeft) > 0; });
    ASSERT_TRUE(right);
    EXPECT_EQ(panelHeight(*right, leftMonitor, Corner::bottomLeft), 0);
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-idle-scroll")).isEmpty());
    cancel(scroll);
}

TEST_F(HintPanelScenario, CtrlSlashHidesTheHintForTheNextSessionsUntilPressedAgain)
{
    moveTo({300, 400});
    const QString first = startOnStillScreen(QStringLiteral("translate"));
    ASSERT_TRUE(waitForHint(HintPanelState::idle(Mode::translate)));
    key(QStringLiteral("ctrl+slash"));
    ASSERT_TRUE(waitForScreen([](const QImage& s) { return panelHeight(s, leftMonitor, Corner::bottomLeft) == 0; }))
        << "Ctrl+/ left the hint";
    cancel(first);
    // Stored in the harness's settings file.
    const auto stored = [this] {
        QDirIterator files(home.configHome(), {QStringLiteral("defaults.json")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QJsonObject object = QJsonDocument::fromJson(TestSupport::readFile(files.next())).object();
            if (object.value(QStringLiteral("screenshot.hintPanelHidden")).toBool())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(TestSupport::waitUntil(stored)) << "not stored";

    // The next session shows none, also while a region is dragged (the
    // overlay redrawn, its hint brought up to date).
    const QString second = startOnStillScreen(QStringLiteral("translate"));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300"), QStringLiteral("mousedown"),
             QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("350"), QStringLiteral("350"),
             QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("420")});
    // The dragged region is cut out of the dimming at full brightness.
    const std::optional<QImage> dragged =
        waitForScreen([](const QImage& s) { return luminance(s.pixel(350, 380)) > luminance(s.pixel(200, 200)) + 20; });
    ASSERT_TRUE(dragged);
    EXPECT_EQ(panelHeight(*dragged, leftMonitor, Corner::bottomLeft), 0);
    EXPECT_EQ(panelHeight(grab(), leftMonitor, Corner::bottomLeft), 0);
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-switched-off")).isEmpty());

    // Ctrl+/ again brings it back at once, here the dragging hint.
    key(QStringLiteral("ctrl+slash"));
    ASSERT_TRUE(waitForHint(HintPanelState::dragging()));
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(harness->waitForEvent(QStringLiteral("result"), second));
}

TEST_F(HintPanelScenario, AnnotatingInPlaceTheHintFollowsTheEditor)
{
    using Hint = HintPanelState::SelectedHint;
    moveTo({300, 400});
    const QString id = startOnStillScreen(QStringLiteral("region"));
    // Taking a screenshot: one row more than the other modes (the colour copy).
    ASSERT_TRUE(waitForHint(HintPanelState::idle(Mode::annotate)));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-idle-annotate")).isEmpty());

    drag({100, 100}, {400, 350});
    ASSERT_TRUE(harness->waitFor([](const QJsonObject& e) {
        return e.value(QStringLiteral("what")).toString() == QLatin1String("editor");
    })) << "no editor";
    ASSERT_TRUE(waitForHint(HintPanelState::pointer(false)));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-pointer")).isEmpty());

    // Ctrl+/ reaches the overlay through the editor too.
    key(QStringLiteral("ctrl+slash"));
    ASSERT_TRUE(waitForScreen([](const QImage& s) { return panelHeight(s, leftMonitor, Corner::bottomLeft) == 0; }));
    key(QStringLiteral("ctrl+slash"));
    ASSERT_TRUE(waitForHint(HintPanelState::pointer(false)));

    key(QStringLiteral("e"));
    ASSERT_TRUE(waitForHint(HintPanelState::ocr()));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-ocr")).isEmpty());
    key(QStringLiteral("e"));
    ASSERT_TRUE(waitForHint(HintPanelState::pointer(false)));

    key(QStringLiteral("a"));
    ASSERT_TRUE(waitForHint(HintPanelState::tool(NebrikAnnotation::AnnotationTool::arrow)));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-tool")).isEmpty());
    drag({150, 150}, {300, 250});
    ASSERT_TRUE(waitForHint(HintPanelState::selected(Hint::of(NebrikAnnotation::AnnotationKindCase::arrow))));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-selected")).isEmpty());

    key(QStringLiteral("t"));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("click"),
             QStringLiteral("1")});
    ASSERT_TRUE(waitForHint(HintPanelState::textEditing()));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("hint-text-editing")).isEmpty());

    xdotool({QStringLiteral("type"), QStringLiteral("hi")});
    key(QStringLiteral("Return"));
    key(QStringLiteral("Return"));
    const std::optional<QJsonObject> result = harness->waitForEvent(QStringLiteral("result"), id);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("clipboard"));
}
