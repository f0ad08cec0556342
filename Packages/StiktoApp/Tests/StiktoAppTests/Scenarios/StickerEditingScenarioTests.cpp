// Annotating an image sticker in place, driven from outside: a white picture
// pinned over D-Bus, Return opens the editor over it with the tool bar under it
// and the crop frame around it, a rectangle drawn with the mouse, and Return
// puts the annotated picture on the clipboard; undo and Escape leave it as it
// was, a click on the tool bar keeps the keys with the sticker, the crop frame
// crops and rounds, Ctrl+S saves through the save panel, and animated and video
// stickers open no editor.
#include "Scenarios/StickerEditingScenario.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <gtest/gtest.h>
#include <ios>
#include <sys/stat.h>

using namespace StickerEditing;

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
    QRect frame;
    const QString file = pinWhiteAndEdit(frame);
    const QByteArray original = TestSupport::readFile(file);
    // The rectangle is on screen before the editor is finished: keys typed
    // while the editor was still coming up would leave the picture white.
    drawRectangle(frame);
    ASSERT_TRUE(waitUntil([&] { return showsRedNear(frame.topLeft() + QPoint(100, 150)); }, 20000))
        << TestSupport::takeScreenshot(QStringLiteral("sticker-editing-kill")).toStdString();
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

TEST_F(StickerEditingScenario, AnUndoneDrawingLeavesThePictureAsItWas)
{
    QRect frame;
    pinWhiteAndEdit(frame);
    const QPoint edge = frame.topLeft() + QPoint(100, 150);

    // Drawn, undone, finished: the copy is the picture pinned.
    clearClipboard();
    drawRectangle(frame);
    ASSERT_TRUE(waitUntil([&] { return showsRedNear(edge); }, 20000))
        << TestSupport::takeScreenshot(QStringLiteral("sticker-editing-undo")).toStdString();
    key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(waitUntil([&] { return !showsRedNear(edge); }, 20000));
    key(QStringLiteral("Return"));
    const QImage copied = clipboardPicture();
    ASSERT_EQ(copied.size(), QSize(400, 300));
    EXPECT_TRUE(allWhite(copied));
    EXPECT_TRUE(waitUntil([&] { return editingWindowsGone(); }, 10000));
}

TEST_F(StickerEditingScenario, TwoEscapesLeaveThePictureAsItWas)
{
    QRect frame;
    pinWhiteAndEdit(frame);
    const QPoint edge = frame.topLeft() + QPoint(100, 150);
    // The first Escape lets go of the rectangle, the second ends the edit
    // without it; the sticker stays and copies its old picture.
    drawRectangle(frame);
    ASSERT_TRUE(waitUntil([&] { return showsRedNear(edge); }, 20000));
    key(QStringLiteral("Escape"));
    key(QStringLiteral("Escape"));
    EXPECT_TRUE(waitUntil([&] { return editingWindowsGone(); }, 10000));
    EXPECT_TRUE(waitUntil([&] { return !showsRedNear(edge); }, 20000));
    ASSERT_EQ(stickerWindows().size(), 1);
    clearClipboard();
    key(QStringLiteral("ctrl+c"));
    const QImage original = clipboardPicture();
    ASSERT_EQ(original.size(), QSize(400, 300));
    EXPECT_TRUE(allWhite(original));
}

