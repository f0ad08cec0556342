// One Stikto per desktop session, seen from outside: later starts hand their
// URLs and files to the running copy and end without a trace in its launch log;
// gdbus and xdg-open reach the running copy through the session bus and the
// desktop entry; a URL opened while no copy runs starts one that handles it
// once launched.
#include "Scenarios/StickerWindows.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>
#include <utility>

namespace {

const QString rule(78, QLatin1Char('='));

class SingleInstanceScenario : public ::testing::Test {
protected:
    QString logPath() const { return m_home.stateHome() + QStringLiteral("/app.nebrik.stikto/Logs/launch.log"); }
    QString log() const { return QString::fromUtf8(TestSupport::readFile(logPath())); }

    // Starts the first copy and waits until it has launched.
    void startFirst()
    {
        m_first.setProcessChannelMode(QProcess::ForwardedChannels);
        m_first.start(TestSupport::stiktoExecutable(), {});
        ASSERT_TRUE(m_first.waitForStarted(5000));
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return log().contains(QStringLiteral("ms] [env] screens = ")); }, 20000))
            << log().toStdString();
    }
    void TearDown() override
    {
        if (m_first.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_first.processId()), SIGTERM);
        EXPECT_TRUE(m_first.waitForFinished(10000));
        EXPECT_EQ(m_first.exitCode(), 0);
    }

    // The request lines the running copy logged, in order.
    QStringList requestLines() const
    {
        QStringList lines;
        static const QRegularExpression request(QStringLiteral("ms\\] \\[stikto\\.app\\] info: request (.*)$"),
                                                QRegularExpression::MultilineOption);
        for (auto it = request.globalMatch(log()); it.hasNext();)
            lines << it.next().captured(1);
        return lines;
    }
    bool waitForRequests(qsizetype count)
    {
        return TestSupport::waitUntil([&] { return requestLines().size() >= count; }, 20000);
    }

    // The process id behind the program's bus name, as the bus tells it.
    qint64 nameOwnerPid() const
    {
        const TestSupport::ProcessResult owner =
            TestSupport::run(QStringLiteral("gdbus"),
                             {"call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                              "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                              "app.nebrik.stikto"},
                             20000);
        static const QRegularExpression number(QStringLiteral("\\(uint32 (\\d+),\\)"));
        const QRegularExpressionMatch match = number.match(QString::fromUtf8(owner.out));
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    }

    // A later start with these arguments, run to its end in the given folder.
    TestSupport::ProcessResult startAgain(const QStringList& arguments, const QString& folder = {})
    {
        QProcess second;
        if (!folder.isEmpty())
            second.setWorkingDirectory(folder);
        second.start(TestSupport::stiktoExecutable(), arguments);
        TestSupport::ProcessResult result;
        result.finished = second.waitForStarted(5000) && second.waitForFinished(30000);
        result.exitCode = second.exitCode();
        result.exitStatus = second.exitStatus();
        result.out = second.readAllStandardOutput();
        result.err = second.readAllStandardError();
        m_laterPids << second.processId();
        return result;
    }

    TestSupport::ScopedHome m_home;
    QProcess m_first;
    QList<qint64> m_laterPids;
};

