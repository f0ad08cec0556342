// How the program looks and answers on a Linux desktop, seen from outside: a
// note over another note shows only its own text, Alt+F opens the File menu,
// the dark theme reaches the sticker and tray menus, and the tray icon stands
// out from the panel.
#include "Platform/Appearance/ColorContrast.h"
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerWindows.h"
#include "Scenarios/TrayMenu.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using StickerScenarios::windowInfo;
using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;
using TrayMenu::popups;

// Generous: the desktop shares the machine with builds.
constexpr int timeoutMs = 30000;

QImage grab(const QRect& area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

QRect geometryOf(const QString& window)
{
    return windowInfo(window.toUInt(nullptr, 0)).geometry;
}

// The mean relative luminance of the inner part of an area.
double meanLuminance(const QImage& image)
{
    double sum = 0;
    int count = 0;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x, ++count)
            sum += Platform::ColorContrast::relativeLuminance(image.pixelColor(x, y));
    return count ? sum / count : 0;
}

class DesktopLookScenario : public StiktoScenarios::RunningStikto {
protected:
    void SetUp() override
    {
        m_expectsCleanExit = true;
        if (!m_settings.isEmpty()) {
            ASSERT_TRUE(TestSupport::writeFile(m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json"),
                                               QJsonDocument(m_settings).toJson()));
        }
        RunningStikto::SetUp();
    }

    QString pinNote(const QString& text)
    {
        QSet<QString> before;
        for (const auto& window : stickerWindows())
            before.insert(window.window);
        const auto opened =
            run(TestSupport::stiktoExecutable(),
                {QStringLiteral("stikto://pin?text=") + QString::fromUtf8(QUrl::toPercentEncoding(text))}, timeoutMs);
        EXPECT_EQ(opened.exitCode, 0) << opened.err.toStdString();
        QString added;
        EXPECT_TRUE(waitUntil(
            [&] {
                for (const auto& window : stickerWindows())
                    if (!before.contains(window.window))
                        added = window.window;
                return !added.isEmpty();
            },
            timeoutMs));
        return added;
    }

    void xdotool(const QStringList& args)
    {
        const auto result = run(QStringLiteral("xdotool"), args, timeoutMs);
        EXPECT_EQ(result.exitCode, 0) << args.join(u' ').toStdString() << ": " << result.err.toStdString();
    }

    QJsonObject m_settings;
};

TEST_F(DesktopLookScenario, ANotePinnedOverAnotherShowsOnlyItsOwnText)
{
    QString dense;
    for (int line = 0; line < 14; ++line)
        dense += QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\n");
    const QString below = pinNote(dense.trimmed());
    const QString above = pinNote(QStringLiteral("Hi"));
    ASSERT_FALSE(below.isEmpty());
    ASSERT_FALSE(above.isEmpty());
    const QRect under = geometryOf(below);
    // The short note (notes are as wide) over the middle of the dense one.
    const QPoint target = under.topLeft() + QPoint(0, 100);
    xdotool({"windowmove", "--sync", above, QString::number(target.x()), QString::number(target.y())});
    ASSERT_TRUE(waitUntil([&] { return (geometryOf(above).topLeft() - target).manhattanLength() <= 4; }, timeoutMs));
    const QRect over = geometryOf(above);
    ASSERT_TRUE(under.contains(over)) << "the dense note lies under the whole short one: " << under.x() << ","
                                      << under.y() << " " << under.width() << "x" << under.height() << " and "
                                      << over.x() << "," << over.y() << " " << over.width() << "x" << over.height();

    // The right half of the short note holds no text of its own: every pixel
    // there is its card colour, nothing of the glyphs below.
    const QRect empty(over.x() + over.width() / 2, over.y() + 12, over.width() / 2 - 12, over.height() - 24);
    QImage pixels;
    ASSERT_TRUE(waitUntil(
        [&] {
            pixels = grab(empty);
            const QColor card = pixels.pixelColor(pixels.width() / 2, pixels.height() / 2);
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < pixels.width(); ++x) {
                    const QColor c = pixels.pixelColor(x, y);
                    if (qAbs(c.red() - card.red()) + qAbs(c.green() - card.green()) + qAbs(c.blue() - card.blue()) > 9)
                        return false;
                }
            return true;
        },
        10000))
        << "text of the note below shows through";
    // And the note below really has its text there: beside the short note.
    const QImage beside = grab(QRect(under.x() + 16, under.y() + 16, under.width() - 32, over.y() - under.y() - 20));
    QSet<QRgb> colours;
    for (int y = 0; y < beside.height(); ++y)
        for (int x = 0; x < beside.width(); ++x)
            colours.insert(beside.pixel(x, y));
    EXPECT_GT(colours.size(), 4) << "the dense note shows its text around the short one";
    StickerScenarios::screenshot(QStringLiteral("linux-note-over-note"));
}

