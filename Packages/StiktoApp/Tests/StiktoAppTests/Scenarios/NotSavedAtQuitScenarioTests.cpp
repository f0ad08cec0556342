// A run that ends with a sticker not saved, on the test desktop: the board
// folder is a small disk with room for a note pinned over D-Bus to be kept as
// a pending pin, but not for its text once more in the board. The quit action
// still ends the program with exit code 0, the desktop's notification service
// (one of this test's own on the session bus) is asked to show that something
// was not saved, and once there is room again the next start tells it once in
// a message of its own and pins the note again, the start after that no more.
#include "Scenarios/RunningStikto.h"
#include "Scenarios/SmallFileSystem.h"
#include "TestSupport/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QObject>
#include <QThread>
#include <QUrl>
#include <QVariantMap>
#include <gtest/gtest.h>

// The desktop's notification service, answering on a thread of its own so
// that the program's call at its end is answered whatever this test's thread
// is waiting for.
class RecordingNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList shown() const
    {
        QMutexLocker locker(&m_mutex);
        return m_shown;
    }
public Q_SLOTS:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body, const QStringList&,
                const QVariantMap&, int)
    {
        QMutexLocker locker(&m_mutex);
        m_shown << summary + u'\n' + body;
        return uint(m_shown.size());
    }

private:
    mutable QMutex m_mutex;
    QStringList m_shown;
};

using TestSupport::run;
using TestSupport::waitUntil;

namespace {

#ifdef STIKTO_SANITIZED
constexpr int slowdown = 3;
#else
constexpr int slowdown = 1;
#endif
constexpr int timeoutMs = 60000 * slowdown;

using StiktoScenarios::SmallFileSystem;

class NotSavedAtQuit : public StiktoScenarios::StiktoInItsHome {
protected:
    NotSavedAtQuit() : StiktoInItsHome(30000 * slowdown) {}

    QString marker() const { return m_home.dataHome() + QStringLiteral("/app.nebrik.stikto/not-saved-at-quit"); }
    // The program's visible windows named as it is (its messages).
    QStringList messageWindows() const
    {
        return QString::fromUtf8(run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Stikto$"}).out)
            .split(u'\n', Qt::SkipEmptyParts);
    }
    // Starts the program and waits until its board is restored.
    void start() { startUntilRestored(timeoutMs); }
    // Sent without waiting for the answer: the program's call to the
    // notification service is answered while the program quits.
    void send(const QString& method, const QVariantList& arguments)
    {
        ASSERT_TRUE(QDBusConnection::sessionBus().send(StiktoScenarios::applicationCall(method, arguments)));
    }
    // As the tray menu's Quit does; the program ends with exit code 0.
    void quit()
    {
        send(QStringLiteral("ActivateAction"), {QStringLiteral("quit"), QVariantList(), QVariantMap()});
        ASSERT_TRUE(waitUntil([&] { return m_stikto.state() == QProcess::NotRunning; }, timeoutMs))
            << log().toStdString();
        EXPECT_EQ(m_stikto.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_stikto.exitCode(), 0);
    }
};

TEST_F(NotSavedAtQuit, TheNotificationSaysSoAndTheNextStartTellsItOnce)
{
    SmallFileSystem disk(board());
    if (!disk.isMounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    ASSERT_TRUE(disk.leaveFree(2560 * 1024));

    QThread serviceThread;
    RecordingNotifications notifications;
    notifications.moveToThread(&serviceThread);
    serviceThread.start();
    QDBusConnection serviceBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notifications"));
    ASSERT_TRUE(serviceBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    struct StopService {
        QThread& thread;
        ~StopService()
        {
            QDBusConnection::disconnectFromBus(QStringLiteral("notifications"));
            thread.quit();
            thread.wait();
        }
    } stopService{serviceThread};

    start();
    // 1.5 MiB, hardly more as a URL: the pending pin keeps the URL, then
    // neither the note's text file nor the board with it inline fit.
    const QString note = QStringLiteral("a-line-of-a-note-the-full-disk-cannot-take-again\n").repeated(32 * 1024);
    const QDBusMessage open =
        StiktoScenarios::applicationCall(QStringLiteral("Open"),
                                         {QStringList{QStringLiteral("stikto://pin?text=") +
                                                      QString::fromLatin1(QUrl::toPercentEncoding(note))},
                                          QVariantMap()});
    const QDBusMessage accepted = QDBusConnection::sessionBus().call(open, QDBus::Block, timeoutMs);
    ASSERT_EQ(accepted.type(), QDBusMessage::ReplyMessage) << accepted.errorMessage().toStdString();
    // The person is told while the program runs, too.
    ASSERT_TRUE(waitUntil([&] { return !messageWindows().isEmpty(); }, timeoutMs)) << log().toStdString();
    TestSupport::takeScreenshot(QStringLiteral("not-saved-told-while-running"));
    quit();
    EXPECT_TRUE(log().contains(QStringLiteral("the program ends with 1 sticker and"))) << log().toStdString();
    EXPECT_TRUE(QFile::exists(marker()));
    ASSERT_TRUE(waitUntil([&] { return !notifications.shown().isEmpty(); }, 5000)) << log().toStdString();
    ASSERT_EQ(notifications.shown().size(), 1);
    EXPECT_TRUE(notifications.shown()[0].startsWith(QStringLiteral("Stikto\n")))
        << notifications.shown()[0].toStdString();
    EXPECT_TRUE(notifications.shown()[0].contains(QStringLiteral("quit without saving all of your stickers")))
        << notifications.shown()[0].toStdString();
    EXPECT_TRUE(notifications.shown()[0].contains(QStringLiteral("~/.local/share/app.nebrik.stikto/Board")))
        << "names the folder as the person knows it: " << notifications.shown()[0].toStdString();

    // Room again: the next start tells the person once, in its own message.
    ASSERT_TRUE(disk.makeRoom());
    start();
    ASSERT_TRUE(waitUntil([&] { return !messageWindows().isEmpty(); }, timeoutMs)) << log().toStdString();
    EXPECT_EQ(messageWindows().size(), 1);
    EXPECT_TRUE(log().contains(QStringLiteral("the last run ended with something not saved"))) << log().toStdString();
    EXPECT_FALSE(QFile::exists(marker())) << "told once";
    EXPECT_TRUE(log().contains(QStringLiteral("1 pins accepted before the program ended are pinned again")))
        << log().toStdString();
    TestSupport::takeScreenshot(QStringLiteral("not-saved-at-quit-told-at-next-start"));
    quit();
    EXPECT_FALSE(QFile::exists(marker())) << "this run saved everything";

    const qsizetype logged = log().size();
    start();
    EXPECT_FALSE(log().mid(logged).contains(QStringLiteral("the last run ended with something not saved")))
        << log().toStdString();
    EXPECT_TRUE(messageWindows().isEmpty());
    quit();
    EXPECT_EQ(notifications.shown().size(), 1) << "only the run that lost something";
}

}  // namespace

#include "NotSavedAtQuitScenarioTests.moc"