TEST_F(SingleInstanceScenario, LaterStartsHandOverAndLeaveNoTraceInTheLaunchLog)
{
    startFirst();
    const QByteArray stateBefore = TestSupport::readFile(QFileInfo(logPath()).absolutePath() + "/launch-state.json");

    const TestSupport::ProcessResult plain = startAgain({});
    ASSERT_TRUE(plain.finished);
    EXPECT_EQ(plain.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(plain.exitCode, 0) << plain.err.toStdString();

    QDir(m_home.path()).mkpath(QStringLiteral("Pictures"));
    ASSERT_TRUE(TestSupport::writeFile(m_home.path() + QStringLiteral("/Pictures/cat.png"), "not a picture"));
    const TestSupport::ProcessResult withURL =
        startAgain({"stikto://pin?text=hello%20there", "cat.png"}, m_home.path() + QStringLiteral("/Pictures"));
    ASSERT_TRUE(withURL.finished);
    EXPECT_EQ(withURL.exitCode, 0) << withURL.err.toStdString();

    ASSERT_TRUE(waitForRequests(2)) << log().toStdString();
    EXPECT_EQ(requestLines(), (QStringList{"activate", "open: command pin, file"}));
    // Still the one copy that was started first.
    EXPECT_EQ(m_first.state(), QProcess::Running);
    EXPECT_EQ(nameOwnerPid(), m_first.processId());

    // One section, the first copy's; no later start wrote a line or its state.
    const QString text = log();
    EXPECT_EQ(text.count(rule), 1);
    EXPECT_EQ(text.count(QStringLiteral("ms] pid        : ")), 1);
    for (qint64 pid : m_laterPids)
        EXPECT_FALSE(text.contains(QStringLiteral("pid        : ") + QString::number(pid) + u' '));
    EXPECT_EQ(TestSupport::readFile(QFileInfo(logPath()).absolutePath() + "/launch-state.json"), stateBefore);
    TestSupport::takeScreenshot(QStringLiteral("single-instance-after-hand-off"));
}

TEST_F(SingleInstanceScenario, ALaterStartWithArgumentsTheRunningCopyRefusesSaysSoAndFails)
{
    startFirst();
    const TestSupport::ProcessResult refused = startAgain({"file://fileserver/share/cat.png"});
    ASSERT_TRUE(refused.finished);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("Stikto is already running but did not take the request"))
        << refused.err.toStdString();
    EXPECT_EQ(log().count(rule), 1);
    EXPECT_EQ(m_first.state(), QProcess::Running);
}

TEST_F(SingleInstanceScenario, GdbusCallsReachTheRunningCopy)
{
    startFirst();
    const auto call = [](const QString& method, const QStringList& arguments) {
        return TestSupport::run(QStringLiteral("gdbus"),
                                QStringList{"call", "--session", "--dest", "app.nebrik.stikto", "--object-path",
                                            "/app/nebrik/stikto", "--method",
                                            QStringLiteral("org.freedesktop.Application.") + method} +
                                    arguments,
                                20000);
    };
    const auto open = call("Open", {"['stikto://clipboard', 'stikto-local:history']", "{}"});
    EXPECT_EQ(open.exitCode, 0) << open.err.toStdString();
    const auto action = call("ActivateAction", {"toggleAll", "[]", "{}"});
    EXPECT_EQ(action.exitCode, 0) << action.err.toStdString();
    const auto pin = call("ActivateAction", {"pin", "[<'a note'>]", "{}"});
    EXPECT_EQ(pin.exitCode, 0) << pin.err.toStdString();
    // A missing file gives nothing to pin: the pin service says so to its caller.
    const auto blank = call("ActivateAction", {"pin", "[<['file:///nonexistent/gone.png']>]", "{}"});
    EXPECT_NE(blank.exitCode, 0);
    EXPECT_TRUE(blank.err.contains("app.nebrik.stikto.Error.NothingToPin: There is nothing here that Stikto can pin."))
        << blank.err.toStdString();
    // An Open of it answers the same error, naming the file and why, and is
    // not delivered; a later start with it says so as a first start does,
    // without blaming the running copy, and hands nothing on.
    const auto missing = call("Open", {"['file:///nonexistent/gone.png']", "{}"});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.err.contains("app.nebrik.stikto.Error.NothingToPin: ") &&
                missing.err.contains("/nonexistent/gone.png") && missing.err.contains("does not exist."))
        << missing.err.toStdString();
    const auto started = TestSupport::run(TestSupport::stiktoExecutable(), {"/nonexistent/gone.png"}, 20000);
    EXPECT_EQ(started.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(started.err), QStringLiteral("\u201c/nonexistent/gone.png\u201d does not exist.\n"));
    const auto bad = call("Open", {"['https://example.com/']", "{}"});
    EXPECT_TRUE(bad.err.contains("org.freedesktop.DBus.Error.InvalidArgs")) << bad.err.toStdString();

    ASSERT_TRUE(waitForRequests(4)) << log().toStdString();
    EXPECT_EQ(requestLines(), (QStringList{"open: command pinClipboard, command showMainWindow", "action toggleAll",
                                           "pin: text", "pin: 1 file(s)"}));
}

