// A display recording on an X server that has a screen but no active monitor:
// its one output switched off with xrandr, as a laptop with its lid closed and
// nothing plugged in. Xvfb's output cannot be switched off, so the test starts
// an X server of its own, Xorg with the dummy video driver. The capture
// harness is driven over D-Bus with gdbus.
#include "CaptureHarnessProcess.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CaptureScenario;
using TestSupport::run;

namespace {

constexpr int kTimeoutMs = 120000;

const QString kRefused = QStringLiteral("No active monitor to record. Turn on a display and try again.");

// Xorg with the dummy driver, for the life of the object, on a display number
// it picks itself; its one output starts on.
class DummyXServer {
public:
    explicit DummyXServer(const QString& folder)
    {
        const QString config = folder + QStringLiteral("/xorg.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        // No input devices: nothing is typed or moved on this server.
        file.write("Section \"ServerFlags\"\n"
                   "  Option \"AutoAddDevices\" \"false\"\n"
                   "  Option \"DontVTSwitch\" \"true\"\n"
                   "EndSection\n"
                   "Section \"Device\"\n"
                   "  Identifier \"dummy\"\n"
                   "  Driver \"dummy\"\n"
                   "  VideoRam 64000\n"
                   "EndSection\n"
                   "Section \"Monitor\"\n"
                   "  Identifier \"monitor\"\n"
                   "  HorizSync 5.0-1000.0\n"
                   "  VertRefresh 5.0-200.0\n"
                   "EndSection\n"
                   "Section \"Screen\"\n"
                   "  Identifier \"screen\"\n"
                   "  Device \"dummy\"\n"
                   "  Monitor \"monitor\"\n"
                   "  DefaultDepth 24\n"
                   "  SubSection \"Display\"\n"
                   "    Depth 24\n"
                   "    Virtual 1280 800\n"
                   "  EndSubSection\n"
                   "EndSection\n");
        file.close();
        const QString number = folder + QStringLiteral("/display");
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(folder + QStringLiteral("/xorg.out"));
        m_process.start(QStringLiteral("sh"),
                        {QStringLiteral("-c"),
                         QStringLiteral("exec Xorg -displayfd 3 -config \"$1\" -logfile \"$2\" -noreset -nolisten tcp "
                                        "-novtswitch -sharevts 3>\"$3\""),
                         QStringLiteral("sh"), config, folder + QStringLiteral("/xorg.log"), number});
        TestSupport::waitUntil(
            [&] {
                QFile written(number);
                if (written.open(QIODevice::ReadOnly))
                    m_display = QString::fromUtf8(written.readAll()).trimmed();
                return !m_display.isEmpty() || m_process.state() == QProcess::NotRunning;
            },
            kTimeoutMs);
        if (!m_display.isEmpty())
            m_display.prepend(u':');
    }
    ~DummyXServer()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    DummyXServer(const DummyXServer&) = delete;
    DummyXServer& operator=(const DummyXServer&) = delete;

    // Empty when it did not start.
    QString display() const { return m_display; }
    TestSupport::ProcessResult xrandr(const QStringList& args) const
    {
        return run(QStringLiteral("xrandr"), args, 60000, {}, {QStringLiteral("DISPLAY=") + m_display});
    }

private:
    QProcess m_process;
    QString m_display;
};

TEST(RecordingWithoutAMonitorScenario, ADisplayRecordingIsRefusedWithItsReasonAndRecordsNothing)
{
    QTemporaryDir dir;
    DummyXServer server(dir.path());
    ASSERT_FALSE(server.display().isEmpty()) << "Xorg with the dummy driver did not start (scripts/setup installs it)\n"
                                             << TestSupport::readFile(dir.filePath("xorg.out")).toStdString();
    const QString outputs = QString::fromUtf8(server.xrandr({}).out);
    const QString output = QRegularExpression(QStringLiteral("^(\\S+) connected"), QRegularExpression::MultilineOption)
                               .match(outputs)
                               .captured(1);
    ASSERT_FALSE(output.isEmpty()) << outputs.toStdString();
    // The output off, the screen keeps its size: a screen with an area and no
    // monitor to show it.
    ASSERT_EQ(server.xrandr({"--output", output, "--off"}).exitCode, 0);
    ASSERT_EQ(server.xrandr({"--fb", "1280x800"}).exitCode, 0);
    const QString monitors = QString::fromUtf8(server.xrandr({"--listmonitors"}).out);
    ASSERT_TRUE(monitors.startsWith("Monitors: 0")) << monitors.toStdString();

    TestSupport::ScopedHome home;
    const QString saveFolder = dir.path() + "/Saved";
    Harness harness(home, {"DISPLAY=" + server.display()});
    harness.start({"--save-folder", saveFolder});
    ASSERT_TRUE(harness.waitForEvent("ready")) << "no ready line";

    const Call call = callHarness("Start", {"recordMovie", "{'display': <true>, 'seconds': <3.0>}"});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    const QString id = startedId(call);
    const auto told =
        harness.waitFor([](const QJsonObject& o) { return o.value("event") == "toast" && o.value("text") == kRefused; },
                        0, kTimeoutMs);
    EXPECT_TRUE(told) << harness.process().lines().join("\n").toStdString();
    const auto done = harness.waitForResult(id, kTimeoutMs);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->value("result"), "error") << QJsonDocument(*done).toJson().toStdString();
    EXPECT_EQ(done->value("message").toString(), kRefused);
    EXPECT_TRUE(QDir(saveFolder).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty()) << "nothing recorded";

    // Refused before it started: the harness records on the same server once
    // a monitor is back.
    ASSERT_EQ(server.xrandr({"--output", output, "--auto"}).exitCode, 0);
    const Call again = callHarness("Start", {"recordMovie", "{'display': <true>, 'seconds': <1.5>}"});
    ASSERT_TRUE(again.ok) << again.err.toStdString();
    const auto recorded = harness.waitForResult(startedId(again), kTimeoutMs);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->value("result"), "file") << QJsonDocument(*recorded).toJson().toStdString();
}

}  // namespace