TEST_F(StickerEditingScenario, AClickOnTheToolbarLeavesTheKeysWithTheSticker)
{
    QRect frame;
    pinWhiteAndEdit(frame);
    const QRect bar = toolbarGeometry(frame);
    ASSERT_FALSE(bar.isEmpty());
    clearClipboard();
    // The rectangle tool, the first button of the bar's first row; the sticker
    // stays the active window.
    click(bar.topLeft() + QPoint(28, 24));
    const QString active = QString::fromUtf8(run(QStringLiteral("xprop"), {"-root", "_NET_ACTIVE_WINDOW"}).out);
    EXPECT_TRUE(active.contains(QString::number(m_sticker.window.toULongLong(nullptr, 16), 16)))
        << active.toStdString() << " " << m_sticker.window.toStdString();
    drag(frame.topLeft() + QPoint(100, 100), frame.topLeft() + QPoint(250, 200));
    ASSERT_TRUE(waitUntil([&] { return showsRedNear(frame.topLeft() + QPoint(100, 150)); }, 20000))
        << TestSupport::takeScreenshot(QStringLiteral("sticker-editing-toolbar-click")).toStdString();
    key(QStringLiteral("Return"));
    const QImage copied = clipboardPicture();
    ASSERT_EQ(copied.size(), QSize(400, 300));
    EXPECT_TRUE(looksRed(copied.pixelColor(100, 150))) << copied.pixelColor(100, 150).name().toStdString();
    EXPECT_TRUE(waitUntil([&] { return editingWindowsGone(); }, 10000));
}

TEST_F(StickerEditingScenario, TheCropFrameCropsAndRoundsThePicture)
{
    QRect frame;
    pinWhiteAndEdit(frame);
    // The bottom-right handle (on the picture's corner) 100 px in.
    clearClipboard();
    const QPoint corner = frame.topLeft() + QPoint(400, 300);
    dragSlowly(corner, corner - QPoint(100, 100));
    key(QStringLiteral("Return"));
    const QImage cropped = clipboardPicture();
    EXPECT_EQ(cropped.size(), QSize(300, 200));
    EXPECT_TRUE(waitUntil([&] { return editingWindowsGone(); }, 10000));
    // The sticker keeps its top-left corner at the picture's new size.
    EXPECT_TRUE(
        waitUntil([&] { return windowGeometry(m_sticker.window) == QRect(frame.topLeft(), QSize(300, 200)); }, 10000));

    // The corner-radius grip (14 in from the top-left corner) dragged 30 px in.
    const QRect small(frame.topLeft(), QSize(300, 200));
    key(QStringLiteral("Return"));
    m_editing = editingWindows(small);
    ASSERT_EQ(m_editing.size(), 2);
    clearClipboard();
    const QPoint grip = small.topLeft() + QPoint(14, 14);
    dragSlowly(grip, grip + QPoint(30, 30));
    key(QStringLiteral("Return"));
    const QImage rounded = clipboardPicture();
    ASSERT_EQ(rounded.size(), QSize(300, 200));
    EXPECT_EQ(rounded.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(rounded.pixelColor(299, 199).alpha(), 0);
    EXPECT_EQ(rounded.pixelColor(150, 100), QColor(Qt::white));
}

// The save panel writes with the program's umask, as any program's new file.
class StickerSavingScenario : public StickerEditingScenario {
protected:
    void SetUp() override
    {
        m_mask = ::umask(027);
        StickerEditingScenario::SetUp();
    }
    void TearDown() override
    {
        StickerEditingScenario::TearDown();
        ::umask(m_mask);
    }
    mode_t m_mask = 022;
};

TEST_F(StickerSavingScenario, CtrlSSavesTheDrawingThroughTheSavePanel)
{
    QRect frame;
    pinWhiteAndEdit(frame);
    drawRectangle(frame);
    ASSERT_TRUE(waitUntil([&] { return showsRedNear(frame.topLeft() + QPoint(100, 150)); }, 20000));
    key(QStringLiteral("ctrl+s"));
    QString dialog;
    ASSERT_TRUE(waitUntil(
        [&] {
            dialog = QString::fromUtf8(
                         run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "Save Sticker"}).out)
                         .trimmed()
                         .section(u'\n', 0, 0);
            return !dialog.isEmpty();
        },
        20000))
        << log().toStdString();
    EXPECT_TRUE(editingWindowsGone());
    const QString target = m_home.path() + QStringLiteral("/drawn.png");
    run(QStringLiteral("xdotool"), {"windowactivate", "--sync", dialog});
    run(QStringLiteral("xdotool"), {"key", "--window", dialog, "ctrl+a"});
    run(QStringLiteral("xdotool"), {"type", "--delay", "20", target});
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(target); }, 20000));
    QImage saved;
    ASSERT_TRUE(waitUntil([&] { return saved.load(target, "png"); }, 10000));
    ASSERT_EQ(saved.size(), QSize(400, 300));
    EXPECT_TRUE(looksRed(saved.pixelColor(100, 150))) << saved.pixelColor(100, 150).name().toStdString();
    EXPECT_EQ(saved.pixelColor(175, 150), QColor(Qt::white));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u) << std::oct << (status.st_mode & 0777);
}

