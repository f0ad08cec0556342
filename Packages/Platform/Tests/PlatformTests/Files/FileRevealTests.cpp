// Revealing a file asks the file manager to show it and, when none answers,
// opens the folder that holds it; the file itself is never handed to the
// desktop to open.
#include "Platform/Files/FileReveal.h"
#include "TestSupport/FakeFileManager.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDesktopServices>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A D-Bus session bus of the test's own, so that no real file manager answers.
class PrivateBus {
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(TestSupport::helperTimeoutMs))
            return;
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(TestSupport::helperTimeoutMs)) {}
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        for (const QString& name : m_names)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(10000))
            m_daemon.kill();
    }
    QDBusConnection connect(const QString& name)
    {
        m_names.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }
    bool isRunning() const { return !m_address.isEmpty(); }

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};

using TestSupport::FakeFileManager;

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

TEST(FileReveal, WithoutAFileManagerTheFolderIsOpenedNeverTheFile)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning());
    QTemporaryDir root;
    const QString path = root.path() + "/notes/run me.sh";
    ASSERT_TRUE(TestSupport::writeFile(path, "#!/bin/sh\n"));
    OpenedUrls opened;
    ASSERT_TRUE(Platform::FileReveal::reveal(path, bus.connect(QStringLiteral("program"))));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !opened.urls.isEmpty(); }, 30000));
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(root.path() + "/notes")});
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
