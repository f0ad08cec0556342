// Every item of the sticker menus chosen by a click, as a person chooses it:
// an image, a note, a code and a video sticker restored from a board, each
// menu's items found by moving its highlight down through them, then each one
// clicked on a freshly opened menu. Stikto stays alive and answers after every
// click; Edit opens the editor on the picture.
#include "Scenarios/StickerEditingScenario.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "TestSupport/ScenarioDesktop.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <optional>

namespace {

using StickerEditing::otherMappedWindows;
using StickerEditing::windowGeometry;
using StickerWindows::StickerWindow;
using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;

constexpr int timeoutMs = 30000;

QImage grab(const QRect& area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// The middle of the widest run of rows that differ between two pictures of a
// menu (the highlighted item), or nothing.
std::optional<int> changedBand(const QImage& before, const QImage& after)
{
    if (before.size() != after.size() || before.isNull())
        return std::nullopt;
    int bestStart = -1, bestLength = 0, start = -1;
    for (int y = 0; y <= before.height(); ++y) {
        int differing = 0;
        for (int x = 0; y < before.height() && x < before.width(); ++x) {
            const QColor a = before.pixelColor(x, y), b = after.pixelColor(x, y);
            if (qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 40)
                ++differing;
        }
        const bool changed = y < before.height() && differing > before.width() / 3;
        if (changed && start < 0)
            start = y;
        if (!changed && start >= 0) {
            if (y - start > bestLength) {
                bestLength = y - start;
                bestStart = start;
            }
            start = -1;
        }
    }
    if (bestLength < 6)
        return std::nullopt;
    return bestStart + bestLength / 2;
}

class StickerMenuScenario : public StickerEditing::StickerEditingScenario {
protected:
    void SetUp() override
    {
        m_expectsCleanExit = true;
        const QString video = m_home.path() + QStringLiteral("/clip.mp4");
        ASSERT_EQ(run(QStringLiteral("ffmpeg"),
                      {"-y", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-t", "2",
                       "-pix_fmt", "yuv420p", video},
                      60000)
                      .exitCode,
                  0);
        QImage picture(200, 120, QImage::Format_RGB32);
        picture.fill(QColor(40, 90, 160));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
        const QString asset = StiktoApp::StickerBoardStore::assetName(png, QStringLiteral("png"));
        ASSERT_TRUE(TestSupport::writeFile(boardFile(QStringLiteral("assets/") + asset), png));
        // Side by side near the top of the 1280 × 800 screen, so that each
        // menu opens below the pointer; frames are y-up.
        const QByteArray board = QStringLiteral(R"({"version": 1, "stickers": [
  {"kind": "image", "asset": "%1", "title": "picture", "baseSize": {"width": 200, "height": 120},
   "frame": {"x": 40, "y": 620, "width": 200, "height": 120}, "opacity": 1},
  {"kind": "text", "text": "Buy milk", "title": "Buy milk",
   "frame": {"x": 340, "y": 640, "width": 220, "height": 100}, "opacity": 1},
  {"kind": "text", "text": "int main() {\n    return 0;\n}", "title": "main", "code": true,
   "frame": {"x": 640, "y": 640, "width": 260, "height": 100}, "opacity": 1},
  {"kind": "video", "path": "%2", "frame": {"x": 980, "y": 620, "width": 160, "height": 120}, "opacity": 1}
]})")
                                     .arg(asset, video)
                                     .toUtf8();
        prepareBoard(board);
        StickerEditingScenario::SetUp();
        ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 4; }, timeoutMs)) << log().toStdString();
        for (const StickerWindow& sticker : stickerWindows())
            m_stickers.append(sticker.window);
    }

    // The open menus (and submenus): override-redirect windows of the program
    // taller than a tooltip.
    QList<QRect> openMenus() const
    {
        QList<QRect> menus;
        for (const QString& window : otherMappedWindows(m_stickers))
            if (run(QStringLiteral("xwininfo"), {"-id", window}).out.contains("Override Redirect State: yes") &&
                windowGeometry(window).height() > 80)
                menus.append(windowGeometry(window));
        return menus;
    }
    std::optional<QRect> openMenu() const
    {
        const QList<QRect> menus = openMenus();
        return menus.isEmpty() ? std::nullopt : std::optional<QRect>(menus.first());
    }
    // Whether a submenu (of any height) shows at either side of the menu.
    bool submenuBeside(const QRect& menu) const
    {
        for (const QString& window : otherMappedWindows(m_stickers)) {
            const QRect g = windowGeometry(window);
            const bool beside = qAbs(g.left() - menu.right()) <= 12 || qAbs(g.right() - menu.left()) <= 12;
            if (g != menu && beside &&
                run(QStringLiteral("xwininfo"), {"-id", window}).out.contains("Override Redirect State: yes"))
                return true;
        }
        return false;
    }
    // A dialog of the program (the save panel), if one is open.
    QString openDialog() const
    {
        for (const QString& window : otherMappedWindows(m_stickers))
            if (run(QStringLiteral("xprop"), {"-id", window, "_NET_WM_WINDOW_TYPE"}).out.contains("DIALOG"))
                return window;
        return {};
    }
    // The editor's crop frame around the sticker, if the sticker is edited.
    bool editorShows(const QString& id) const
    {
        const QString sticker = windowOf(id);
        if (sticker.isEmpty())
            return false;
        const QRect frame = windowGeometry(sticker).adjusted(-16, -16, 16, 16);
        for (const QString& window : otherMappedWindows(m_stickers))
            if (windowGeometry(window) == frame)
                return true;
        return false;
    }
    bool answers()
    {
        return m_stikto.state() == QProcess::Running &&
               run(QStringLiteral("gdbus"),
                   {"call", "--session", "--dest", "app.nebrik.stikto", "--object-path", "/app/nebrik/stikto",
                    "--method", "org.freedesktop.DBus.Introspectable.Introspect"},
                   20000)
                       .exitCode == 0;
    }
    // Back to the stickers alone: what a click opened (a submenu, the editor,
    // a save dialog) is dismissed with Escape, hidden stickers come back.
    // Escape goes only where it dismisses: on a plain sticker it would close it.
    void settle(const QString& id)
    {
        for (int attempt = 0; attempt < 6; ++attempt) {
            if (!openMenus().isEmpty()) {
                const qsizetype open = openMenus().size();
                key(QStringLiteral("Escape"));
                waitUntil([&] { return openMenus().size() < open; }, 5000);
            } else if (const QString dialog = openDialog(); !dialog.isEmpty()) {
                run(QStringLiteral("xdotool"), {"windowactivate", "--sync", dialog});
                key(QStringLiteral("Escape"));
                waitUntil([&] { return openDialog().isEmpty(); }, 5000);
            } else if (editorShows(id)) {
                key(QStringLiteral("Escape"));
                waitUntil([&] { return !editorShows(id); }, 5000);
            } else {
                break;
            }
        }
        const auto shown = [&] { return !windowOf(id).isEmpty(); };
        if (!shown()) {
            run(TestSupport::stiktoExecutable(), {QStringLiteral("stikto://toggle")}, timeoutMs);
            waitUntil(shown, 10000);
        }
    }
    QString windowOf(const QString& id) const
    {
        for (const StickerWindow& sticker : stickerWindows())
            if (sticker.id == id)
                return sticker.window;
        return {};
    }
    // Opens the sticker's menu by a right click on it; tries again after
    // settling when something else was still open.
    std::optional<QRect> rightClick(const QString& id)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            settle(id);
            // One look at the window tree can come back empty on a busy
            // machine: the sticker is looked for again before it counts as gone.
            QString window;
            if (!waitUntil([&] { return !(window = windowOf(id)).isEmpty(); }, 5000))
                continue;
            const QRect frame = windowGeometry(window);
            // Without --sync, which waits for a move to where the pointer may
            // already be.
            run(QStringLiteral("xdotool"),
                {"mousemove", QString::number(frame.center().x()), QString::number(frame.center().y()), "click", "3"});
            std::optional<QRect> menu;
            if (waitUntil([&] { return (menu = openMenu()).has_value(); }, 8000)) {
                // Drawn once two looks agree.
                QImage last;
                waitUntil(
                    [&] {
                        const QImage now = grab(*menu);
                        const bool same = now == last;
                        last = now;
                        return same;
                    },
                    5000);
                return menu;
            }
        }
        return std::nullopt;
    }
    // The items' rows, top to bottom, relative to the menu's top: the
    // highlight moved down through them until it comes round again.
    QList<int> itemRows(const QRect& menu)
    {
        const QImage rest = grab(menu);
        QList<int> rows;
        for (int step = 0; step < 40; ++step) {
            key(QStringLiteral("Down"));
            std::optional<int> row;
            waitUntil(
                [&] {
                    row = changedBand(rest, grab(menu));
                    return row && (rows.isEmpty() || *row != rows.last());
                },
                5000);
            if (!row || rows.contains(*row))
                break;
            rows.append(*row);
        }
        key(QStringLiteral("Escape"));
        waitUntil([&] { return !openMenu(); }, timeoutMs);
        return rows;
    }
    // Clicks every item of the sticker's menu, the last one (Close) last.
    void clickEveryItem(const QString& id, const std::function<void(int row, int count)>& afterClick = {})
    {
        const std::optional<QRect> first = rightClick(id);
        ASSERT_TRUE(first) << "no menu";
        const QList<int> rows = itemRows(*first);
        ASSERT_GE(rows.size(), 8) << "found " << rows.size() << " items";
        for (int n = 0; n < rows.size(); ++n) {
            SCOPED_TRACE("item " + std::to_string(n + 1) + " of " + std::to_string(rows.size()));
            const std::optional<QRect> menu = rightClick(id);
            ASSERT_TRUE(menu) << "no menu";
            const QPoint at(menu->center().x(), menu->top() + rows[n]);
            run(QStringLiteral("xdotool"),
                {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
            // The menu closes, or a submenu opens beside it.
            EXPECT_TRUE(waitUntil([&] { return openMenus().isEmpty() || submenuBeside(*menu); }, timeoutMs));
            ASSERT_TRUE(waitUntil([&] { return answers(); }, timeoutMs)) << "Stikto is gone\n" << log().toStdString();
            if (afterClick)
                afterClick(n, int(rows.size()));
        }
        EXPECT_TRUE(waitUntil([&] { return windowOf(id).isEmpty(); }, timeoutMs)) << "Close closes the sticker";
        EXPECT_FALSE(log().contains(QStringLiteral("CRASH")));
    }

    QStringList sortedIds() const;
    // Clicks every item of the menu of the sticker at `place` from the left.
    void clickEveryItemOf(int place)
    {
        // Read until all four are listed: one look at the window tree once
        // came back empty on a busy machine right after the four had shown.
        QStringList ids;
        waitUntil([&] { return (ids = sortedIds()).size() == 4; }, timeoutMs);
        ASSERT_EQ(ids.size(), 4);
        clickEveryItem(ids[place]);
        EXPECT_EQ(m_stikto.state(), QProcess::Running);
    }

    QStringList m_stickers;
};

// The stickers' ids, sorted by their place from left to right: image, note,
// code, video.
QStringList StickerMenuScenario::sortedIds() const
{
    QStringList ids;
    for (const StickerWindow& sticker : stickerWindows())
        ids.append(sticker.id);
    std::sort(ids.begin(), ids.end(), [&](const QString& a, const QString& b) {
        return windowGeometry(windowOf(a)).left() < windowGeometry(windowOf(b)).left();
    });
    return ids;
}

// One sticker's menu a test: each clicks a score of items, each on a freshly
// opened menu, which a loaded machine takes minutes over.
TEST_F(StickerMenuScenario, EveryItemOfAPicturesMenuRunsAndStiktoStaysAlive)
{
    // Read until all four are listed, as clickEveryItemOf does.
    QStringList ids;
    waitUntil([&] { return (ids = sortedIds()).size() == 4; }, timeoutMs);
    ASSERT_EQ(ids.size(), 4);

    // The image's menu as the person sees it: mnemonics, keys only where they
    // also work on the sticker.
    ASSERT_TRUE(rightClick(ids[0]));
    StickerScenarios::screenshot(QStringLiteral("sticker-menu-mnemonics"));
    key(QStringLiteral("Escape"));

    const QString picture = ids[0];
    clickEveryItem(picture, [&](int row, int) {
        // The first item edits: the editor opens on the picture.
        if (row == 0) {
            EXPECT_TRUE(waitUntil([&] { return editorShows(picture); }, timeoutMs)) << "no editor after Edit";
            StickerScenarios::screenshot(QStringLiteral("sticker-menu-edit"));
        }
    });
    EXPECT_EQ(m_stikto.state(), QProcess::Running);
}

TEST_F(StickerMenuScenario, EveryItemOfANotesMenuRunsAndStiktoStaysAlive)
{
    clickEveryItemOf(1);
}

TEST_F(StickerMenuScenario, EveryItemOfACodeStickersMenuRunsAndStiktoStaysAlive)
{
    clickEveryItemOf(2);
}

TEST_F(StickerMenuScenario, EveryItemOfAVideosMenuRunsAndStiktoStaysAlive)
{
    clickEveryItemOf(3);
}

}  // namespace