// Every line a later start prints is in the language both copies speak, its
// own words and the running copy's alike, and so is the first start's word on
// an argument of its own it cannot open: the language chosen in the settings,
// else the session's as the gettext variables state it.
TEST_F(SingleInstanceScenario, EveryLineALaterStartPrintsIsInTheLanguageBothCopiesSpeak)
{
    const QString german = QStringLiteral("Stikto läuft bereits, hat die Anfrage aber nicht angenommen: ");
    const QString germanURI = QStringLiteral(
        "URI 1 ist weder eine stikto:- oder stikto-local:-URL noch eine lokale Datei-URL mit absolutem Pfad");
    const QString french = QStringLiteral("Stikto est déjà lancé mais n’a pas accepté la demande : ");
    const QString frenchURI = QStringLiteral(
        "l’URI 1 n’est ni une URL stikto: ou stikto-local:, ni une URL de fichier local avec un chemin absolu");
    const struct {
        const char* name;
        const char* chosen;    // the settings' language, or none
        const char* language;  // LANGUAGE
        const char* lang;      // LANG
        QString ownArgument;   // the first start's line
        QString missing;       // a later start's line on a file that is not there, as a first start's
        QString refused;       // on an argument the running copy refuses
    } cases[] = {
        {"a German session", nullptr, nullptr, "de_DE.UTF-8",
         QStringLiteral("Stikto kann diese Argumente nicht öffnen: ") + germanURI,
         QStringLiteral("„/no/such/file.png“ existiert nicht."), german + germanURI},
        {"German through LANGUAGE under C.UTF-8", nullptr, "de", "C.UTF-8",
         QStringLiteral("Stikto kann diese Argumente nicht öffnen: ") + germanURI,
         QStringLiteral("„/no/such/file.png“ existiert nicht."), german + germanURI},
        {"French chosen in a German session", "fr", nullptr, "de_DE.UTF-8",
         QStringLiteral("Stikto ne peut pas ouvrir ces arguments : ") + frenchURI,
         QStringLiteral("« /no/such/file.png » n’existe pas."), french + frenchURI},
    };
    const QString settings = m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json");
    const QString refusedArgument = QStringLiteral("file://fileserver/share/cat.png");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ScopedEnvironment env;
        env.set("LC_ALL", std::nullopt).set("LC_MESSAGES", std::nullopt).set("LANG", QByteArray(c.lang));
        env.set("LANGUAGE", c.language ? std::optional(QByteArray(c.language)) : std::nullopt);
        QFile::remove(settings);
        if (c.chosen) {
            ASSERT_TRUE(TestSupport::writeFile(settings, QByteArray(R"({"appLanguage": ")") + c.chosen + "\"}"));
        }

        const qsizetype logged = log().size();
        m_first.setProcessChannelMode(QProcess::SeparateChannels);
        m_first.start(TestSupport::stiktoExecutable(), {refusedArgument});
        ASSERT_TRUE(m_first.waitForStarted(5000));
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return log().mid(logged).contains(QStringLiteral("ms] launch complete in ")); }, 20000))
            << log().toStdString();

        for (const auto& [argument, line] :
             {std::pair{QStringLiteral("/no/such/file.png"), c.missing}, std::pair{refusedArgument, c.refused}}) {
            const TestSupport::ProcessResult later = startAgain({argument});
            ASSERT_TRUE(later.finished);
            EXPECT_EQ(later.exitCode, 1);
            EXPECT_EQ(QString::fromUtf8(later.err), QString(line + u'\n'));
            EXPECT_TRUE(later.out.isEmpty()) << later.out.toStdString();
        }

        ::kill(pid_t(m_first.processId()), SIGTERM);
        ASSERT_TRUE(m_first.waitForFinished(10000));
        const QString firstSaid = QString::fromUtf8(m_first.readAllStandardError());
        EXPECT_TRUE(firstSaid.contains(c.ownArgument + u'\n')) << firstSaid.toStdString();
        EXPECT_EQ(firstSaid.count(QStringLiteral("URI 1")), 1)
            << "said once, in one language: " << firstSaid.toStdString();
    }
}

