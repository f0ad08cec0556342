// Desktop files as the stand-in for application bundles: reading them, telling
// their ids, matching them to processes, and the system catalog over a private
// set of XDG folders.
#include "Platform/Applications/ApplicationCatalog.h"
#include "Platform/Applications/DesktopEntry.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using Platform::ApplicationCatalog;
using Platform::DesktopEntry;
using Platform::RunningProcess;
namespace Matching = Platform::ApplicationMatching;

QString writeDesktopFile(const QString& folder, const QString& relative, const QByteArray& text)
{
    const QString path = folder + u'/' + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(TestSupport::writeFile(path, text));
    return path;
}

TEST(DesktopEntryTest, ReadsTheMainGroupOnly)
{
    TestSupport::ScopedHome home;
    const QString path = writeDesktopFile(home.path(), QStringLiteral("x/editor.desktop"),
                                          "# comment\n"
                                          "[Desktop Entry]\n"
                                          "Type=Application\n"
                                          "Name=Text\\sEditor\n"
                                          "Name[zz]=Other\n"
                                          "Exec=\"/opt/My Editor/bin/editor\" --new %U\n"
                                          "StartupWMClass=EditorWin\n"
                                          "NoDisplay=true\n"
                                          "\n"
                                          "[Desktop Action New]\n"
                                          "Name=New Window\n"
                                          "Exec=other\n");
    const auto entry = DesktopEntry::read(path);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, QStringLiteral("Text Editor"));
    EXPECT_EQ(entry->displayName(), QStringLiteral("Text Editor"));
    EXPECT_EQ(entry->exec, QStringLiteral("\"/opt/My Editor/bin/editor\" --new %U"));
    EXPECT_EQ(entry->startupWMClass, QStringLiteral("EditorWin"));
    EXPECT_TRUE(entry->noDisplay);
    EXPECT_TRUE(entry->isApplication());
    // Outside the applications folders the id is the file name.
    EXPECT_EQ(entry->id, QStringLiteral("editor"));

    const QString notDesktop = writeDesktopFile(home.path(), QStringLiteral("y.desktop"), "[Something]\nName=x\n");
    EXPECT_FALSE(DesktopEntry::read(notDesktop).has_value());
    EXPECT_FALSE(DesktopEntry::read(home.path() + QStringLiteral("/missing.desktop")).has_value());
}

TEST(DesktopEntryTest, IdsFollowTheApplicationsFolder)
{
    TestSupport::ScopedHome home;
    TestSupport::ScopedEnvironment dirs;
    dirs.set("XDG_DATA_DIRS", (home.path() + QStringLiteral("/system")).toUtf8());
    const QString apps = home.dataHome() + QStringLiteral("/applications");
    EXPECT_EQ(DesktopEntry::idForPath(apps + QStringLiteral("/org.example.App.desktop")),
              QStringLiteral("org.example.App"));
    EXPECT_EQ(DesktopEntry::idForPath(apps + QStringLiteral("/kde/konsole.desktop")), QStringLiteral("kde-konsole"));
    EXPECT_EQ(DesktopEntry::idForPath(home.path() + QStringLiteral("/system/applications/a/b.desktop")),
              QStringLiteral("a-b"));
}

