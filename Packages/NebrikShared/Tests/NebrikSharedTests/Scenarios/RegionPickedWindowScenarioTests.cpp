// A window picked in a region session as a person picks it: a plain Xlib
// program of our own that writes its pixels with a zero pad byte (as X allows
// for depth 24), half covered by another window, clicked in a `region`
// session and copied with Return; the copy read back with xclip.
#include "PadZeroPattern.h"
#include "RegionSessionScenario.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

using namespace CaptureScenario;

namespace {

// The region's corners are cut at 8 points.
constexpr int cornerPixels = 8;

}  // namespace

TEST_F(RegionSessionScenario, APickedWindowWithZeroPadBytesIsCopiedOpaqueWithItsCoveredHalf)
{
    // An odd size, so that no row is a multiple of a vector's width.
    Program padZero;
    padZero.start(program("NebrikShared", "stikto-pad-zero-window"), {QStringLiteral("301x203+80+160")});
    const std::optional<QString> ready = padZero.waitForPrefix(QStringLiteral("ready 0x"));
    ASSERT_TRUE(ready);
    const uint32_t window = ready->section(u' ', 1).mid(2).toUInt(nullptr, 16);
    std::optional<QRect> client;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            client = windowGeometry({QStringLiteral("-id"), hex(window)});
            return client && client->x() > 0 && client->size() == QSize(301, 203);
        },
        timeoutMs));
    // Another program's window over its right half.
    Fixture cover({QStringLiteral("--geometry"), QStringLiteral("260x260+%1+100").arg(client->x() + 150),
                   QStringLiteral("clicks")});
    ASSERT_NE(cover.window, 0u);
    launch();
    ASSERT_TRUE(waitForStillScreen(dir.path()));

    const QPoint uncovered(client->x() + 60, client->center().y());
    moveTo(uncovered);
    const QString id = startShown(QStringLiteral("region"));
    click(uncovered);
    const std::optional<QJsonObject> editor = harness->waitFor([&](const QJsonObject& o) {
        return o.value(QStringLiteral("id")).toString() == id &&
               o.value(QStringLiteral("what")).toString() == QStringLiteral("editor");
    });
    ASSERT_TRUE(editor) << "no editor";
    const QRect frame = rectOf(editor->value(QStringLiteral("rect")));
    ASSERT_TRUE(frame.contains(*client)) << frame.x() << "," << frame.y() << " " << frame.width();
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-picked-pad-zero-editor")).isEmpty());
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const std::optional<QJsonObject> result = resultOf(id);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("clipboard"));

    const QImage copy(clipboardPng(dir.path(), QStringLiteral("picked.png")));
    ASSERT_EQ(copy.size(), frame.size());
    EXPECT_TRUE(copy.save(TestSupport::screenshotDir() + QStringLiteral("/region-picked-pad-zero-copy.png")));
    // The client area, covered half included, is the program's picture, opaque.
    const QPoint offset = client->topLeft() - frame.topLeft();
    long wrong = 0;
    QString first;
    for (int y = 0; y < client->height(); ++y)
        for (int x = 0; x < client->width(); ++x) {
            const QPoint at = offset + QPoint(x, y);
            const bool corner = (at.x() < cornerPixels || at.x() >= copy.width() - cornerPixels) &&
                                (at.y() < cornerPixels || at.y() >= copy.height() - cornerPixels);
            if (corner)
                continue;
            const PadZeroPattern::Rgb want = PadZeroPattern::at(x, y);
            const QColor got = copy.pixelColor(at);
            if (got != QColor(want.r, want.g, want.b)) {
                if (first.isEmpty())
                    first = QStringLiteral("(%1, %2): %3 alpha %4").arg(x).arg(y).arg(got.name()).arg(got.alpha());
                ++wrong;
            }
        }
    EXPECT_EQ(wrong, 0) << "first at " << first.toStdString();
}
