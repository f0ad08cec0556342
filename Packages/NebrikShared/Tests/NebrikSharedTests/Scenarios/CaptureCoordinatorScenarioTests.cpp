// The capture harness as the capture coordinator's host, driven over D-Bus
// with gdbus and looked at with xwininfo: files pinned next to its anchor
// window, and a delayed capture counted down and cancelled.
#include "CaptureHarnessProcess.h"
#include "CaptureScreenTools.h"

#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace CaptureScenario;

namespace {

class CaptureCoordinatorScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(monitors.ready);
        harness.start();
        ASSERT_TRUE(harness.waitForEvent(QStringLiteral("ready")));
    }
    QString start(const QString& mode, const QString& options = QStringLiteral("{}"))
    {
        const Call call = callHarness(QStringLiteral("Start"), {mode, options});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        return startedId(call);
    }
    QString picture(const char* name, QColor colour)
    {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    Monitors monitors{{QStringLiteral("1280x800+0+0")}};
    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    Harness harness{home};
};

TEST_F(CaptureCoordinatorScenario, ThreeFilesCascadeAndTheHostHearsWhetherItsAnchorWasVisible)
{
    const QString files = QStringLiteral("{'paths': <['%1', '%2', '%3']>}")
                              .arg(picture("a.png", Qt::red), picture("b.png", Qt::green), picture("c.png", Qt::blue));
    const int before = harness.lineCount();
    const QString id = start(QStringLiteral("pin"), files);
    const std::optional<QJsonObject> done = harness.waitForResult(id, timeoutMs);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->value(QStringLiteral("result")).toString(), QStringLiteral("pinned"));
    const std::optional<QJsonObject> told = harness.waitForEvent(QStringLiteral("captureDidPin"), {}, before);
    ASSERT_TRUE(told);
    EXPECT_FALSE(told->value(QStringLiteral("visible")).toBool());

    const QList<QJsonObject> stickers = harness.events(QStringLiteral("sticker"));
    ASSERT_EQ(stickers.size(), 3);
    QList<QRect> frames;
    for (const QJsonObject& sticker : stickers) {
        const QString window = sticker.value(QStringLiteral("window")).toString();
        std::optional<QRect> frame;
        for (int attempt = 0; attempt < 200 && !(frame && frame->width() > 1); ++attempt) {
            frame = windowGeometry({QStringLiteral("-id"), window});
            if (!(frame && frame->width() > 1))
                QThread::msleep(50);  // polling xwininfo until the window is mapped
        }
        ASSERT_TRUE(frame) << window.toStdString();
        frames.append(*frame);
    }
    // 28 points apart, right and down.
    EXPECT_EQ(frames[1].topLeft() - frames[0].topLeft(), QPoint(28, 28));
    EXPECT_EQ(frames[2].topLeft() - frames[1].topLeft(), QPoint(28, 28));

    ASSERT_TRUE(
        harness.waitForResult(start(QStringLiteral("anchor"), QStringLiteral("{'visible': <true>}")), timeoutMs));
    const int second = harness.lineCount();
    ASSERT_TRUE(harness.waitForResult(start(QStringLiteral("pin"),
                                            QStringLiteral("{'paths': <['%1']>}").arg(picture("d.png", Qt::yellow))),
                                      timeoutMs));
    const std::optional<QJsonObject> visible = harness.waitForEvent(QStringLiteral("captureDidPin"), {}, second);
    ASSERT_TRUE(visible);
    EXPECT_TRUE(visible->value(QStringLiteral("visible")).toBool());
}

TEST_F(CaptureCoordinatorScenario, ADelayedCaptureCountsDownAndACancelLeavesNoOverlay)
{
    const QString counting = start(QStringLiteral("regionAfterDelay"), QStringLiteral("{'seconds': <5>}"));
    const std::optional<QJsonObject> delay = harness.waitForEvent(QStringLiteral("delay"));
    ASSERT_TRUE(delay);
    EXPECT_EQ(delay->value(QStringLiteral("seconds")).toInt(), 5);
    // A second delayed capture replaces the first.
    const QString replacing = start(QStringLiteral("regionAfterDelay"), QStringLiteral("{'seconds': <5>}"));
    const QString cancel = start(QStringLiteral("cancelDelay"));
    ASSERT_TRUE(harness.waitForResult(cancel, timeoutMs));
    const std::optional<QJsonObject> cancelled = harness.waitForResult(replacing, timeoutMs);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));
    const QList<QJsonObject> delays = harness.events(QStringLiteral("delay"));
    ASSERT_FALSE(delays.isEmpty());
    EXPECT_TRUE(delays.last().value(QStringLiteral("cancelled")).toBool());
    // Past the five seconds, no overlay followed either countdown.
    const std::optional<QJsonObject> overlay = harness.waitFor(
        [&](const QJsonObject& o) {
            return o.value(QStringLiteral("event")).toString() == QStringLiteral("shown") &&
                   (o.value(QStringLiteral("id")).toString() == counting ||
                    o.value(QStringLiteral("id")).toString() == replacing);
        },
        0, 7000);
    EXPECT_FALSE(overlay);
}

}  // namespace