TEST(DesktopEntryTest, ExecArguments)
{
    struct Case {
        const char* exec;
        QStringList args;
    };
    const Case cases[] = {
        {"gedit %U", {"gedit"}},
        {"\"/opt/My App/app\" --flag=\"a b\" %f", {"/opt/My App/app", "--flag=a b"}},
        {"env LANG=C firefox -new-window", {"env", "LANG=C", "firefox", "-new-window"}},
        {"printf 100%%", {"printf", "100%"}},
        {"sh -c \"echo \\\"hi\\\"\"", {"sh", "-c", "echo \"hi\""}},
        {"  spaced   out  ", {"spaced", "out"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopEntry::execArguments(QString::fromUtf8(c.exec)), c.args) << c.exec;
}

// An Exec line written for arguments, read back from a file, runs exactly them.
TEST(DesktopEntryTest, ExecLineRoundTripsThroughAFile)
{
    TestSupport::ScopedHome home;
    const QList<QStringList> cases = {
        {"/usr/bin/stikto"},
        {"/opt/My Apps/stikto", "100%", "%U"},
        {"/tmp/a\\b/\"q\"/$HOME/`id`/x;y|z&w", "it's", "~"},
        {"/tmp/line\nbreak\ttab\rreturn", "", "  padded  "},
        {QStringLiteral("/home/\u00e9l\u00e8ve/\U0001F4CC")},
    };
    for (const QStringList& args : cases) {
        const QString path =
            writeDesktopFile(home.path(), QStringLiteral("exec.desktop"),
                             "[Desktop Entry]\nType=Application\nExec=" + DesktopEntry::execLine(args).toUtf8() + "\n");
        const auto entry = DesktopEntry::read(path);
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(DesktopEntry::execArguments(entry->exec), args) << DesktopEntry::execLine(args).toStdString();
    }
    EXPECT_EQ(DesktopEntry::execLine({"/usr/bin/stikto"}), QStringLiteral("/usr/bin/stikto"));
}

DesktopEntry entryWith(const char* exec, const char* tryExec = "", const char* wmClass = "", const char* id = "app")
{
    DesktopEntry entry;
    entry.id = QString::fromUtf8(id);
    entry.type = QStringLiteral("Application");
    entry.exec = QString::fromUtf8(exec);
    entry.tryExec = QString::fromUtf8(tryExec);
    entry.startupWMClass = QString::fromUtf8(wmClass);
    return entry;
}

RunningProcess process(const char* executable, QStringList arguments, std::optional<QString> desktopFile = {})
{
    return RunningProcess{1, std::move(desktopFile), QString::fromUtf8(executable), std::move(arguments)};
}

TEST(ApplicationMatchingTest, ProgramsAndProcesses)
{
    struct Case {
        const char* name;
        DesktopEntry entry;
        RunningProcess process;
        bool matches;
    };
    const Case cases[] = {
        {.name = "ExecutableName",
         .entry = entryWith("gedit %U"),
         .process = process("gedit", {"gedit"}),
         .matches = true},
        {.name = "ResolvedElsewhere",
         .entry = entryWith("firefox-esr %u"),
         .process = process("firefox-esr", {"/usr/lib/firefox-esr/firefox-esr"}),
         .matches = true},
        {.name = "ArgvZeroOnly",
         .entry = entryWith("/opt/app/run"),
         .process = process("ld-linux-x86-64.so.2", {"/opt/app/run", "-x"}),
         .matches = true},
        {.name = "TryExec",
         .entry = entryWith("launcher --x", "realapp"),
         .process = process("realapp", {"realapp"}),
         .matches = true},
        {.name = "OtherProgram", .entry = entryWith("gedit"), .process = process("vim", {"vim"}), .matches = false},
        {.name = "ScriptUnderInterpreter",
         .entry = entryWith("python3 /usr/share/tool/tool.py"),
         .process = process("python3.11", {"python3", "/usr/share/tool/tool.py"}),
         .matches = true},
        {.name = "OtherScriptSameInterpreter",
         .entry = entryWith("python3 /usr/share/tool/tool.py"),
         .process = process("python3.11", {"python3", "/home/u/other.py"}),
         .matches = false},
        {.name = "InterpreterIsNotTheApp",
         .entry = entryWith("sh -c 'x'"),
         .process = process("dash", {"sh"}),
         .matches = false},
        {.name = "EnvPrefix",
         .entry = entryWith("env GDK_BACKEND=x11 app-bin"),
         .process = process("app-bin", {"app-bin"}),
         .matches = true},
        // Launched from the desktop file itself: its id decides, whatever it runs.
        {.name = "LaunchedFromTheFile",
         .entry = entryWith("wrapper-script"),
         .process = process("real-binary", {"real-binary"}, QStringLiteral("app")),
         .matches = true},
        {.name = "LaunchedFromAnotherFile",
         .entry = entryWith("x"),
         .process = process("y", {"y"}, QStringLiteral("other")),
         .matches = false},
        {.name = "NoExec", .entry = entryWith(""), .process = process("x", {"x"}), .matches = false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Matching::matches(c.entry, c.process), c.matches) << c.name;
}

TEST(RunningProcessArguments, AreTheCommandLine)
{
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("31")});
    ASSERT_TRUE(sleeper.waitForStarted(5000));
    std::optional<RunningProcess> read;
    TestSupport::waitUntil([&] {
        read = Platform::RunningProcesses::read(sleeper.processId());
        // Right after exec the kernel may show the new executable a moment
        // before its command line.
        return read && read->executableName == QLatin1String("sleep") && !read->arguments.isEmpty();
    });
    sleeper.kill();
    sleeper.waitForFinished(2000);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->arguments.size(), 2);
    EXPECT_EQ(QFileInfo(read->arguments[0]).fileName(), QStringLiteral("sleep"));
    EXPECT_EQ(read->arguments[1], QStringLiteral("31"));
}

