// The main window in German and Japanese on the test desktop, at first run and
// with the filter chips: it opens at a size that shows every text, and made as
// small as the window manager lets it, it stops at the minimum the program
// declares, which is wide enough for the longest texts (the offscreen walk of
// every window proves that minimum in all eight languages). Screenshots of the
// window as opened and at its smallest are for a person to look at.
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerWindows.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSize>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>

namespace {

using StickerScenarios::screenshot;
using StickerScenarios::windowInfo;
using TestSupport::run;
using TestSupport::waitUntil;

// Generous: the desktop shares the machine with builds.
constexpr int timeoutMs = 30000;

struct FitCase {
    const char* name;
    const char* language;
};

class TextFitScenario : public StiktoScenarios::RunningStikto, public ::testing::WithParamInterface<FitCase> {
protected:
    void SetUp() override
    {
        m_expectsCleanExit = true;
        ASSERT_TRUE(TestSupport::writeFile(m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json"),
                                           QJsonDocument(QJsonObject{{"appLanguage", GetParam().language}}).toJson()));
        RunningStikto::SetUp();
    }

    void xdotool(const QStringList& args)
    {
        const auto result = run(QStringLiteral("xdotool"), args, timeoutMs);
        EXPECT_EQ(result.exitCode, 0) << args.join(u' ').toStdString() << ": " << result.err.toStdString();
    }
    void open(const QString& url)
    {
        const auto result = run(TestSupport::stiktoExecutable(), {url}, timeoutMs);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    }

    // The main window: its title is "<section> — <count>".
    std::optional<StickerScenarios::WindowInfo> mainWindow()
    {
        const QString ids = QString::fromUtf8(
            run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", QStringLiteral(" \u2014 ")}).out);
        const QString first = ids.split(u'\n', Qt::SkipEmptyParts).value(0);
        if (first.isEmpty())
            return std::nullopt;
        return windowInfo(first.toUInt());
    }

    // The smallest size the program asks the window manager to keep.
    static QSize declaredMinimum(quint32 window)
    {
        const QString hints = StickerScenarios::property({"-id", StickerScenarios::hex(window), "WM_NORMAL_HINTS"});
        static const QRegularExpression minimum(QStringLiteral("minimum size: (\\d+) by (\\d+)"));
        const auto match = minimum.match(hints);
        return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
    }

    // Shrinks the window as far as the window manager lets it and shows it so.
    void shrinkAndLook(quint32 window, const QString& shot)
    {
        const QSize minimum = declaredMinimum(window);
        ASSERT_TRUE(minimum.isValid()) << "the window declares no minimum size";
        EXPECT_GE(minimum.width(), 600);
        EXPECT_GE(minimum.height(), 380);
        xdotool({"windowsize", QString::number(window), "100", "100"});
        EXPECT_TRUE(waitUntil([&] { return windowInfo(window).geometry.size() == minimum; }, timeoutMs))
            << "kept at " << windowInfo(window).geometry.width() << "x" << windowInfo(window).geometry.height()
            << ", declared " << minimum.width() << "x" << minimum.height();
        screenshot(shot);
    }
};

TEST_P(TextFitScenario, TheFirstRunAndMainWindowsShowTheirTextsWhole)
{
    const QString name = QString::fromLatin1(GetParam().name);
    std::optional<StickerScenarios::WindowInfo> window;
    ASSERT_TRUE(waitUntil(
        [&] {
            window = mainWindow();
            return window.has_value();
        },
        timeoutMs))
        << "the first start shows the main window";
    xdotool({"windowactivate", "--sync", QString::number(window->id)});
    screenshot(QStringLiteral("text-fit-%1-first-run").arg(name));
    shrinkAndLook(window->id, QStringLiteral("text-fit-%1-first-run-smallest").arg(name));

    // Two notes, both hidden: the chips with their counts, "hidden" among them.
    for (const QString& text : {QStringLiteral("Einkauf"), QStringLiteral("Reise")})
        open(QStringLiteral("stikto://pin?text=") + QString::fromUtf8(QUrl::toPercentEncoding(text)));
    ASSERT_TRUE(waitUntil([] { return StickerWindows::stickerWindows().size() == 2; }, timeoutMs));
    open(QStringLiteral("stikto://toggle"));
    ASSERT_TRUE(waitUntil([] { return StickerWindows::stickerWindows().isEmpty(); }, timeoutMs));
    open(QStringLiteral("stikto://desktop"));
    ASSERT_TRUE(waitUntil([&] { return mainWindow() && mainWindow()->name.contains(u'2'); }, timeoutMs))
        << "two stickers listed";
    window = mainWindow();
    xdotool({"windowsize", QString::number(window->id), "900", "600"});
    screenshot(QStringLiteral("text-fit-%1-chips").arg(name));
    shrinkAndLook(window->id, QStringLiteral("text-fit-%1-chips-smallest").arg(name));
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitScenario,
                         ::testing::Values(FitCase{"german", "de"}, FitCase{"japanese", "ja"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
