#pragma once
// A running Stikto with a white picture pinned over D-Bus and opened in the
// annotation editor, and what the editing scenarios read from outside: window
// frames (xwininfo), the clipboard (xclip) and the screen (ImageMagick).
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerWindows.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/ScreenText.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace StickerEditing {

using StickerWindows::StickerWindow;
using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;

inline QByteArray whitePNG(QSize size)
{
    return TestSupport::filledPng(size, Qt::white);
}

// A window's absolute frame from xwininfo.
inline QRect windowGeometry(const QString& window)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-id", window}).out);
    const auto value = [&](const char* key) {
        const QRegularExpression pattern(QString::fromLatin1(key) + QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(info).captured(1).toInt();
    };
    return {value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height")};
}

// The program's mapped windows that are not stickers.
inline QStringList otherMappedWindows(const QStringList& stickers)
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
    // Whether keys typed now go to `window` (xwininfo's hex id).
    static bool hasKeyboard(const QString& window)
    {
        return StickerScenarios::focusedWindow() == window.toUInt(nullptr, 16);
    }
    void drag(QPoint from, QPoint to)
    {
        run(QStringLiteral("xdotool"),
            {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "mousemove",
             QString::number(from.x() + 20), QString::number(from.y() + 20), "mousemove", QString::number(to.x()),
             QString::number(to.y()), "mouseup", "1"});
    }
    // Pins the white picture from a file over D-Bus and opens the editor on it;
    // `beforeEditing` runs once the sticker shows.
    StickerWindow pinAndEdit(const QString& file, QRect& frame, const std::function<void()>& beforeEditing = {})
    {
        const auto opened = gdbus("Open", {QStringLiteral("['file://%1']").arg(file), "{}"});
        EXPECT_EQ(opened.exitCode, 0) << opened.err.toStdString();
        EXPECT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, 20000)) << log().toStdString();
        const StickerWindow sticker = stickerWindows().value(0);
        frame = windowGeometry(sticker.window);
        if (beforeEditing)
            beforeEditing();
        click(frame.center());
        key(QStringLiteral("Return"));
        EXPECT_TRUE(waitUntil([&] { return otherMappedWindows({sticker.window}).size() >= 2; }, 20000));
        return sticker;
    }
    QString boardFile(const QString& name) const
    {
        return m_home.dataHome() + QStringLiteral("/app.nebrik.stikto/Board/") + name;
    }
    // Before the start: the board it restores, and the first run behind it
    // (no main window in the way).
    void prepareBoard(const QByteArray& board)
    {
        ASSERT_TRUE(TestSupport::writeFile(boardFile(QStringLiteral("board.json")), board));
        ASSERT_TRUE(TestSupport::writeFile(m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json"),
                                           R"({"stikto.onboardingCompleted": true})"));
    }
    // Pins a 400 × 300 white picture and opens the editor on it; the file's path.
    QString pinWhiteAndEdit(QRect& frame, const std::function<void()>& beforeEditing = {})
    {
        const QString file = m_home.path() + QStringLiteral("/white.png");
        EXPECT_TRUE(TestSupport::writeFile(file, whitePNG({400, 300})));
        m_sticker = pinAndEdit(file, frame, beforeEditing);
        m_editing = editingWindows(frame);
        EXPECT_EQ(m_editing.size(), 2) << log().toStdString();
        return file;
    }
    // The crop frame (the sticker grown by 16) and the tool bar (8 under it,
    // centred), once both are mapped.
    QStringList editingWindows(const QRect& frame)
    {
        QStringList editing;
        waitUntil(
            [&] {
                editing.clear();
                for (const QString& window : otherMappedWindows({m_sticker.window})) {
                    const QRect g = windowGeometry(window);
                    if (g == frame.adjusted(-16, -16, 16, 16) ||
                        (g.top() == frame.bottom() + 1 + 8 && std::abs(g.center().x() - frame.center().x()) <= 1))
                        editing.append(window);
                }
                return editing.size() == 2;
            },
            20000);
        return editing;
    }
    QRect toolbarGeometry(const QRect& frame)
    {
        for (const QString& window : m_editing)
            if (windowGeometry(window).top() > frame.bottom())
                return windowGeometry(window);
        return {};
    }
    bool editingWindowsGone()
    {
        const QStringList mapped = otherMappedWindows({m_sticker.window});
        return std::none_of(m_editing.begin(), m_editing.end(),
                            [&](const QString& window) { return mapped.contains(window); });
    }
    // The next PNG on the clipboard.
    static QImage clipboardPicture()
    {
        QImage picture;
        waitUntil(
            [&] {
                const auto out = run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o", "-t", "image/png"});
                return out.exitCode == 0 && picture.loadFromData(out.out, "PNG");
            },
            20000);
        return picture;
    }
    // A red rectangle drawn from (100, 100) to (250, 200) of the picture.
    void drawRectangle(const QRect& frame)
    {
        key(QStringLiteral("r"));
        drag(frame.topLeft() + QPoint(100, 100), frame.topLeft() + QPoint(250, 200));
    }
    // Presses, moves in steps and releases, for the crop frame's handles.
    void dragSlowly(QPoint from, QPoint to)
    {
        QStringList steps{"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"};
        for (int i = 1; i <= 4; ++i) {
            const QPoint at = from + (to - from) * i / 4;
            steps << "mousemove" << QString::number(at.x()) << QString::number(at.y());
        }
        steps << "mouseup"
              << "1";
        run(QStringLiteral("xdotool"), steps);
    }

    StickerWindow m_sticker;
    QStringList m_editing;
};

inline bool allWhite(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (rgb.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

inline bool looksRed(const QColor& c)
{
    return c.isValid() && c.red() > 230 && c.green() < 90 && c.blue() < 90;
}

// Whether the screen shows red within 4 px of a point (a line drawn there).
inline bool showsRedNear(QPoint at)
{
    QImage screen;
    const auto grabbed = run(QStringLiteral("import"), {"-window", "root", "png:-"}, 20000);
    if (grabbed.exitCode != 0 || !screen.loadFromData(grabbed.out, "PNG"))
        return false;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            if (screen.rect().contains(at + QPoint(dx, dy)) && looksRed(screen.pixelColor(at + QPoint(dx, dy))))
                return true;
    return false;
}

// What tesseract reads in an area of the screen whose text is drawn on a
// plain background: enlarged, then every pixel that stands out from the
// background made black and the rest white, so that coloured or light text on
// a dark bar reads as well as dark text on paper. `sparse` reads scattered
// words.
inline QString readInk(const QImage& screen, const QRect& area, const QColor& background, const QString& name,
                       bool sparse = false)
{
    QImage crop = screen.copy(area).scaled(area.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    crop = crop.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < crop.height(); ++y)
        for (int x = 0; x < crop.width(); ++x) {
            const QColor c = crop.pixelColor(x, y);
            const int difference = std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                                   std::abs(c.blue() - background.blue());
            crop.setPixel(x, y, difference > 90 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    const QString path = TestSupport::screenshotDir() + QStringLiteral("/%1-ink.png").arg(name);
    crop.save(path);
    const QStringList arguments = sparse ? QStringList{"--psm", "11"} : QStringList{};
    return QString::fromUtf8(TestSupport::readPicture(path, arguments).out).simplified();
}

}  // namespace StickerEditing