// A later start words the running copy's refusal in its own language, frame
// and reason alike, when the two were started in different ones.
TEST_F(SingleInstanceScenario, ALaterStartInAnotherLanguageThanTheRunningCopyPrintsItsOwnOnly)
{
    TestSupport::ScopedEnvironment env;
    env.set("LC_ALL", std::nullopt).set("LC_MESSAGES", std::nullopt).set("LANGUAGE", std::nullopt);
    env.set("LANG", QByteArray("en_US.UTF-8"));
    startFirst();
    const struct {
        const char* lang;
        QStringList arguments;
        QString said;
    } cases[] = {
        {"de_DE.UTF-8",
         {"file://fileserver/share/cat.png"},
         QStringLiteral("Stikto läuft bereits, hat die Anfrage aber nicht angenommen: URI 1 ist weder eine stikto:- "
                        "oder stikto-local:-URL noch eine lokale Datei-URL mit absolutem Pfad\n")},
        {"fr_FR.UTF-8",
         {"file://fileserver/share/cat.png"},
         QStringLiteral("Stikto est déjà lancé mais n’a pas accepté la demande : l’URI 1 n’est ni une URL stikto: ou "
                        "stikto-local:, ni une URL de fichier local avec un chemin absolu\n")},
        {"en_US.UTF-8",
         {"file://fileserver/share/cat.png"},
         QStringLiteral("Stikto is already running but did not take the request: URI 1 is not a stikto: or "
                        "stikto-local: URL, nor a local file URL with an absolute path\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        env.set("LANG", QByteArray(c.lang));
        const TestSupport::ProcessResult later = startAgain(c.arguments);
        ASSERT_TRUE(later.finished);
        EXPECT_EQ(later.exitCode, 1);
        EXPECT_EQ(QString::fromUtf8(later.err), c.said);
    }
    EXPECT_EQ(m_first.state(), QProcess::Running);
}

// What the command line asks and cannot be done is said at once, at a first
// start as at a later one: an option or a command nobody knows is refused
// (exit status 2) before anything runs; a file that is not there is named on
// the terminal and on screen; a web address is pinned as a link, not taken
// for a file.
TEST_F(SingleInstanceScenario, ACommandLineItCannotCarryOutIsRefusedNamingWhat)
{
    const struct {
        QStringList arguments;
        QString said;
    } refused[] = {
        {{"--bogus-option"}, QStringLiteral("Stikto does not know the option \u201c--bogus-option\u201d.\n")},
        {{"stikto://bogus", "a.png"},
         QStringLiteral("Stikto does not know the command \u201cstikto://bogus\u201d. The commands are pin, "
                        "clipboard, new, toggle, reopen, open, desktop, history, favorites and group.\n")},
    };
    for (const auto& c : refused) {
        const TestSupport::ProcessResult start = startAgain(c.arguments);
        ASSERT_TRUE(start.finished);
        EXPECT_EQ(start.exitCode, 2) << start.err.toStdString();
        EXPECT_EQ(QString::fromUtf8(start.err), c.said);
        EXPECT_FALSE(QFile::exists(logPath())) << "nothing ran";
    }
    {
        TestSupport::ScopedEnvironment env;
        env.set("LC_ALL", std::nullopt).set("LANGUAGE", std::nullopt).set("LANG", QByteArray("de_DE.UTF-8"));
        const TestSupport::ProcessResult german = startAgain({"--bogus-option"});
        EXPECT_EQ(QString::fromUtf8(german.err),
                  QStringLiteral("Stikto kennt die Option \u201e--bogus-option\u201c nicht.\n"));
    }

    m_first.setProcessChannelMode(QProcess::SeparateChannels);
    m_first.start(TestSupport::stiktoExecutable(), {"/no/such/file.png"});
    ASSERT_TRUE(m_first.waitForStarted(5000));
    const auto messages = [] {
        return QString::fromUtf8(
                   TestSupport::run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Stikto$"}).out)
            .split(u'\n', Qt::SkipEmptyParts);
    };
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !messages().isEmpty(); }, 30000)) << log().toStdString();
    TestSupport::takeScreenshot(QStringLiteral("first-start-with-a-missing-file"));
    EXPECT_EQ(QString::fromUtf8(m_first.readAllStandardError()),
              QStringLiteral("\u201c/no/such/file.png\u201d does not exist.\n"));

    const TestSupport::ProcessResult web = startAgain({"https://example.com/x?a=1"});
    ASSERT_TRUE(web.finished);
    EXPECT_EQ(web.exitCode, 0) << web.err.toStdString();
    // The missing file was its only argument: nothing was asked of it.
    ASSERT_TRUE(waitForRequests(1)) << log().toStdString();
    EXPECT_EQ(requestLines(), QStringList{"open: command pin"});
    EXPECT_FALSE(log().contains(QStringLiteral("https:/example.com"))) << "not taken for a file";

    // Its own argument was not taken: the run ends saying so.
    ::kill(pid_t(m_first.processId()), SIGTERM);
    ASSERT_TRUE(m_first.waitForFinished(10000));
    EXPECT_EQ(m_first.exitCode(), 1);
}

