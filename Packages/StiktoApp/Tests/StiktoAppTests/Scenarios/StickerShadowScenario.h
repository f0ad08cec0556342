#pragma once
// Two white picture stickers that overlap, restored from a board, and what
// their shadows look like on the screen: the one-pixel edge each draws itself,
// and the soft shadow a compositor blends around each.
#include "Scenarios/StickerEditingScenario.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "TestSupport/ScenarioDesktop.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <csignal>

namespace StickerShadows {

using StickerEditing::windowGeometry;
using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;

inline constexpr int timeoutMs = 30000;

inline QColor screenPixel(QPoint at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

inline bool isWhite(const QColor& c)
{
    return c.red() >= 250 && c.green() >= 250 && c.blue() >= 250;
}

// Black at the shadow's opacity over white.
inline bool isShadowEdge(const QColor& c)
{
    return qAbs(c.red() - 199) <= 12 && qAbs(c.green() - 199) <= 12 && qAbs(c.blue() - 199) <= 12;
}

class StickerShadowScenario : public StickerEditing::StickerEditingScenario {
protected:
    void SetUp() override
    {
        m_expectsCleanExit = true;
        const QByteArray png = StickerEditing::whitePNG({240, 160});
        const QString asset = StiktoApp::StickerBoardStore::assetName(png, QStringLiteral("png"));
        ASSERT_TRUE(TestSupport::writeFile(boardFile(QStringLiteral("assets/") + asset), png));
        // The second overlaps the first's lower right part (frames are y-up).
        const QByteArray board = QStringLiteral(R"({"version": 1, "stickers": [
  {"kind": "image", "asset": "%1", "title": "below", "baseSize": {"width": 240, "height": 160},
   "frame": {"x": 200, "y": 440, "width": 240, "height": 160}, "opacity": 1},
  {"kind": "image", "asset": "%1", "title": "above", "baseSize": {"width": 240, "height": 160},
   "frame": {"x": 320, "y": 360, "width": 240, "height": 160}, "opacity": 1}
]})")
                                     .arg(asset)
                                     .toUtf8();
        prepareBoard(board);
        StickerEditingScenario::SetUp();
        ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 2; }, timeoutMs)) << log().toStdString();
    }

    // The middle of each side of each sticker that lies over the other one:
    // there the sticker on top shows its edge over white, or, where it lies
    // below, the white of the other.
    QList<QPoint> edgesOverTheOther() const
    {
        QList<QPoint> points;
        const auto windows = stickerWindows();
        for (const auto& sticker : windows)
            for (const auto& other : windows) {
                if (sticker.window == other.window)
                    continue;
                const QRect s = windowGeometry(sticker.window), o = windowGeometry(other.window).adjusted(4, 4, -4, -4);
                const QRect overlap = s.intersected(o);
                for (const QPoint p : {QPoint(s.left(), overlap.center().y()), QPoint(s.right(), overlap.center().y()),
                                       QPoint(overlap.center().x(), s.top()), QPoint(overlap.center().x(), s.bottom())})
                    if (o.contains(p))
                        points.append(p);
            }
        return points;
    }
    // Whether the stickers stand apart: some edge over the other shows the
    // shadow, and every other point sampled is white.
    bool standApart() const
    {
        int edges = 0;
        for (const QPoint p : edgesOverTheOther()) {
            const QColor c = screenPixel(p);
            if (isShadowEdge(c))
                ++edges;
            else if (!isWhite(c))
                return false;
        }
        return edges > 0;
    }
    // The screen's grey (red channel: white pictures, black shadows) beside
    // the sticker on top: 1, 3, 6 and 20 pixels left of its left side and 1
    // pixel above its top, over the white of the sticker below; and 2 pixels
    // right of the lower one's right side, over the white of the upper one.
    struct Shade {
        int left1 = -1, left3 = -1, left6 = -1, left20 = -1, above1 = -1, overUpper = -1;
    };
    Shade shade() const
    {
        const auto windows = stickerWindows();
        if (windows.size() != 2)
            return {};
        QRect upper = windowGeometry(windows[0].window), lower = windowGeometry(windows[1].window);
        // The one further right lies on top (rightStickerOnTop).
        if (upper.left() < lower.left())
            std::swap(upper, lower);
        const QRect overlap = upper.intersected(lower);
        const QRect strip(lower.left(), lower.top(), upper.right() - lower.left() + 1, lower.height());
        const QImage grab = QGuiApplication::primaryScreen()
                                ->grabWindow(0, strip.x(), strip.y(), strip.width(), strip.height())
                                .toImage();
        const auto grey = [&](int x, int y) { return grab.pixelColor(x - strip.x(), y - strip.y()).red(); };
        const int y = overlap.center().y();
        return {grey(upper.left() - 1, y),
                grey(upper.left() - 3, y),
                grey(upper.left() - 6, y),
                grey(upper.left() - 20, y),
                grey(overlap.center().x(), upper.top() - 1),
                grey(lower.right() + 2, y)};
    }
    // A soft shadow: darkest next to the sticker and fading over a few pixels,
    // weaker above it than beside it (it falls downwards), and the lower
    // sticker's shadow lies under the upper sticker, not over it.
    static bool isSoft(const Shade& s)
    {
        return s.left1 >= 205 && s.left1 <= 242 && s.left3 >= s.left1 + 3 && s.left6 >= s.left3 + 3 &&
               s.left20 >= 250 && s.above1 >= s.left1 + 6 && s.overUpper >= 250;
    }
    static bool isNone(const Shade& s) { return s.left1 >= 250 && s.left3 >= 250 && s.left6 >= 250; }
    static std::string describe(const Shade& s)
    {
        return QStringLiteral("beside: %1 %2 %3 %4, above: %5, over the upper one: %6")
            .arg(s.left1)
            .arg(s.left3)
            .arg(s.left6)
            .arg(s.left20)
            .arg(s.above1)
            .arg(s.overUpper)
            .toStdString();
    }
    bool castsSoftShadows() const { return isSoft(shade()); }
    bool castsNoSoftShadows() const { return isNone(shade()); }

    // Where the window manager has the window in its stack (higher is nearer
    // the front); -1 when it is not listed.
    static int stackPosition(const QString& window)
    {
        const QString listed =
            QString::fromUtf8(run(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"}).out);
        const QStringList ids = listed.section(u'#', 1).split(u',', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < ids.size(); ++i)
            if (ids[i].trimmed().toUInt(nullptr, 16) == window.toUInt(nullptr, 16))
                return int(i);
        return -1;
    }
    // The sticker further right is brought to the front by a click on a part
    // the other does not cover (a restore leaves their order open), away from
    // where the tests click next, so no two clicks make a double click.
    void rightStickerOnTop()
    {
        const auto windows = stickerWindows();
        ASSERT_EQ(windows.size(), 2);
        QString right = windows[0].window, left = windows[1].window;
        if (windowGeometry(right).left() < windowGeometry(left).left())
            std::swap(right, left);
        click(windowGeometry(right).bottomRight() - QPoint(70, 50));
        ASSERT_TRUE(waitUntil([&] { return stackPosition(right) > stackPosition(left); }, timeoutMs));
    }

    bool mergeIntoOneWhiteArea() const
    {
        const QList<QPoint> points = edgesOverTheOther();
        return !points.isEmpty() &&
               std::all_of(points.begin(), points.end(), [](QPoint p) { return isWhite(screenPixel(p)); });
    }
};

}  // namespace StickerShadows
