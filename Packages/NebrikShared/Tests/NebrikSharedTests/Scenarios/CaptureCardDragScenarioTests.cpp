// A capture card dragged as a person drags it: swiped off towards the screen
// edge, or carried onto another program (a small drop target of the tests),
// which gets the file's URI with the copy action while the file stays.
#include "CaptureCardScenario.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace CaptureScenario;
using TestSupport::run;

namespace {

bool pointer(const QStringList& args)
{
    return xdotool(args);
}

bool moveTo(const QPoint& at)
{
    return pointer({"mousemove", QString::number(at.x()), QString::number(at.y())});
}

// Waits for the stated time in which the condition must not come true.
bool staysFalse(const std::function<bool()>& condition, int ms)
{
    return !TestSupport::waitUntil(condition, ms);
}

class CaptureCardDragScenario : public CardScenarioBase {
protected:
    void TearDown() override { pointer({"mouseup", "1"}); }

    // Delivers the picture, saved; its path and its card's window.
    std::pair<QString, QString> deliverCard(int card)
    {
        const Call call = callHarness("Start", {"deliver", "{'path': <'" + png + "'>, 'save': <true>}"});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        const auto delivered = harness->waitForEvent("delivered", startedId(call));
        const auto shown = harness->waitFor([card](const QJsonObject& o) {
            return o.value("event") == "shown" && o.value("card").toString() == QString::number(card);
        });
        if (!delivered || !shown)
            return {};
        const QString window = shown->value("window").toString();
        TestSupport::waitUntil([&] { return windowGeometry({"-id", window}) == place(); }, timeoutMs);
        return {delivered->value("path").toString(), window};
    }
    static QRect place() { return cardPlace(workArea()); }
    bool closed(int card)
    {
        for (const QJsonObject& o : harness->events("card"))
            if (o.value("card").toString() == QString::number(card) && o.value("action") == "closed")
                return true;
        return false;
    }
    // Presses on the card's picture and carries the pointer to `to` in steps.
    void carry(const QPoint& to, int steps = 12)
    {
        const QPoint from = place().center() + QPoint(0, -30);
        moveTo(from);
        pointer({"mousedown", "1"});
        for (int i = 1; i <= steps; ++i)
            moveTo(from + (to - from) * i / steps);
    }
};

TEST_F(CaptureCardDragScenario, ASwipeTowardsTheEdgeTakesTheCardAway)
{
    startHarness();
    const auto [path, window] = deliverCard(1);
    ASSERT_FALSE(window.isEmpty());
    // Less than the way that dismisses, released at rest: it springs back.
    carry(place().center() + QPoint(40, -30), 4);
    QElapsedTimer rest;
    rest.start();
    TestSupport::waitUntil([&] { return rest.elapsed() > 300; }, 1000);
    pointer({"mouseup", "1"});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return windowGeometry({"-id", window}) == place(); }, timeoutMs));
    EXPECT_TRUE(isViewable(window));

    // Escape during a swipe springs the card back; the rest of that drag is ignored.
    carry(place().center() + QPoint(60, -30), 6);
    xdotool({"key", "Escape"});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return windowGeometry({"-id", window}) == place(); }, timeoutMs));
    moveTo(place().center() + QPoint(110, -30));
    pointer({"mouseup", "1"});
    EXPECT_TRUE(staysFalse([&] { return closed(1); }, 1500));
    EXPECT_TRUE(isViewable(window));

    carry(place().center() + QPoint(100, -30), 10);
    pointer({"mouseup", "1"});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return closed(1); }, timeoutMs));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !isViewable(window); }, timeoutMs));
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(CaptureCardDragScenario, DroppingTheCardOnAnotherProgramCopiesItsFile)
{
    Program target;
    target.start(program("StiktoApp", "stikto-drop-target"), {"--at", "200,200"});
    ASSERT_TRUE(target.waitForPrefix("ready"));
    Program refusing;
    refusing.start(program("StiktoApp", "stikto-drop-target"), {"--at", "200,420", "--refuse"});
    ASSERT_TRUE(refusing.waitForPrefix("ready"));
    // A short delay, so that a drag held longer outlives it, yet long enough
    // for the card to be seen still there after a refused drop on a busy machine.
    startHarness({}, {"--default", "captureCardDismissSeconds=5"});

    // Refused: the card comes back where it was.
    const auto [first, firstWindow] = deliverCard(1);
    ASSERT_FALSE(firstWindow.isEmpty());
    carry({300, 495});
    ASSERT_TRUE(refusing.waitForPrefix("enter"));
    // Let go once the card has the target's answer, as a person lets go after the
    // pointer shows the drop is taken: a release before that ends the drag there.
    int nudge = 0;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            moveTo({302 + (++nudge % 2), 497});
            return refusing.lines().count("over") >= 2;
        },
        timeoutMs));
    pointer({"mouseup", "1"});
    ASSERT_TRUE(refusing.waitForPrefix("refused")) << refusing.lines().join('\n').toStdString();
    // It stays, well short of its delay: the drag said "copy", the target's last word was no.
    EXPECT_TRUE(staysFalse([&] { return closed(1) || !isViewable(firstWindow); }, 1500)) << "the refused card went";
    moveTo({10, 10});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return closed(1); }, timeoutMs)) << "the delay starts again";

    // Held over the target past the delay: the card waits for the drop.
    const auto [second, secondWindow] = deliverCard(2);
    ASSERT_FALSE(secondWindow.isEmpty());
    carry({300, 275});
    ASSERT_TRUE(target.waitForPrefix("enter"));
    EXPECT_EQ(target.waitForPrefix("enter").value_or(QString()), "enter copy");
    TestSupport::takeScreenshot("capture-card-dragged");
    EXPECT_TRUE(staysFalse([&] { return closed(2); }, 6500)) << "the card went during the drag";
    moveTo({302, 277});
    pointer({"mouseup", "1"});
    const auto dropped = target.waitForPrefix("drop ");
    ASSERT_TRUE(dropped);
    EXPECT_EQ(*dropped, "drop copy " + QString::fromUtf8(QUrl::fromLocalFile(second).toEncoded()));
    EXPECT_TRUE(QFileInfo::exists(second)) << "the source stays";
    EXPECT_TRUE(TestSupport::waitUntil([&] { return closed(2); }, timeoutMs));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !isViewable(secondWindow); }, timeoutMs));
}

}  // namespace