// Help and the version are answered at once, on standard output, in the
// language a start speaks, with or without a running copy, which hears
// nothing of them.
TEST_F(SingleInstanceScenario, HelpAndVersionAreAnsweredAndTheStartSucceeds)
{
    const QString documentation = QStringLiteral("Documentation: README.md and the docs folder in ");
    for (const char* asked : {"--help", "-h"}) {
        const TestSupport::ProcessResult help = startAgain({asked});
        ASSERT_TRUE(help.finished);
        EXPECT_EQ(help.exitCode, 0) << asked;
        EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
        const QString said = QString::fromUtf8(help.out);
        EXPECT_TRUE(said.startsWith(QStringLiteral("Usage: stikto [FILE | ADDRESS | COMMAND]\u2026\n")))
            << said.toStdString();
        for (const QString& line :
             {QStringLiteral("\n  -v, --version  print the version and quit\n"),
              QStringLiteral("\n  stikto://clipboard        pin what the clipboard holds\n"), documentation})
            EXPECT_TRUE(said.contains(line)) << line.toStdString();
        // Where the README is, as a path that is there.
        const qsizetype at = said.indexOf(documentation);
        ASSERT_GE(at, 0);
        const QString folder = said.mid(at + documentation.size()).section(u'\n', 0, 0);
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/README.md")).isFile()) << folder.toStdString();
    }
    for (const char* asked : {"--version", "-v"}) {
        const TestSupport::ProcessResult version = startAgain({asked});
        EXPECT_EQ(version.exitCode, 0) << asked;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Stikto \\S+ \\(\\S+\\)\n$"))
                        .match(QString::fromUtf8(version.out))
                        .hasMatch())
            << version.out.toStdString();
    }
    EXPECT_FALSE(QFile::exists(logPath())) << "nothing ran";

    startFirst();
    {
        TestSupport::ScopedEnvironment env;
        env.set("LC_ALL", std::nullopt).set("LANGUAGE", std::nullopt).set("LANG", QByteArray("de_DE.UTF-8"));
        const TestSupport::ProcessResult german = startAgain({"a.png", "--help"});
        EXPECT_EQ(german.exitCode, 0);
        EXPECT_TRUE(german.out.startsWith("Aufruf: stikto [DATEI | ADRESSE | BEFEHL]")) << german.out.toStdString();
    }
    const TestSupport::ProcessResult version = startAgain({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("Stikto ")) << version.out.toStdString();
    const TestSupport::ProcessResult plain = startAgain({});
    EXPECT_EQ(plain.exitCode, 0);
    ASSERT_TRUE(waitForRequests(1)) << log().toStdString();
    EXPECT_EQ(requestLines(), QStringList{"activate"}) << "help and the version were never handed on";
}

