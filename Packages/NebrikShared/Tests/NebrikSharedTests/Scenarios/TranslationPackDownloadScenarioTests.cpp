// The install window of a missing language pair as a person meets it on the
// desktop: a small window above the others that names the package and offers
// the command to copy; closing it ends the download cancelled; installing the
// pair (here: its mode file appearing in a stand-in apertium's modes folder)
// closes it and ends the download with success; a second download while one
// is open is refused at once. The program is a small host of our own
// (stikto-pack-download), driven with xdotool, xprop, xwininfo and xclip.
#include "TestSupport/FakeApertium.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using TestSupport::run;
using TestSupport::waitUntil;

namespace {

constexpr int kTimeoutMs = 30000;
const QString kTitle = QStringLiteral("Language Pair Needed");

QString hostProgram()
{
    return TestSupport::binaryDir() + QStringLiteral("/Packages/NebrikShared/stikto-pack-download");
}

// The visible windows with the title, as xdotool finds them.
QStringList visibleWindows()
{
    const auto found = run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", kTitle});
    return QString::fromUtf8(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void xdotool(const QStringList& args)
{
    const auto result = run(QStringLiteral("xdotool"), args, 20000);
    ASSERT_TRUE(result.finished && result.exitCode == 0)
        << args.join(' ').toStdString() << ": " << result.err.toStdString();
}

class TranslationPackDownloadScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(hostProgram()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : home.environment())
            environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        host.setProcessEnvironment(environment);
        host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        host.start(hostProgram(), {});
        ASSERT_TRUE(host.waitForStarted(20000));
    }
    void TearDown() override
    {
        host.closeWriteChannel();
        if (!host.waitForFinished(5000)) {
            host.kill();
            host.waitForFinished(5000);
        }
    }
    void send(const char* line) { host.write(QByteArray(line) + '\n'); }
    bool waitForLine(const QString& line)
    {
        return waitUntil(
            [&] {
                output += QString::fromUtf8(host.readAllStandardOutput());
                return output.split(QLatin1Char('\n')).contains(line);
            },
            kTimeoutMs);
    }
    // The window of download n: its X id and its Copy button's centre.
    struct Shown {
        QString window;
        QPoint copy;
    };
    Shown waitForWindow(int number)
    {
        const QRegularExpression line(QStringLiteral("^window %1 copy (\\d+) (\\d+)$").arg(number),
                                      QRegularExpression::MultilineOption);
        QRegularExpressionMatch match;
        waitUntil(
            [&] {
                output += QString::fromUtf8(host.readAllStandardOutput());
                match = line.match(output);
                return match.hasMatch() && !visibleWindows().isEmpty();
            },
            kTimeoutMs);
        const QStringList windows = visibleWindows();
        return {windows.value(0), QPoint(match.captured(1).toInt(), match.captured(2).toInt())};
    }

    TestSupport::ScopedHome home;
    TestSupport::FakeApertium fake;
    QProcess host;
    QString output;
};

TEST_F(TranslationPackDownloadScenario, TheWindowNamesThePackageFloatsAboveAndClosingItCancelsTheDownload)
{
    send("download fr es");
    const Shown shown = waitForWindow(1);
    ASSERT_FALSE(shown.window.isEmpty()) << output.toStdString();
    const StickerScenarios::WindowInfo info = StickerScenarios::windowInfo(shown.window.toUInt(nullptr, 0));
    EXPECT_EQ(info.geometry.width(), 380);
    EXPECT_GE(info.geometry.height(), 100);
    EXPECT_LE(info.geometry.height(), 200);
    EXPECT_TRUE(StickerScenarios::property({"-id", shown.window, "_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE"));

    // The command goes to the clipboard with the Copy button.
    xdotool({"mousemove", "--window", shown.window, "--sync", QString::number(shown.copy.x()),
             QString::number(shown.copy.y())});
    xdotool({"click", "1"});
    EXPECT_TRUE(waitUntil(
        [] {
            const auto clip = run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"});
            return clip.out == "sudo apt install apertium-fr-es";
        },
        kTimeoutMs));
    StickerScenarios::screenshot(QStringLiteral("translation-pack-window"));

    // The close button sits at the right end of the title bar, above the client.
    const QStringList extents = StickerScenarios::property({"-id", shown.window, "_NET_FRAME_EXTENTS"})
                                    .section(QLatin1Char('='), 1)
                                    .split(QLatin1Char(','));
    ASSERT_EQ(extents.size(), 4);
    const int top = extents[2].trimmed().toInt();
    ASSERT_GT(top, 0);
    const QPoint close(info.geometry.right() - 8, info.geometry.top() - top / 2);
    xdotool({"mousemove", "--sync", QString::number(close.x()), QString::number(close.y())});
    xdotool({"click", "1"});
    EXPECT_TRUE(waitForLine(QStringLiteral("result 1 cancelled"))) << output.toStdString();
    EXPECT_TRUE(waitUntil([] { return visibleWindows().isEmpty(); }, kTimeoutMs));
}

TEST_F(TranslationPackDownloadScenario, InstallingThePairClosesTheWindowWithSuccessAndASecondDownloadIsRefused)
{
    send("download fr es");
    const Shown shown = waitForWindow(1);
    ASSERT_FALSE(shown.window.isEmpty()) << output.toStdString();

    send("download es pt");
    EXPECT_TRUE(waitForLine(QStringLiteral("result 2 cancelled"))) << output.toStdString();
    EXPECT_EQ(visibleWindows(), QStringList{shown.window});
    EXPECT_FALSE(output.contains(QStringLiteral("result 1")));

    // The package's files land in the modes folder.
    fake.addMode(QStringLiteral("fr-es"));
    EXPECT_TRUE(waitForLine(QStringLiteral("result 1 success"))) << output.toStdString();
    EXPECT_TRUE(waitUntil([] { return visibleWindows().isEmpty(); }, kTimeoutMs));
    StickerScenarios::screenshot(QStringLiteral("translation-pack-window-closed"));
}

}  // namespace
