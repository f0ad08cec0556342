// Annotating an image sticker in place, driven from outside: a white picture
// pinned over D-Bus, Return opens the editor over it with the tool bar under it
// and the crop frame around it, a rectangle drawn with the mouse, and Return
// puts the annotated picture on the clipboard.
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerWindows.h"
#include "TestSupport/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using StickerWindows::StickerWindow;
using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;

QByteArray whitePNG(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return out;
}

// A window's absolute frame from xwininfo.
QRect windowGeometry(const QString& window)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-id", window}).out);
    const auto value = [&](const char* key) {
        const QRegularExpression pattern(QString::fromLatin1(key) + QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")};
}

// The program's mapped windows that are not stickers.
QStringList otherMappedWindows(const QStringList& stickers)
{
    const QString tree = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-root", "-tree"}, 20000).out);
    static const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-f]+) .*\\(\"stikto\" \"Stikto\"\\)"),
                                         QRegularExpression::MultilineOption);
    QStringList found;
    for (auto it = line.globalMatch(tree); it.hasNext();) {
        const QString window = it.next().captured(1);
        if (stickers.contains(window))
            continue;
        if (run(QStringLiteral("xwininfo"), {"-id", window}).out.contains("Map State: IsViewable"))
            found.append(window);
    }
    return found;
}

class StickerEditingScenario : public StiktoScenarios::RunningStikto {
protected:
    TestSupport::ProcessResult gdbus(const QString& method, const QStringList& arguments)
    {
        return run(QStringLiteral("gdbus"),
                   QStringList{"call", "--session", "--dest", "app.nebrik.stikto", "--object-path",
                               "/app/nebrik/stikto", "--method",
                               QStringLiteral("org.freedesktop.Application.") + method} +
                       arguments,
                   20000);
    }
    void click(QPoint at)
    {
        run(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    }
    void key(const QString& name) { run(QStringLiteral("xdotool"), {"key", name}); }
};

}  // namespace

TEST_F(StickerEditingScenario, ReturnAnnotatesAnImageStickerAndCopiesTheResult)
{
    const QString file = m_home.path() + QStringLiteral("/white.png");
    const QByteArray original = whitePNG({400, 300});
    ASSERT_TRUE(TestSupport::writeFile(file, original));
    const auto opened = gdbus("Open", {QStringLiteral("['file://%1']").arg(file), "{}"});
    ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, 20000)) << log().toStdString();
    const StickerWindow sticker = stickerWindows().first();
    const QRect frame = windowGeometry(sticker.window);
    ASSERT_EQ(frame.size(), QSize(400, 300));

    // A click gives the sticker the keys; Return opens the editor over it.
    click(frame.center());
    key(QStringLiteral("Return"));
    QStringList extra;
    ASSERT_TRUE(waitUntil(
        [&] {
            extra = otherMappedWindows({sticker.window});
            return extra.size() >= 2;
        },
        20000))
        << log().toStdString();
    QStringList editing;
    for (const QString& window : extra) {
        const QRect g = windowGeometry(window);
        if (g == frame.adjusted(-16, -16, 16, 16) ||
            (g.top() == frame.bottom() + 1 + 8 && std::abs(g.center().x() - frame.center().x()) <= 1))
            editing.append(window);
    }
    // The crop frame and the tool bar.
    EXPECT_EQ(editing.size(), 2);
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("sticker-editing")).isEmpty());

    key(QStringLiteral("r"));
    const QPoint from = frame.topLeft() + QPoint(100, 100);
    const QPoint to = frame.topLeft() + QPoint(250, 200);
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1",
                                    "mousemove", QString::number(from.x() + 20), QString::number(from.y() + 20),
                                    "mousemove", QString::number(to.x()), QString::number(to.y()), "mouseup", "1"});
    key(QStringLiteral("Return"));
    QImage copied;
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto out = run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o", "-t", "image/png"});
            return out.exitCode == 0 && copied.loadFromData(out.out, "PNG");
        },
        20000))
        << log().toStdString();
    ASSERT_EQ(copied.size(), QSize(400, 300));
    const QColor edge = copied.pixelColor(100, 150);
    EXPECT_NEAR(edge.red(), 255, 2);
    EXPECT_NEAR(edge.green(), 59, 2);
    EXPECT_NEAR(edge.blue(), 48, 2);
    EXPECT_EQ(copied.pixelColor(175, 150), QColor(Qt::white));
    EXPECT_EQ(copied.pixelColor(50, 50), QColor(Qt::white));
    // The editing windows are gone; the sticker keeps its top-left corner; the
    // file it was opened from is untouched.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QStringList mapped = otherMappedWindows({sticker.window});
            return std::none_of(editing.begin(), editing.end(),
                                [&](const QString& window) { return mapped.contains(window); });
        },
        10000));
    EXPECT_EQ(windowGeometry(sticker.window).topLeft(), frame.topLeft());
    EXPECT_EQ(TestSupport::readFile(file), original);
}