// A start with a file that is not there among others names that file, pins
// the others and fails: a later start at once, a first start when it ends.
TEST_F(SingleInstanceScenario, AMissingFileAmongOthersIsNamedAndTheStartFails)
{
    const QString home = m_home.path();
    const QString said = QStringLiteral("\u201c%1/missing.png\u201d does not exist.\n").arg(home);
    m_first.setProcessChannelMode(QProcess::SeparateChannels);
    m_first.setWorkingDirectory(home);
    m_first.start(TestSupport::stiktoExecutable(), {"missing.png", home});
    ASSERT_TRUE(m_first.waitForStarted(5000));
    ASSERT_TRUE(waitForRequests(1)) << log().toStdString();
    EXPECT_EQ(requestLines(), QStringList{"open: file"});

    const TestSupport::ProcessResult later = startAgain({"missing.png", home}, home);
    ASSERT_TRUE(later.finished);
    EXPECT_EQ(later.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(later.err), said);
    ASSERT_TRUE(waitForRequests(2)) << log().toStdString();
    EXPECT_EQ(requestLines(), (QStringList{"open: file", "open: file"})) << "the folder was handed on";
    TestSupport::takeScreenshot(QStringLiteral("missing-file-among-others"));

    ::kill(pid_t(m_first.processId()), SIGTERM);
    ASSERT_TRUE(m_first.waitForFinished(10000));
    EXPECT_EQ(m_first.exitCode(), 1);
    const QString firstSaid = QString::fromUtf8(m_first.readAllStandardError());
    EXPECT_TRUE(firstSaid.startsWith(said)) << firstSaid.toStdString();
    EXPECT_EQ(firstSaid.count(QStringLiteral("does not exist")), 1) << firstSaid.toStdString();
}

// Without a session bus the program runs on its own, and says so on the
// terminal once, in the session's language; the bus's English why stays in
// the log.
TEST_F(SingleInstanceScenario, AStartWithoutASessionBusSaysSoInTheSessionsLanguage)
{
    TestSupport::ScopedEnvironment env;
    env.set("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=/nonexistent/session-bus"));
    env.set("LC_ALL", std::nullopt).set("LC_MESSAGES", std::nullopt).set("LANGUAGE", std::nullopt);
    env.set("LANG", QByteArray("de_DE.UTF-8"));
    m_first.setProcessChannelMode(QProcess::SeparateChannels);
    m_first.start(TestSupport::stiktoExecutable(), {});
    ASSERT_TRUE(m_first.waitForStarted(5000));
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return log().contains(QStringLiteral("ms] launch complete in ")); }, 20000))
        << log().toStdString();
    ::kill(pid_t(m_first.processId()), SIGTERM);
    ASSERT_TRUE(m_first.waitForFinished(10000));
    const QString said = QString::fromUtf8(m_first.readAllStandardError());
    EXPECT_EQ(said.count(QStringLiteral("Stikto läuft ohne den Sitzungsbus für sich allein: Spätere Starts und andere "
                                        "Programme können es nicht erreichen. Das Startprotokoll nennt den Grund.\n")),
              1)
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("running without the session service"))) << said.toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("info: running without the session service: "))) << log().toStdString();
}

