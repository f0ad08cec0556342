// What `cmake --install` puts where, and the installed program as the desktop
// meets it: a valid desktop entry, and a D-Bus service that starts the installed
// executable when a program calls its name.
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

class Installation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.isValid());
        const TestSupport::ProcessResult install =
            TestSupport::run(QStringLiteral("cmake"),
                             {"--install", TestSupport::binaryDir(), "--prefix", m_prefix.path()}, 120000);
        ASSERT_TRUE(install.finished && install.exitCode == 0) << install.err.toStdString();
    }
    QString installed(const QString& relative) const { return m_prefix.path() + u'/' + relative; }

    // A prefix with a space and a quote, as a folder in a home may have.
    QTemporaryDir m_prefix{QDir::tempPath() + QStringLiteral("/stikto's prefix-XXXXXX")};
};

TEST_F(Installation, PutsEveryFileWhereTheDesktopAndTheProgramLookForIt)
{
    const QStringList expected = {
        "bin/stikto",
        // Modules beside the executable's ../lib/stikto, tables in ../share/stikto.
        "lib/stikto/libstikto-ffmpeg-video.so",
        "share/stikto/Localization/en.json",
        "share/stikto/Localization/zh-Hant.json",
        "share/applications/app.nebrik.stikto.desktop",
        "share/dbus-1/services/app.nebrik.stikto.service",
        "share/icons/hicolor/scalable/apps/app.nebrik.stikto.svg",
        "share/doc/stikto/README.md",
        "share/doc/stikto/docs/dbus-and-urls.md",
    };
    for (const QString& relative : expected)
        EXPECT_TRUE(QFileInfo(installed(relative)).isFile()) << relative.toStdString();
    EXPECT_TRUE(QFileInfo(installed("bin/stikto")).isExecutable());
    // Its help names the documentation installed with it.
    const TestSupport::ProcessResult help = TestSupport::run(installed("bin/stikto"), {"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    const QByteArray documentation = "\nDocumentation: README.md and the docs folder in " +
                                     QFileInfo(installed("share/doc/stikto")).canonicalFilePath().toUtf8() + '\n';
    EXPECT_TRUE(help.out.contains(documentation)) << help.out.toStdString();

    const TestSupport::ProcessResult valid =
        TestSupport::run(QStringLiteral("desktop-file-validate"),
                         {installed("share/applications/app.nebrik.stikto.desktop")});
    EXPECT_EQ(valid.exitCode, 0);
    EXPECT_EQ(QByteArray(valid.out + valid.err), QByteArray()) << QByteArray(valid.out + valid.err).toStdString();

    const QString entry =
        QString::fromUtf8(TestSupport::readFile(installed("share/applications/app.nebrik.stikto.desktop")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=stikto %U\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=x-scheme-handler/stikto;x-scheme-handler/stikto-local;")));
    // Texts come from the localisation tables.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nName[de]=Zwischenablage anheften\n")));
    EXPECT_TRUE(entry.contains(QStringLiteral("\nName[zh_TW]=\u65b0\u589e\u4fbf\u689d\n")));

    // The bus splits Exec like a shell: the path is quoted, and the file escapes
    // the quote's backslash.
    QString quoted = installed("bin/stikto");
    quoted.replace(QStringLiteral("'"), QStringLiteral("'\\\\''"));
    EXPECT_EQ(TestSupport::readFile(installed("share/dbus-1/services/app.nebrik.stikto.service")),
              "[D-BUS Service]\nName=app.nebrik.stikto\nExec='" + quoted.toUtf8() + "'\n");
}

TEST_F(Installation, TheBusStartsTheInstalledProgramWhenItsNameIsCalled)
{
    TestSupport::ScopedHome home;
    const QString socket = home.path() + QStringLiteral("/bus");
    const QString address = QStringLiteral("unix:path=") + socket;
    const QString config = home.path() + QStringLiteral("/bus.conf");
    ASSERT_TRUE(
        TestSupport::writeFile(config, "<busconfig><type>session</type><listen>" + address.toUtf8() +
                                           "</listen><auth>EXTERNAL</auth><servicedir>" +
                                           installed("share/dbus-1/services").toUtf8() +
                                           "</servicedir><policy context=\"default\"><allow send_destination=\"*\"/>"
                                           "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>"));
    // The program the bus starts inherits the bus's environment.
    QProcess daemon;
    QStringList environment = home.environment();
    environment << QStringLiteral("QT_QPA_PLATFORM=offscreen") << QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + address;
    daemon.setEnvironment(environment);
    daemon.start(QStringLiteral("dbus-daemon"), {"--config-file=" + config, "--nofork", "--nopidfile"});
    ASSERT_TRUE(daemon.waitForStarted(10000));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QFileInfo::exists(socket); }, 10000));

    const TestSupport::ProcessResult activate =
        TestSupport::run(QStringLiteral("gdbus"),
                         {"call", "--address", address, "--dest", "app.nebrik.stikto", "--object-path",
                          "/app/nebrik/stikto", "--method", "org.freedesktop.Application.Activate", "{}"},
                         60000);
    EXPECT_EQ(activate.exitCode, 0) << activate.err.toStdString();

    const QString log = home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/launch.log");
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return TestSupport::readFile(log).contains("[stikto.app] info: request activate\n"); }, 30000))
        << TestSupport::readFile(log).toStdString();

    const TestSupport::ProcessResult owner =
        TestSupport::run(QStringLiteral("gdbus"),
                         {"call", "--address", address, "--dest", "org.freedesktop.DBus", "--object-path",
                          "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                          "app.nebrik.stikto"});
    const QRegularExpressionMatch pid =
        QRegularExpression(QStringLiteral("\\(uint32 (\\d+),\\)")).match(QString::fromUtf8(owner.out));
    ASSERT_TRUE(pid.hasMatch()) << owner.out.toStdString() << owner.err.toStdString();
    const QString process = QStringLiteral("/proc/") + pid.captured(1);
    EXPECT_EQ(QFileInfo(process + QStringLiteral("/exe")).canonicalFilePath(),
              QFileInfo(installed("bin/stikto")).canonicalFilePath());

    ::kill(pid_t(pid.captured(1).toLongLong()), SIGTERM);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !QFileInfo::exists(process); }, 20000));
    daemon.terminate();
    EXPECT_TRUE(daemon.waitForFinished(10000));
}

}  // namespace