TEST_F(DesktopLookScenario, AltFOpensTheFileMenuOfTheMainWindow)
{
    std::optional<StickerScenarios::WindowInfo> window;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QString ids = QString::fromUtf8(
                run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", QStringLiteral(" \u2014 ")}).out);
            const QString first = ids.split(u'\n', Qt::SkipEmptyParts).value(0);
            if (!first.isEmpty())
                window = windowInfo(first.toUInt());
            return window.has_value();
        },
        timeoutMs))
        << "the first start shows the main window";
    xdotool({"windowactivate", "--sync", QString::number(window->id)});
    ASSERT_TRUE(popups().isEmpty());
    xdotool({"key", "--clearmodifiers", "alt+f"});
    const auto menu = TrayMenu::waitForPopup(timeoutMs);
    ASSERT_TRUE(menu) << "Alt+F opened no menu";
    // The File menu drops from the menu bar's first title, at the window's left.
    EXPECT_LT(qAbs(menu->geometry.left() - window->geometry.left()), 40);
    EXPECT_GT(menu->geometry.top(), window->geometry.top());
    EXPECT_LT(menu->geometry.top(), window->geometry.top() + 60);
    StickerScenarios::screenshot(QStringLiteral("linux-alt-f-file-menu"));
    xdotool({"key", "Escape"});
}

// The test desktop's trayer draws a light panel: the icon's pixels stand out
// from it by 3:1 over a good part of its area (its dark outline and mark).
TEST_F(DesktopLookScenario, TheTrayIconStandsOutFromThePanel)
{
    const std::optional<QRect> icon = TrayMenu::trayIcon(timeoutMs);
    ASSERT_TRUE(icon) << "no tray icon";
    // The panel beside the icon, where trayer draws nothing else.
    const QColor panel = grab(QRect(icon->right() + 3, icon->center().y(), 1, 1)).pixelColor(0, 0);
    int standing = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage pixels = grab(*icon);
            standing = 0;
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < pixels.width(); ++x)
                    if (Platform::ColorContrast::ratio(pixels.pixelColor(x, y), panel) >= 3.0)
                        ++standing;
            return standing >= icon->width() * icon->height() / 6;
        },
        10000))
        << standing << " pixels stand out from the panel " << panel.name().toStdString();
    StickerScenarios::screenshot(QStringLiteral("linux-tray-icon-light-panel"));
}

class DarkDesktopLookScenario : public DesktopLookScenario {
protected:
    void SetUp() override
    {
        m_settings.insert(QStringLiteral("appearanceMode"), QStringLiteral("dark"));
        DesktopLookScenario::SetUp();
    }
};

TEST_F(DarkDesktopLookScenario, TheStickerAndTrayMenusFollowTheDarkTheme)
{
    const QString note = pinNote(QStringLiteral("A note in the dark"));
    ASSERT_FALSE(note.isEmpty());
    const QRect frame = geometryOf(note);
    // The card itself is dark.
    EXPECT_LT(meanLuminance(grab(frame.adjusted(8, 8, -8, -8))), 0.1);

    xdotool({"mousemove", "--sync", QString::number(frame.center().x()), QString::number(frame.center().y())});
    xdotool({"click", "3"});
    auto menu = TrayMenu::waitForPopup(timeoutMs);
    ASSERT_TRUE(menu) << "no sticker menu";
    EXPECT_LT(meanLuminance(grab(menu->geometry)), 0.1) << "the sticker menu is light";
    StickerScenarios::screenshot(QStringLiteral("linux-dark-sticker-menu"));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(waitUntil([] { return popups().isEmpty(); }, timeoutMs));

    const std::optional<QRect> icon = TrayMenu::trayIcon(timeoutMs);
    ASSERT_TRUE(icon) << "no tray icon";
    xdotool({"mousemove", "--sync", QString::number(icon->center().x()), QString::number(icon->center().y())});
    xdotool({"click", "1"});
    menu = TrayMenu::waitForPopup(timeoutMs);
    ASSERT_TRUE(menu) << "no tray menu";
    EXPECT_LT(meanLuminance(grab(menu->geometry)), 0.1) << "the tray menu is light";
    StickerScenarios::screenshot(QStringLiteral("linux-dark-tray-menu"));
    xdotool({"key", "Escape"});
}

}  // namespace