// The desktop entry registered as the handler of the stikto scheme, with the
// built program first on the search path, as an installation would have it.
class DesktopEntryScenario : public SingleInstanceScenario {
protected:
    void SetUp() override
    {
        const QString applications = m_home.dataHome() + QStringLiteral("/applications");
        ASSERT_TRUE(QDir().mkpath(applications));
        ASSERT_TRUE(QFile::copy(TestSupport::binaryDir() + QStringLiteral("/generated/app.nebrik.stikto.desktop"),
                                applications + QStringLiteral("/app.nebrik.stikto.desktop")));
        ASSERT_TRUE(TestSupport::writeFile(m_home.configHome() + QStringLiteral("/mimeapps.list"),
                                           "[Default Applications]\n"
                                           "x-scheme-handler/stikto=app.nebrik.stikto.desktop\n"
                                           "x-scheme-handler/stikto-local=app.nebrik.stikto.desktop\n"));
        m_path.set(
            "PATH",
            (QFileInfo(TestSupport::stiktoExecutable()).absolutePath() + u':' + qEnvironmentVariable("PATH")).toUtf8());
        m_desktop.set("XDG_CURRENT_DESKTOP", std::nullopt).set("DE", std::nullopt);
    }
    TestSupport::ProcessResult xdgOpen(const QString& url)
    {
        return TestSupport::run(QStringLiteral("xdg-open"), {url}, 30000);
    }

    TestSupport::ScopedEnvironment m_path;
    TestSupport::ScopedEnvironment m_desktop;
};

TEST_F(DesktopEntryScenario, XdgOpenHandsAURLToTheRunningCopy)
{
    startFirst();
    const auto opened = xdgOpen(QStringLiteral("stikto://group?name=Work"));
    EXPECT_EQ(opened.exitCode, 0) << opened.err.toStdString();
    const auto local = xdgOpen(QStringLiteral("stikto-local://reopen"));
    EXPECT_EQ(local.exitCode, 0) << local.err.toStdString();
    ASSERT_TRUE(waitForRequests(2)) << log().toStdString();
    EXPECT_EQ(requestLines(), (QStringList{"open: command switchGroup", "open: command reopenClosed"}));
    EXPECT_EQ(log().count(rule), 1);
}

TEST_F(DesktopEntryScenario, XdgOpenOfTheClipboardURLPinsWhatWasCopied)
{
    startFirst();
    const auto copied =
        TestSupport::run(QStringLiteral("xclip"), {"-selection", "clipboard", "-i"}, 10000, "pinned through xdg-open");
    ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    const auto opened = xdgOpen(QStringLiteral("stikto://clipboard"));
    EXPECT_EQ(opened.exitCode, 0) << opened.err.toStdString();
    ASSERT_TRUE(TestSupport::waitUntil([] { return StickerWindows::stickerWindows().size() == 1; }, 20000))
        << log().toStdString();
    EXPECT_EQ(requestLines(), QStringList{"open: command pinClipboard"});
    TestSupport::takeScreenshot(QStringLiteral("xdg-open-clipboard-sticker"));
}

TEST_F(DesktopEntryScenario, AURLOpenedWhileNoCopyRunsStartsOneThatHandlesItOnceLaunched)
{
    // xdg-open runs the program it finds and waits for it: the copy it starts
    // is the running one from then on.
    QProcess opener;
    opener.setProcessChannelMode(QProcess::ForwardedChannels);
    opener.start(QStringLiteral("xdg-open"), {QStringLiteral("stikto://new")});
    ASSERT_TRUE(opener.waitForStarted(5000));
    ASSERT_TRUE(waitForRequests(1)) << log().toStdString();
    EXPECT_EQ(requestLines(), QStringList{"open: command compose"});
    // Handled once launching had finished.
    const QString text = log();
    EXPECT_LT(text.indexOf(QStringLiteral("ms] launch complete in ")), text.indexOf(QStringLiteral("info: request")));

    const qint64 pid = nameOwnerPid();
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGTERM);
    ASSERT_TRUE(opener.waitForFinished(20000));
    EXPECT_EQ(opener.exitCode(), 0);
    EXPECT_TRUE(log().contains(QStringLiteral("ms] applicationWillTerminate \u2014 clean exit\n")));
}

}  // namespace
