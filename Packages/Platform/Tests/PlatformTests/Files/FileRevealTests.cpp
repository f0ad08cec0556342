// Revealing a file asks the file manager to show it and, when none answers,
// opens the folder that holds it; the file itself is never handed to the
// desktop to open.
#include "Platform/Files/FileReveal.h"
#include "TestSupport/FakeFileManager.h"
#include "TestSupport/PrivateBus.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDesktopServices>
#include <QDir>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

namespace {

using TestSupport::FakeFileManager;
using TestSupport::PrivateBus;

}  // namespace

// Notes the URLs that the desktop is asked to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    OpenedUrls() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

namespace {

TEST(FileReveal, TheFileManagerShowsTheFileAndNothingIsOpened)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    QDBusConnection service = bus.connect(QStringLiteral("file-manager"));
    FakeFileManager fileManager;
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    QTemporaryDir root;
    const QString path = root.path() + "/run me.sh";
    ASSERT_TRUE(TestSupport::writeFile(path, "#!/bin/sh\n"));
    OpenedUrls opened;
    ASSERT_TRUE(Platform::FileReveal::reveal(path, bus.connect(QStringLiteral("program"))));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !fileManager.calls.isEmpty(); }, 30000));
    EXPECT_EQ(fileManager.calls.first().at(0).toStringList(),
              QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    EXPECT_EQ(fileManager.calls.first().at(1).toString(), QString());
    // The answer has come; nothing else happens after it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.urls.isEmpty());
}

// The order of the ways of showing a file: the file manager, else the
// folder, else the person is told the folder; each only when the one before
// failed.
TEST(FileReveal, EachWayIsTriedOnlyWhenTheOneBeforeFailed)
{
    QTemporaryDir root;
    const QString path = root.path() + "/notes/run me.sh";
    ASSERT_TRUE(TestSupport::writeFile(path, "#!/bin/sh\n"));
    const QString folder = root.path() + "/notes";
    struct Case {
        const char* name;
        QString path;
        bool shown, opened;
        QStringList steps;
    };
    const Case cases[] = {
        {"the file manager shows it", path, true, true, {"show " + path}},
        {"no file manager: the folder opens", path, false, true, {"show " + path, "open " + folder}},
        {"neither: the folder is named", path, false, false, {"show " + path, "open " + folder, "tell " + folder}},
        {"dot segments are resolved first",
         root.path() + "/notes/x/../run me.sh",
         false,
         false,
         {"show " + path, "open " + folder, "tell " + folder}},
        {"inside a file: nothing is opened, the holder is named",
         path + "/inner",
         false,
         true,
         {"show " + path + "/inner", "tell " + path}},
        {"a relative path: nothing", "notes/run me.sh", true, true, {}},
    };
    for (const Case& c : cases) {
        QStringList steps;
        Platform::FileReveal::Steps fakes;
        fakes.showInFileManager = [&](const QString& file, std::function<void(bool)> done) {
            steps.append("show " + file);
            done(c.shown);
        };
        fakes.openFolder = [&](const QString& opened, std::function<void(bool)> done) {
            steps.append("open " + opened);
            done(c.opened);
        };
        fakes.tellFolder = [&](const QString& told) { steps.append("tell " + told); };
        EXPECT_EQ(Platform::FileReveal::revealWith(c.path, fakes), !c.steps.isEmpty()) << c.name;
        EXPECT_EQ(steps, c.steps) << c.name;
    }
}

// Without a file manager on the bus, the folder goes to xdg-open (a script of
// the test's own first on PATH); when it fails or is missing, the person is
// told the folder.
TEST(FileReveal, WithoutAFileManagerTheFolderGoesToTheDesktopsOpener)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    const QDBusConnection program = bus.connect(QStringLiteral("program"));
    QTemporaryDir root;
    const QString path = root.path() + "/notes/run me.sh";
    ASSERT_TRUE(TestSupport::writeFile(path, "#!/bin/sh\n"));
    const QString folder = root.path() + "/notes";
    const QString bin = root.path() + "/bin";
    const QString noted = root.path() + "/opened.txt";
    const QByteArray oldPath = qgetenv("PATH");
    struct Case {
        const char* name;
        std::optional<int> exitCode;  // none: no xdg-open at all
        bool told;
    };
    const Case cases[] = {
        {"the opener succeeds", 0, false},
        {"the opener finds no handler", 3, true},
        {"no opener", std::nullopt, true},
    };
    for (const Case& c : cases) {
        QFile::remove(noted);
        QFile::remove(bin + "/xdg-open");
        if (c.exitCode) {
            ASSERT_TRUE(TestSupport::writeFile(bin + "/xdg-open",
                                               QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nexit %2\n")
                                                   .arg(noted)
                                                   .arg(*c.exitCode)
                                                   .toUtf8()));
            QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Only our own bin: no real opener is ever started.
        qputenv("PATH", bin.toUtf8());
        std::optional<QString> told;
        bool finished = false;
        ASSERT_TRUE(Platform::FileReveal::reveal(path, program, [&](const QString& f) { told = f; }));
        // Told, or the opener has run and its answer had time to arrive.
        finished = TestSupport::waitUntil([&] { return told.has_value() || (QFile::exists(noted) && !c.told); }, 30000);
        EXPECT_TRUE(finished) << c.name;
        if (!c.told)
            QTest::qWait(500);
        qputenv("PATH", oldPath);
        EXPECT_EQ(told.has_value(), c.told) << c.name;
        if (told) {
            EXPECT_EQ(*told, folder) << c.name;
        }
        if (c.exitCode) {
            EXPECT_EQ(TestSupport::readFile(noted).trimmed(),
                      QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded).toUtf8())
                << c.name << ": the folder, never the file";
        }
    }
}

