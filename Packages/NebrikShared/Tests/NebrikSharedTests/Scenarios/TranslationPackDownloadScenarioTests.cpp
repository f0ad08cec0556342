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

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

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

// PackageKit's side of an installation, on the session bus: transactions
// that resolve a name to a package id and "install" it by putting the pair's
// mode into the stand-in apertium.
class FakeTransaction : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit.Transaction")
public:
    FakeTransaction(QString path, QStringList& calls, std::function<void()> install)
        : m_path(std::move(path)), m_calls(calls), m_install(std::move(install))
    {}

public Q_SLOTS:
    void Resolve(qulonglong filter, const QStringList& packages)
    {
        m_calls.append(QStringLiteral("Resolve %1 %2").arg(filter).arg(packages.join(',')));
        QMetaObject::invokeMethod(
            this,
            [this, packages] {
                for (const QString& package : packages)
                    emitSignal("Package",
                               {2u, QString(package + QStringLiteral(";1.0;all;debian")), QStringLiteral("pair")});
                emitSignal("Finished", {1u, 5u});
            },
            Qt::QueuedConnection);
    }
    void InstallPackages(qulonglong flags, const QStringList& ids)
    {
        m_calls.append(QStringLiteral("InstallPackages %1 %2").arg(flags).arg(ids.join(',')));
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_install();
                emitSignal("Finished", {1u, 40u});
            },
            Qt::QueuedConnection);
    }

private:
    void emitSignal(const char* name, const QList<QVariant>& arguments)
    {
        QDBusMessage message =
            QDBusMessage::createSignal(m_path, QStringLiteral("org.freedesktop.PackageKit.Transaction"),
                                       QString::fromLatin1(name));
        message.setArguments(arguments);
        QDBusConnection::sessionBus().send(message);
    }
    QString m_path;
    QStringList& m_calls;
    std::function<void()> m_install;
};

class FakePackageKit : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit")
public:
    explicit FakePackageKit(std::function<void()> install) : m_install(std::move(install))
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        registered =
            bus.registerObject(QStringLiteral("/org/freedesktop/PackageKit"), this, QDBusConnection::ExportAllSlots) &&
            bus.registerService(QStringLiteral("org.freedesktop.PackageKit"));
    }
    ~FakePackageKit() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(QStringLiteral("org.freedesktop.PackageKit"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/PackageKit"), QDBusConnection::UnregisterTree);
    }
    bool registered = false;
    QStringList calls;

public Q_SLOTS:
    QDBusObjectPath CreateTransaction()
    {
        const QString path = QStringLiteral("/%1").arg(++m_count);
        auto transaction = std::make_unique<FakeTransaction>(path, calls, m_install);
        QDBusConnection::sessionBus().registerObject(path, transaction.get(), QDBusConnection::ExportAllSlots);
        m_transactions.push_back(std::move(transaction));
        calls.append(QStringLiteral("CreateTransaction"));
        return QDBusObjectPath(path);
    }

private:
    std::function<void()> m_install;
    int m_count = 0;
    std::vector<std::unique_ptr<FakeTransaction>> m_transactions;
};

class TranslationPackDownloadScenario : public ::testing::Test {
protected:
    void SetUp() override { start({}); }
    void start(const QStringList& arguments)
    {
        ASSERT_TRUE(QFile::exists(hostProgram()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : home.environment())
            environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        host.setProcessEnvironment(environment);
        host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        host.start(hostProgram(), arguments);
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
    // The window of download n: its X id and its buttons' centres.
    struct Shown {
        QString window;
        QPoint copy;
        QPoint install;
    };
    Shown waitForWindow(int number)
    {
        const QRegularExpression line(
            QStringLiteral("^window %1 copy (\\d+) (\\d+) install (-?\\d+) (-?\\d+)$").arg(number),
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
        return {windows.value(0), QPoint(match.captured(1).toInt(), match.captured(2).toInt()),
                QPoint(match.captured(3).toInt(), match.captured(4).toInt())};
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
    // Without PackageKit on the system bus there is no Install button.
    EXPECT_EQ(shown.install, QPoint(-1, -1));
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

class TranslationPackDownloadWithPackageKit : public TranslationPackDownloadScenario {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(packageKit.registered);
        start({"--session-packagekit"});
    }
    FakePackageKit packageKit{[this] { fake.addMode(QStringLiteral("es-pt")); }};
};

TEST_F(TranslationPackDownloadWithPackageKit, TheInstallButtonAsksPackageKitForThePairsPackage)
{
    send("download es pt");
    const Shown shown = waitForWindow(1);
    ASSERT_FALSE(shown.window.isEmpty()) << output.toStdString();
    ASSERT_NE(shown.install, QPoint(-1, -1)) << output.toStdString();
    StickerScenarios::screenshot(QStringLiteral("translation-pack-window-install"));

    xdotool({"mousemove", "--window", shown.window, "--sync", QString::number(shown.install.x()),
             QString::number(shown.install.y())});
    xdotool({"click", "1"});
    EXPECT_TRUE(waitForLine(QStringLiteral("result 1 success"))) << output.toStdString();
    // Only trusted packages, resolved among those not installed.
    EXPECT_EQ(packageKit.calls, (QStringList{"CreateTransaction", "Resolve 8 apertium-es-pt", "CreateTransaction",
                                             "InstallPackages 2 apertium-es-pt;1.0;all;debian"}));
    EXPECT_TRUE(waitUntil([] { return visibleWindows().isEmpty(); }, kTimeoutMs));
}

}  // namespace

#include "TranslationPackDownloadScenarioTests.moc"
