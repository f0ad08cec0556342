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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <csignal>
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
    void drag(QPoint from, QPoint to)
    {
        run(QStringLiteral("xdotool"),
            {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "mousemove",
             QString::number(from.x() + 20), QString::number(from.y() + 20), "mousemove", QString::number(to.x()),
             QString::number(to.y()), "mouseup", "1"});
    }
    // Pins the white picture from a file over D-Bus and opens the editor on it.
    StickerWindow pinAndEdit(const QString& file, QRect& frame)
    {
        const auto opened = gdbus("Open", {QStringLiteral("['file://%1']").arg(file), "{}"});
        EXPECT_EQ(opened.exitCode, 0) << opened.err.toStdString();
        EXPECT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, 20000)) << log().toStdString();
        const StickerWindow sticker = stickerWindows().value(0);
        frame = windowGeometry(sticker.window);
        click(frame.center());
        key(QStringLiteral("Return"));
        EXPECT_TRUE(waitUntil([&] { return otherMappedWindows({sticker.window}).size() >= 2; }, 20000));
        return sticker;
    }
    QString boardFile(const QString& name) const
    {
        return m_home.dataHome() + QStringLiteral("/app.nebrik.stikto/Board/") + name;
    }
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
    // The crop frame (the sticker grown by 16) and the tool bar (8 under it, centred).
    QStringList editing;
    EXPECT_TRUE(waitUntil(
        [&] {
            editing.clear();
            for (const QString& window : otherMappedWindows({sticker.window})) {
                const QRect g = windowGeometry(window);
                if (g == frame.adjusted(-16, -16, 16, 16) ||
                    (g.top() == frame.bottom() + 1 + 8 && std::abs(g.center().x() - frame.center().x()) <= 1))
                    editing.append(window);
            }
            return editing.size() == 2;
        },
        20000))
        << log().toStdString();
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

TEST_F(StickerEditingScenario, TheBoardKeepsTheEditedPictureThroughAKill)
{
    const QString file = m_home.path() + QStringLiteral("/white.png");
    const QByteArray original = whitePNG({400, 300});
    ASSERT_TRUE(TestSupport::writeFile(file, original));
    QRect frame;
    pinAndEdit(file, frame);
    key(QStringLiteral("r"));
    drag(frame.topLeft() + QPoint(100, 100), frame.topLeft() + QPoint(250, 200));
    key(QStringLiteral("ctrl+p"));

    // Saved within the board's debounce, as a picture of its own.
    QString asset;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QJsonArray stickers =
                QJsonDocument::fromJson(TestSupport::readFile(boardFile(QStringLiteral("board.json"))))
                    .object()
                    .value("stickers")
                    .toArray();
            asset = stickers.isEmpty() ? QString() : stickers[0].toObject().value("asset").toString();
            return !asset.isEmpty();
        },
        4000))
        << TestSupport::readFile(boardFile(QStringLiteral("board.json"))).toStdString();
    const QImage saved(boardFile(QStringLiteral("assets/") + asset), "png");
    ASSERT_EQ(saved.size(), QSize(400, 300));
    EXPECT_NEAR(saved.pixelColor(100, 150).red(), 255, 2);
    EXPECT_NEAR(saved.pixelColor(100, 150).green(), 59, 2);

    ::kill(pid_t(m_stikto.processId()), SIGKILL);
    ASSERT_TRUE(m_stikto.waitForFinished(10000));
    m_stikto.start(TestSupport::stiktoExecutable(), {});
    ASSERT_TRUE(m_stikto.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, 20000)) << log().toStdString();
    const StickerWindow restored = stickerWindows().first();
    // After a crash the pictures come back behind a placeholder; a click shows it.
    click(windowGeometry(restored.window).center());
    // The shown picture may live in a window made anew: read the screen.
    QColor edge;
    EXPECT_TRUE(waitUntil(
        [&] {
            const QList<StickerWindow> now = stickerWindows();
            if (now.size() != 1)
                return false;
            const QPoint at = windowGeometry(now[0].window).topLeft() + QPoint(100, 150);
            QImage screen;
            const auto grabbed = run(QStringLiteral("import"), {"-window", "root", "png:-"}, 20000);
            if (grabbed.exitCode != 0 || !screen.loadFromData(grabbed.out, "PNG") || !screen.rect().contains(at))
                return false;
            edge = screen.pixelColor(at);
            return edge.red() > 240 && edge.green() < 90;
        },
        20000))
        << edge.name().toStdString() << " "
        << TestSupport::takeScreenshot(QStringLiteral("sticker-editing-restored")).toStdString();
    EXPECT_EQ(TestSupport::readFile(file), original);
}