// An opener that is still running (a handler in the foreground) belongs to the
// application, so it is freed when the application goes; freeing it leaves the
// program running.
TEST(FileReveal, ARunningOpenerIsTheApplicationsAndOutlivesItsObject)
{
    QTemporaryDir root;
    const QString folder = root.path() + "/shelf";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString bin = root.path() + "/bin";
    const QString pidFile = root.path() + "/opener.pid";
    ASSERT_TRUE(TestSupport::writeFile(
        bin + "/xdg-open",
        QStringLiteral("#!/bin/sh\nPATH=/usr/bin:/bin\necho $$ > '%1.part'\nmv '%1.part' '%1'\nexec sleep 60\n")
            .arg(pidFile)
            .toUtf8()));
    QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8());
    const Platform::FileReveal::Steps steps =
        Platform::FileReveal::desktopSteps(QDBusConnection(QStringLiteral("unconnected")), {});
    int answers = 0;
    steps.openFolder(folder, [&](bool) { ++answers; });
    const bool started = TestSupport::waitUntil([&] { return QFile::exists(pidFile); }, 30000);
    qputenv("PATH", oldPath);
    ASSERT_TRUE(started);
    const pid_t pid = pid_t(TestSupport::readFile(pidFile).trimmed().toLongLong());
    ASSERT_GT(pid, 0);

    QList<QProcess*> openers;
    for (QProcess* process : QCoreApplication::instance()->findChildren<QProcess*>(Qt::FindDirectChildrenOnly))
        if (process->processId() == pid)
            openers.append(process);
    ASSERT_EQ(openers.size(), 1) << "the running opener is not the application's";
    delete openers.first();
    EXPECT_EQ(::kill(pid, 0), 0) << "freeing the opener ended the program";
    ::kill(pid, SIGKILL);
    EXPECT_EQ(answers, 0);
}

TEST(FileReveal, OnlyAFolderIsEverOpened)
{
    QTemporaryDir root;
    ASSERT_TRUE(TestSupport::writeFile(root.path() + "/script.sh", "#!/bin/sh\n"));
    ASSERT_TRUE(QFile::link(root.path() + "/script.sh", root.path() + "/link-to-script"));
    struct Case {
        const char* name;
        QString path;
        std::optional<QString> opened;
    };
    const Case cases[] = {
        {"a file opens its folder", root.path() + "/script.sh", root.path()},
        {"a missing file in a folder opens the folder", root.path() + "/gone.txt", root.path()},
        {"a path inside a file opens nothing", root.path() + "/script.sh/inner", std::nullopt},
        {"a path inside a link to a file opens nothing", root.path() + "/link-to-script/x", std::nullopt},
        {"dot segments are resolved first", root.path() + "/script.sh/../gone.txt", root.path()},
        {"a relative path opens nothing", "script.sh", std::nullopt},
        {"an empty path opens nothing", "", std::nullopt},
    };
    for (const Case& c : cases) {
        OpenedUrls opened;
        const bool ok = Platform::FileReveal::openContainingFolder(c.path);
        EXPECT_EQ(ok, c.opened.has_value()) << c.name;
        const QList<QUrl> expected = c.opened ? QList<QUrl>{QUrl::fromLocalFile(*c.opened)} : QList<QUrl>{};
        EXPECT_EQ(opened.urls, expected) << c.name;
    }
    EXPECT_FALSE(Platform::FileReveal::reveal("relative/path"));
}

}  // namespace

#include "FileRevealTests.moc"