TEST(ApplicationMatchingTest, WindowClasses)
{
    EXPECT_TRUE(Matching::matchesWindowClass(entryWith("xmessage", "", "Xmessage"), "xmessage", "Xmessage"));
    EXPECT_FALSE(Matching::matchesWindowClass(entryWith("xmessage", "", "Other"), "xmessage", "Xmessage"));
    EXPECT_TRUE(Matching::matchesWindowClass(entryWith("run", "", "", "org.example.Tool"), "tool", "org.example.Tool"));
    EXPECT_TRUE(Matching::matchesWindowClass(entryWith("/usr/bin/gedit"), "gedit", "Gedit"));
    EXPECT_FALSE(Matching::matchesWindowClass(entryWith("gedit"), "", ""));
}

TEST(SystemApplicationCatalog, FindsDesktopFilesByIdInPrecedenceOrder)
{
    TestSupport::ScopedHome home;
    const QString system = home.path() + QStringLiteral("/system");
    TestSupport::ScopedEnvironment dirs;
    dirs.set("XDG_DATA_DIRS", system.toUtf8());
    const QString user = home.dataHome() + QStringLiteral("/applications");
    const QByteArray text = "[Desktop Entry]\nType=Application\nName=A\nExec=a\n";
    const QString mine = writeDesktopFile(user, QStringLiteral("org.example.A.desktop"), text);
    writeDesktopFile(system + QStringLiteral("/applications"), QStringLiteral("org.example.A.desktop"), text);
    const QString nested =
        writeDesktopFile(system + QStringLiteral("/applications"), QStringLiteral("kde/b.desktop"), text);

    const ApplicationCatalog& catalog = ApplicationCatalog::system();
    EXPECT_EQ(catalog.desktopFilePath(QStringLiteral("org.example.A")), mine);
    EXPECT_EQ(catalog.desktopFilePath(QStringLiteral("kde-b")), nested);
    EXPECT_FALSE(catalog.desktopFilePath(QStringLiteral("org.example.Missing")).has_value());
    EXPECT_FALSE(catalog.desktopFilePath(QStringLiteral("../x")).has_value());
    EXPECT_FALSE(catalog.desktopFilePath(QString()).has_value());
}

TEST(SystemApplicationCatalog, ListsDesktopApplicationsOfThisUser)
{
    TestSupport::ScopedHome home;
    TestSupport::ScopedEnvironment dirs;
    dirs.set("XDG_DATA_DIRS", (home.path() + QStringLiteral("/none")).toUtf8());
    const QString apps = home.dataHome() + QStringLiteral("/applications");
    // A program no other test runs, so the list is exactly ours.
    const QString program = home.path() + QStringLiteral("/stikto-catalog-sleeper");
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), program));
    writeDesktopFile(apps, QStringLiteral("test.Sleeper.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Sleeper\nIcon=clock\nExec=stikto-catalog-sleeper %U\n");
    writeDesktopFile(apps, QStringLiteral("test.Hidden.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Hidden\nNoDisplay=true\nExec=stikto-catalog-sleeper\n");
    writeDesktopFile(apps, QStringLiteral("test.Link.desktop"),
                     "[Desktop Entry]\nType=Link\nName=Link\nExec=stikto-catalog-sleeper\n");
    writeDesktopFile(apps, QStringLiteral("test.Idle.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Idle\nExec=stikto-not-running-anywhere\n");

    const ApplicationCatalog& catalog = ApplicationCatalog::system();
    EXPECT_TRUE(catalog.runningApplications().isEmpty());

    QProcess sleeper;
    sleeper.start(program, {QStringLiteral("30")});
    ASSERT_TRUE(sleeper.waitForStarted(5000));
    const QList<Platform::DesktopApplication> running = catalog.runningApplications();
    sleeper.kill();
    sleeper.waitForFinished(2000);

    ASSERT_EQ(running.size(), 1);
    EXPECT_EQ(running[0].desktopId, QStringLiteral("test.Sleeper"));
    EXPECT_EQ(running[0].name, QStringLiteral("Sleeper"));
    EXPECT_EQ(running[0].icon, QStringLiteral("clock"));
    EXPECT_EQ(running[0].desktopFilePath, apps + QStringLiteral("/test.Sleeper.desktop"));
}

}  // namespace