TEST_F(StickerEditingScenario, ReturnOnAnAnimatedOrAVideoStickerOpensNothing)
{
    const QString gif = m_home.path() + QStringLiteral("/moving.gif");
    const QString video = m_home.path() + QStringLiteral("/clip.mp4");
    const auto ffmpeg = [](const QStringList& args) {
        return run(QStringLiteral("ffmpeg"), QStringList{"-y", "-loglevel", "error"} + args, 60000).exitCode == 0;
    };
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=5", "-t", "1", gif}));
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "2", "-pix_fmt", "yuv420p", video}));
    // A video sticker comes from the board (recordings pin them): the program
    // starts again over a board that holds one.
    ::kill(pid_t(m_stikto.processId()), SIGTERM);
    ASSERT_TRUE(m_stikto.waitForFinished(10000));
    const QByteArray board = QStringLiteral(R"({"version": 1, "stickers": [{"kind": "video", "path": "%1",
            "frame": {"x": 100, "y": 300, "width": 320, "height": 240}, "opacity": 1}]})")
                                 .arg(video)
                                 .toUtf8();
    ASSERT_TRUE(TestSupport::writeFile(boardFile(QStringLiteral("board.json")), board));
    m_stikto.start(TestSupport::stiktoExecutable(), {});
    ASSERT_TRUE(m_stikto.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, 20000)) << log().toStdString();
    const StickerWindow videoSticker = stickerWindows().first();
    // The program takes its bus name a moment after its first windows show.
    TestSupport::ProcessResult opened;
    ASSERT_TRUE(waitUntil(
        [&] {
            opened = gdbus("Open", {QStringLiteral("['file://%1']").arg(gif), "{}"});
            return opened.exitCode == 0;
        },
        20000))
        << opened.err.toStdString();
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 2; }, 20000)) << log().toStdString();

    for (const StickerWindow& sticker : stickerWindows()) {
        SCOPED_TRACE(sticker.window.toStdString());
        const QRect frame = windowGeometry(sticker.window);
        // Return, then a key that moves the sticker: once it has moved, Return
        // has been handled too. On a busy machine the keys could reach the
        // sticker clicked before: they wait until this one has the keyboard.
        click(frame.center());
        EXPECT_TRUE(waitUntil([&] { return hasKeyboard(sticker.window); }, 20000)) << "the click gave no keys";
        key(QStringLiteral("Return"));
        key(QStringLiteral("Right"));
        const bool movedRight = waitUntil(
            [&] {
                const QRect g = windowGeometry(sticker.window);
                return g.y() == frame.y() && g.x() > frame.x();
            },
            20000);
        const QRect moved = windowGeometry(sticker.window);
        EXPECT_TRUE(movedRight) << "from " << frame.x() << "," << frame.y() << " to " << moved.x() << "," << moved.y();
        for (const QString& window : otherMappedWindows({sticker.window, videoSticker.window})) {
            const QRect g = windowGeometry(window);
            EXPECT_NE(g, moved.adjusted(-16, -16, 16, 16));
            EXPECT_NE(g, frame.adjusted(-16, -16, 16, 16));
        }
        EXPECT_EQ(windowGeometry(sticker.window).size(), frame.size());
    }
}
